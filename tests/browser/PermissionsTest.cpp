// The directory and file lists where the host's permissions refuse an ordinary user. Root
// passes every mode, so these run in the ordinary user's lane.
#include "browser/BrowserFixture.h"
#include "browser/UserInput.h"

#include "browser/TDirectoryListBox.h"
#include "browser/TFileListBox.h"

#include <sys/stat.h>

using platform::Text;
using Names = std::vector<Text>;

namespace {

// Works in a folder "one" with one file and two subfolders: locked may be read but not searched,
// and rodir may be read and searched but not written.
class BrowserPermissions : public BrowserFixture {
protected:
    void SetUp() override {
        if (::geteuid() == 0)
            GTEST_SKIP() << "root passes every mode of the host; the ordinary user's lane "
                            "(scripts/test-as-user.sh) runs these";
        // The files come before the modes, since an ordinary user can no longer create anything in
        // either folder once its mode is set.
        makeFile('d', "one/f.txt");
        makeFile('d', "one/locked/in.txt");
        makeFile('d', "one/rodir/c.txt");
        setMode("one/locked", 0600);
        setMode("one/rodir", 0555);
        start('d', "one");
        directories = std::make_unique<TDirectoryListBox>();
        files = std::make_unique<TFileListBox>();
        directories->SetFileList(files.get());
        showControl(*files);
        showControl(*directories);
    }
    // Runs after a skipped SetUp() as well, where the pointers are still null and the folders were
    // not made; the results of chmod are ignored for that reason. The modes are widened again
    // because files cannot be deleted from a folder without write and search permission.
    void TearDown() override {
        directories.reset();
        files.reset();
        for (const char* folder : {"one/locked", "one/rodir"})
            (void)::chmod(host('d', folder).c_str(), 0755);
    }
    void setMode(const char* relative, mode_t mode) {
        ASSERT_EQ(::chmod(host('d', relative).c_str(), mode), 0) << relative;
    }

    std::unique_ptr<TFileListBox> files;
    std::unique_ptr<TDirectoryListBox> directories;
};

TEST_F(BrowserPermissions, AFolderThatMayNotBeSearchedIsRefusedAndTheListsStay) {
    // Fixes the rows used by both tests: 2 is locked and 3 is rodir. The locked folder is still
    // listed, as its name is read from its parent; the refusal comes on entering it.
    ASSERT_EQ(directories->Items(), (Names{"d:\\", "one", "locked", "rodir"}));
    FailureLog failures;

    userInput::doubleClickEntry(*directories, 2);

    EXPECT_EQ(failures.messages(), Names{errorBoxText(u"ファイルへのアクセスが拒否されました")});
    EXPECT_EQ(directories->Directory(), "d:\\one");
    EXPECT_EQ(files->Directory(), "D:\\one");
    EXPECT_EQ(files->Items(), Names{"f.txt"});
    EXPECT_EQ(currentDirectory(), "D:\\one");
}

TEST_F(BrowserPermissions, AReadOnlyFolderIsEnteredAndListed) {
    FailureLog failures;

    // Entering and listing need read and search permission only, so the missing write permission
    // must not count as a refusal.
    userInput::doubleClickEntry(*directories, 3);

    EXPECT_TRUE(failures.messages().empty());
    EXPECT_EQ(directories->Directory(), "d:\\one\\rodir");
    EXPECT_EQ(files->Items(), Names{"c.txt"});
    EXPECT_EQ(currentDirectory(), "D:\\one\\rodir");
}

} // namespace
