#include "editor/TMemo.h"
#include "platform/Clock.h"
#include "toolkit/CharacterKey.h"

#include "core/EClipboardError.h"
#include "toolkit/FailureDisplay.h"
#include "toolkit/MouseClick.h"
#include "toolkit/QtText.h"
#include "toolkit/Visibility.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QStyleHints>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <chrono>
#include <functional>
#include <utility>
#include <vector>

namespace {

// A text from outside (the clipboard, a drop) as the memo may hold it: what code page 932
// cannot hold becomes "?", and so does a zero byte, where a read of the memo's file would end;
// CR LF, CR and LF each become one line break (the widget would otherwise take CR LF for two).
QString Insertable(const QString& text) {
    QString held = QtText::Representable(text);
    held.replace(QChar(u'\0'), QChar(u'?'));
    held.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    held.replace(QChar('\r'), QChar('\n'));
    return held;
}

// A line as the memo holds it: what code page 932 cannot hold, a glued lone lead byte and a
// zero byte each shown as "?".
QString HeldLine(const QString& line) {
    QString held = QtText::Representable(line);
    held.replace(QChar(u'\0'), QChar(u'?'));
    return held;
}

// The selection as plain text for other programs: the widget marks its line breaks with the
// paragraph separator, and a character goes without the selector that names its byte form.
QString SelectedPlainText(const QTextCursor& cursor) {
    QString text = QtText::ForClipboard(cursor.selectedText());
    text.replace(QChar::ParagraphSeparator, QChar('\n'));
    return text;
}

} // namespace

TMemo::TMemo(QWidget* parent) : QPlainTextEdit(parent) {
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setTabChangesFocus(true);
    connect(document(), &QTextDocument::contentsChange, this, [this](int position, int, int added) {
        changedFrom_ = changedFrom_ < 0 ? position : std::min(changedFrom_, position);
        changedTo_ = std::max(changedTo_, position + added);
    });
    // What changes the text from outside the memo's own handling (the accessibility bus's
    // setText, insertText or replaceText) is held as soon as it is in, as the memo's own edits.
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (!ownEdit_)
            keepHeldText();
    });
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
    const QScopedValueRollback own(ownEdit_, true);
    QString text = QtText::ToQt(cp932);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QChar('\r'), QChar('\n'));
    setPlainText(text);
    // Read text is held as it is: nothing of it is to be made "?".
    changedFrom_ = changedTo_ = -1;
}

void TMemo::SetVisible(bool visible) {
    Visibility::Write(*this, visible);
}

bool TMemo::Visible() const {
    return Visibility::Read(*this);
}

void TMemo::CutToClipboard() {
    const QScopedValueRollback own(ownEdit_, true);
    QTextCursor cursor = textCursor();
    if (!cursor.hasSelection())
        return;
    QGuiApplication::clipboard()->setText(SelectedPlainText(cursor));
    cursor.removeSelectedText();
    setTextCursor(cursor);
    keepHeldText();
}

void TMemo::CopyToClipboard() {
    const QTextCursor cursor = textCursor();
    if (!cursor.hasSelection())
        return;
    QGuiApplication::clipboard()->setText(SelectedPlainText(cursor));
}

void TMemo::PasteFromClipboard() {
    const QScopedValueRollback own(ownEdit_, true);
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
            keepHeldText();
            return;
        }
        if (attempt == Attempts)
            throw EClipboardError();
        platform::clockSeam.get().sleepFor(std::chrono::milliseconds(100 * attempt));
    }
}

void TMemo::Clear() {
    const QScopedValueRollback own(ownEdit_, true);
    clear();
}

bool TMemo::event(QEvent* event) {
    const QScopedValueRollback own(ownEdit_, true);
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

bool TMemo::viewportEvent(QEvent* event) {
    const QScopedValueRollback own(ownEdit_, true);
    return QPlainTextEdit::viewportEvent(event);
}

void TMemo::mousePressEvent(QMouseEvent* event) {
    const QTextCursor before = textCursor();
    QPlainTextEdit::mousePressEvent(event);
    MouseClick::Press(*event);
    pointerSelection_ = PointerSelection::None;
    if (event->button() != Qt::LeftButton || isTripleClick(*event))
        return;
    const QTextCursor after = textCursor();
    const bool extends = (event->modifiers() & Qt::ShiftModifier) != 0;
    if (!extends && before.hasSelection() && after.anchor() == before.anchor() &&
        after.position() == before.position()) {
        // Qt keeps a selection pressed in, for a drag; a release without one places the caret.
        pointerSelection_ = PointerSelection::MayDrag;
        return;
    }
    const int at = boundaryAt(event->position());
    pointerAnchor_ = extends ? after.anchor() : at;
    pointerSelection_ = PointerSelection::Selecting;
    selectFromPointerAnchor(at);
}

void TMemo::mouseMoveEvent(QMouseEvent* event) {
    QPlainTextEdit::mouseMoveEvent(event);
    if (pointerSelection_ == PointerSelection::Selecting &&
        (event->buttons() & Qt::LeftButton) != 0)
        selectFromPointerAnchor(boundaryAt(event->position()));
}

void TMemo::mouseReleaseEvent(QMouseEvent* event) {
    const PointerSelection selection = pointerSelection_;
    if (event->button() == Qt::LeftButton)
        pointerSelection_ = PointerSelection::None;
    QPlainTextEdit::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton) {
        if (selection == PointerSelection::Selecting) {
            selectFromPointerAnchor(boundaryAt(event->position()));
        } else if (selection == PointerSelection::MayDrag && !textCursor().hasSelection()) {
            pointerAnchor_ = boundaryAt(event->position());
            selectFromPointerAnchor(pointerAnchor_);
        }
    }
    // The text area gets the mouse; a selection dragged out of it ends no click.
    if (MouseClick::Release(*viewport(), *event))
        emit Click();
}

