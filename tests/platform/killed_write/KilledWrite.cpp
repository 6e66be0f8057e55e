// A copy or a save of T.BIN in a folder, made as the program makes them, for a test that kills
// this process at a chosen system call and then looks at what is left. Before the first call of
// the write it asks for the entry "/veko74-killed-write-begins", so that the test can tell the
// calls of the write from those of the start.
//   veko74_killed_write unnamed|hidden copy|save FOLDER
// unnamed: the host's own file system, with its files without a name; hidden: a medium that
// makes none (every FUSE medium), so the bytes go to a hidden file. Exits 0 when the write was
// complete, 1 when it failed, 2 on wrong arguments.
#include "platform/private/DosFileSystem.h"
#include "platform/private/DriveTable.h"
#include "support/PlayedMedium.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 4)
        return 2;
    const std::string_view form = argv[1];
    const std::string_view writer = argv[2];
    const std::string folder = argv[3];
    if ((form != "unnamed" && form != "hidden") || (writer != "copy" && writer != "save"))
        return 2;

    std::optional<PlayedMedium> played;
    if (form == "hidden")
        played.emplace(PlayedMedium::Refusals{.unnamedFiles = EOPNOTSUPP});
    platform::DosFileSystem dos{
        platform::DriveTable(std::vector<platform::Drive>{
            {'d', platform::DriveKind::Fixed, platform::HostPath(folder), {}, {}}}),
        platform::HostPath(folder)};
    // Three pieces of 512 KiB, each of which reaches the file at once.
    const std::string bytes(3 << 19, 'n');
    [[maybe_unused]] const int begins = ::access("/veko74-killed-write-begins", F_OK);

    if (writer == "save")
        return dos.replaceContents("D:\\T.BIN", bytes) ? 0 : 1;
    auto handle = dos.createReplacement("D:\\T.BIN", static_cast<std::int64_t>(bytes.size()));
    if (!handle)
        return 1;
    for (std::size_t at = 0; at < bytes.size(); at += 1 << 19)
        if (!dos._hwrite(*handle, bytes.data() + at, 1 << 19)) {
            static_cast<void>(dos.discardReplacement(*handle));
            return 1;
        }
    return dos._lclose(*handle) ? 0 : 1;
}
