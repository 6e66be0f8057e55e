// Every single failure of the file services during a copy or move, on real files: whichever call
// fails and however, the user's data survives and a transfer that did not complete is reported.
#include "app/MainWindowFixture.h"
#include "core/Exception.h"
#include "fileops/FileTransfer.h"
#include "fileops/ProgressRecorder.h"
#include "support/DosServices.h"
#include "support/FaultSweep.h"
#include "support/HostDrives.h"
#include "support/TemporaryTree.h"
#include "toolkit/TBitBtn.h"
#include "toolkit/TEdit.h"
#include "toolkit/TGroupBox.h"
#include "toolkit/TSpeedButton.h"

#include <sys/stat.h>

#include <algorithm>
#include <optional>
#include <random>

namespace {

// Three chunks and a short one, so that failures fall before, inside and after the loop.
std::string sourceBytes() {
    std::mt19937 random(74);
    std::string bytes(3 * 8192 + 1234, '\0');
    for (auto& byte : bytes)
        byte = static_cast<char>(random());
    return bytes;
}

const std::string Source = sourceBytes();
const std::string Former = std::string(5000, 'o') + "former content";

enum class Routine { CopyFile, CopyOrRenameFile, MoveFile };
enum class Drive { Same, Other };
enum class SourceMayGo { No, Yes }; // a rename or a completed move leaves no source
// Where the destination must be written in place: a second name for it (TWIN.BIN beside it),
// or a folder that refuses new entries (SUB, for an ordinary user; root passes its mode).
enum class InPlace { No, HardLinked, FolderRefuses };

struct Row {
    const char* name;
    Routine routine;
    Drive drive;
    std::optional<std::string> former; // what an existing destination holds
    SourceMayGo sourceMayGo;
    std::string toFile = "DEST.BIN";  // as typed, on the row's drive
    std::string landsAt = "DEST.BIN"; // the host name it lands under there
    InPlace inPlace = InPlace::No;
};

class TransferSweep : public MainWindowFixture {
protected:
    TransferSweep() : host(twoDrives(otherDrive.root()), platform::HostPath(tree.root())) {}

    void SetUp() override {
        MainWindowFixture::SetUp();
        MainWindowState::HelpMode = 0;
    }

    std::string dos(std::string_view relative) const { return dosPathOnC(tree.root(), relative); }

    static void clear(TemporaryTree& files) {
        for (const auto& name : files.names())
            files.remove(name);
    }

    // Relative on the current drive, absolute on the other.
    static std::string typedDestination(const Row& row) {
        return row.drive == Drive::Same ? platform::CodePage932::toLower(row.toFile)
                                        : "D:\\" + row.toFile;
    }

    TemporaryTree& destinationTree(const Row& row) {
        return row.drive == Drive::Same ? tree : otherDrive;
    }

    void prepare(const Row& row) {
        for (TemporaryTree* files : {&tree, &otherDrive})
            if (files->exists("SUB"))
                ::chmod(files->path("SUB").c_str(), 0755);
        clear(tree);
        clear(otherDrive);
        tree.addFile("SRC.BIN", Source);
        tree.addFolder("SUB");
        otherDrive.addFolder("SUB");
        if (row.former)
            destinationTree(row).addFile(row.landsAt, *row.former);
        if (row.inPlace == InPlace::HardLinked)
            destinationTree(row).addHardLink("TWIN.BIN", row.landsAt);
        if (row.inPlace == InPlace::FolderRefuses)
            ::chmod(destinationTree(row).path("SUB").c_str(), 0555);
        reported.clear();
        if (row.routine == Routine::CopyFile)
            return;
        // The user arms the operation and types the names; the From field comes from the list.
        click(row.routine == Routine::MoveFile ? window->SpeedButton3 : window->SpeedButton1);
        window->Edit2->SetText(dos("SRC.BIN"));
        window->Edit3->SetText(typedDestination(row));
        recorder.Clear();
    }

