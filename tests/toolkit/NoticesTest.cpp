// Notices, the failure display, the application title and the start-up error box.
#include "core/EFOpenError.h"
#include "core/EOutOfMemory.h"
#include "platform/CodePage932.h"
#include "support/Cp932.h"
#include "support/ExpectedMessages.h"
#include "support/NoticeRecorder.h"
#include "toolkit/ApplicationTitle.h"
#include "toolkit/FailureDisplay.h"
#include "toolkit/NoticeBox.h"
#include "toolkit/NoticeDisplay.h"
#include "toolkit/TApplication.h"
#include "toolkit/TForm.h"
#include "toolkit/TLabel.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>

#include <ostream>

#include <functional>
#include <new>
#include <optional>
#include <stdexcept>

using platform::CodePage932;

namespace {

TEST(ShowNoticeTest, ShowsTheTextWithoutIconUnderTheExecutablesName) {
    // The recorder takes the place of the notice sink for as long as it lives, so it has to exist
    // before ShowNotice is called. The real box is modal and would hold the test until somebody
    // dismissed it.
    NoticeRecorder recorder;
    ShowNotice(cp932(u"きゃあ～～"));
    ASSERT_EQ(recorder.Notices().size(), 1u);
    const Notice& notice = recorder.Notices()[0];
    EXPECT_EQ(notice.kind, NoticeKind::Information);
    EXPECT_EQ(notice.text, cp932(u"きゃあ～～"));
    EXPECT_EQ(notice.caption, ApplicationTitle::NoticeCaption());
}

// The character takes two bytes in code page 932, at positions 255 and 256. A plain cut at 255
// bytes would leave its lead byte alone at the end, so the whole character goes and 254 bytes
// remain.
TEST(ShowNoticeTest, ALongerTextIsCutTo255BytesOnACharacterBoundary) {
    NoticeRecorder recorder;
    ShowNotice(std::string(254, 'x') + cp932(u"字") + "tail");
    ASSERT_EQ(recorder.Notices().size(), 1u);
    EXPECT_EQ(recorder.Notices()[0].text, std::string(254, 'x'));
}

// The outer list holds just "outer", which shows two things: the inner recorder kept its notice to
// itself, and its destructor made the outer one the sink again.
TEST(ShowNoticeTest, ARecorderPutsBackTheSinkBeforeIt) {
    NoticeRecorder outer;
    {
        NoticeRecorder inner;
        ShowNotice("inner");
        EXPECT_EQ(inner.Texts(), std::vector<std::string>{"inner"});
    }
    ShowNotice("outer");
    EXPECT_EQ(outer.Texts(), std::vector<std::string>{"outer"});
}

// The two expected texts are in code page 932 bytes. The caption is the file name as it stands;
// the title drops what follows the last dot, keeps the first letter, lowers the other ASCII
// capitals and stops at 63 bytes.
struct TitleCase {
    const char* name;
    const char* executable;
    std::string caption;
    std::string title;
};

// Rows print as their names in test listings and failures.
void PrintTo(const TitleCase& row, std::ostream* out) {
    *out << row.name;
}

class ApplicationTitleTest : public testing::TestWithParam<TitleCase> {};

TEST_P(ApplicationTitleTest, FollowsTheExecutablesFileName) {
    EXPECT_EQ(ApplicationTitle::NoticeCaptionFor(platform::HostPath(GetParam().executable)),
              GetParam().caption);
    EXPECT_EQ(ApplicationTitle::TitleFor(platform::HostPath(GetParam().executable)),
              GetParam().title);
}

// In the Japanese row the second character is 0x83 0x58, whose trail byte equals ASCII 'X'. The
// title must keep it, so lowering has to go by characters and not by bytes. The last row has 66
// letters: the caption keeps them all, the title the first 63. The row names become part of the
// test names, so they must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Names, ApplicationTitleTest,
    testing::Values(TitleCase{"TheProgram", "/usr/local/bin/veko74", "veko74", "veko74"},
                    TitleCase{"UpperCaseWithExtension", "/opt/VEKO74.EXE", "VEKO74.EXE", "Veko74"},
                    TitleCase{"FirstLetterUnchanged", "/x/veKO74.bin", "veKO74.bin", "veko74"},
                    TitleCase{"NoDirectory", "Tool", "Tool", "Tool"},
                    TitleCase{"OnlyTheLastDotEndsTheName", "/x/a.b.c", "a.b.c", "a.b"},
                    TitleCase{"JapaneseName", "/x/テスト.EXE", "\x83\x65\x83\x58\x83\x67.EXE",
                              "\x83\x65\x83\x58\x83\x67"},
                    TitleCase{
                        "TitleAtMost63Bytes",
                        "/x/ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMN",
                        "ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMN",
                        "Abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyzabcdefghijk"}),
    [](const auto& info) { return std::string(info.param.name); });

