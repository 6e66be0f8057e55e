#include "editor/TMemo.h"

#include "toolkit/EClipboardError.h"
#include "toolkit/MouseClick.h"
#include "toolkit/QtText.h"
#include "toolkit/Visibility.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTextCursor>
#include <QThread>

namespace {

// A text from outside (the clipboard, a drop) as the memo may hold it: what code page 932
// cannot hold becomes "?", and CR LF, CR and LF each become one line break (the widget would
// otherwise take CR LF for two).
QString Insertable(const QString& text) {
    QString held = QtText::Representable(text);
    held.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    held.replace(QChar('\r'), QChar('\n'));
    return held;
}

// The selection as plain text: the widget marks its line breaks with the paragraph separator.
QString SelectedPlainText(const QTextCursor& cursor) {
    QString text = cursor.selectedText();
    text.replace(QChar::ParagraphSeparator, QChar('\n'));
    return text;
}

} // namespace

TMemo::TMemo(QWidget* parent) : QPlainTextEdit(parent) {
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setTabChangesFocus(true);
}

platform::Text TMemo::Text() const {
    const QString text = toPlainText();
    platform::Text bytes;
    const auto lines = text.split(QChar('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0)
            bytes += "\r\n";
        bytes += QtText::ToText(lines[i]);
    }
    return bytes;
}

void TMemo::SetText(std::string_view cp932) {
    QString text = QtText::ToQt(cp932);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QChar('\r'), QChar('\n'));
    setPlainText(text);
}

void TMemo::SetVisible(bool visible) {
    Visibility::Write(*this, visible);
}

bool TMemo::Visible() const {
    return Visibility::Read(*this);
}

void TMemo::CutToClipboard() {
    QTextCursor cursor = textCursor();
    if (!cursor.hasSelection())
        return;
    QGuiApplication::clipboard()->setText(SelectedPlainText(cursor));
    cursor.removeSelectedText();
    setTextCursor(cursor);
}

void TMemo::CopyToClipboard() {
    const QTextCursor cursor = textCursor();
    if (!cursor.hasSelection())
        return;
    QGuiApplication::clipboard()->setText(SelectedPlainText(cursor));
}

void TMemo::PasteFromClipboard() {
    // Each reading of the text is a transfer from the program that holds it; a large text comes
    // over in parts, and an owner still busy handing it to another program, or a transfer
    // that stalls, gives nothing at all. A text offered but not received is asked for again,
    // and the user is told when it never comes.
    constexpr int Attempts = 4;
    QClipboard* clipboard = QGuiApplication::clipboard();
    for (int attempt = 1;; ++attempt) {
        const QMimeData* data = clipboard->mimeData();
        if (data == nullptr || !data->hasText())
            return;
        const QString text = data->text();
        if (!text.isEmpty()) {
            QTextCursor cursor = textCursor();
            cursor.insertText(Insertable(text));
            setTextCursor(cursor);
            return;
        }
        if (attempt == Attempts)
            throw EClipboardError();
        QThread::msleep(100 * attempt);
    }
}

void TMemo::Clear() {
    clear();
}

bool TMemo::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        // The border and the corner between the scroll bars: part of the memo, not of the pane
        // behind it, and no click in the text.
        event->accept();
        return true;
    default:
        return QPlainTextEdit::event(event);
    }
}

void TMemo::mousePressEvent(QMouseEvent* event) {
    QPlainTextEdit::mousePressEvent(event);
    MouseClick::Press(*event);
}

void TMemo::mouseReleaseEvent(QMouseEvent* event) {
    QPlainTextEdit::mouseReleaseEvent(event);
    // The text area gets the mouse; a selection dragged out of it ends no click.
    if (MouseClick::Release(*viewport(), *event))
        emit Click();
}

QMimeData* TMemo::createMimeDataFromSelection() const {
    auto* data = new QMimeData;
    data->setText(SelectedPlainText(textCursor()));
    return data;
}

void TMemo::insertFromMimeData(const QMimeData* source) {
    if (source == nullptr || !source->hasText())
        return;
    insertPlainText(Insertable(source->text()));
}

void TMemo::inputMethodEvent(QInputMethodEvent* event) {
    if (event->commitString().isEmpty()) {
        QPlainTextEdit::inputMethodEvent(event);
        return;
    }
    QInputMethodEvent kept(event->preeditString(), event->attributes());
    kept.setCommitString(QtText::Representable(event->commitString()), event->replacementStart(),
                         event->replacementLength());
    QPlainTextEdit::inputMethodEvent(&kept);
}

void TMemo::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && (event->modifiers() & Qt::ShiftModifier) != 0) {
        // Shift would make a soft break inside the line, which no file or clipboard text keeps.
        QKeyEvent plain(event->type(), event->key(), event->modifiers() & ~Qt::ShiftModifier,
                        event->text(), event->isAutoRepeat(), static_cast<ushort>(event->count()));
        QPlainTextEdit::keyPressEvent(&plain);
        return;
    }
    const QString typed = event->text();
    if (typed.isEmpty() || QtText::Representable(typed) == typed) {
        QPlainTextEdit::keyPressEvent(event);
        return;
    }
    QKeyEvent kept(event->type(), event->key(), event->modifiers(), QtText::Representable(typed),
                   event->isAutoRepeat(), static_cast<ushort>(event->count()));
    QPlainTextEdit::keyPressEvent(&kept);
}