    void operate(const Row& row) {
        if (row.routine == Routine::CopyFile) {
            try {
                CopyFile(dos("SRC.BIN"), typedDestination(row));
            } catch (const Exception& failure) {
                reported = failure.Message();
            }
            return;
        }
        click(window->BitBtn4);
        for (const auto& notice : recorder.Notices())
            if (notice.kind == NoticeKind::Failure)
                reported = notice.text;
    }

    // What broke of the invariants, or "".
    std::string check(const Row& row) {
        TemporaryTree& target = destinationTree(row);
        const bool sourceThere = tree.exists("SRC.BIN");
        if (sourceThere && tree.read("SRC.BIN") != Source)
            return "the source changed";
        const bool destinationThere = target.exists(row.landsAt);
        const std::string destination = destinationThere ? target.read(row.landsAt) : "";
        const bool complete = destinationThere && destination == Source;
        if (destinationThere && !complete && !(row.former && destination == *row.former))
            return "the destination holds " + std::to_string(destination.size()) +
                   " bytes that are neither its former content nor the copy";
        if (!destinationThere && row.former)
            return "the existing destination is gone";
        if (row.inPlace == InPlace::HardLinked && target.read("TWIN.BIN") != destination)
            return "the destination's second name holds other bytes than the destination";
        if (!sourceThere && row.sourceMayGo == SourceMayGo::No)
            return "the source is gone";
        if (!sourceThere && !complete)
            return "the source is gone without a complete copy";
        for (TemporaryTree* files : {&tree, &otherDrive}) {
            for (const auto& name : files->names())
                if (name != "SRC.BIN" && name != "DEST.BIN" && name != "SUB" &&
                    !(name == "TWIN.BIN" && row.inPlace == InPlace::HardLinked))
                    return "a file " + name + " is left behind";
            for (const auto& name : files->names("SUB"))
                if ("SUB/" + name != row.landsAt)
                    return "a file SUB/" + name + " is left behind";
        }
        if (!complete && reported.empty())
            return "an incomplete transfer was not reported";
        // A source that cannot be deleted after a complete copy stays, unreported, by design:
        // the file is then under both names and nothing is lost.
        if (row.routine == Routine::MoveFile && sourceThere && reported.empty() &&
            !faults.injected().starts_with("removeCopiedSource"))
            return "the move left its source and reported nothing";
        return "";
    }

    // What broke of what a stopped transfer must leave, or "": everything as it was, nothing
    // shown, and the panel still open with its fields for another try.
    std::string checkStopped(const Row& row) {
        if (!tree.exists("SRC.BIN") || tree.read("SRC.BIN") != Source)
            return "the source is not as it was";
        TemporaryTree& target = destinationTree(row);
        if (row.former ? !target.exists(row.landsAt) || target.read(row.landsAt) != *row.former
                       : target.exists(row.landsAt))
            return "the destination is not as it was";
        const std::size_t expected = 2 + (row.former ? 1 : 0); // SRC.BIN, SUB and the former file
        const std::size_t found = tree.names().size() + tree.names("SUB").size() +
                                  otherDrive.names().size() + otherDrive.names("SUB").size() -
                                  1; // the other drive's SUB
        if (found != expected)
            return "a file is left behind";
        if (!reported.empty() || !recorder.Notices().empty())
            return "a box was shown";
        if (row.routine != Routine::CopyFile &&
            (!window->FNB->Visible() || window->Edit2->Text() != dos("SRC.BIN") ||
             window->Edit3->Text() != typedDestination(row)))
            return "the panel is not open with its fields";
        return "";
    }