void TMemo::mouseDoubleClickEvent(QMouseEvent* event) {
    // A double click selects words and a drag after it goes by words: Qt's own, whose word
    // boundaries lie between characters.
    QPlainTextEdit::mouseDoubleClickEvent(event);
    pointerSelection_ = PointerSelection::None;
    if (event->button() == Qt::LeftButton)
        lastDoubleClick_ = DoubleClick{event->timestamp(), event->position()};
}

bool TMemo::isTripleClick(const QMouseEvent& event) const {
    // A press soon after a double click, where it was, selects the line (Qt's own).
    return lastDoubleClick_ &&
           event.timestamp() - lastDoubleClick_->timestamp <
               static_cast<quint64>(QGuiApplication::styleHints()->mouseDoubleClickInterval()) &&
           (event.position() - lastDoubleClick_->at).manhattanLength() <
               QGuiApplication::styleHints()->startDragDistance();
}

void TMemo::selectFromPointerAnchor(int position) {
    QTextCursor cursor = textCursor();
    if (cursor.anchor() == pointerAnchor_ && cursor.position() == position)
        return;
    cursor.setPosition(pointerAnchor_);
    cursor.setPosition(position, QTextCursor::KeepAnchor);
    setTextCursor(cursor);
}

int TMemo::boundaryAt(QPointF point) const {
    // Qt finds the line under the point well; across it, its own answer can land beside the
    // character under the pointer or even at the line's end. The place of each boundary is
    // measured instead: where Qt can put its caret, its caret's place; between a character and
    // a half-width voiced mark, which Qt keeps together, that place plus the character's width.
    const QTextBlock block = cursorForPosition(point.toPoint()).block();
    const QTextLayout* layout = block.layout();
    if (layout == nullptr || layout->lineCount() == 0)
        return block.position();
    const QPointF inBlock =
        point - blockBoundingGeometry(block).translated(contentOffset()).topLeft();
    QTextLine line = layout->lineAt(0);
    for (int i = 1; i < layout->lineCount() && layout->lineAt(i).y() <= inBlock.y(); ++i)
        line = layout->lineAt(i);
    const QString text = block.text();
    const QFontMetricsF metrics(document()->defaultFont());
    const auto xOf = [&](qsizetype at) {
        qsizetype from = at;
        while (from > line.textStart() && !layout->isValidCursorPosition(static_cast<int>(from)))
            --from;
        return line.cursorToX(static_cast<int>(from)) +
               (from == at ? 0.0 : metrics.horizontalAdvance(text.mid(from, at - from)));
    };
    // The boundary at or before a position.
    const auto boundaryFrom = [&](qsizetype at) {
        return QtText::PreviousCharacter(text, QtText::NextCharacter(text, at));
    };
    const qreal x = inBlock.x();
    qsizetype before = line.textStart();
    qsizetype after = line.textStart() + line.textLength();
    if (x <= xOf(before))
        return block.position() + static_cast<int>(before);
    if (x >= xOf(after))
        return block.position() + static_cast<int>(after);
    // Boundaries lie left to right: halve the span until they are neighbours.
    while (QtText::NextCharacter(text, before) < after) {
        qsizetype middle = boundaryFrom(before + (after - before) / 2);
        if (middle <= before)
            middle = QtText::NextCharacter(text, before);
        if (xOf(middle) <= x)
            before = middle;
        else
            after = middle;
    }
    const qsizetype nearest = x - xOf(before) <= xOf(after) - x ? before : after;
    return block.position() + static_cast<int>(nearest);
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
    keepHeldText();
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
    keepHeldText();
}

void TMemo::keyPressEvent(QKeyEvent* event) {
    changedFrom_ = changedTo_ = -1;
    if (event->matches(QKeySequence::Undo) || event->matches(QKeySequence::Redo)) {
        stepThroughHistory([&] { QPlainTextEdit::keyPressEvent(event); });
        return;
    }
    handleKey(*event);
    keepHeldText();
}

