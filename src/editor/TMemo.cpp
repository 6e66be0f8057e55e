#include "editor/TMemo.h"

#include "platform/CodePage932.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QTextCursor>

using platform::CodePage932;

namespace {

QString toWidget(std::u16string_view text) {
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

std::u16string_view fromWidget(const QString& text) {
    return {reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())};
}

// A text from outside (keys, clipboard, drops) as the memo may hold it: every character code page
// 932 cannot hold becomes "?", and CR LF, CR and LF all become the widget's line break.
QString insertable(const QString& text) {
    QString held = toWidget(CodePage932::representable(fromWidget(text)));
    held.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    held.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return held;
}

// The widget's own text of a selection uses the paragraph separator for line breaks.
QString plainSelection(const QTextCursor& cursor) {
    QString text = cursor.selectedText();
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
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
    QString text = toPlainText();
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return CodePage932::encode(fromWidget(text));
}

void TMemo::SetText(std::string_view text) {
    QString shown = toWidget(CodePage932::decode(text));
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    setPlainText(shown);
}

void TMemo::CutToClipboard() {
    QTextCursor cursor = textCursor();
    if (!cursor.hasSelection())
        return;
    QGuiApplication::clipboard()->setText(plainSelection(cursor));
    cursor.removeSelectedText();
    setTextCursor(cursor);
}

void TMemo::CopyToClipboard() {
    const QTextCursor cursor = textCursor();
    if (!cursor.hasSelection())
        return;
    QGuiApplication::clipboard()->setText(plainSelection(cursor));
}

void TMemo::PasteFromClipboard() {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!data || !data->hasText())
        return;
    const QString text = insertable(data->text());
    if (text.isEmpty())
        return;
    QTextCursor cursor = textCursor();
    cursor.insertText(text);
    setTextCursor(cursor);
}

void TMemo::Clear() {
    clear();
}

void TMemo::mouseReleaseEvent(QMouseEvent* event) {
    QPlainTextEdit::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton)
        emit Click();
}

void TMemo::keyPressEvent(QKeyEvent* event) {
    const QString text = event->text();
    if (text.isEmpty() || text == insertable(text) ||
        text.front().category() == QChar::Other_Control) {
        QPlainTextEdit::keyPressEvent(event);
        return;
    }
    QKeyEvent held(event->type(), event->key(), event->modifiers(), insertable(text),
                   event->isAutoRepeat(), static_cast<quint16>(event->count()));
    QPlainTextEdit::keyPressEvent(&held);
    event->setAccepted(held.isAccepted());
}

void TMemo::inputMethodEvent(QInputMethodEvent* event) {
    const QString commit = event->commitString();
    if (commit == insertable(commit)) {
        QPlainTextEdit::inputMethodEvent(event);
        return;
    }
    QInputMethodEvent held(event->preeditString(), event->attributes());
    held.setCommitString(insertable(commit), event->replacementStart(), event->replacementLength());
    QPlainTextEdit::inputMethodEvent(&held);
    event->setAccepted(held.isAccepted());
}

void TMemo::insertFromMimeData(const QMimeData* source) {
    if (!source || !source->hasText())
        return;
    textCursor().insertText(insertable(source->text()));
    ensureCursorVisible();
}
