// The editors' read and save where the host's permissions refuse an ordinary user: what the
// boxes say, what the memo holds and what is left on the disk. Root passes every mode, so these
// run in the ordinary user's lane.
#include "app/MainWindowFixture.h"
#include "editor/EditorFiles.h"
#include "editor/TMemo.h"
#include "support/ExpectedMessages.h"
#include "toolkit/TBitBtn.h"
#include "toolkit/TEdit.h"

#include <sys/stat.h>

#include <map>

namespace {

class EditorPermissions : public MainWindowFixture {
protected:
    void SetUp() override {
        if (::geteuid() == 0)
            GTEST_SKIP() << "root passes every mode of the host; the ordinary user's lane "
                            "(scripts/test-as-user.sh) runs these";
        MainWindowFixture::SetUp();
        files.addFile("UNREAD.TXT", "unread");
        files.addFile("NOEXEC/B.TXT", "b");
        files.addFile("RODIR/C.TXT", "c");
        setMode("UNREAD.TXT", 0200);
        setMode("NOEXEC", 0600);
        setMode("RODIR", 0555);
    }
    void TearDown() override {
        for (const char* folder : {"NOEXEC", "RODIR"})
            if (files.exists(folder))
                setMode(folder, 0755);
        MainWindowFixture::TearDown();
    }
    void setMode(const char* name, mode_t mode) {
        ASSERT_EQ(::chmod(files.path(name).c_str(), mode), 0) << name;
    }
    // Every file of the tree with its bytes, folders opened for the look.
    std::map<std::string, std::string> onDisk() {
        setMode("NOEXEC", 0700);
        setMode("RODIR", 0755);
        setMode("UNREAD.TXT", 0600);
        std::map<std::string, std::string> found;
        for (const auto& name : files.names())
            if (name == "NOEXEC" || name == "RODIR")
                for (const auto& inner : files.names(name))
                    found[name + "/" + inner] = files.read(name + "/" + inner);
            else
                found[name] = files.read(name);
        setMode("NOEXEC", 0600);
        setMode("RODIR", 0555);
        setMode("UNREAD.TXT", 0200);
        return found;
    }
    EditorFiles files;
};

const std::map<std::string, std::string> Untouched = {
    {"NOEXEC/B.TXT", "b"}, {"RODIR/C.TXT", "c"}, {"UNREAD.TXT", "unread"}};

TEST_F(EditorPermissions, AReadThatIsRefusedSaysSoAndLeavesTheMemo) {
    const struct {
        const char* name;
        std::string file;
    } rows[] = {
        {"a file that may not be read", files.dos("UNREAD.TXT")},
        {"a file in a folder that may not be searched", files.dos("NOEXEC\\B.TXT")},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        window->Memo1->SetText("kept");
        window->Edit1->SetText(row.file);
        recorder.Clear();

        click(window->read);

        EXPECT_EQ(recorder.Texts(), std::vector<std::string>{inBox(openError(row.file))});
        EXPECT_EQ(window->Memo1->Text(), "kept");
        EXPECT_EQ(onDisk(), Untouched);
    }
}

// The text is read; only its backup cannot be put beside it.
TEST_F(EditorPermissions, AReadInAReadOnlyFolderShowsTheTextAndSaysTheBackupFailed) {
    window->Edit1->SetText(files.dos("RODIR\\C.TXT"));

    click(window->read);

    EXPECT_EQ(recorder.Texts(),
              std::vector<std::string>{inBox(createError(files.dos("RODIR\\C.BAK")))});
    EXPECT_EQ(window->Memo1->Text(), "c");
    EXPECT_EQ(onDisk(), Untouched);
}

TEST_F(EditorPermissions, ASaveThatIsRefusedSaysSoAndWritesNothing) {
    const struct {
        const char* name;
        std::string file;
    } rows[] = {
        {"a new file in a read-only folder", files.dos("RODIR\\NEW.TXT")},
        {"a file in a folder that may not be searched", files.dos("NOEXEC\\B.TXT")},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        window->Memo1->SetText("new text");
        window->Edit1->SetText(row.file);
        recorder.Clear();

        click(window->save);

        EXPECT_EQ(recorder.Texts(), std::vector<std::string>{inBox(createError(row.file))});
        EXPECT_EQ(onDisk(), Untouched);
    }
}

// The folder takes no file beside it, so the save goes into the file where it stands.
TEST_F(EditorPermissions, ASaveOverAWritableFileOfAReadOnlyFolderIsWritten) {
    window->Memo1->SetText("new text");
    window->Edit1->SetText(files.dos("RODIR\\C.TXT"));

    click(window->save);

    EXPECT_EQ(recorder.Texts(), std::vector<std::string>{cp932(u"セーブしちゃいました")});
    auto expected = Untouched;
    expected["RODIR/C.TXT"] = "new text";
    EXPECT_EQ(onDisk(), expected);
}

} // namespace
