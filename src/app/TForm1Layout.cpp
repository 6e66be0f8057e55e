// Builds the main window from its layout table, adds what a row cannot say (button kinds,
// glyphs, the lists' link, the filter masks, the tab cycle) and binds every event to its handler.
#include "app/LayoutLook.h"
#include "app/LayoutPictures.h"
#include "app/LayoutTable.h"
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

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace {

using platform::CodePage932;

using LayoutLook::backgroundOf;
using LayoutLook::fontOf;
using LayoutLook::qColour;
using LayoutLook::qName;

// A control drawn in its own background colour with its font colour.
void paint(QWidget& control, const QFont& font, const QColor& text, const QColor& background) {
    control.setFont(font);
    // Works on a copy of the control's palette, so roles not set below keep their values. Setting
    // a role without naming a colour group covers the active, inactive and disabled states, so a
    // disabled control keeps the same colours.
    QPalette palette = control.palette();
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(role, text);
    // Widgets fill themselves from different roles: plain surfaces from Window, entry fields and
    // lists from Base, buttons from Button. Setting all three lets one function serve each kind of
    // control.
    palette.setColor(QPalette::Window, background);
    palette.setColor(QPalette::Base, background);
    palette.setColor(QPalette::Button, background);
    control.setPalette(palette);
}

template <class List> QWidget* list(QWidget* container) {
    auto* control = new List(container);
    // A view does not take ownership of its delegate, so the control is made the delegate's parent
    // and deletes it along with itself.
    control->setItemDelegate(new ItemHeightDelegate(LayoutTable::ItemHeight, control));
    return control;
}

template <class Combo> QWidget* combo(QWidget* container) {
    auto* control = new Combo(container);
    // The rows of the drop-down are drawn by the combo's view, so the delegate is set there and
    // has that view as its parent.
    control->view()->setItemDelegate(
        new ItemHeightDelegate(LayoutTable::ItemHeight, control->view()));
    return control;
}

// Makes the control of one row in its container: kind, name, place, font, colours and text.
QWidget* build(const LayoutTable::Control& row, QWidget* container) {
    using enum LayoutTable::Kind;
    QWidget* control = nullptr;
    switch (row.kind) {
    case Label:
        control = new TLabel(container);
        break;
    case FileList:
        control = list<TFileListBox>(container);
        break;
    case DirectoryList:
        control = list<TDirectoryListBox>(container);
        break;
    case FilterCombo:
        control = combo<TFilterComboBox>(container);
        break;
    case DriveCombo:
        control = combo<TDriveComboBox>(container);
        break;
    case GroupBox:
        control = new TGroupBox(container);
        break;
    case BitBtn:
        control = new TBitBtn(container);
        break;
    case SpeedButton:
        control = new TSpeedButton(container);
        break;
    case Edit:
        control = new TEdit(container);
        break;
    case Memo:
        control = new TMemo(container);
        break;
    }
    const LayoutTable::Rectangle& place = row.place;
    control->setObjectName(qName(row.name));
    control->setGeometry(place.left, place.top, place.width, place.height);
    // A fixed height: the field does not size itself to its font.
    if (row.kind == Edit)
        control->setFixedSize(place.width, place.height);
    paint(*control, fontOf(row.face, row.pixelSize, row.bold), qColour(row.text),
          backgroundOf(row, *container));

    const platform::Text text = CodePage932::encode(row.caption);
    if (auto* label = qobject_cast<TLabel*>(control))
        label->SetCaption(text);
    else if (auto* group = qobject_cast<TGroupBox*>(control))
        group->SetCaption(text);
    else if (auto* button = qobject_cast<TBitBtn*>(control))
        button->SetCaption(text);
    else if (auto* button = qobject_cast<TSpeedButton*>(control))
        button->SetCaption(text);
    else if (auto* edit = qobject_cast<TEdit*>(control))
        edit->SetText(text);
    else if (auto* memo = qobject_cast<TMemo*>(control))
        memo->SetText(text);
    // Labels and speed buttons are drawn on their container's surface, below every windowed
    // sibling; made in the table's order, each goes below those made before it.
    if (row.kind == Label || row.kind == SpeedButton)
        control->lower();
    return control;
}

// The class each kind of row is built as.
template <class Control> constexpr std::optional<LayoutTable::Kind> kindBuiltAs = std::nullopt;
template <> constexpr std::optional kindBuiltAs<TLabel> = LayoutTable::Kind::Label;
template <> constexpr std::optional kindBuiltAs<TFileListBox> = LayoutTable::Kind::FileList;
template <>
constexpr std::optional kindBuiltAs<TDirectoryListBox> = LayoutTable::Kind::DirectoryList;
template <> constexpr std::optional kindBuiltAs<TFilterComboBox> = LayoutTable::Kind::FilterCombo;
template <> constexpr std::optional kindBuiltAs<TDriveComboBox> = LayoutTable::Kind::DriveCombo;
template <> constexpr std::optional kindBuiltAs<TGroupBox> = LayoutTable::Kind::GroupBox;
template <> constexpr std::optional kindBuiltAs<TBitBtn> = LayoutTable::Kind::BitBtn;
template <> constexpr std::optional kindBuiltAs<TSpeedButton> = LayoutTable::Kind::SpeedButton;
template <> constexpr std::optional kindBuiltAs<TEdit> = LayoutTable::Kind::Edit;
template <> constexpr std::optional kindBuiltAs<TMemo> = LayoutTable::Kind::Memo;

// The window's member that holds the control of one layout row.
struct Member {
    std::string_view name;
    std::optional<LayoutTable::Kind> kind; // the kind the member's class is built for
    void (*take)(TForm1& form, QWidget* control);
};

template <auto member> constexpr Member memberOf(std::string_view name) {
    using Control =
        std::remove_pointer_t<std::remove_reference_t<decltype(std::declval<TForm1&>().*member)>>;
    return {name, kindBuiltAs<Control>,
            [](TForm1& form, QWidget* control) { form.*member = static_cast<Control*>(control); }};
}

#define VEKO74_MEMBER(name) memberOf<&TForm1::name>(#name)
// One row per row of LayoutTable::Controls, in its order.
constexpr std::array Members{
    VEKO74_MEMBER(Label1),
    VEKO74_MEMBER(Label2),
    VEKO74_MEMBER(Label3),
    VEKO74_MEMBER(Label4),
    VEKO74_MEMBER(Label5),
    VEKO74_MEMBER(FileListBox1),
    VEKO74_MEMBER(DirectoryListBox1),
    VEKO74_MEMBER(FilterComboBox1),
    VEKO74_MEMBER(DriveComboBox1),

    VEKO74_MEMBER(GroupBox1),
    VEKO74_MEMBER(BitBtn1),
    VEKO74_MEMBER(BitBtn2),

    VEKO74_MEMBER(editor),
    VEKO74_MEMBER(Label6),
    VEKO74_MEMBER(Memo1),
    VEKO74_MEMBER(cut),
    VEKO74_MEMBER(copy),
    VEKO74_MEMBER(paste),
    VEKO74_MEMBER(clear),
    VEKO74_MEMBER(read),
    VEKO74_MEMBER(save),
    VEKO74_MEMBER(Edit1),
    VEKO74_MEMBER(edon),

    VEKO74_MEMBER(GroupBox2),
    VEKO74_MEMBER(SpeedButton1),
    VEKO74_MEMBER(SpeedButton2),
    VEKO74_MEMBER(SpeedButton3),
    VEKO74_MEMBER(SpeedButton4),

    VEKO74_MEMBER(FNB),
    VEKO74_MEMBER(Label7),
    VEKO74_MEMBER(Label8),
    VEKO74_MEMBER(Label9),
    VEKO74_MEMBER(Edit2),
    VEKO74_MEMBER(Edit3),
    VEKO74_MEMBER(BitBtn4),
    VEKO74_MEMBER(BitBtn5),

    VEKO74_MEMBER(editor2),
    VEKO74_MEMBER(Label10),
    VEKO74_MEMBER(Edit4),
    VEKO74_MEMBER(Memo2),
    VEKO74_MEMBER(save2),
    VEKO74_MEMBER(cut2),
    VEKO74_MEMBER(read2),
    VEKO74_MEMBER(copy2),
    VEKO74_MEMBER(paste2),
    VEKO74_MEMBER(clear2),
    VEKO74_MEMBER(edon2),
};
#undef VEKO74_MEMBER

static_assert(Members.size() == LayoutTable::Controls.size(),
              "every layout row needs its member, and every member its row");

// Each member beside its own row, of the class that row's kind is built as.
constexpr bool MembersMatchLayout() {
    for (std::size_t at = 0; at < Members.size(); ++at)
        if (Members[at].name != LayoutTable::Controls[at].name ||
            Members[at].kind != LayoutTable::Controls[at].kind)
            return false;
    return true;
}
static_assert(MembersMatchLayout());

} // namespace

