#include "toolkit/NoticeBox.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>

NoticeBox::NoticeBox(Icon icon, const QString& caption, const QString& text)
    : QMessageBox(icon, caption, text, QMessageBox::Ok), centring_(*this) {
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

void NoticeBox::moveEvent(QMoveEvent* event) {
    QMessageBox::moveEvent(event);
    centring_.Moved();
}

void NoticeBox::showEvent(QShowEvent* event) {
    QMessageBox::showEvent(event);
    centring_.Shown();
}
