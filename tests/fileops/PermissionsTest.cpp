// The From/To panel where the host's permissions refuse an ordinary user: what the boxes say and
// what is left on the disk. Root passes every mode, so these run in the ordinary user's lane.
#include "fileops/PanelFixture.h"
#include "support/ExpectedMessages.h"
#include "toolkit/TBitBtn.h"
#include "toolkit/TEdit.h"
#include "toolkit/TGroupBox.h"
#include "toolkit/TSpeedButton.h"

#include <sys/stat.h>

#include <map>

namespace {

class PanelPermissions : public PanelFixture {
protected:
    void SetUp() override {
        if (::geteuid() == 0)
            GTEST_SKIP() << "root passes every mode of the host; the ordinary user's lane "
                            "(scripts/test-as-user.sh) runs these";
        PanelFixture::SetUp();
    }
    void TearDown() override {
        restoreModes();
        PanelFixture::TearDown();
    }

    // SRC.TXT, UNREAD.TXT (not readable), NOEXEC (readable, not searchable), RODIR (read-only)
    // with a file in each folder.
    void makeTree() {
        restoreModes();
        for (const auto& name : tree.names())
            tree.remove(name);
        tree.addFile("SRC.TXT", "source");
        tree.addFile("UNREAD.TXT", "unread");
        tree.addFile("NOEXEC/B.TXT", "b");
        tree.addFile("RODIR/C.TXT", "c");
        setMode("UNREAD.TXT", 0200);
        setMode("NOEXEC", 0600);
        setMode("RODIR", 0555);
    }
    void restoreModes() {
        for (const char* folder : {"NOEXEC", "RODIR"})
            if (tree.exists(folder))
                setMode(folder, 0755);
    }
    void setMode(const char* name, mode_t mode) {
        ASSERT_EQ(::chmod(tree.path(name).c_str(), mode), 0) << name;
    }
    // Every file of the tree with its bytes, folders opened for the look.
    std::map<std::string, std::string> files() {
        restoreModes();
        setMode("UNREAD.TXT", 0600);
        std::map<std::string, std::string> found;
        for (const auto& name : tree.names())
            if (name == "NOEXEC" || name == "RODIR")
                for (const auto& inner : tree.names(name))
                    found[name + "/" + inner] = tree.read(name + "/" + inner);
            else
                found[name] = tree.read(name);
        return found;
    }
};

const std::map<std::string, std::string> Untouched = {
    {"NOEXEC/B.TXT", "b"}, {"RODIR/C.TXT", "c"}, {"SRC.TXT", "source"}, {"UNREAD.TXT", "unread"}};

TEST_F(PanelPermissions, WhatIsRefusedIsSaidAndLeavesTheFilesAsTheyWere) {
    struct Row {
        const char* name;
        TSpeedButton* TForm1::*button;
        std::string fromFile;
        std::string toFile;
        std::string message;
    };
    const Row rows[] = {
        // Onto another file, where no rename can stand in for the copy.
        {"copy of a file that may not be read", &TForm1::SpeedButton1, dos("UNREAD.TXT"), "SRC.TXT",
         openError(dos("UNREAD.TXT"))},
        {"copy out of a folder that may not be searched", &TForm1::SpeedButton1,
         dos("NOEXEC\\B.TXT"), "COPY.TXT", openError(dos("NOEXEC\\B.TXT"))},
        {"copy into a folder that may not be searched", &TForm1::SpeedButton1, dos("SRC.TXT"),
         "NOEXEC", createError(expanded("NOEXEC") + "\\SRC.TXT")},
        {"copy into a read-only folder", &TForm1::SpeedButton1, dos("SRC.TXT"), "RODIR",
         createError(expanded("RODIR") + "\\SRC.TXT")},
        {"copy to a new name in a read-only folder", &TForm1::SpeedButton1, dos("SRC.TXT"),
         "RODIR\\NEW.TXT", createError(expanded("RODIR\\NEW.TXT"))},
        {"move into a read-only folder", &TForm1::SpeedButton3, dos("SRC.TXT"), "RODIR\\NEW.TXT",
         createError(expanded("RODIR\\NEW.TXT"))},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        makeTree();
        click(window.get()->*row.button);
        type(window->Edit2, row.fromFile);
        type(window->Edit3, row.toFile);
        recorder.Clear();

        click(window->BitBtn4);

        EXPECT_EQ(recorder.Notices(), failure(row.message));
        EXPECT_TRUE(window->FNB->Visible());
        EXPECT_EQ(files(), Untouched);
        click(window->BitBtn5);
    }
}

TEST_F(PanelPermissions, WhatIsAllowedIsDoneWithoutABox) {
    struct Row {
        const char* name;
        TSpeedButton* TForm1::*button;
        std::string fromFile;
        std::string toFile;
        std::map<std::string, std::string> after;
    };
    auto changed = [](std::map<std::string, std::string> files,
                      std::initializer_list<std::pair<const std::string, std::string>> edits,
                      std::initializer_list<std::string> gone = {}) {
        for (const auto& [name, bytes] : edits)
            files[name] = bytes;
        for (const auto& name : gone)
            files.erase(name);
        return files;
    };
    const Row rows[] = {
        // The folder takes no file beside it, so the copy goes into the file where it stands.
        {"copy over a writable file of a read-only folder", &TForm1::SpeedButton1, dos("SRC.TXT"),
         "RODIR\\C.TXT", changed(Untouched, {{"RODIR/C.TXT", "source"}})},
        {"copy out of a read-only folder", &TForm1::SpeedButton1, dos("RODIR\\C.TXT"), "COPY.TXT",
         changed(Untouched, {{"COPY.TXT", "c"}})},
        // The folder keeps its name: the move ends as a copy, as on a write-protected disk.
        {"move out of a read-only folder", &TForm1::SpeedButton3, dos("RODIR\\C.TXT"), "MOVED.TXT",
         changed(Untouched, {{"MOVED.TXT", "c"}})},
        {"delete in a read-only folder", &TForm1::SpeedButton2, dos("RODIR\\C.TXT"), "", Untouched},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        makeTree();
        click(window.get()->*row.button);
        type(window->Edit2, row.fromFile);
        if (!row.toFile.empty())
            type(window->Edit3, row.toFile);
        recorder.Clear();

        click(window->BitBtn4);

        EXPECT_TRUE(recorder.Notices().empty());
        EXPECT_FALSE(window->FNB->Visible());
        EXPECT_EQ(files(), row.after);
    }
}

} // namespace
