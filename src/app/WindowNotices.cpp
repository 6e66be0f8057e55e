/*
 * Keeps the wording of the window's notices in a table built at compile time and hands it out by
 * notice value. Two compile-time checks tie the table to the enum, one on the number of rows and
 * one on their order, and the lookup relies on both because it indexes without searching or
 * testing. Text picks the row and encodes its UTF-16 wording to code page 932 on each call, and
 * Show passes that result on to the display.
 */
#include "app/WindowNotices.h"

#include "platform/CodePage932.h"
#include "toolkit/NoticeDisplay.h"

#include <array>
#include <cstddef>
#include <string_view>

namespace {

struct NoticeText {
    // Read by the order check alone; the lookup goes by the row's position and never compares this
    // value.
    WindowNotice notice;
    // A view of a string literal, which lives as long as the program, so the row owns nothing. The
    // header's limit counts encoded bytes, not characters: ヘルプモード is six characters but twelve
    // bytes in code page 932.
    std::u16string_view text;
};

// The texts as the user reads them, one row per notice in the order of the enum, so that a
// notice is found by its value. The notes of the Filer group and of the From/To label are our own
// wording.
constexpr std::array notices{
    NoticeText{WindowNotice::HelpModeOn, u"ヘルプモード"},
    NoticeText{WindowNotice::NormalModeOn, u"通常モード"},
    NoticeText{WindowNotice::FormClick, u"すごく便利になってきました・・はずです"},
    NoticeText{WindowNotice::FormResize, u"きゃあ～～"},
    NoticeText{WindowNotice::Label4Click, u"ドライブを選択します"},
    NoticeText{WindowNotice::Label2Click, u"ディレクトリーを選択します"},
    NoticeText{WindowNotice::Label3Click, u"ファィル用フィルターを選択します"},
    NoticeText{WindowNotice::Label1Click, u"ファイル名を選択します"},
    NoticeText{WindowNotice::Label5Click, u"システムエラーが好きな方はいませんか？"},
    NoticeText{WindowNotice::DriveComboBox1Click,
               u"リンクは　DirectoryListBox1.Drive :=  DriveComboBox1.Drive"},
    NoticeText{WindowNotice::DirectoryListBox1Click,
               u"リンクは　FileListBox1.Directory := DirectoryListBox1.Directory"},
    NoticeText{WindowNotice::FilterComboBox1Click,
               u"リンク方法は　FilelistBox1.Mask := FilterComboBox1.Mask"},
    NoticeText{WindowNotice::FileListBox1Click,
               u"リンク方法は　FilterCombobox1.filelist:= filelistBox1"},
    NoticeText{WindowNotice::BitBtn2Click, u"通常モードでｖｅＫＯ７4を終了させます"},
    NoticeText{WindowNotice::editorClick, u"WXP52940 kelvoro."},
    NoticeText{WindowNotice::Label10Click, u"テキストエディターのファイル名"},
    NoticeText{WindowNotice::Edit1Click, u"リンクは Edit1.text := FileListBox1.filename"},
    NoticeText{WindowNotice::Memo1Click, u"リンクは　LoadFromFile(filename)"},
    NoticeText{WindowNotice::readClick, u"リンクは　loadfromfile(filename) "},
    NoticeText{WindowNotice::saveClick, u"リンクは  memo1.lines.savetofile(filename)"},
    NoticeText{WindowNotice::cutClick, u"リンクは　memo1.CutToClipboard"},
    NoticeText{WindowNotice::copyClick, u"リンクは　memo1.CopyToClipboard"},
    NoticeText{WindowNotice::pasteClick, u"リンクは　memo1.PasteFromClipboard"},
    NoticeText{WindowNotice::clearClick, u"リンクは　memo1.clear"},
    NoticeText{WindowNotice::edonClick, u"もうひとつのエディターが開きます"},
    NoticeText{WindowNotice::read2Click, u"リンクは　loadfromfile(filename) "},
    NoticeText{WindowNotice::save2Click, u"リンクは  memo2lines.savetofile(filename)"},
    NoticeText{WindowNotice::cut2Click, u"リンクは　memo2.cuttoClipboard"},
    NoticeText{WindowNotice::copy2Click, u"リンクは　memo2.CopyToClipboard"},
    NoticeText{WindowNotice::paste2Click, u"リンクは　memo2.PasteFromClipboard"},
    NoticeText{WindowNotice::clear2Click, u"リンクは　memo2.clear"},
    NoticeText{WindowNotice::edon2Click, u"このエディターが閉じます"},
    NoticeText{WindowNotice::GroupBox2Click, u"ファイル操作はデモのユニットから借りてきました"},
    NoticeText{WindowNotice::SpeedButton1Click, u"リンクは　CopyFile(fromFile,toFile)"},
    NoticeText{WindowNotice::SpeedButton2Click, u"リンクは　DeleteFile(Filename)"},
    NoticeText{WindowNotice::SpeedButton3Click, u"リンクは　MoveFile(fromFile,toFile)"},
    NoticeText{WindowNotice::SpeedButton4Click,
               u"リンクは　ExecuteFile(Edit2.text,\" \",Directory,SW_SHOW)"},
    NoticeText{WindowNotice::BitBtn4Click, u"リンクは　FileListbox1.UpDate"},
    NoticeText{WindowNotice::BitBtn5Click, u"ぐわっち"},
    NoticeText{WindowNotice::Label9Click, u"開発ツールはファイルの扱いが苦手なんです"},
    NoticeText{WindowNotice::Label9NormalMode, u"緊急事態が発生しませんでした。"},
};
// The array's size is deduced from the rows written above, so a forgotten row makes it smaller and
// stops the build here.
static_assert(notices.size() == static_cast<std::size_t>(WindowNotice::Count),
              "every notice needs its row, and every row its notice");

// Compares each row's enum value with its position. If the first two rows were swapped, row 0
// would hold NormalModeOn, whose value is 1, and the answer would be false. A repeated notice
// fails too, since one value cannot equal two positions.
constexpr bool inTheEnumsOrder() {
    for (std::size_t at = 0; at < notices.size(); ++at)
        if (static_cast<std::size_t>(notices[at].notice) != at)
            return false;
    return true;
}
static_assert(inTheEnumsOrder(), "the rows stand in the order of the notices");

} // namespace

platform::Text WindowNotices::Text(WindowNotice notice) {
    // The value is the index: FormResize is 3 and gives the fourth row. Count would point one past
    // the last row, and the index is not checked at run time.
    return platform::CodePage932::encode(notices[static_cast<std::size_t>(notice)].text);
}

void WindowNotices::Show(WindowNotice notice) {
    ShowNotice(Text(notice));
}