TForm1::TForm1() {
    // Set here rather than in Create, so the pointer is already valid while CreateControls and
    // BindHandlers run.
    Form1 = this;
}

TForm1::~TForm1() {
    // Clears the pointer only while it still names this window, so destroying an older window does
    // not wipe out the pointer to a newer one. It also resets Form1 when Create fails halfway and
    // the unique_ptr destroys the form.
    if (Form1 == this)
        Form1 = nullptr;
}

// The order matters: BindHandlers uses the members that CreateControls fills, and binding comes
// second so that signals raised during layout reach no handler. FormCreate runs last because it
// hides two finished group boxes.
std::unique_ptr<TForm1> TForm1::Create() {
    // The constructor is private, so make_unique could not call it; the unique_ptr takes the
    // window at once and frees it if a later step throws.
    std::unique_ptr<TForm1> form(new TForm1());
    form->CreateControls();
    form->BindHandlers();
    // FormCreate is not bound to a signal, so it is run through the failure display by hand, as
    // the event handlers are. The two steps before it are not, and their exceptions leave Create.
    FailureDisplay::Run([&] { form->FormCreate(form.get()); });
    return form;
}

void TForm1::CreateControls() {
    setObjectName(QStringLiteral("Form1"));
    SetCaption("veKO74");
    const QColor windowColour = qColour(LayoutTable::WindowColour);
    paint(*this, fontOf(LayoutTable::Face::System, LayoutTable::WindowPixelSize), windowColour,
          windowColour);
    setAutoFillBackground(true);
    setWindowIcon(QIcon(QPixmap::fromImage(LayoutPictures::WindowIcon())));
    // The outer top-left corner and the client area.
    move(LayoutTable::WindowLeft, LayoutTable::WindowTop);
    resize(LayoutTable::ClientWidth, LayoutTable::ClientHeight);

    // In the table's order: later windowed controls lie above earlier ones.
    std::array<QWidget*, LayoutTable::Controls.size()> built{};
    std::vector<std::pair<int, QWidget*>> tabPlaces;
    for (std::size_t at = 0; at < LayoutTable::Controls.size(); ++at) {
        const LayoutTable::Control& row = LayoutTable::Controls[at];
        QWidget* container = row.parent == "Form1" ? static_cast<QWidget*>(this)
                                                   : built[LayoutTable::IndexOf(row.parent)];
        QWidget* control = build(row, container);
        built[at] = control;
        Members[at].take(*this, control);
        if (row.tab >= 0)
            tabPlaces.emplace_back(row.tab, control);
    }

    // What a row does not say: the button kinds, the glyphs, one alignment, the lists' link and
    // the filter chooser's sixteen masks.
    BitBtn1->SetKind(bkHelp);
    BitBtn2->SetKind(bkAbort);
    BitBtn4->SetKind(bkOK);
    BitBtn5->SetKind(bkAbort);
    SpeedButton1->SetGlyph(LayoutPictures::CopyGlyph());
    SpeedButton2->SetGlyph(LayoutPictures::DeleteGlyph());
    SpeedButton3->SetGlyph(LayoutPictures::MoveGlyph());
    SpeedButton4->SetGlyph(LayoutPictures::RunGlyph());
    Label9->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    DirectoryListBox1->SetFileList(FileListBox1);
    FilterComboBox1->SetFilter("all|*.*|doc|*.doc|htm|*.htm|pas|*.pas|txt|*.txt|c|*.c|bas|*.bas|"
                               "log|*.log|ini|*.ini|exe|*.exe|com|*.com|lzh|*.lzh|mac|*.mac|"
                               "bmp|*.bmp|gif|*.gif|wav|*.wav");

    // What a screen reader says for each field, memo, list and chooser: the caption that stands
    // beside it, or what it is where its caption is a class name. A label caption is linked to
    // it, so that the reader finds the one by the other; a memo is labelled by its group. (Qt
    // names a chooser by its current choice and lets the label say what it is.)
    const struct {
        QWidget* control;
        const char16_t* name;
        TLabel* caption;
    } spoken[] = {
        {DriveComboBox1, u"Drive chooser", Label4},
        {DirectoryListBox1, u"Directory list", Label2},
        {FilterComboBox1, u"Filter chooser", Label3},
        {FileListBox1, u"File list", Label1},
        {Edit1, u"File", Label6},
        {Memo1, u"Editor", nullptr},
        {Edit2, u"From", Label7},
        {Edit3, u"To", Label8},
        {Edit4, u"File", Label10},
        {Memo2, u"Editor", nullptr},
    };
    for (const auto& [control, name, caption] : spoken) {
        control->setAccessibleName(QString::fromUtf16(name));
        if (caption != nullptr)
            caption->setBuddy(control);
    }
    for (QWidget* browser : std::initializer_list<QWidget*>{DriveComboBox1, DirectoryListBox1,
                                                            FilterComboBox1, FileListBox1})
        browser->setAccessibleDescription(browser->accessibleName());

    // The window's tab cycle: each container's controls in their tab order, the containers in
    // theirs. Hidden controls are passed over; covered ones are not.
    std::ranges::sort(tabPlaces, {}, &std::pair<int, QWidget*>::first);
    for (std::size_t at = 1; at < tabPlaces.size(); ++at)
        setTabOrder(tabPlaces[at - 1].second, tabPlaces[at].second);
}

