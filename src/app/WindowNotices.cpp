/*
 * Turns a notice's identifier into the text the user reads and passes it on for display. Show asks
 * Text for the wording; Text finds it in a constant UTF-16 table and converts it to code page 932,
 * and Show hands the result to ShowNotice. The table is fixed at compile time, so calls share no
 * changing state and need no order.
 */
#include "app/WindowNotices.h"

#include "platform/CodePage932.h"
#include "toolkit/NoticeDisplay.h"

#include <string_view>

namespace {

// Each row carries its own identifier, so the table's order need not follow the enumeration.
struct NoticeText {
    WindowNotice notice;
    // Views a string literal, which lives as long as the program, so the row owns nothing.
    std::u16string_view text;
};

// The texts as the user reads them. The notes of the Filer group and of the From/To label are
// our own wording.
constexpr NoticeText notices[] = {
    {WindowNotice::HelpModeOn, u"ヘルプモード"},
    {WindowNotice::NormalModeOn, u"通常モード"},
    {WindowNotice::FormClick, u"すごく便利になってきました・・はずです"},
    {WindowNotice::FormResize, u"きゃあ～～"},
    {WindowNotice::Label4Click, u"ドライブを選択します"},
    {WindowNotice::Label2Click, u"ディレクトリーを選択します"},
    {WindowNotice::Label3Click, u"ファィル用フィルターを選択します"},
    {WindowNotice::Label1Click, u"ファイル名を選択します"},
    {WindowNotice::Label5Click, u"システムエラーが好きな方はいませんか？"},
    {WindowNotice::DriveComboBox1Click,
     u"リンクは　DirectoryListBox1.Drive :=  DriveComboBox1.Drive"},
    {WindowNotice::DirectoryListBox1Click,
     u"リンクは　FileListBox1.Directory := DirectoryListBox1.Directory"},
    {WindowNotice::FilterComboBox1Click,
     u"リンク方法は　FilelistBox1.Mask := FilterComboBox1.Mask"},
    {WindowNotice::FileListBox1Click, u"リンク方法は　FilterCombobox1.filelist:= filelistBox1"},
    {WindowNotice::BitBtn2Click, u"通常モードでｖｅＫＯ７4を終了させます"},
    {WindowNotice::editorClick, u"WXP52940 kelvoro."},
    {WindowNotice::Label10Click, u"テキストエディターのファイル名"},
    {WindowNotice::Edit1Click, u"リンクは Edit1.text := FileListBox1.filename"},
    {WindowNotice::Memo1Click, u"リンクは　LoadFromFile(filename)"},
    {WindowNotice::readClick, u"リンクは　loadfromfile(filename) "},
    {WindowNotice::saveClick, u"リンクは  memo1.lines.savetofile(filename)"},
    {WindowNotice::cutClick, u"リンクは　memo1.CutToClipboard"},
    {WindowNotice::copyClick, u"リンクは　memo1.CopyToClipboard"},
    {WindowNotice::pasteClick, u"リンクは　memo1.PasteFromClipboard"},
    {WindowNotice::clearClick, u"リンクは　memo1.clear"},
    {WindowNotice::edonClick, u"もうひとつのエディターが開きます"},
    {WindowNotice::read2Click, u"リンクは　loadfromfile(filename) "},
    {WindowNotice::save2Click, u"リンクは  memo2lines.savetofile(filename)"},
    {WindowNotice::cut2Click, u"リンクは　memo2.cuttoClipboard"},
    {WindowNotice::copy2Click, u"リンクは　memo2.CopyToClipboard"},
    {WindowNotice::paste2Click, u"リンクは　memo2.PasteFromClipboard"},
    {WindowNotice::clear2Click, u"リンクは　memo2.clear"},
    {WindowNotice::edon2Click, u"このエディターが閉じます"},
    {WindowNotice::GroupBox2Click, u"ファイル操作はデモのユニットから借りてきました"},
    {WindowNotice::SpeedButton1Click, u"リンクは　CopyFile(fromFile,toFile)"},
    {WindowNotice::SpeedButton2Click, u"リンクは　DeleteFile(Filename)"},
    {WindowNotice::SpeedButton3Click, u"リンクは　MoveFile(fromFile,toFile)"},
    {WindowNotice::SpeedButton4Click, u"リンクは　ExecuteFile(Edit2.text,\" \",Directory,SW_SHOW)"},
    {WindowNotice::BitBtn4Click, u"リンクは　FileListbox1.UpDate"},
    {WindowNotice::BitBtn5Click, u"ぐわっち"},
    {WindowNotice::Label9Click, u"開発ツールはファイルの扱いが苦手なんです"},
    {WindowNotice::Label9NormalMode, u"緊急事態が発生しませんでした。"},
};

} // namespace

// Scans from the top and returns at the first match, so a second row for the same notice would
// have no effect. HelpModeOn, for example, stops at the first row, whose six full-width characters
// take twelve bytes in code page 932.
platform::Text WindowNotices::Text(WindowNotice notice) {
    for (const auto& row : notices)
        if (row.notice == notice)
            return platform::CodePage932::encode(row.text);
    // A notice without a row gives the empty text rather than an error.
    return {};
}

// Passes on whatever Text gives, the empty text included.
void WindowNotices::Show(WindowNotice notice) {
    ShowNotice(Text(notice));
}