// raise throws the object under test, and shown is the complete text expected in the box, in code
// page 932 bytes.
struct FailureCase {
    const char* name;
    std::function<void()> raise;
    std::string shown;
};

// Rows print as their names in test listings and failures.
void PrintTo(const FailureCase& row, std::ostream* out) {
    *out << row.name;
}

class FailureDisplayTest : public testing::TestWithParam<FailureCase> {};

// A window whose handler raises after its first step.
struct RaisingForm : QObject {
    // Replaced between two clicks, so the same bound handler first fails and then succeeds.
    std::function<void()> raise;
    bool firstStep = false;
    // Set after raise() returns, so it stays false when an exception leaves the handler.
    bool restOfHandler = false;
    void Handler(QObject*) {
        firstStep = true;
        raise();
        restOfHandler = true;
    }
};

TEST_P(FailureDisplayTest, AHandlerThatRaisesShowsTheMessageWithAStopAndSkipsTheRest) {
    NoticeRecorder recorder;
    TLabel label;
    // A click without a position goes to the centre of the widget, so the label is given a
    // definite size.
    label.resize(40, 20);
    RaisingForm form;
    form.raise = GetParam().raise;
    // The binding has to catch what the handler throws before it gets back into Qt, whose event
    // handling does not support exceptions passing through it.
    FailureDisplay::Bind(&label, &TLabel::Click, &form, &RaisingForm::Handler);

    QTest::mouseClick(&label, Qt::LeftButton);

    EXPECT_TRUE(form.firstStep);
    EXPECT_FALSE(form.restOfHandler);
    ASSERT_EQ(recorder.Notices().size(), 1u);
    EXPECT_EQ(recorder.Notices()[0].kind, NoticeKind::Failure);
    // A failure is headed by the title, not by the file name that heads a plain notice: for
    // VEKO74.EXE that is "Veko74" and not "VEKO74.EXE".
    EXPECT_EQ(recorder.Notices()[0].caption, ApplicationTitle::Title());
    EXPECT_EQ(recorder.Notices()[0].text, GetParam().shown);

    // The program goes on: the next click runs the handler again.
    form.raise = [] {};
    QTest::mouseClick(&label, Qt::LeftButton);
    EXPECT_TRUE(form.restOfHandler);
    // The count is still the one from the first click: a handler that returns normally shows
    // nothing.
    EXPECT_EQ(recorder.Notices().size(), 1u);
}