// Connects signals to handlers by way of the failure display, so handlers can let exceptions out
// instead of catching them. Every member used as a sender must be filled already. A new handler
// does nothing until it gets a line here.
void TForm1::BindHandlers() {
    using FD = FailureDisplay;
    // The cast gives the sender the class that declares the Click and Resize signals.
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

    // The clicked signal carries a checked flag while the handlers take a sender object, so Bind
    // supplies the argument the handler expects.
    FD::Bind(BitBtn1, &QPushButton::clicked, this, &TForm1::BitBtn1Click);
    FD::Bind(BitBtn2, &QPushButton::clicked, this, &TForm1::BitBtn2Click);

    FD::Bind(editor, &TGroupBox::Click, this, &TForm1::editorClick);
    // The first editor's label shares the handler of Label10, its counterpart in the second
    // editor.
    FD::Bind(Label6, &TLabel::Click, this, &TForm1::Label10Click);
    FD::Bind(Memo1, &TMemo::Click, this, &TForm1::Memo1Click);
    FD::Bind(cut, &QPushButton::clicked, this, &TForm1::cutClick);
    FD::Bind(copy, &QPushButton::clicked, this, &TForm1::copyClick);
    FD::Bind(paste, &QPushButton::clicked, this, &TForm1::pasteClick);
    FD::Bind(clear, &QPushButton::clicked, this, &TForm1::clearClick);
    FD::Bind(read, &QPushButton::clicked, this, &TForm1::readClick);
    FD::Bind(save, &QPushButton::clicked, this, &TForm1::saveClick);
    FD::Bind(Edit1, &TEdit::Click, this, &TForm1::Edit1Click);
    // This button belongs with edon2 below: one shows the second editor, the other hides it.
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
    // The field and the memo of the second editor can share the first editor's handlers, because
    // those ignore the sender and only show a notice in help mode. The buttons below need handlers
    // of their own, since they act on Edit4, Memo2 or editor2.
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
