// The editors driven by a user: open a folder with a double click, choose a file there, read
// it, type, save, and find the file and the backup of what was read on disk.
#include "end_to_end/EndToEndFixture.h"
#include "end_to_end/Eventually.h"

#include <string>

namespace {

using EditorJourney = EndToEndFixture;

TEST_F(EditorJourney, ReadEditAndSaveAFileOfASubdirectoryKeepingABackupOfWhatWasRead) {
    files.addFile("A.TXT", "root file");
    files.addFile("sub/NOTE.TXT", "one\ntwo\n");
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    // The first editor lies below the window's first height.
    ASSERT_NO_FATAL_FAILURE(ResizeWindow(640, 460));
    LetTheSizeSettle();

    // The directory list shows c:\, tmp, the start folder, then its subdirectory.
    ASSERT_NO_FATAL_FAILURE(DoubleClickAt(Spots::DirectoryListEntry(3)));
    ASSERT_TRUE(Eventually([&] { return program_->WorkingDirectory() == files.path("sub"); },
                           "the program's working directory to be " + files.path("sub")))
        << "it is " << program_->WorkingDirectory();

    ASSERT_NO_FATAL_FAILURE(ClickAt(Spots::FileListEntry(0)));
    ASSERT_NO_FATAL_FAILURE(ClickAt(Spots::ReadButton));
    // The backup holds the text as read, with its line breaks made CR LF.
    ASSERT_TRUE(Eventually([&] { return files.exists("sub/NOTE.BAK"); }, "sub/NOTE.BAK"));
    EXPECT_EQ(files.read("sub/NOTE.BAK"), "one\r\ntwo\r\n");

    ASSERT_NO_FATAL_FAILURE(ClickAt(Spots::FirstMemo));
    ASSERT_NO_FATAL_FAILURE(Key("ctrl+End"));
    ASSERT_NO_FATAL_FAILURE(Type("three"));
    ASSERT_NO_FATAL_FAILURE(ClickAt(Spots::SaveButton));
    ASSERT_TRUE(NextNoticeReads("セーブしちゃいました"));

    EXPECT_EQ(files.read("sub/NOTE.TXT"), "one\r\ntwo\r\nthree");
    EXPECT_EQ(files.read("sub/NOTE.BAK"), "one\r\ntwo\r\n");
    EXPECT_EQ(files.read("A.TXT"), "root file");
    EXPECT_EQ(files.names("sub"), (std::vector<std::string>{"NOTE.BAK", "NOTE.TXT"}));
}

// A real click on the left half of a half-width voiced mark puts the caret before the mark,
// where the keys put it too, not at the end of the line.
TEST_F(EditorJourney, AClickOnAVoicedMarkTypesBeforeIt) {
    // ｶﾞｶﾞｶﾞ and a line break; in the memo's face each half-width character is 6.5 pixels wide.
    files.addFile("KANA.TXT", "\xB6\xDE\xB6\xDE\xB6\xDE\r\n");
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    ASSERT_NO_FATAL_FAILURE(ResizeWindow(640, 460));
    LetTheSizeSettle();
    ASSERT_NO_FATAL_FAILURE(ClickAt(Spots::FileListEntry(0)));
    ASSERT_NO_FATAL_FAILURE(ClickAt(Spots::ReadButton));
    ASSERT_TRUE(Eventually([&] { return files.exists("KANA.BAK"); }, "KANA.BAK"));

    // The memo's text starts past its frame and margin: the first mark spans about 28 to 35.
    const LayoutTable::Rectangle memo = LayoutTable::PlaceInWindow("Memo1");
    ASSERT_NO_FATAL_FAILURE(ClickAt(Spot{memo.left + 14, memo.top + 9}));
    ASSERT_NO_FATAL_FAILURE(Type("Z"));
    ASSERT_NO_FATAL_FAILURE(ClickAt(Spots::SaveButton));
    ASSERT_TRUE(NextNoticeReads("セーブしちゃいました"));

    EXPECT_EQ(files.read("KANA.TXT"), "\xB6Z\xDE\xB6\xDE\xB6\xDE\r\n");
}

TEST_F(EditorJourney, TheSecondEditorOpensOverTheBrowserReadsSavesAndClosesAgain) {
    files.addFile("A.TXT", "alpha\n");
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    ASSERT_NO_FATAL_FAILURE(ResizeWindow(640, 460));
    LetTheSizeSettle();

    ASSERT_NO_FATAL_FAILURE(ClickAt(Spots::FileListEntry(0)));
    ASSERT_NO_FATAL_FAILURE(ClickAt(Spots::ShowSecondEditor));
    ASSERT_NO_FATAL_FAILURE(ClickAt(Spots::SecondRead));
    ASSERT_TRUE(Eventually([&] { return files.exists("A.BAK"); }, "A.BAK"));
    EXPECT_EQ(files.read("A.BAK"), "alpha\r\n");

    ASSERT_NO_FATAL_FAILURE(ClickAt(Spots::SecondMemo));
    ASSERT_NO_FATAL_FAILURE(Key("ctrl+Home"));
    ASSERT_NO_FATAL_FAILURE(Type("X"));
    ASSERT_NO_FATAL_FAILURE(ClickAt(Spots::SecondSave));
    ASSERT_TRUE(NextNoticeReads("セーブしちゃいました"));
    EXPECT_EQ(files.read("A.TXT"), "Xalpha\r\n");
    EXPECT_EQ(files.read("A.BAK"), "alpha\r\n");

    // Closed again, it uncovers the Help button.
    ASSERT_NO_FATAL_FAILURE(ClickAt(Spots::HideSecondEditor));
    ASSERT_NO_FATAL_FAILURE(ClickAt(Spots::HelpButton));
    ASSERT_TRUE(NextNoticeReads("ヘルプモード"));
}

TEST_F(EditorJourney, TheClipboardCarriesJapaneseTextBetweenTheMemoAndOtherPrograms) {
    // 日本語 CR LF abc in code page 932.
    files.addFile("J.TXT", "\x93\xfa\x96\x7b\x8c\xea\r\nabc");
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    ASSERT_NO_FATAL_FAILURE(ResizeWindow(640, 460));
    LetTheSizeSettle();
    ASSERT_NO_FATAL_FAILURE(ClickAt(Spots::FileListEntry(0)));
    ASSERT_NO_FATAL_FAILURE(ClickAt(Spots::ReadButton));
    ASSERT_TRUE(Eventually([&] { return files.exists("J.BAK"); }, "J.BAK"));

    // Selected and copied with the button, it reaches other programs as UTF-8 lines.
    ASSERT_NO_FATAL_FAILURE(ClickAt(Spots::FirstMemo));
    ASSERT_NO_FATAL_FAILURE(Key("ctrl+a"));
    ASSERT_NO_FATAL_FAILURE(ClickAt(Spots::CopyToClipboard));
    EXPECT_TRUE(ClipboardHolds("日本語\nabc"));

    // Another program's text, whose 貼 and 表 end in the byte of "\", is pasted at the end.
    ASSERT_NO_FATAL_FAILURE(OfferOnClipboard("貼り付け\n表"));
    ASSERT_NO_FATAL_FAILURE(ClickAt(Spots::FirstMemo));
    ASSERT_NO_FATAL_FAILURE(Key("ctrl+End"));
    ASSERT_NO_FATAL_FAILURE(ClickAt(Spots::PasteFromClipboard));
    ASSERT_NO_FATAL_FAILURE(ClickAt(Spots::SaveButton));
    ASSERT_TRUE(NextNoticeReads("セーブしちゃいました"));
    EXPECT_EQ(files.read("J.TXT"), "\x93\xfa\x96\x7b\x8c\xea\r\nabc"
                                   "\x93\x5c\x82\xe8\x95\x74\x82\xaf\r\n\x95\x5c");
}

// 0xFA 0x4A is "Ⅰ" and 0xED 0x40 "纊" in the byte forms code page 932 does not store them as:
// each is one character for the caret, Backspace and a selection, reaches other programs as the
// character itself, and is saved as its own bytes while untouched.
TEST_F(EditorJourney, ACharacterOfAnotherByteFormIsOneCharacterAndCopiesAsItself) {
    files.addFile("T.TXT", "\x41\xFA\x4A\x43\r\n\xED\x40");
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    ASSERT_NO_FATAL_FAILURE(ResizeWindow(640, 460));
    LetTheSizeSettle();
    ASSERT_NO_FATAL_FAILURE(ClickAt(Spots::FileListEntry(0)));
    ASSERT_NO_FATAL_FAILURE(ClickAt(Spots::ReadButton));
    ASSERT_TRUE(Eventually([&] { return files.exists("T.BAK"); }, "T.BAK"));

    ASSERT_NO_FATAL_FAILURE(ClickAt(Spots::FirstMemo));
    ASSERT_NO_FATAL_FAILURE(Key("ctrl+Home"));
    ASSERT_NO_FATAL_FAILURE(Key("Right"));
    ASSERT_NO_FATAL_FAILURE(Key("Right"));
    ASSERT_NO_FATAL_FAILURE(Key("BackSpace"));

    ASSERT_NO_FATAL_FAILURE(Key("ctrl+End"));
    ASSERT_NO_FATAL_FAILURE(Key("shift+Left"));
    ASSERT_NO_FATAL_FAILURE(ClickAt(Spots::CopyToClipboard));
    EXPECT_TRUE(ClipboardHolds("纊"));

    ASSERT_NO_FATAL_FAILURE(ClickAt(Spots::SaveButton));
    ASSERT_TRUE(NextNoticeReads("セーブしちゃいました"));
    EXPECT_EQ(files.read("T.TXT"), "\x41\x43\r\n\xED\x40");
    EXPECT_EQ(files.read("T.BAK"), "\x41\xFA\x4A\x43\r\n\xED\x40");
}

// About a megabyte of text held by another program reaches the memo whole, paste after paste:
// the X selection hands such a text over in parts.
TEST_F(EditorJourney, AMegabyteHeldByAnotherProgramIsPastedWholeEachTime) {
    files.addFile("BIG.TXT", "");
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    ASSERT_NO_FATAL_FAILURE(ResizeWindow(640, 460));
    LetTheSizeSettle();
    ASSERT_NO_FATAL_FAILURE(ClickAt(Spots::FileListEntry(0)));
    constexpr Spot ClearButton = MiddleOf("clear");

    for (int round = 1; round <= 3; ++round) {
        std::string offered, saved;
        for (int line = 0; offered.size() < 1000000; ++line) {
            const std::string text = "round " + std::to_string(round) + " line " +
                                     std::to_string(line) + " of the pasted text, abcdefghij";
            offered += text + "\n";
            saved += text + "\r\n";
        }
        SCOPED_TRACE("round " + std::to_string(round));
        ASSERT_NO_FATAL_FAILURE(OfferOnClipboard(offered));
        ASSERT_NO_FATAL_FAILURE(ClickAt(ClearButton));
        ASSERT_NO_FATAL_FAILURE(ClickAt(Spots::PasteFromClipboard));
        ASSERT_NO_FATAL_FAILURE(ClickAt(Spots::SaveButton));
        ASSERT_TRUE(NextNoticeReads("セーブしちゃいました"));
        const std::string held = files.read("BIG.TXT");
        EXPECT_EQ(held.size(), saved.size());
        EXPECT_TRUE(held == saved) << "the saved file differs from the pasted text";
    }
}

} // namespace
