#pragma once

#include "platform/private/DosFileSystem.h"
#include "platform/private/DriveTable.h"
#include "support/HostDrives.h"
#include "support/TemporaryTree.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <string>
#include <vector>

// c: on the host's root and d: on a fresh temporary tree, d: current at its root. The process's
// working directory, which the services move, is put back afterwards.
class DosFixture : public ::testing::Test {
protected:
    DosFixture() {
        char buffer[PATH_MAX];
        if (::getcwd(buffer, sizeof buffer))
            savedDirectory_ = buffer;
    }
    ~DosFixture() override {
        if (!savedDirectory_.empty()) [[maybe_unused]]
            int ignored = ::chdir(savedDirectory_.c_str());
    }

    static platform::DriveTable drivesFor(const TemporaryTree& tree) {
        return twoDrives(tree.root());
    }

    // The whole content of a file read through the services, or the error code as text.
    std::string readThrough(std::string_view path) {
        auto handle = dos.openForReading(path, platform::ShareMode::DenyNone);
        if (!handle)
            return "error " + std::to_string(platform::codeOf(handle.error()));
        std::string bytes(65536, '\0');
        auto count = dos._hread(*handle, bytes.data(), static_cast<std::int32_t>(bytes.size()));
        (void)dos._lclose(*handle);
        if (!count)
            return "error " + std::to_string(platform::codeOf(count.error()));
        bytes.resize(static_cast<std::size_t>(*count));
        return bytes;
    }

    // The DOS names of a directory's listing, in listing order.
    std::vector<std::string> dosNames(std::string_view directory = "D:\\") {
        std::vector<std::string> names;
        if (auto listing = dos.listDirectory(directory, "*.*"))
            for (const auto& entry : *listing)
                names.push_back(entry.name);
        return names;
    }

    TemporaryTree tree;
    platform::DosFileSystem dos{drivesFor(tree), platform::HostPath(tree.root())};

private:
    std::string savedDirectory_;
};

// The error code of a failed result, 0 for success, so a table can hold either.
template <typename T> int codeOf(const std::expected<T, platform::DosError>& result) {
    return result ? 0 : platform::codeOf(result.error());
}
inline int codeOf(const std::expected<void, platform::SaveFailure>& result) {
    return result ? 0 : platform::codeOf(result.error().error);
}
