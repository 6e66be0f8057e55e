#include "toolkit/NoticeBox.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>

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
    if (const QScreen* screen = this->screen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}