// One row for each way a failure gets its text: the program's own exception brings its message,
// std::bad_alloc is shown as the out-of-memory message, another standard exception gives its
// what() with a Japanese full stop added, and a thrown value that is no exception object gets a
// fixed sentence.
INSTANTIATE_TEST_SUITE_P(
    Failures, FailureDisplayTest,
    testing::Values(
        FailureCase{"ProgramsOwnException", [] { throw EFOpenError::forFile("C:\\A.TXT"); },
                    cp932(u"ファイル C:\\A.TXT は開けません。")},
        FailureCase{"OutOfMemory", [] { throw std::bad_alloc(); }, inBox(outOfMemory())},
        FailureCase{"ForeignStandardException", [] { throw std::runtime_error("disk gone"); },
                    "disk gone" + cp932(u"。")},
        FailureCase{"SomethingElse", [] { throw 42; }, cp932(u"予期しないエラーが発生しました。")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(NoticeBoxTest, CtrlCPutsCaptionTextAndButtonOnTheClipboardAndLeavesTheBoxOpen) {
    // A known text is put there first, so a key press that copies nothing can be told from one
    // that copies.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    NoticeBox box(QMessageBox::NoIcon, QStringLiteral("veko74"),
                  QStringLiteral("セーブしちゃいました"));
    // show() returns at once, where exec() would stay in the box's own event loop and the keys
    // below would not be sent.
    box.show();
    QTest::keyClick(&box, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdU16String(),
              u"---------------------------\n"
              u"veko74\n"
              u"---------------------------\n"
              u"セーブしちゃいました\n"
              u"---------------------------\n"
              u"OK   \n"
              u"---------------------------\n");
    EXPECT_TRUE(box.isVisible());

    // Other keys keep their meaning: C alone copies nothing and Enter presses OK.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    QTest::keyClick(&box, Qt::Key_C);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
    QTest::keyClick(&box, Qt::Key_Return);
    EXPECT_FALSE(box.isVisible());
}

struct CaptionRow {
    const char* name;
    QString caption;
};

// GoogleTest finds this overload through the namespace of the row's type, so it must stay beside
// the struct.
void PrintTo(const CaptionRow& row, std::ostream* out) {
    *out << row.name;
}

class NoticeTitleBarTest : public testing::TestWithParam<CaptionRow> {};

// A short text would make a narrow box, whose title bar a window manager fills with its buttons
// and "..." in place of the caption.
TEST_P(NoticeTitleBarTest, OffersOnlyCloseAndLeavesTheCaptionRoomBesideTheButtons) {
    NoticeBox box(QMessageBox::NoIcon, GetParam().caption, QString::fromUtf8("ヘルプモード"));
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    // Runs the event loop a little longer, so that events still on their way after the exposure
    // are handled before the flags and the size are read.
    QTest::qWait(20);

    const Qt::WindowFlags flags = box.windowFlags();
    // The window type is a value within the mask and not a single flag: Qt::Dialog includes the
    // bit of Qt::Window, so testing with & alone would also accept a plain window.
    EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Dialog);
    EXPECT_TRUE(flags & Qt::WindowTitleHint);
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);

    // The caption in a bold title font, and room for the window's icon, its close button and
    // a button's width to spare, 24 pixels each.
    QFont title = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    title.setBold(true);
    const int caption = QFontMetrics(title).horizontalAdvance(GetParam().caption);
    // A caption 100 pixels wide therefore needs a box of at least 172.
    EXPECT_GE(box.width(), caption + 3 * 24) << "caption " << caption;
    // The text and the OK button still stand inside.
    for (const QWidget* child : box.findChildren<QWidget*>()) {
        if (child->isVisible()) {
            EXPECT_TRUE(box.rect().contains(child->geometry())) << child->metaObject()->className();
        }
    }
}

// The last caption has 63 characters, the greatest length a title can have, and so asks for the
// widest box.
INSTANTIATE_TEST_SUITE_P(
    Captions, NoticeTitleBarTest,
    testing::Values(CaptionRow{"Notice", QStringLiteral("veko74")},
                    CaptionRow{"StartUpError", QString::fromUtf8("アプリケーション エラー")},
                    CaptionRow{"LongestTitle", QStringLiteral("Abcdefghijklmnopqrstuvwxyzabcdefghij"
                                                              "klmnopqrstuvwxyzabcdefghijk")}),
    [](const auto& info) { return std::string(info.param.name); });

// The real boxes, as the program shows them over its main window: a notice and an error box
// each belong to that window (not to the program's window group) and write their texts in the
// program's face.
struct RealBoxRow {
    const char* name;
    // Blocks until the box is dismissed, so something running inside the box's event loop has to
    // close it.
    std::function<void()> show;
};

void PrintTo(const RealBoxRow& row, std::ostream* out) {
    *out << row.name;
}

