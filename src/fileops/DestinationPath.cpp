/*
 * Builds a destination path in two steps, expansion then an optional file name, without enforcing
 * the length limit.
 */
#include "fileops/DestinationPath.h"

#include "platform/CodePage932.h"
#include "platform/FileServices.h"

namespace fileops {

DestinationPath DestinationPath::expand(std::string_view toFile) {
    return DestinationPath(platform::fileServicesSeam.get().expandPath(toFile));
}

platform::Text DestinationPath::held() const {
    return platform::Text(platform::CodePage932::cut(path_, platform::MaxPathLength));
}

void DestinationPath::appendFileName(std::string_view fileName) {
    // This can push a path that fitted past MaxPathLength, so fits() must be asked again
    // afterwards.
    path_ += '\\';
    path_ += fileName;
}

} // namespace fileops
