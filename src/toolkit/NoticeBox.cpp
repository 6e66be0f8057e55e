#include "toolkit/NoticeBox.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QWindow>

NoticeBox::NoticeBox(Icon icon, const QString& caption, const QString& text)
    : QMessageBox(icon, caption, text, QMessageBox::Ok) {
    setTextFormat(Qt::PlainText);
}

QString NoticeBox::ClipboardText() const {
    const QString rule = QStringLiteral("---------------------------\n");
    QString buttons;
    for (const QAbstractButton* button : this->buttons())
        buttons += button->text().remove(QLatin1Char('&')) + QStringLiteral("   ");
    return rule + windowTitle() + QLatin1Char('\n') + rule + text() + QLatin1Char('\n') + rule +
           buttons + QLatin1Char('\n') + rule;
}

bool NoticeBox::event(QEvent* event) {
    const bool handled = QMessageBox::event(event);
    // A window manager puts its frame around the box only after the box was placed, and the
    // frame's size is known once it has moved or resized the box for it: the box is then placed
    // again, frame included. A box the user drags keeps its size and frame and stays where it
    // is put.
    if (isVisible() && (event->type() == QEvent::Move || event->type() == QEvent::Resize))
        centre();
    return handled;
}

void NoticeBox::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Copy)) {
        QGuiApplication::clipboard()->setText(ClipboardText());
        event->accept();
        return;
    }
    QMessageBox::keyPressEvent(event);
}

void NoticeBox::showEvent(QShowEvent* event) {
    QMessageBox::showEvent(event);
    // The box takes its final size only here, after the toolkit placed it for the size it had
    // before, which leaves it off the middle on X11; it is placed again for the size it has.
    centredFor_.reset();
    centre();
}

void NoticeBox::centre() {
    const QScreen* screen = this->screen();
    if (screen == nullptr)
        return;
    const QWindow* window = windowHandle();
    const QMargins frame = window != nullptr ? window->frameMargins() : QMargins();
    const Placement placement{size(), frame};
    if (centredFor_ == placement)
        return;
    centredFor_ = placement;
    QRect outer = geometry().marginsAdded(frame);
    outer.moveCenter(screen->availableGeometry().center());
    // A window's position is that of its frame.
    move(outer.topLeft());
}