class RealBoxTest : public testing::TestWithParam<RealBoxRow> {};

TEST_P(RealBoxTest, BelongsToTheMainWindowAndWritesInTheProgramsFace) {
    TForm form;
    form.SetCaption("veKO74");
    form.show();
    // The form's windowHandle() is compared with the box's owner below, so its native window has
    // to exist first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    struct Seen {
        QWindow* owner = nullptr;
        QStringList faces;
    };
    // Stays empty when no box was ever found, which is a different failure from a box found
    // without an owner.
    std::optional<Seen> seen;
    // The box is modal: it is looked at once it is up, then dismissed.
    QTimer look;
    // The timer fires again and again inside the box's own event loop, until a tick finds the box
    // ready.
    look.setInterval(10);
    QObject::connect(&look, &QTimer::timeout, [&] {
        auto* box = dynamic_cast<NoticeBox*>(QApplication::activeModalWidget());
        // The box may be absent, or not yet have its native window, on the first ticks; the next
        // tick looks again.
        if (box == nullptr || !box->isVisible() || box->windowHandle() == nullptr)
            return;
        Seen now;
        now.owner = box->windowHandle()->transientParent();
        // Labels without text are passed over, so that they do not add to the count of two
        // expected below. QFontInfo tells the family really used, not the one asked for, so the
        // test needs that font installed.
        for (const QLabel* label : box->findChildren<QLabel*>())
            if (!label->text().isEmpty())
                now.faces.append(QFontInfo(label->font()).family());
        for (const QAbstractButton* button : box->buttons())
            now.faces.append(QFontInfo(button->font()).family());
        seen = now;
        // Ends the box's event loop and lets the blocked show() call return; what was seen is
        // stored before that.
        box->accept();
    });
    // Must come before the box is shown, because that call does not return until the timer has
    // dismissed it.
    look.start();

    GetParam().show();

    ASSERT_TRUE(seen.has_value());
    EXPECT_EQ(seen->owner, form.windowHandle());
    ASSERT_EQ(seen->faces.size(), 2) << "the text and the OK button";
    for (const QString& face : seen->faces)
        EXPECT_EQ(face, QStringLiteral("IPAGothic"));
}

INSTANTIATE_TEST_SUITE_P(Boxes, RealBoxTest,
                         testing::Values(RealBoxRow{"Notice",
                                                    [] { ShowNotice(cp932(u"ヘルプモード")); }},
                                         RealBoxRow{"ErrorBox",
                                                    [] {
                                                        // Run catches the exception and shows its message,
                                                        // so this row takes the same path as a failing
                                                        // handler.
                                                        FailureDisplay::Run([] {
                                                            throw EFOpenError::forFile("C:\\A.TXT");
                                                        });
                                                    }}),
                         [](const auto& info) { return std::string(info.param.name); });

// The function that should build the main window throws, so Run has to turn the exception into a
// box and an exit code instead of letting it out.
TEST(ApplicationErrorTest, AMainWindowThatCannotBeBuiltEndsWithCodeOneAndNamesTheError) {
    NoticeRecorder recorder;
    // Returning at all shows that no message loop ran.
    const int code = TApplication::Run([]() -> std::unique_ptr<TForm> { throw EOutOfMemory(); });
    EXPECT_EQ(code, 1);
    ASSERT_EQ(recorder.Notices().size(), 1u);
    const Notice& box = recorder.Notices()[0];
    EXPECT_EQ(box.kind, NoticeKind::ApplicationError);
    EXPECT_EQ(box.caption, cp932(u"アプリケーション エラー"));
    // The box must name the exception's class, the program's file and the message. They are looked
    // for as parts of the text, so the words around them are left open.
    EXPECT_NE(box.text.find("EOutOfMemory"), std::string::npos) << box.text;
    EXPECT_NE(box.text.find(ApplicationTitle::NoticeCaption()), std::string::npos);
    EXPECT_NE(box.text.find(inBox(outOfMemory())), std::string::npos);
}

} // namespace