void TMemo::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = createStandardContextMenu(event->pos());
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // The menu's edits take the path of the keys and the buttons, so what they leave is held
    // as it is shown: the widget's own would glue a lone lead byte to what follows.
    const std::vector<std::pair<const char*, std::function<void()>>> routes{
        {"edit-undo", [this] { stepThroughHistory([this] { undo(); }); }},
        {"edit-redo", [this] { stepThroughHistory([this] { redo(); }); }},
        {"edit-cut", [this] { CutToClipboard(); }},
        {"edit-copy", [this] { CopyToClipboard(); }},
        {"edit-paste", [this] { FailureDisplay::Run([this] { PasteFromClipboard(); }); }},
        {"edit-delete", [this] { deleteSelection(); }},
    };
    for (QAction* action : menu->findChildren<QAction*>()) {
        const auto route = std::ranges::find(routes, action->objectName(),
                                             [](const auto& entry) { return entry.first; });
        if (route == routes.end()) {
            // Whatever else the menu offers is made to hold what it shows afterwards too.
            connect(action, &QAction::triggered, this, [this] { keepHeldText(); });
            continue;
        }
        disconnect(action, &QAction::triggered, nullptr, nullptr);
        connect(action, &QAction::triggered, this, route->second);
    }
    changedFrom_ = changedTo_ = -1;
    menu->popup(event->globalPos());
}

void TMemo::stepThroughHistory(const std::function<void()>& step) {
    const QScopedValueRollback own(ownEdit_, true);
    // A "?" put in for a glued lone lead byte is a step of its own for the widget: undo and redo
    // take it along with the edit it belongs to.
    changedFrom_ = changedTo_ = -1;
    step();
    if (!changedLinesAreHeld())
        step();
    changedFrom_ = changedTo_ = -1;
}

void TMemo::deleteSelection() {
    const QScopedValueRollback own(ownEdit_, true);
    QTextCursor cursor = textCursor();
    if (!cursor.hasSelection())
        return;
    changedFrom_ = changedTo_ = -1;
    cursor.removeSelectedText();
    setTextCursor(cursor);
    keepHeldText();
}

void TMemo::handleKey(QKeyEvent& keyEvent) {
    QKeyEvent* event = &keyEvent;
    if (stepByCharacter(*event))
        return;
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

bool TMemo::stepByCharacter(const QKeyEvent& event) {
    QTextCursor cursor = textCursor();
    const QTextBlock block = cursor.block();
    const QString line = block.text();
    const qsizetype at = cursor.position() - block.position();
    const CharacterKey key = CharacterKey::of(event);
    const bool backspace = key.backspace, back = key.back, select = key.select, remove = key.remove;
    if (!key.actsOnOneCharacter())
        return false;
    if (cursor.hasSelection() && !select)
        return false;
    const qsizetype target =
        backspace || back ? QtText::PreviousCharacter(line, at) : QtText::NextCharacter(line, at);
    // At a line's start or end the step crosses the line break, which Qt does as ever.
    if (target == at)
        return false;
    if (backspace) {
        if (target == CodePointBefore(line, at))
            return false;
    } else {
        QTextCursor native = cursor;
        native.movePosition(back ? QTextCursor::PreviousCharacter : QTextCursor::NextCharacter,
                            select ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor);
        if (native.position() - block.position() == target)
            return false;
    }
    cursor.setPosition(block.position() + static_cast<int>(target),
                       remove || select ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor);
    if (remove)
        cursor.removeSelectedText();
    setTextCursor(cursor);
    ensureCursorVisible();
    return true;
}

bool TMemo::changedLinesAreHeld() const {
    if (changedFrom_ < 0)
        return true;
    const QTextDocument& text = *document();
    const QTextBlock last = text.findBlock(std::min(changedTo_, text.characterCount() - 1));
    for (QTextBlock block = text.findBlock(changedFrom_); block.isValid(); block = block.next()) {
        if (HeldLine(block.text()) != block.text())
            return false;
        if (block == last)
            break;
    }
    return true;
}

void TMemo::keepHeldText() {
    const QScopedValueRollback own(ownEdit_, true);
    if (changedFrom_ < 0)
        return;
    const QTextDocument& text = *document();
    const QTextBlock last = text.findBlock(std::min(changedTo_, text.characterCount() - 1));
    for (QTextBlock block = text.findBlock(changedFrom_); block.isValid(); block = block.next()) {
        const QString line = block.text();
        const QString held = HeldLine(line);
        if (held != line) {
            // Only the part that differs is replaced, so the caret and the rest keep their place.
            qsizetype start = 0;
            while (start < line.size() && start < held.size() && line[start] == held[start])
                ++start;
            qsizetype end = 0;
            while (end < line.size() - start && end < held.size() - start &&
                   line[line.size() - 1 - end] == held[held.size() - 1 - end])
                ++end;
            QTextCursor cursor(document());
            cursor.joinPreviousEditBlock();
            cursor.setPosition(block.position() + static_cast<int>(start));
            cursor.setPosition(block.position() + static_cast<int>(line.size() - end),
                               QTextCursor::KeepAnchor);
            cursor.insertText(held.mid(start, held.size() - end - start));
            cursor.endEditBlock();
        }
        if (block == last)
            break;
    }
    changedFrom_ = changedTo_ = -1;
}
