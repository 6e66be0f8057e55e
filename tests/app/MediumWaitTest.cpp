// The main window over a medium that stops answering: each operation waits with the window
// alive, a box names the path after half a second, Cancel or a close gives the wait up with
// nothing changed, and the same operation works once the medium answers again.
#include "app/TForm1.h"
#include "browser/TDirectoryListBox.h"
#include "browser/TDriveComboBox.h"
#include "browser/TFileListBox.h"
#include "core/EFCreateError.h"
#include "core/EFOpenError.h"
#include "core/EInOutError.h"
#include "editor/TMemo.h"
#include "platform/MediumWaiter.h"
#include "platform/WaitingFileServices.h"
#include "support/Cp932.h"
#include "support/DosServices.h"
#include "support/FileTree.h"
#include "support/HeldMedium.h"
#include "support/ManualClock.h"
#include "support/NoticeRecorder.h"
#include "support/TemporaryTree.h"
#include "toolkit/FailureDisplay.h"
#include "toolkit/MediumWaitBox.h"
#include "toolkit/TBitBtn.h"
#include "toolkit/TEdit.h"
#include "toolkit/TGroupBox.h"
#include "toolkit/WindowMediumWaiter.h"

#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <memory>
#include <string>

namespace {

using platform::Text;

// What the user sees of the window's browser and fields.
struct Shown {
    Text directory;
    std::vector<Text> directories;
    std::vector<Text> files;
    Text memo;
    bool panel = false;
    bool operator==(const Shown&) const = default;
};

class MediumWaitWindowTest : public testing::Test {
protected:
    MediumWaitWindowTest() {
        char buffer[PATH_MAX];
        if (::getcwd(buffer, sizeof buffer))
            savedDirectory_ = buffer;
        share.addFile("MEMO.TXT", "old memo");
        share.addFile("NOTE.DOC", "note");
        share.addFolder("SUB");
        share.addFile("SUB/A.TXT", "a");
        other.addFile("OTHER.TXT", "other");
    }
    ~MediumWaitWindowTest() override {
        window.reset();
        if (!savedDirectory_.empty()) [[maybe_unused]]
            int ignored = ::chdir(savedDirectory_.c_str());
    }

    void SetUp() override {
        window = TForm1::Create();
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        recorder.Clear();
    }

    Shown shown() const {
        return {window->DirectoryListBox1->Directory(), window->DirectoryListBox1->Items(),
                window->FileListBox1->Items(), window->Memo1->Text(), window->FNB->Visible()};
    }

    // Runs a handler as an event of the window runs it, while the medium does not answer; once
    // the wait has a call in the host, whatHappens is done (on the window's thread, inside the
    // wait). The medium answers again afterwards.
    void whileNotAnswering(const std::function<void()>& handler,
                           const std::function<void()>& whatHappens) {
        QTimer poll;
        poll.setInterval(5);
        bool done = false;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (done || !medium.holdsACall())
                return;
            done = true;
            whatHappens();
        });
        medium.hold();
        poll.start();
        FailureDisplay::Run(handler);
        poll.stop();
        medium.release();
        EXPECT_TRUE(done) << "the call never waited on the medium";
    }

    // Half a second on; then Cancel in the box, once it stands, noting the path it names.
    void cancelInTheBox() {
        clock.pass(WindowMediumWaiter::ShowAfter);
        auto* poll = new QTimer;
        poll->setInterval(5);
        QObject::connect(poll, &QTimer::timeout, [this, poll] {
            MediumWaitBox* box = WindowMediumWaiter::Instance().Box();
            if (box == nullptr || !box->isVisible())
                return;
            boxPath = box->PathText();
            QTest::mouseClick(box->CancelButton(), Qt::LeftButton);
            poll->stop();
            poll->deleteLater();
        });
        poll->start();
    }

    TemporaryTree share;
    TemporaryTree other;
    DosServices dos{
        platform::DriveTable({
            {'c', platform::DriveKind::Fixed, platform::HostPath("/"), "", ""},
            {'d', platform::DriveKind::Network, platform::HostPath(share.root()), "", "SHARE"},
            {'e', platform::DriveKind::Fixed, platform::HostPath(other.root()), "", ""},
        }),
        platform::HostPath(share.root())};
    platform::WaitingFileServices services{dos};
    platform::SeamGuard<platform::FileServices> servicesInForce{platform::fileServicesSeam,
                                                                services};
    platform::SeamGuard<platform::MediumWaiter> waiterInForce{platform::mediumWaiterSeam,
                                                              WindowMediumWaiter::Instance()};
    ManualClock clock;
    HeldMedium medium;
    NoticeRecorder recorder;
    std::unique_ptr<TForm1> window;
    QString boxPath;

private:
    std::string savedDirectory_;
};

template <class Failure> platform::Text textOf(const Failure& failure) {
    return FailureDisplay::TextFor(std::make_exception_ptr(failure));
}

