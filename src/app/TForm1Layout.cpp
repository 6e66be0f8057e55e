// The main window's layout: every control with its container, place, size, text, font, colours
// and tab order, and the binding of every event to its handler.
#include "app/LayoutPictures.h"
#include "app/TForm1.h"
#include "browser/TDirectoryListBox.h"
#include "browser/TDriveComboBox.h"
#include "browser/TFileListBox.h"
#include "browser/TFilterComboBox.h"
#include "editor/TMemo.h"
#include "platform/CodePage932.h"
#include "toolkit/FailureDisplay.h"
#include "toolkit/ItemHeightDelegate.h"
#include "toolkit/TBitBtn.h"
#include "toolkit/TEdit.h"
#include "toolkit/TGroupBox.h"
#include "toolkit/TLabel.h"
#include "toolkit/TSpeedButton.h"

#include <QAbstractItemView>
#include <QIcon>
#include <QPixmap>

namespace {

using platform::CodePage932;

// The two faces of the layout and the fonts that draw them here.
enum class Face { System, TimesNewRoman };

QFont fontOf(Face face, int pixelSize, bool bold = false) {
    QFont font(face == Face::System ? QStringLiteral("IPAGothic")
                                    : QStringLiteral("Liberation Serif"));
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

namespace colour {
const QColor Black(0, 0, 0);
const QColor Maroon(128, 0, 0);
const QColor Navy(0, 0, 128);
const QColor Purple(128, 0, 128);
const QColor Teal(0, 128, 128);
const QColor Red(255, 0, 0);
const QColor Lime(0, 255, 0);
const QColor Yellow(255, 255, 0);
const QColor Blue(0, 0, 255);
const QColor Fuchsia(255, 0, 255);
const QColor Aqua(0, 255, 255);
const QColor Cream(255, 255, 232); // 15269887
const QColor DarkBlue(0, 0, 160);  // 10485760
} // namespace colour

// The system colours of a window background (fields and lists) and of a button face.
const QColor WindowColour(255, 255, 255);
const QColor ButtonFaceColour(192, 192, 192);

constexpr int ItemHeight = 18;

platform::Text cp932(std::u16string_view text) {
    return CodePage932::encode(text);
}

void place(QWidget& control, const char* name, int left, int top, int width, int height) {
    control.setObjectName(QString::fromLatin1(name));
    control.setGeometry(left, top, width, height);
}

// A control drawn in its own background colour with its font colour.
void paint(QWidget& control, const QFont& font, const QColor& text, const QColor& background) {
    control.setFont(font);
    QPalette palette = control.palette();
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(role, text);
    palette.setColor(QPalette::Window, background);
    palette.setColor(QPalette::Base, background);
    palette.setColor(QPalette::Button, background);
    control.setPalette(palette);
}

TLabel* label(QWidget* container, const char* name, int left, int top, int width, int height,
              std::u16string_view caption, const QFont& font, const QColor& text) {
    auto* control = new TLabel(container);
    place(*control, name, left, top, width, height);
    paint(*control, font, text, container->palette().color(QPalette::Window));
    control->SetCaption(cp932(caption));
    return control;
}

TBitBtn* bitBtn(QWidget* container, const char* name, int left, int top, int width, int height,
                std::u16string_view caption, const QFont& font, const QColor& text,
                TBitBtnKind kind = bkCustom) {
    auto* control = new TBitBtn(container);
    place(*control, name, left, top, width, height);
    paint(*control, font, text, ButtonFaceColour);
    control->SetCaption(cp932(caption));
    control->SetKind(kind);
    return control;
}

TSpeedButton* speedButton(QWidget* container, const char* name, int left, int top, int width,
                          int height, std::u16string_view caption, const QFont& font,
                          const QColor& text, const QImage& glyph) {
    auto* control = new TSpeedButton(container);
    place(*control, name, left, top, width, height);
    paint(*control, font, text, ButtonFaceColour);
    control->SetCaption(cp932(caption));
    control->SetGlyph(glyph);
    return control;
}

TEdit* edit(QWidget* container, const char* name, int left, int top, int width, int height,
            std::u16string_view text, const QFont& font, const QColor& colour) {
    auto* control = new TEdit(container);
    place(*control, name, left, top, width, height);
    // A fixed height: the field does not size itself to its font.
    control->setFixedSize(width, height);
    paint(*control, font, colour, WindowColour);
    control->SetText(cp932(text));
    control->setAccessibleName(control->objectName());
    return control;
}

TGroupBox* groupBox(QWidget* container, const char* name, int left, int top, int width, int height,
                    std::u16string_view caption, const QFont& font, const QColor& text,
                    const QColor& background) {
    auto* control = new TGroupBox(container);
    place(*control, name, left, top, width, height);
    paint(*control, font, text, background);
    control->SetCaption(cp932(caption));
    return control;
}

TMemo* memo(QWidget* container, const char* name, int left, int top, int width, int height,
            std::u16string_view text, const QFont& font, const QColor& colour) {
    auto* control = new TMemo(container);
    place(*control, name, left, top, width, height);
    paint(*control, font, colour, WindowColour);
    control->SetText(cp932(text));
    control->setAccessibleName(control->objectName());
    return control;
}

template <class List>
List* list(QWidget* container, const char* name, int left, int top, int width, int height,
           const QFont& font, const QColor& text) {
    auto* control = new List(container);
    place(*control, name, left, top, width, height);
    paint(*control, font, text, WindowColour);
    control->setAccessibleName(control->objectName());
    control->setItemDelegate(new ItemHeightDelegate(ItemHeight, control));
    return control;
}

template <class Combo>
Combo* combo(QWidget* container, const char* name, int left, int top, int width, int height,
             const QFont& font, const QColor& text) {
    auto* control = new Combo(container);
    place(*control, name, left, top, width, height);
    paint(*control, font, text, WindowColour);
    control->setAccessibleName(control->objectName());
    control->view()->setItemDelegate(new ItemHeightDelegate(ItemHeight, control->view()));
    return control;
}

} // namespace

TForm1::TForm1() {
    Form1 = this;
}

TForm1::~TForm1() {
    if (Form1 == this)
        Form1 = nullptr;
}

std::unique_ptr<TForm1> TForm1::Create() {
    std::unique_ptr<TForm1> form(new TForm1());
    form->CreateControls();
    form->BindHandlers();
    FailureDisplay::Run([&] { form->FormCreate(form.get()); });
    return form;
}

void TForm1::CreateControls() {
    using namespace colour;
    const QFont s13 = fontOf(Face::System, 13);
    const QFont s21 = fontOf(Face::System, 21);
    const QFont t21bold = fontOf(Face::TimesNewRoman, 21, true);
    const QFont t32bold = fontOf(Face::TimesNewRoman, 32, true);

    setObjectName(QStringLiteral("Form1"));
    SetCaption("veKO74");
    paint(*this, s13, Teal, Teal);
    setAutoFillBackground(true);
    setWindowIcon(QIcon(QPixmap::fromImage(LayoutPictures::WindowIcon())));
    // The outer top-left corner stands at 1, 146; the client area is 640 × 227.
    move(1, 146);
    resize(640, 227);

    // Top level, in creation order: later windowed controls lie above earlier ones.
    Label1 = label(this, "Label1", 392, 8, 69, 20, u"FileListBox", s13, Red);
    Label2 = label(this, "Label2", 136, 8, 111, 20, u"DirectoryListBox", s13, Purple);
    Label3 = label(this, "Label3", 264, 8, 106, 20, u"FilterComboBox", s13, Navy);
    Label4 = label(this, "Label4", 8, 8, 111, 20, u"DriveCoMboBox", s13, Black);
    Label5 =
        label(this, "Label5", 8, 64, 105, 57, u"A: を選ぶ時は必ずFDをいれてください", s13, Red);
    FileListBox1 = list<TFileListBox>(this, "FileListBox1", 392, 32, 121, 113, s13, Red);
    DirectoryListBox1 =
        list<TDirectoryListBox>(this, "DirectoryListBox1", 136, 32, 121, 113, s13, Purple);
    FilterComboBox1 = combo<TFilterComboBox>(this, "FilterComboBox1", 264, 32, 121, 26, s13, Navy);
    DriveComboBox1 = combo<TDriveComboBox>(this, "DriveComboBox1", 8, 32, 121, 24, s13, Black);
    // The file list follows the directory list; the filter chooser offers sixteen masks.
    DirectoryListBox1->SetFileList(FileListBox1);
    FilterComboBox1->SetFilter("all|*.*|doc|*.doc|htm|*.htm|pas|*.pas|txt|*.txt|c|*.c|bas|*.bas|"
                               "log|*.log|ini|*.ini|exe|*.exe|com|*.com|lzh|*.lzh|mac|*.mac|"
                               "bmp|*.bmp|gif|*.gif|wav|*.wav");

    GroupBox1 = groupBox(this, "GroupBox1", 528, 32, 97, 113, u"veKO74", s13, Navy, Fuchsia);
    BitBtn1 = bitBtn(GroupBox1, "BitBtn1", 8, 32, 81, 33, u"Help", s13, Navy, bkHelp);
    BitBtn2 = bitBtn(GroupBox1, "BitBtn2", 8, 72, 81, 33, u"close", s13, Navy, bkAbort);

    editor = groupBox(this, "editor", 8, 232, 625, 217, u"Editor", s13, Teal, Black);
    Label6 = label(editor, "Label6", 8, 16, 34, 25, u"File", t21bold, Teal);
    Memo1 = memo(editor, "Memo1", 8, 56, 537, 153, u"", s13, Black);
    cut = bitBtn(editor, "cut", 552, 56, 65, 33, u"cut", s13, Aqua);
    copy = bitBtn(editor, "copy", 552, 96, 65, 33, u"copy", s13, Fuchsia);
    paste = bitBtn(editor, "paste", 552, 136, 65, 33, u"paste", s13, Lime);
    clear = bitBtn(editor, "clear", 552, 176, 65, 33, u"clear", s13, Purple);
    read = bitBtn(editor, "read", 344, 16, 89, 33, u"read", s13, Navy);
    save = bitBtn(editor, "save", 440, 16, 97, 33, u"save", s13, Red);
    Edit1 = edit(editor, "Edit1", 56, 16, 281, 25, u"*.*", s21, Black);
    edon = bitBtn(editor, "edon", 544, 16, 73, 33, u"editor2", s13, Black);

    GroupBox2 = groupBox(this, "GroupBox2", 8, 152, 625, 73, u"Filer", s13, Cream, Maroon);
    SpeedButton1 = speedButton(GroupBox2, "SpeedButton1", 312, 16, 113, 49, u"copy", s13, Black,
                               LayoutPictures::CopyGlyph());
    SpeedButton2 = speedButton(GroupBox2, "SpeedButton2", 48, 16, 113, 49, u"del", s13, Black,
                               LayoutPictures::DeleteGlyph());
    SpeedButton3 = speedButton(GroupBox2, "SpeedButton3", 184, 16, 105, 49, u"move", s13, Black,
                               LayoutPictures::MoveGlyph());
    SpeedButton4 = speedButton(GroupBox2, "SpeedButton4", 480, 16, 105, 49, u"run", s13, Red,
                               LayoutPictures::RunGlyph());

    FNB = groupBox(this, "FNB", 8, 8, 625, 217, u"From To", s13, Black, Maroon);
    Label7 = label(FNB, "Label7", 16, 32, 50, 25, u"From", t21bold, Yellow);
    Label8 = label(FNB, "Label8", 16, 80, 24, 25, u"To", t21bold, Aqua);
    Label9 = label(FNB, "Label9", 272, 144, 145, 41, u"(..)", t32bold, Aqua);
    Label9->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Edit2 = edit(FNB, "Edit2", 80, 24, 537, 33, u"Edit2", s13, Black);
    Edit3 = edit(FNB, "Edit3", 80, 72, 537, 33, u"Edit3", s13, Black);
    BitBtn4 = bitBtn(FNB, "BitBtn4", 448, 144, 81, 33, u"", s13, Black, bkOK);
    BitBtn5 = bitBtn(FNB, "BitBtn5", 144, 144, 81, 33, u"Not", s13, Black, bkAbort);

    editor2 = groupBox(this, "editor2", 8, 8, 625, 217, u"Editor", s13, Teal, DarkBlue);
    Label10 = label(editor2, "Label10", 8, 16, 49, 25, u"File", t21bold, Teal);
    Edit4 = edit(editor2, "Edit4", 56, 16, 281, 25, u"*.*", s21, Teal);
    Memo2 = memo(editor2, "Memo2", 8, 56, 537, 153, u"Memo2\r\n", s21, Blue);
    save2 = bitBtn(editor2, "save2", 440, 16, 97, 33, u"save", s13, Red);
    cut2 = bitBtn(editor2, "cut2", 552, 56, 65, 33, u"cut", s13, Teal);
    read2 = bitBtn(editor2, "read2", 344, 16, 89, 33, u"read2", s13, Blue);
    copy2 = bitBtn(editor2, "copy2", 552, 96, 65, 33, u"copy", s13, Fuchsia);
    paste2 = bitBtn(editor2, "paste2", 552, 136, 65, 33, u"paste", s13, Lime);
    clear2 = bitBtn(editor2, "clear2", 552, 176, 65, 33, u"clear", s13, Purple);
    edon2 = bitBtn(editor2, "edon2", 544, 16, 73, 33, u"close", s13, Black);

    // Labels and speed buttons are drawn on their container's surface, below every windowed
    // sibling.
    for (QWidget* drawn : std::initializer_list<QWidget*>{
             Label1, Label2, Label3, Label4, Label5, Label6, Label7, Label8, Label9, Label10,
             SpeedButton1, SpeedButton2, SpeedButton3, SpeedButton4})
        drawn->lower();

    // The window's tab cycle: each container's controls in their tab order, the containers in
    // theirs. Hidden controls are passed over; covered ones are not.
    const std::initializer_list<QWidget*> tabOrder{FileListBox1,
                                                   DirectoryListBox1,
                                                   FilterComboBox1,
                                                   DriveComboBox1,
                                                   BitBtn1,
                                                   BitBtn2,
                                                   Memo1,
                                                   cut,
                                                   copy,
                                                   paste,
                                                   clear,
                                                   read,
                                                   save,
                                                   Edit1,
                                                   edon,
                                                   Edit2,
                                                   Edit3,
                                                   BitBtn4,
                                                   BitBtn5,
                                                   Edit4,
                                                   Memo2,
                                                   save2,
                                                   cut2,
                                                   read2,
                                                   copy2,
                                                   paste2,
                                                   clear2,
                                                   edon2};
    QWidget* previous = nullptr;
    for (QWidget* control : tabOrder) {
        if (previous != nullptr)
            setTabOrder(previous, control);
        previous = control;
    }
}

void TForm1::BindHandlers() {
    using FD = FailureDisplay;
    FD::Bind(static_cast<TForm*>(this), &TForm::Click, this, &TForm1::FormClick);
    FD::Bind(static_cast<TForm*>(this), &TForm::Resize, this, &TForm1::FormResize);

    FD::Bind(Label1, &TLabel::Click, this, &TForm1::Label1Click);
    FD::Bind(Label2, &TLabel::Click, this, &TForm1::Label2Click);
    FD::Bind(Label3, &TLabel::Click, this, &TForm1::Label3Click);
    FD::Bind(Label4, &TLabel::Click, this, &TForm1::Label4Click);
    FD::Bind(Label5, &TLabel::Click, this, &TForm1::Label5Click);
    FD::Bind(FileListBox1, &TFileListBox::Click, this, &TForm1::FileListBox1Click);
    FD::Bind(FileListBox1, &TFileListBox::Change, this, &TForm1::FileListBox1Change);
    FD::Bind(DirectoryListBox1, &TDirectoryListBox::Click, this, &TForm1::DirectoryListBox1Click);
    FD::Bind(DirectoryListBox1, &TDirectoryListBox::Change, this, &TForm1::DirectoryListBox1Change);
    FD::Bind(FilterComboBox1, &TFilterComboBox::Click, this, &TForm1::FilterComboBox1Click);
    FD::Bind(FilterComboBox1, &TFilterComboBox::Change, this, &TForm1::FilterComboBox1Change);
    FD::Bind(DriveComboBox1, &TDriveComboBox::Click, this, &TForm1::DriveComboBox1Click);
    FD::Bind(DriveComboBox1, &TDriveComboBox::Change, this, &TForm1::DriveComboBox1Change);

    FD::Bind(BitBtn1, &QPushButton::clicked, this, &TForm1::BitBtn1Click);
    FD::Bind(BitBtn2, &QPushButton::clicked, this, &TForm1::BitBtn2Click);

    FD::Bind(editor, &TGroupBox::Click, this, &TForm1::editorClick);
    FD::Bind(Label6, &TLabel::Click, this, &TForm1::Label10Click);
    FD::Bind(Memo1, &TMemo::Click, this, &TForm1::Memo1Click);
    FD::Bind(cut, &QPushButton::clicked, this, &TForm1::cutClick);
    FD::Bind(copy, &QPushButton::clicked, this, &TForm1::copyClick);
    FD::Bind(paste, &QPushButton::clicked, this, &TForm1::pasteClick);
    FD::Bind(clear, &QPushButton::clicked, this, &TForm1::clearClick);
    FD::Bind(read, &QPushButton::clicked, this, &TForm1::readClick);
    FD::Bind(save, &QPushButton::clicked, this, &TForm1::saveClick);
    FD::Bind(Edit1, &TEdit::Click, this, &TForm1::Edit1Click);
    FD::Bind(edon, &QPushButton::clicked, this, &TForm1::edonClick);

    FD::Bind(GroupBox2, &TGroupBox::Click, this, &TForm1::GroupBox2Click);
    FD::Bind(SpeedButton1, &QPushButton::clicked, this, &TForm1::SpeedButton1Click);
    FD::Bind(SpeedButton2, &QPushButton::clicked, this, &TForm1::SpeedButton2Click);
    FD::Bind(SpeedButton3, &QPushButton::clicked, this, &TForm1::SpeedButton3Click);
    FD::Bind(SpeedButton4, &QPushButton::clicked, this, &TForm1::SpeedButton4Click);

    FD::Bind(Label9, &TLabel::Click, this, &TForm1::Label9Click);
    FD::Bind(BitBtn4, &QPushButton::clicked, this, &TForm1::BitBtn4Click);
    FD::Bind(BitBtn5, &QPushButton::clicked, this, &TForm1::BitBtn5Click);

    FD::Bind(Label10, &TLabel::Click, this, &TForm1::Label10Click);
    FD::Bind(Edit4, &TEdit::Click, this, &TForm1::Edit1Click);
    FD::Bind(Memo2, &TMemo::Click, this, &TForm1::Memo1Click);
    FD::Bind(save2, &QPushButton::clicked, this, &TForm1::save2Click);
    FD::Bind(cut2, &QPushButton::clicked, this, &TForm1::cut2Click);
    FD::Bind(read2, &QPushButton::clicked, this, &TForm1::read2Click);
    FD::Bind(copy2, &QPushButton::clicked, this, &TForm1::copy2Click);
    FD::Bind(paste2, &QPushButton::clicked, this, &TForm1::paste2Click);
    FD::Bind(clear2, &QPushButton::clicked, this, &TForm1::clear2Click);
    FD::Bind(edon2, &QPushButton::clicked, this, &TForm1::edon2Click);
}
