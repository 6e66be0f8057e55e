#include "fileops/TransferFixture.h"
#include "support/TwoDrives.h"

#include <algorithm>

TransferFixture::TransferFixture()
    : host(twoDrives(otherDrive.root()), platform::HostPath(tree.root())) {}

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