TEST_F(MediumWaitWindowTest, EachOperationWaitsNamesItsPathAndCancelChangesNothing) {
    struct Row {
        const char* name;
        std::function<void(TForm1&)> prepare;
        std::function<void(TForm1&)> handler;
        Text boxPath;
        Text notice;                                // the one failure shown, or empty for none
        std::function<bool(TForm1&)> answeredLater; // the same operation on a medium that answers
    };
    const Text notReady = textOf(EInOutError(15));
    const Row rows[] = {
        {"entering a folder", [](TForm1&) {},
         [](TForm1& w) { w.DirectoryListBox1->SetDirectory("d:\\sub"); }, "D:\\", notReady,
         [](TForm1& w) {
             w.DirectoryListBox1->SetDirectory("d:\\sub");
             return w.DirectoryListBox1->Directory() == "d:\\sub";
         }},
        {"choosing a drive", [](TForm1&) {}, [](TForm1& w) { w.DriveComboBox1->SetDrive('e'); },
         "D:\\", notReady,
         [](TForm1& w) {
             w.DriveComboBox1->SetDrive('d');
             w.DriveComboBox1->SetDrive('e');
             return w.FileListBox1->Items() == std::vector<Text>{"OTHER.TXT"};
         }},
        {"a filter change", [](TForm1&) {}, [](TForm1& w) { w.FileListBox1->SetMask("*.TXT"); },
         "D:\\", notReady,
         [](TForm1& w) {
             // The mask chosen stays chosen, as after any listing that failed.
             w.FileListBox1->Update();
             return w.FileListBox1->Items() == std::vector<Text>{"MEMO.TXT"};
         }},
        {"reading into the editor", [](TForm1& w) { w.Edit1->SetText("d:\\memo.txt"); },
         [](TForm1& w) { w.readClick(nullptr); }, "d:\\memo.txt",
         textOf(EFOpenError::forFile("d:\\memo.txt")),
         [](TForm1& w) {
             w.readClick(nullptr);
             return w.Memo1->Text() == "old memo";
         }},
        {"saving the editor",
         [](TForm1& w) {
             w.Edit1->SetText("d:\\memo.txt");
             w.Memo1->SetText("new memo");
         },
         [](TForm1& w) { w.saveClick(nullptr); }, "d:\\memo.txt",
         textOf(EFCreateError::forFile("d:\\memo.txt")),
         [](TForm1& w) {
             w.saveClick(nullptr);
             return true;
         }},
        {"copying in the panel",
         [](TForm1& w) {
             w.SpeedButton1Click(nullptr);
             w.Edit2->SetText("d:\\memo.txt");
             w.Edit3->SetText("d:\\sub");
         },
         [](TForm1& w) { w.BitBtn4Click(nullptr); }, "d:\\memo.txt",
         textOf(EFOpenError::forFile("d:\\memo.txt")),
         [](TForm1& w) {
             w.BitBtn4Click(nullptr);
             return !w.FNB->Visible();
         }},
        {"moving in the panel",
         [](TForm1& w) {
             w.SpeedButton3Click(nullptr);
             w.Edit2->SetText("d:\\memo.txt");
             w.Edit3->SetText("d:\\sub");
         },
         [](TForm1& w) { w.BitBtn4Click(nullptr); }, "d:\\memo.txt",
         textOf(EFOpenError::forFile("d:\\memo.txt")),
         [](TForm1& w) {
             w.BitBtn4Click(nullptr);
             return !w.FNB->Visible();
         }},
        {"deleting in the panel",
         [](TForm1& w) {
             w.SpeedButton2Click(nullptr);
             w.Edit2->SetText("d:\\note.doc");
         },
         // A delete that fails is not reported; the list's refresh then is.
         [](TForm1& w) { w.BitBtn4Click(nullptr); }, "d:\\note.doc", notReady,
         [](TForm1& w) {
             w.BitBtn4Click(nullptr);
             return !w.FNB->Visible();
         }},
        // What the run button could not start is not reported; nothing is started.
        {"the run button", [](TForm1& w) { w.Edit2->SetText("d:\\memo.txt"); },
         [](TForm1& w) { w.SpeedButton4Click(nullptr); }, "d:\\memo.txt", "",
         [](TForm1&) { return true; }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Every row starts in the share's root, where the lists first show.
        ASSERT_TRUE(services.setCurrentDirectory("D:\\"));
        SetUp();
        if (HasFatalFailure())
            return;
        row.prepare(*window);
        const Shown before = shown();
        const Tree onDisk = treeOf(share.root());
        boxPath.clear();
        whileNotAnswering([&] { row.handler(*window); }, [&] { cancelInTheBox(); });
        EXPECT_EQ(boxPath.toStdString(), row.boxPath);
        if (row.notice.empty())
            EXPECT_TRUE(recorder.Texts().empty());
        else
            EXPECT_EQ(recorder.Texts(), std::vector<Text>{row.notice});
        EXPECT_EQ(shown(), before);
        EXPECT_EQ(treeOf(share.root()), onDisk) << describe(treeOf(share.root()));
        EXPECT_EQ(WindowMediumWaiter::Instance().Box(), nullptr);
        // Back in the event loop, the next operation waits again, and the medium answers.
        QCoreApplication::processEvents();
        recorder.Clear();
        FailureDisplay::Run([&] { EXPECT_TRUE(row.answeredLater(*window)); });
        EXPECT_TRUE(recorder.Texts().empty() ||
                    recorder.Texts().front() == cp932(u"セーブしちゃいました"));
        window.reset();
    }
}

TEST_F(MediumWaitWindowTest, ClosingTheWindowDuringAWaitClosesItWithNoFailureShown) {
    for (const bool withTheBox : {false, true}) {
        SCOPED_TRACE(withTheBox ? "with the box up" : "before the box");
        SetUp();
        if (HasFatalFailure())
            return;
        const Shown before = shown();
        whileNotAnswering([&] { window->DirectoryListBox1->SetDirectory("d:\\sub"); },
                          [&] {
                              if (!withTheBox) {
                                  window->close();
                                  return;
                              }
                              clock.pass(WindowMediumWaiter::ShowAfter);
                              auto* poll = new QTimer;
                              poll->setInterval(5);
                              QObject::connect(poll, &QTimer::timeout, [this, poll] {
                                  if (WindowMediumWaiter::Instance().Box() == nullptr)
                                      return;
                                  window->close();
                                  poll->stop();
                                  poll->deleteLater();
                              });
                              poll->start();
                          });
        EXPECT_TRUE(recorder.Texts().empty());
        EXPECT_EQ(shown(), before);
        // The close itself runs once the handler that waited has returned.
        QCoreApplication::processEvents();
        EXPECT_FALSE(window->isVisible());
        // Nothing waits any more: a call now is made as ever.
        EXPECT_TRUE(services.listDirectory("D:\\", "*.*"));
    }
}

// The share's root and its folder SUB both hold a NOTE.TXT, so that a read by the plain name
// tells which folder the program acts on.
class WayBackTest : public MediumWaitWindowTest {
protected:
    WayBackTest() {
        share.addFile("NOTE.TXT", "root note");
        share.addFile("SUB/NOTE.TXT", "sub note");
    }

    // Runs handler with only the nth host call of the medium held and Cancel pressed in the box;
    // false when the handler made fewer calls than that, so none was held.
    bool cancelAtCall(int nth, const std::function<void()>& handler) {
        QTimer poll;
        poll.setInterval(5);
        bool held = false;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (held || !medium.holdsACall())
                return;
            held = true;
            cancelInTheBox();
        });
        medium.holdOnly(nth);
        poll.start();
        FailureDisplay::Run(handler);
        poll.stop();
        medium.release();
        QCoreApplication::processEvents();
        return held;
    }

    // Blocks until every call given up has been parked and nothing let go behind the window's
    // back is still in the host.
    static bool settled() {
        return QTest::qWaitFor([] {
            return platform::MediumWorkers::Stuck() == platform::ServicesLock::parkedThreads();
        });
    }

    std::string workingDirectory() const {
        char buffer[PATH_MAX];
        return ::getcwd(buffer, sizeof buffer) ? std::string(buffer) : std::string();
    }
};

