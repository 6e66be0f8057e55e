#pragma once

#include <QString>

class QKeyEvent;

// What a key asks of the caret, one character at a time, as the memo and the fields read it:
// both step over whole code page 932 characters where Qt's own step would split one.
struct CharacterKey {
    bool backspace = false; // Backspace, with Shift at most
    bool forward = false;   // one character on, moving or selecting
    bool back = false;      // one character back, moving or selecting
    bool select = false;    // the step extends the selection
    bool remove = false;    // Backspace or Delete

    // Reads a key press; a key that is none of these leaves every flag false.
    static CharacterKey of(const QKeyEvent& event);

    // True when the key moves, selects or removes one character.
    bool actsOnOneCharacter() const { return remove || forward || back; }
};

// Where Qt's own Backspace would start: one code point back, a surrogate pair as one.
qsizetype CodePointBefore(const QString& text, qsizetype at);
