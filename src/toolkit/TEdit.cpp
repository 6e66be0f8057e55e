#include "toolkit/TEdit.h"

#include "platform/CodePage932.h"
#include "toolkit/MouseClick.h"
#include "toolkit/QtText.h"
#include "toolkit/Visibility.h"

#include <QMouseEvent>

TEdit::TEdit(QWidget* parent) : QLineEdit(parent) {
    // Qt's own limit would cut typed text by characters, not by bytes; the byte limit applies
    // where the text is read.
    setMaxLength(32767);
    connect(this, &QLineEdit::textChanged, this, &TEdit::keepRepresentable);
}

platform::Text TEdit::Text() const {
    return platform::Text(
        platform::CodePage932::cut(QtText::ToText(text()), platform::MaxTextLength));
}

void TEdit::SetText(std::string_view text) {
    const QString shown = QtText::ToQt(text);
    if (shown == this->text())
        return;
    setText(shown);
}

void TEdit::SetVisible(bool visible) {
    Visibility::Write(*this, visible);
}

bool TEdit::Visible() const {
    return Visibility::Read(*this);
}

void TEdit::keepRepresentable(const QString& text) {
    const QString kept = QtText::Representable(text);
    if (kept == text)
        return;
    // A replaced surrogate pair shortens the text; the caret keeps its place from the end.
    const qsizetype fromEnd = text.size() - cursorPosition();
    setText(kept);
    setCursorPosition(static_cast<int>(std::max<qsizetype>(0, kept.size() - fromEnd)));
}

void TEdit::mousePressEvent(QMouseEvent* event) {
    QLineEdit::mousePressEvent(event);
    MouseClick::Press(*event);
}

void TEdit::mouseReleaseEvent(QMouseEvent* event) {
    QLineEdit::mouseReleaseEvent(event);
    if (MouseClick::Release(*this, *event))
        emit Click();
}