TEST_F(WayBackTest, CancelAtAnyCallLeavesTheOldFolderShownAndCurrent) {
    struct Row {
        const char* name;
        std::function<void(TForm1&)> handler;
    };
    const Row rows[] = {
        {"opening a folder of the list",
         [](TForm1& w) {
             const auto& items = w.DirectoryListBox1->Items();
             const auto sub = std::find(items.begin(), items.end(), Text("sub"));
             ASSERT_NE(sub, items.end());
             w.DirectoryListBox1->setCurrentRow(static_cast<int>(sub - items.begin()));
             w.DirectoryListBox1->OpenHighlighted();
         }},
        {"choosing another drive", [](TForm1& w) { w.DirectoryListBox1->SetDrive('e'); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        int nth = 1;
        for (;; ++nth) {
            SCOPED_TRACE("held at host call " + std::to_string(nth));
            ASSERT_TRUE(services.setCurrentDirectory("D:\\"));
            SetUp();
            if (HasFatalFailure())
                return;
            const Shown before = shown();
            const bool held = cancelAtCall(nth, [&] { row.handler(*window); });
            ASSERT_TRUE(settled());
            if (!held) {
                // Every call of the operation was held once; it went through this time.
                EXPECT_NE(shown().directory, before.directory);
                window.reset();
                break;
            }
            EXPECT_EQ(shown(), before);
            EXPECT_EQ(services.currentDrive(), 'd');
            EXPECT_EQ(services.currentDirectory('d').value_or(Text()), "D:\\");
            EXPECT_EQ(workingDirectory(), share.root());
            // What the program acts on is what it shows: the plain name is the root's file.
            recorder.Clear();
            window->Edit1->SetText("note.txt");
            FailureDisplay::Run([&] { window->readClick(nullptr); });
            EXPECT_TRUE(recorder.Texts().empty());
            EXPECT_EQ(window->Memo1->Text(), "root note");
            window.reset();
        }
        EXPECT_GT(nth, 3) << "the operation made too few calls to be held at each";
    }
}

} // namespace
