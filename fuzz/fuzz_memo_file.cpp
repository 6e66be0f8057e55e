// A read through the memo's file code, end to end, on any file content: the file in a temporary
// tree is opened, measured, read and converted; the text is what the conversion rules make of
// the bytes, never longer than twice the file and without a zero byte; a file over the limit is
// refused with its message; the backup written afterwards holds exactly the text.

#include "FuzzCheck.h"
#include "ReadConversionModel.h"

#include "core/EOutOfResources.h"
#include "editor/MemoFile.h"
#include "platform/FileServices.h"
#include "platform/private/DosFileSystem.h"
#include "support/HostDrives.h"
#include "support/TemporaryTree.h"

#include <cstdint>
#include <string>
#include <string_view>

using fuzz::require;

namespace {

// The tree and the file services over it, made once; d: is the tree.
struct Files {
    TemporaryTree tree;
    platform::DosFileSystem dos{twoDrives(tree.root()), platform::HostPath(tree.root())};
    platform::SeamGuard<platform::FileServices> installed{platform::fileServicesSeam, dos};
};

Files& files() {
    static Files made;
    return made;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1)
        return 0;
    Files& made = files();
    // Byte 0 picks the length: the bytes as they are, or filled with "x" up to the largest file
    // a read takes, or one byte more.
    std::string content(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::size_t fill = data[0] % 3 == 1   ? editor::MemoFile::MaxFileSize
                             : data[0] % 3 == 2 ? editor::MemoFile::MaxFileSize + 1
                                                : 0;
    if (content.size() < fill)
        content.append(fill - content.size(), 'x');
    made.tree.addFile("MEMO.TXT", content);

    std::string text;
    try {
        text = editor::MemoFile::load("D:\\MEMO.TXT");
    } catch (const EOutOfResources& refused) {
        require(content.size() > editor::MemoFile::MaxFileSize, "only a file over the limit");
        require(refused.Message() == EOutOfResources().Message(), "the limit's own message");
        return 0;
    }
    require(content.size() <= editor::MemoFile::MaxFileSize, "a file over the limit is refused");
    require(text == fuzz::convertedByModel(content),
            "the text is what the rules make of the bytes");
    require(text.size() <= 2 * content.size(), "never longer than twice the file");
    require(text.find('\0') == std::string::npos, "no zero byte in the text");

    editor::MemoFile::writeBackup("D:\\MEMO.TXT", text);
    require(made.tree.read("MEMO.BAK") == text, "the backup holds the text");
    require(made.tree.read("MEMO.TXT") == content, "the file read stays as it was");
    return 0;
}
