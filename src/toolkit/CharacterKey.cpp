/*
 * Sorts a key press into flags through Qt's platform key bindings, with a direct check for
 * Backspace, and finds the previous code point in UTF-16 text.
 */
#include "toolkit/CharacterKey.h"

#include <QKeyEvent>
#include <QKeySequence>

CharacterKey CharacterKey::of(const QKeyEvent& event) {
    CharacterKey key;
    key.backspace = event.key() == Qt::Key_Backspace &&
                    (event.modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier)) == 0;
    key.forward =
        event.matches(QKeySequence::MoveToNextChar) || event.matches(QKeySequence::SelectNextChar);
    key.back = event.matches(QKeySequence::MoveToPreviousChar) ||
               event.matches(QKeySequence::SelectPreviousChar);
    key.select = event.matches(QKeySequence::SelectNextChar) ||
                 event.matches(QKeySequence::SelectPreviousChar);
    key.remove = key.backspace || event.matches(QKeySequence::Delete);
    return key;
}

qsizetype CodePointBefore(const QString& text, qsizetype at) {
    // An unpaired surrogate counts as one unit; with at 0 the result is -1, which is no index into
    // the text.
    if (at >= 2 && text[at - 1].isLowSurrogate() && text[at - 2].isHighSurrogate())
        return at - 2;
    return at - 1;
}
