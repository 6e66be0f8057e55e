#include "toolkit/TEdit.h"
#include "toolkit/CharacterKey.h"

#include "platform/CodePage932.h"
#include "toolkit/MouseClick.h"
#include "toolkit/QtText.h"
#include "toolkit/Visibility.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QTextBoundaryFinder>

namespace {

// Where Qt's own caret step from at ends: the next or previous grapheme boundary.
qsizetype NativeStep(const QString& text, qsizetype at, bool forward) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    finder.setPosition(at);
    const qsizetype step = forward ? finder.toNextBoundary() : finder.toPreviousBoundary();
    // Qt returns -1 when there is no further boundary; the caret then stays where it is.
    return step < 0 ? at : step;
}

} // namespace

TEdit::TEdit(QWidget* parent) : QLineEdit(parent) {
    // Qt's own limit would cut typed text by characters, not by bytes; the byte limit applies
    // where the text is read.
    setMaxLength(32767);
    // textChanged also fires for setText, so typed, pasted and assigned text all take this path.
    connect(this, &QLineEdit::textChanged, this, &TEdit::keepRepresentable);
}

platform::Text TEdit::Text() const {
    // The cut is made after the conversion because the limit counts bytes: 200 two-byte characters
    // are 400 bytes, and 127 of them (254 bytes) stay under 255.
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
    // The history holds only texts the field can hold: undo and redo pass over the ones between.
    if (steppingThroughHistory_)
        return;
    QString kept = QtText::Representable(text);
    // A zero byte would end the name where the file services read it.
    kept.replace(QChar(u'\0'), QChar(u'?'));
    if (kept == text)
        return;
    // Only the part that differs is replaced, as an edit of the field's own, so that the undo
    // history stays; a replaced surrogate pair shortens the text, and the caret keeps its place
    // from the end.
    const qsizetype fromEnd = text.size() - cursorPosition();
    qsizetype start = 0;
    while (start < text.size() && start < kept.size() && text[start] == kept[start])
        ++start;
    qsizetype end = 0;
    while (end < text.size() - start && end < kept.size() - start &&
           text[text.size() - 1 - end] == kept[kept.size() - 1 - end])
        ++end;
    setSelection(static_cast<int>(start), static_cast<int>(text.size() - end - start));
    insert(kept.mid(start, kept.size() - end - start));
    setCursorPosition(static_cast<int>(std::max<qsizetype>(0, kept.size() - fromEnd)));
}

void TEdit::stepThroughHistory(HistoryStep step) {
    steppingThroughHistory_ = true;
    const auto held = [this] {
        const QString shown = text();
        return !shown.contains(QChar(u'\0')) && QtText::Representable(shown) == shown;
    };
    do {
        if (step == HistoryStep::Undo)
            undo();
        else
            redo();
    } while (!held() && (step == HistoryStep::Undo ? isUndoAvailable() : isRedoAvailable()));
    steppingThroughHistory_ = false;
    keepRepresentable(text());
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

void TEdit::keyPressEvent(QKeyEvent* event) {
    if (stepByCharacter(*event))
        return;
    if (!isReadOnly() &&
        (event->matches(QKeySequence::Undo) || event->matches(QKeySequence::Redo))) {
        stepThroughHistory(event->matches(QKeySequence::Undo) ? HistoryStep::Undo
                                                              : HistoryStep::Redo);
        event->accept();
        return;
    }
    if (event->matches(QKeySequence::Copy) && hasSelectedText()) {
        putSelectionOnClipboard(Selection::Kept);
        return;
    }
    if (event->matches(QKeySequence::Cut) && hasSelectedText()) {
        putSelectionOnClipboard(Selection::Removed);
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void TEdit::putSelectionOnClipboard(Selection afterwards) {
    // Text shown masked, as in a password field, does not reach the clipboard.
    if (!hasSelectedText() || echoMode() != QLineEdit::Normal)
        return;
    // Other programs get the character without the selector that names its byte form.
    QGuiApplication::clipboard()->setText(QtText::ForClipboard(selectedText()));
    // A cut in a read-only field still copies but leaves the text alone.
    if (afterwards == Selection::Removed && !isReadOnly())
        del();
}

void TEdit::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = createStandardContextMenu();
    // The entries are told by their keys, which the menu shows after a tab in every language.
    const auto entryFor = [](QKeySequence::StandardKey key) {
        return QKeySequence(key).toString(QKeySequence::NativeText);
    };
    for (QAction* action : menu->actions()) {
        const QString keys = action->text().section(QChar('\t'), 1);
        if (keys == entryFor(QKeySequence::Undo) || keys == entryFor(QKeySequence::Redo)) {
            const HistoryStep step =
                keys == entryFor(QKeySequence::Undo) ? HistoryStep::Undo : HistoryStep::Redo;
            disconnect(action, &QAction::triggered, this, nullptr);
            connect(action, &QAction::triggered, this, [this, step] { stepThroughHistory(step); });
            continue;
        }
        const bool copy = keys == entryFor(QKeySequence::Copy);
        if (!copy && keys != entryFor(QKeySequence::Cut))
            continue;
        disconnect(action, &QAction::triggered, this, nullptr);
        connect(action, &QAction::triggered, this, [this, copy] {
            putSelectionOnClipboard(copy ? Selection::Kept : Selection::Removed);
        });
    }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

bool TEdit::stepByCharacter(const QKeyEvent& event) {
    const QString shown = text();
    const qsizetype at = cursorPosition();
    const CharacterKey key = CharacterKey::of(event);
    const bool backspace = key.backspace, back = key.back, select = key.select, remove = key.remove;
    // With a selection, a plain key removes or collapses it, which Qt does correctly by itself;
    // only extending it needs whole characters.
    if (!key.actsOnOneCharacter() || (hasSelectedText() && !select) || (remove && isReadOnly()))
        return false;
    const qsizetype target =
        backspace || back ? QtText::PreviousCharacter(shown, at) : QtText::NextCharacter(shown, at);
    if (target == at)
        return false;
    // Where Qt would land on the same place, the key is left to it. Backspace is compared by code
    // point, since Qt deletes one of those and not a grapheme. With the caret at 3, a character
    // starting at 0 and its last code point at 2, the targets differ and the key is handled here.
    if (target == (backspace ? CodePointBefore(shown, at) : NativeStep(shown, at, !back)))
        return false;
    if (remove) {
        // The length is negative for Backspace: from 5 to 3 it selects 2 units backwards. Deleting
        // through del keeps the step in the undo history, which setText would clear.
        setSelection(static_cast<int>(at), static_cast<int>(target - at));
        del();
    } else if (select) {
        // The anchor is the end of the selection away from the caret. With 2 to 5 selected and the
        // caret at 2, it is 5; a step back to 1 then selects -4 units from 5, which leaves the
        // caret at 1.
        const qsizetype anchor = !hasSelectedText()       ? at
                                 : at == selectionStart() ? selectionEnd()
                                                          : selectionStart();
        setSelection(static_cast<int>(anchor), static_cast<int>(target - anchor));
    } else {
        setCursorPosition(static_cast<int>(target));
    }
    return true;
}
