// The host's permissions as an ordinary user meets them through the file services: folders
// without read or execute permission, a read-only file, a read-only folder, a file that may not
// be read. Root passes every mode, so these run in the ordinary user's lane only.
#include "platform/DosFixture.h"

#include <sys/stat.h>

#include <functional>

namespace {

// Each test starts from a small tree, served as drive D:, whose files and folders have had
// particular permission bits taken away, and asks the file services to work on it by DOS path.
// Results are compared as DOS codes, where a refusal is 5, and then the tree is read directly on
// the host to see that a refused call left nothing behind. The modes are part of the state the
// tests share: whatever looks inside the closed folders must lift them first and put them back
// before the next service call depends on them.
class HostPermissions : public DosFixture {
protected:
    void SetUp() override {
        // The host checks permissions against the effective user, so that is the id asked for, not
        // the real one.
        if (::geteuid() == 0)
            GTEST_SKIP() << "root passes every mode of the host; the ordinary user's lane "
                            "(scripts/test-as-user.sh) runs these";
        tree.addFile("noexec/b.txt", "b");
        tree.addFile("noread/a.txt", "a");
        tree.addFile("rodir/c.txt", "c");
        tree.addFile("ro.txt", "r");
        tree.setReadOnly("ro.txt");
        tree.addFile("unread.txt", "u");
        // The modes come after all the files are added, since nothing could be put into "noexec"
        // or "rodir" once they are set. 0200 lets the owner write but not read.
        setMode("unread.txt", 0200);
        // Read and write without execute: the names can be read, but nothing behind them can be
        // reached.
        setMode("noexec", 0600);
        // Write and execute without read: a file whose name is known can be reached, but the names
        // cannot be listed.
        setMode("noread", 0300);
        setMode("rodir", 0555);
    }
    // This runs after a skipped SetUp too, when the folders were never made, hence the check that
    // each exists.
    void TearDown() override {
        // The tree can only remove what its folders let it reach.
        for (const char* folder : {"noexec", "noread", "rodir"})
            if (tree.exists(folder))
                setMode(folder, 0755);
    }
    // A void helper because ASSERT_EQ returns from the function it stands in; a failure here ends
    // setMode but not its caller.
    void setMode(const char* name, mode_t mode) {
        ASSERT_EQ(::chmod(tree.path(name).c_str(), mode), 0) << name;
    }
    // Reads a file on the host past the modes under test. Without execute permission on "noexec",
    // even a file that is there would look missing. Both folders get their test modes back before
    // returning.
    std::string contentOf(const char* name) {
        setMode("noexec", 0700);
        setMode("rodir", 0755);
        std::string bytes = tree.exists(name) ? tree.read(name) : "(missing)";
        setMode("noexec", 0600);
        setMode("rodir", 0555);
        return bytes;
    }
};

TEST_F(HostPermissions, EachServiceGivesTheCodeTheUserMeets) {
    struct Row {
        const char* name;
        std::function<std::string()> call;
        std::string seen; // the bytes read, "done", or "error" and the code
    };
    auto outcome = [](int code) {
        return code == 0 ? std::string("done") : "error " + std::to_string(code);
    };
    auto written = [&](std::string_view path) {
        auto handle = dos.create(path);
        if (!handle)
            return outcome(codeOf(handle));
        // The handle is closed even when the write failed, and the write's code is then the one
        // reported.
        auto count = dos._hwrite(*handle, "new", 3);
        auto closed = dos._lclose(*handle);
        return outcome(!count ? codeOf(count) : codeOf(closed));
    };
    // The calls run only in the loop below, in this order and on one shared tree, so a row that
    // wrongly succeeds can also upset later rows.
    const Row rows[] = {
        {"a folder without read permission is not listed",
         [&] { return outcome(codeOf(dos.listDirectory("D:\\NOREAD", "*.*"))); }, "error 5"},
        {"a folder without read permission is still a folder",
         [&] { return outcome(codeOf(dos.attributes("D:\\NOREAD"))); }, "done"},
        {"a folder without execute permission is not listed",
         [&] { return outcome(codeOf(dos.listDirectory("D:\\NOEXEC", "*.*"))); }, "error 5"},
        {"a folder without execute permission is not listed for the browser either",
         [&] { return outcome(codeOf(dos.listEntryKinds("D:\\NOEXEC", "*.*"))); }, "error 5"},
        {"a folder without read permission is not listed for the browser either",
         [&] { return outcome(codeOf(dos.listEntryKinds("D:\\NOREAD", "*.*"))); }, "error 5"},
        {"a folder without execute permission cannot be entered",
         [&] { return outcome(codeOf(dos.setCurrentDirectory("D:\\NOEXEC"))); }, "error 5"},
        {"a file in a folder without execute permission cannot be read",
         [&] { return readThrough("D:\\NOEXEC\\B.TXT"); }, "error 5"},
        {"nothing is made in a folder without execute permission",
         [&] { return written("D:\\NOEXEC\\NEW.TXT"); }, "error 5"},
        {"a read-only file is read", [&] { return readThrough("D:\\RO.TXT"); }, "r"},
        {"a read-only file is not created over", [&] { return written("D:\\RO.TXT"); }, "error 5"},
        {"a read-only file is not replaced",
         [&] { return outcome(codeOf(dos.replaceContents("D:\\RO.TXT", "new"))); }, "error 5"},
        {"a read-only file is not deleted",
         [&] { return outcome(codeOf(dos.deleteFile("D:\\RO.TXT"))); }, "error 5"},
        {"a file that may not be read is not opened",
         [&] {
             return outcome(
                 codeOf(dos.openForReading("D:\\UNREAD.TXT", platform::ShareMode::DenyWrite)));
         },
         "error 5"},
        {"a file of a read-only folder is read", [&] { return readThrough("D:\\RODIR\\C.TXT"); },
         "c"},
        {"nothing new is made in a read-only folder", [&] { return written("D:\\RODIR\\NEW.TXT"); },
         "error 5"},
        {"nothing is renamed into a read-only folder",
         [&] { return outcome(codeOf(dos.rename("D:\\UNREAD.TXT", "D:\\RODIR\\MOVED.TXT"))); },
         "error 5"},
        {"nothing is renamed out of a read-only folder",
         [&] { return outcome(codeOf(dos.rename("D:\\RODIR\\C.TXT", "D:\\MOVED.TXT"))); },
         "error 5"},
        {"nothing is deleted from a read-only folder",
         [&] { return outcome(codeOf(dos.deleteFile("D:\\RODIR\\C.TXT"))); }, "error 5"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(row.call(), row.seen) << row.name;

    // No "moved.txt" at the top and "unread.txt" still there: neither refused rename took effect.
    EXPECT_EQ(tree.names(),
              (std::vector<std::string>{"noexec", "noread", "ro.txt", "rodir", "unread.txt"}));
    EXPECT_EQ(contentOf("ro.txt"), "r");
    EXPECT_EQ(contentOf("rodir/c.txt"), "c");
    EXPECT_EQ(contentOf("noexec/b.txt"), "b");
    EXPECT_EQ(contentOf("rodir/new.txt"), "(missing)");
    EXPECT_EQ(contentOf("noexec/new.txt"), "(missing)");
}

// A writable file in a folder the user cannot write is written where it stands: a copy or a
// save cannot put a file beside it.
TEST_F(HostPermissions, AWritableFileOfAReadOnlyFolderIsWrittenInPlace) {
    EXPECT_EQ(codeOf(dos.replaceContents("D:\\RODIR\\C.TXT", "new text")), 0);
    EXPECT_EQ(contentOf("rodir/c.txt"), "new text");
    setMode("rodir", 0755);
    // One name only, so the save left no temporary file beside the target.
    EXPECT_EQ(tree.names("rodir"), std::vector<std::string>{"c.txt"});
}

} // namespace
