#include "platform/FileServices.h"

#include "platform/FileAttributes.h"

#include <cstdio>
#include <cstdlib>

namespace platform {

namespace {

// Asked for before the program's start installed any: a fault of the program, which ends at
// once rather than act on files it was never given.
[[noreturn]] FileServices& noFileServices() {
    std::fputs("veko74: the file services were asked for before any were installed "
               "(HostFileServices::install)\n",
               stderr);
    std::abort();
}

} // namespace

constinit Seam<FileServices> fileServicesSeam(&noFileServices);

std::expected<void, SaveFailure>
FileServices::replaceContentsUnlessSameAs(std::string_view path, std::string_view original,
                                          std::string_view bytes) {
    if (isSameFile(original, path))
        return {};
    return replaceContents(path, bytes);
}

std::expected<std::vector<DirectoryEntry>, DosError>
FileServices::listEntryKinds(std::string_view directory, std::string_view pattern) {
    auto listing = listDirectory(directory, pattern);
    if (listing)
        for (DirectoryEntry& entry : *listing)
            entry.attributes &= static_cast<std::uint16_t>(~FileAttributes::ReadOnly);
    return listing;
}

} // namespace platform
