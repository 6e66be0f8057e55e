#include "fileops/TransferFixture.h"

#include <algorithm>

namespace {

platform::DriveTable drivesFor(const std::string& otherRoot) {
    using platform::Drive;
    using platform::DriveKind;
    return platform::DriveTable(std::vector<Drive>{
        Drive{'c', DriveKind::Fixed, "/", {}, {}},
        Drive{'d', DriveKind::Fixed, otherRoot, {}, {}},
    });
}

} // namespace

TransferFixture::TransferFixture() : host(drivesFor(otherDrive.root()), tree.root()) {}

std::string TransferFixture::dos(std::string_view relative) const {
    std::string path = "C:" + tree.root();
    std::replace(path.begin(), path.end(), '/', '\\');
    if (!relative.empty())
        path += "\\" + std::string(relative);
    return path;
}

std::string TransferFixture::expanded(std::string_view relative) const {
    return platform::CodePage932::toUpper(dos(relative));
}
