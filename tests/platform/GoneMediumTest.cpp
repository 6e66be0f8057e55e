// A medium that goes away while a file of it is read: the read fails with the code the program
// shows for a drive that is not there, or for a failure of the medium, never taken for the end.
#include "DosFixture.h"
#include "support/PlayedMedium.h"

#include <cerrno>

namespace {

using GoneMedium = DosFixture;

TEST_F(GoneMedium, AReadAfterItWentFailsWithTheCodeOfItsErrno) {
    tree.addFile("A.BIN", std::string(20000, 'a'));
    const struct {
        const char* name;
        int error;
        int code;
    } rows[] = {
        {"FUSE driver ended", ENOTCONN, 15},          {"FUSE connection aborted", ECONNABORTED, 15},
        {"share's connection reset", ECONNRESET, 15}, {"device removed", ENODEV, 15},
        {"medium taken out", ENOMEDIUM, 15},          {"share's server gone (sshfs)", EIO, 31},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        PlayedMedium medium({.goneAfterBytes = 5000, .goneReadError = row.error});
        const auto handle = dos.openForReading("D:\\A.BIN", platform::ShareMode::DenyNone);
        ASSERT_TRUE(handle);
        std::string bytes(8192, '\0');
        const auto first = dos._hread(*handle, bytes.data(), 4000);
        const auto second = dos._hread(*handle, bytes.data(), 8192);
        static_cast<void>(dos._lclose(*handle));
        ASSERT_TRUE(first);
        EXPECT_EQ(*first, 4000);
        ASSERT_FALSE(second);
        EXPECT_EQ(platform::codeOf(second.error()), row.code);
    }
}

} // namespace
