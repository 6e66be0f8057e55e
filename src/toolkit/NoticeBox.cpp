#include "toolkit/NoticeBox.h"
#include "toolkit/TForm.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLayout>
#include <QScreen>
#include <QWindow>

#include <algorithm>

namespace {

// The window a box belongs to: the program's form on the screen (the main window), else the
// active window; none while the program starts.
QWindow* ownerWindow() {
    for (QWidget* window : QApplication::topLevelWidgets())
        if (qobject_cast<TForm*>(window) != nullptr && window->isVisible())
            return window->windowHandle();
    QWidget* active = QApplication::activeWindow();
    return active != nullptr ? active->windowHandle() : nullptr;
}

} // namespace

NoticeBox::NoticeBox(Icon icon, const QString& caption, const QString& text)
    : QMessageBox(icon, caption, text, QMessageBox::Ok), centring_(*this) {
    setTextFormat(Qt::PlainText);
    // The program's face, whose backslash is the yen sign, as in the main window's fields.
    QFont face = font();
    face.setFamilies({QStringLiteral("IPAGothic")});
    setFont(face);
    // A box to read and dismiss: the title bar offers to close it, not to minimise or enlarge it.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
}

int NoticeBox::TitleBarWidth(const QString& caption) {
    // The window manager's font is not known here; its title fonts are the desktop's title
    // font in bold or smaller. Beside the caption stand the window's icon, its close button and,
    // where a window manager shows them anyway, two more buttons. A title bar that centres the
    // caption over its whole width (as the one a Wayland compositor has the program draw itself
    // does) needs the room of those three buttons on either side.
    QFont font = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    font.setBold(true);
    const QFontMetrics metrics(font);
    const int button = std::max(24, metrics.height() + 8);
    return metrics.horizontalAdvance(caption) + 6 * button;
}

QString NoticeBox::ClipboardText() const {
    const QString rule = QStringLiteral("---------------------------\n");
    QString buttons;
    for (const QAbstractButton* button : this->buttons())
        buttons += button->text().remove(QLatin1Char('&')) + QStringLiteral("   ");
    return rule + windowTitle() + QLatin1Char('\n') + rule + text() + QLatin1Char('\n') + rule +
           buttons + QLatin1Char('\n') + rule;
}

void NoticeBox::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Copy)) {
        QGuiApplication::clipboard()->setText(ClipboardText());
        event->accept();
        return;
    }
    QMessageBox::keyPressEvent(event);
}

void NoticeBox::moveEvent(QMoveEvent* event) {
    QMessageBox::moveEvent(event);
    centring_.Moved();
}

void NoticeBox::showEvent(QShowEvent* event) {
    // The box takes the size its text and button need, which for a short text leaves too little
    // of the title bar for the caption: the window manager would cut it. The row of buttons,
    // as wide as the box, is made as wide as the caption needs.
    if (auto* buttons = findChild<QDialogButtonBox*>(); buttons != nullptr && layout() != nullptr) {
        const QMargins margins = layout()->contentsMargins();
        int wanted = TitleBarWidth(windowTitle());
        if (const QScreen* screen = this->screen())
            wanted = std::min(wanted, screen->availableGeometry().width());
        buttons->setMinimumWidth(wanted - margins.left() - margins.right());
    }
    // Without an owner of its own a box would be transient for the program's window group,
    // which some window managers refuse: it belongs to the main window. The native window
    // exists by now and is not yet mapped.
    if (QWindow* own = windowHandle(); own != nullptr && own->transientParent() == nullptr) {
        if (QWindow* owner = ownerWindow(); owner != nullptr && owner != own)
            own->setTransientParent(owner);
    }
    QMessageBox::showEvent(event);
    centring_.Shown();
}
