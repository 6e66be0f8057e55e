#include "browser/TDirectoryListBox.h"
#include "browser/TFileListBox.h"
#include "fileops/LaunchRecorder.h"
#include "fileops/PanelFixture.h"
#include "support/DosServices.h"
#include "support/EnterableFolder.h"
#include "toolkit/TBitBtn.h"
#include "toolkit/TEdit.h"
#include "toolkit/TGroupBox.h"
#include "toolkit/TLabel.h"
#include "toolkit/TSpeedButton.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

namespace {

// A started program runs by itself; its trace appears once it has run. Gives up after a while.
bool appears(const TemporaryTree& tree, const std::string& name) {
    for (int tries = 0; tries < 200; ++tries) {
        if (tree.exists(name))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    return false;
}

// A script that notes, in a file of the tree, what it was started with.
std::string recordingScript(const TemporaryTree& tree, const std::string& record) {
    return "#!/bin/sh\n"
           "{ pwd; echo \"$#\"; for a in \"$@\"; do echo \"$a\"; done; } > '" +
           tree.path(record + ".TMP") + "'\nmv '" + tree.path(record + ".TMP") + "' '" +
           tree.path(record) + "'\n";
}

void makeExecutable(const TemporaryTree& tree, const std::string& name) {
    ASSERT_EQ(::chmod(tree.path(name).c_str(), 0755), 0);
}

class RunButton : public PanelFixture {
protected:
    void SetUp() override {
        // The desktop's opener is a script of ours, found first on PATH.
        tree.addFile("bin/xdg-open", recordingScript(tree, "OPENED.TXT"));
        makeExecutable(tree, "bin/xdg-open");
        const char* path = std::getenv("PATH");
        savedPath = path ? path : "";
        ::setenv("PATH", (tree.path("bin") + ":" + savedPath).c_str(), 1);
        PanelFixture::SetUp();
    }
    void TearDown() override {
        PanelFixture::TearDown();
        ::setenv("PATH", savedPath.c_str(), 1);
    }

    // Whether any launch asked for started something.
    bool anythingStarted() const {
        const auto& launches = launcher.Launches();
        return std::any_of(launches.begin(), launches.end(),
                           [](const LaunchRecorder::Launch& launch) { return launch.Started(); });
    }

    std::string savedPath;
    LaunchRecorder launcher;
};

TEST_F(RunButton, StartsTheChosenProgramInTheDirectoryShownWithNoArguments) {
    tree.addFile("RUN.SH", recordingScript(tree, "RAN.TXT"));
    makeExecutable(tree, "RUN.SH");
    chooseFile("RUN.SH");
    const auto caption = window->Label9->Caption();
    // The process's own directory is elsewhere: only the directory shown may count.
    ASSERT_EQ(::chdir("/"), 0);
    recorder.Clear();

    click(window->SpeedButton4);

    ASSERT_EQ(launcher.Launches().size(), 1u);
    const auto& launch = launcher.Launches().front();
    EXPECT_EQ(launch.file, dos("RUN.SH"));
    EXPECT_EQ(launch.parameters, " ");
    EXPECT_EQ(launch.directory, window->DirectoryListBox1->Directory());
    EXPECT_EQ(launch.showCommand, SW_SHOW);
    EXPECT_TRUE(launch.Started());
    ASSERT_TRUE(appears(tree, "RAN.TXT"));
    EXPECT_EQ(tree.read("RAN.TXT"), tree.root() + "\n0\n");
    EXPECT_FALSE(tree.exists("OPENED.TXT"));
    EXPECT_TRUE(recorder.Notices().empty());
    EXPECT_EQ(MainWindowState::PendingOperation, 5);
    EXPECT_FALSE(window->FNB->Visible());
    EXPECT_EQ(window->Label9->Caption(), caption);
}

TEST_F(RunButton, OpensADocumentWithTheDesktopsOpener) {
    tree.addFile("DOC.TXT", "a document");
    chooseFile("DOC.TXT");
    recorder.Clear();

    click(window->SpeedButton4);

    ASSERT_EQ(launcher.Launches().size(), 1u);
    EXPECT_EQ(launcher.Launches().front().file, dos("DOC.TXT"));
    EXPECT_TRUE(launcher.Launches().front().Started());
    ASSERT_TRUE(appears(tree, "OPENED.TXT"));
    EXPECT_EQ(tree.read("OPENED.TXT"), tree.root() + "\n1\n" + tree.path("DOC.TXT") + "\n");
    EXPECT_TRUE(recorder.Notices().empty());
    EXPECT_EQ(MainWindowState::PendingOperation, 5);
}

// Media that keep no modes show every file with execute bits: a document there still opens with
// the desktop's opener, and only what the host can start runs by itself.
TEST_F(RunButton, ADocumentShownWithExecuteBitsOpensAndOnlyAProgramRuns) {
    const struct {
        const char* name;
        std::string bytes;
        mode_t mode;
        bool runs; // else the opener gets it
    } rows[] = {
        {"a text shown with every bit", "a document", 0777, false},
        {"a text with the owner's execute bit", "a document", 0700, false},
        {"an empty file shown with every bit", "", 0777, false},
        {"a script shown with every bit", recordingScript(tree, "RAN.TXT"), 0777, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        tree.addFile("FILE.TXT", row.bytes);
        ASSERT_EQ(::chmod(tree.path("FILE.TXT").c_str(), row.mode), 0);
        chooseFile("FILE.TXT");
        recorder.Clear();
        launcher.Clear();

        click(window->SpeedButton4);

        ASSERT_EQ(launcher.Launches().size(), 1u);
        EXPECT_TRUE(launcher.Launches().front().Started());
        const std::string trace = row.runs ? "RAN.TXT" : "OPENED.TXT";
        ASSERT_TRUE(appears(tree, trace));
        EXPECT_EQ(tree.read(trace), row.runs
                                        ? tree.root() + "\n0\n"
                                        : tree.root() + "\n1\n" + tree.path("FILE.TXT") + "\n");
        EXPECT_FALSE(tree.exists(row.runs ? "OPENED.TXT" : "RAN.TXT"));
        EXPECT_TRUE(recorder.Notices().empty());
        tree.remove(trace);
    }
}

// What cannot be started starts nothing and shows nothing; the code is 5 all the same.
TEST_F(RunButton, WhatCannotBeStartedStartsNothingAndShowsNothing) {
    tree.addFile("RUN.SH", recordingScript(tree, "RAN.TXT"));
    makeExecutable(tree, "RUN.SH");
    std::string far = dos();
    while (far.size() < 74)
        far += "\\.";
    far += "\\RUN.SH";
    const struct {
        const char* name;
        std::function<void()> prepare;
    } rows[] = {
        {"nothing chosen after a refresh", [&] { window->FileListBox1->Update(); }},
        {"a path over 79 bytes", [&] { window->Edit2->SetText(far); }},
        {"a missing file", [&] { window->Edit2->SetText(dos("NONE.SH")); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        MainWindowState::PendingOperation = 1;
        row.prepare();
        recorder.Clear();
        launcher.Clear();

        click(window->SpeedButton4);

        EXPECT_EQ(MainWindowState::PendingOperation, 5);
        EXPECT_TRUE(recorder.Notices().empty());
        EXPECT_FALSE(window->FNB->Visible());
        EXPECT_FALSE(anythingStarted());
    }
}

TEST_F(RunButton, HelpModeOnlyShowsTheNotice) {
    tree.addFile("RUN.SH", recordingScript(tree, "RAN.TXT"));
    makeExecutable(tree, "RUN.SH");
    chooseFile("RUN.SH");
    click(window->BitBtn1);
    ASSERT_EQ(MainWindowState::HelpMode, 1);
    recorder.Clear();

    click(window->SpeedButton4);

    EXPECT_EQ(recorder.Notices(),
              notice(u"リンクは　ExecuteFile(Edit2.text,\" \",Directory,SW_SHOW)"));
    EXPECT_EQ(MainWindowState::PendingOperation, 0);
    EXPECT_TRUE(launcher.Launches().empty());
}

} // namespace

namespace {

// The directory list's entry showing this text, opened as a double click opens it.
void openShownFolder(TDirectoryListBox& list, std::string_view shown) {
    const auto& items = list.Items();
    const auto found = std::find(items.begin(), items.end(), shown);
    ASSERT_NE(found, items.end()) << "not shown: " << shown;
    list.SetDirectory(list.ItemPath(static_cast<int>(found - items.begin())));
}

// With folders DIR and dir side by side, the one shown as "dir" is DIR, and its program starts
// there; the other twin is reached by its alias.
TEST_F(RunButton, StartsInTheFolderShownAlsoBesideACaseTwin) {
    struct Row {
        const char* name;
        std::string shown; // the directory list's entry opened
        std::string folder;
    };
    const Row rows[] = {
        {"the folder keeping its name", "dir", "DIR"},
        {"its twin under an alias",
         platform::CodePage932::toLower(DosServices::alias(platform::HostPath("dir"))), "dir"},
    };
    for (const char* folder : {"DIR", "dir"}) {
        tree.addFile(std::string(folder) + "/RUN.SH", recordingScript(tree, "RAN.TXT"));
        makeExecutable(tree, std::string(folder) + "/RUN.SH");
    }
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        window->DirectoryListBox1->SetDirectory("c:\\");
        window->DirectoryListBox1->SetDirectory(dos());
        openShownFolder(*window->DirectoryListBox1, row.shown);
        chooseFile("RUN.SH");
        EXPECT_EQ(host.hostPath(window->Edit2->Text())->bytes(), tree.path(row.folder + "/RUN.SH"));
        recorder.Clear();

        click(window->SpeedButton4);

        ASSERT_TRUE(appears(tree, "RAN.TXT"));
        EXPECT_EQ(tree.read("RAN.TXT"), tree.path(row.folder) + "\n0\n");
        EXPECT_TRUE(recorder.Notices().empty());
        tree.remove("RAN.TXT");
    }
}

// Below a parent that may be entered but not read, the program in the folder shown starts
// there as well.
TEST_F(RunButton, StartsBelowAFolderThatCannotBeListed) {
    if (*EnterableFolder::whyMeaningless())
        GTEST_SKIP() << EnterableFolder::whyMeaningless();
    tree.addFile("P/child/RUN.SH", recordingScript(tree, "RAN.TXT"));
    makeExecutable(tree, "P/child/RUN.SH");
    window->DirectoryListBox1->SetDirectory(dos("P\\child"));
    EnterableFolder parent(tree.path("P"));
    chooseFile("RUN.SH");
    recorder.Clear();

    click(window->SpeedButton4);

    ASSERT_TRUE(appears(tree, "RAN.TXT"));
    EXPECT_EQ(tree.read("RAN.TXT"), tree.path("P/child") + "\n0\n");
    EXPECT_TRUE(recorder.Notices().empty());
}

} // namespace