    TemporaryTree tree;
    TemporaryTree otherDrive;
    DosServices host;
    FaultInjectingFileServices faults{host};
    platform::SeamGuard<platform::FileServices> installed{platform::fileServicesSeam, faults};
    platform::Text reported; // the failure's message, as the user saw it
};

TEST_F(TransferSweep, EverySingleFailureLeavesTheDataWholeAndIsReported) {
    const Row rows[] = {
        {"CopyFile onto a new name", Routine::CopyFile, Drive::Same, std::nullopt, SourceMayGo::No},
        {"CopyFile onto an existing file", Routine::CopyFile, Drive::Same, Former, SourceMayGo::No},
        {"CopyFile onto an existing file on another drive", Routine::CopyFile, Drive::Other, Former,
         SourceMayGo::No},
        {"MoveFile within a drive", Routine::MoveFile, Drive::Same, std::nullopt, SourceMayGo::Yes},
        {"MoveFile across drives", Routine::MoveFile, Drive::Other, std::nullopt, SourceMayGo::Yes},
        {"MoveFile onto an existing file", Routine::MoveFile, Drive::Same, Former,
         SourceMayGo::Yes},
        {"CopyOrRenameFile within a drive", Routine::CopyOrRenameFile, Drive::Same, std::nullopt,
         SourceMayGo::Yes},
        {"CopyOrRenameFile across drives", Routine::CopyOrRenameFile, Drive::Other, std::nullopt,
         SourceMayGo::No},
        {"CopyFile into a folder", Routine::CopyFile, Drive::Other, std::nullopt, SourceMayGo::No,
         "SUB", "SUB/SRC.BIN"},
        {"MoveFile into a folder over a file of the name", Routine::MoveFile, Drive::Same, Former,
         SourceMayGo::Yes, "SUB", "SUB/SRC.BIN"},
        {"CopyFile onto a hard-linked file", Routine::CopyFile, Drive::Same, Former,
         SourceMayGo::No, "DEST.BIN", "DEST.BIN", InPlace::HardLinked},
        {"MoveFile onto a hard-linked file on another drive", Routine::MoveFile, Drive::Other,
         Former, SourceMayGo::Yes, "DEST.BIN", "DEST.BIN", InPlace::HardLinked},
        {"CopyOrRenameFile onto a writable file in an unwritable folder", Routine::CopyOrRenameFile,
         Drive::Other, Former, SourceMayGo::No, "SUB\\DEST.BIN", "SUB/DEST.BIN",
         InPlace::FolderRefuses},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        FaultSweep sweep(faults, row.name);
        const std::string broken =
            sweep.run([&] { prepare(row); }, [&] { operate(row); }, [&] { return check(row); });
        EXPECT_EQ(broken, "") << row.name;
        EXPECT_GT(sweep.failurePointsTried(), 0);
    }
}

// The user cancels after any call of the file services (the copy stops at its next report):
// whatever had been done, nothing of it stays and nothing is shown.
TEST_F(TransferSweep, CancelledAfterAnyCallLeavesEverythingAsItWas) {
    const Row rows[] = {
        {"CopyFile onto a new name", Routine::CopyFile, Drive::Same, std::nullopt, SourceMayGo::No},
        {"CopyFile onto an existing file on another drive", Routine::CopyFile, Drive::Other, Former,
         SourceMayGo::No},
        {"MoveFile across drives", Routine::MoveFile, Drive::Other, std::nullopt, SourceMayGo::Yes},
        {"MoveFile onto an existing file", Routine::MoveFile, Drive::Same, Former,
         SourceMayGo::Yes},
        {"CopyOrRenameFile across drives", Routine::CopyOrRenameFile, Drive::Other, std::nullopt,
         SourceMayGo::No},
        {"MoveFile into a folder over a file of the name", Routine::MoveFile, Drive::Same, Former,
         SourceMayGo::Yes, "SUB", "SUB/SRC.BIN"},
    };
    ProgressRecorder progress;
    int cancelAfter = 0;
    progress.stopWhen = [&] { return faults.calls() >= cancelAfter; };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        int stopped = 0;
        for (cancelAfter = 1;; ++cancelAfter) {
            SCOPED_TRACE("cancelled after call " + std::to_string(cancelAfter));
            prepare(row);
            progress.Clear();
            faults.arm(0, InjectedFault::AccessDenied); // counts, fails nothing
            operate(row);
            const int calls = faults.calls();
            faults.disarm();
            if (calls < cancelAfter)
                break;
            if (progress.stopped) {
                ++stopped;
                EXPECT_EQ(checkStopped(row), "");
            } else {
                EXPECT_EQ(check(row), ""); // the cancel came after the last chunk
            }
        }
        EXPECT_GT(stopped, 3);
    }
}

} // namespace
