#pragma once

#include "editor/TMemoLines.h"
#include "platform/Text.h"

#include <QPlainTextEdit>

#include <functional>
#include <optional>
#include <string_view>

// A memo: a multi-line text field with both scroll bars. Enter starts a new line, Tab moves the
// focus on. Its text is code page 932 with CR LF line ends, through the lossless codec, so what
// it shows is what it holds; a character typed, pasted or dropped that code page 932 cannot hold
// becomes "?" as it goes in. What the codec reads as one character is one caret step, one
// Backspace or Delete and one unit of a selection; a click, a drag or a Shift+click puts the
// caret on the character boundary nearest the pointer, where the keys can put it too. A lone
// lead byte that an edit puts before more text on its line becomes "?", since its byte would
// join that text. Text that comes in by other ways (a screen reader sets or inserts it through
// the accessibility bus) is held by the same rules as soon as it is in.
class TMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit TMemo(QWidget* parent = nullptr);

    // The whole text, lines joined by CR LF.
    platform::Text Text() const;

    // Replaces the whole text; CR LF (and a lone CR or LF) starts a new line.
    void SetText(std::string_view cp932);

    void SetVisible(bool visible);
    bool Visible() const;

    // The whole text to and from files.
    TMemoLines Lines{*this};

    // The selection to the system clipboard as plain text, then removed from the memo. Without
    // a selection nothing happens and the clipboard keeps what it holds.
    void CutToClipboard();
    // The selection to the system clipboard as plain text. Without a selection nothing happens.
    void CopyToClipboard();
    // The clipboard's plain text in place of the selection, or at the caret without one. When
    // the clipboard holds no text nothing happens; a text it offers but does not hand over
    // raises EClipboardError and changes nothing.
    void PasteFromClipboard();
    // Empties the whole text, whatever is selected. The clipboard is not touched.
    void Clear();

signals:
    // A mouse click in the text.
    void Click();

protected:
    bool event(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    // The memo's own copy, cut and drag offer plain text alone, as the buttons do.
    QMimeData* createMimeDataFromSelection() const override;
    void insertFromMimeData(const QMimeData* source) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // The widget's own menu, its edits made through the memo's rule as the keys' are.
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void handleKey(QKeyEvent& event);
    // Backspace, Delete and the caret keys by whole characters where Qt's own step differs;
    // true when the key was handled here.
    bool stepByCharacter(const QKeyEvent& event);
    // Makes the lines the user's last edit touched hold what they show (a glued lone lead byte
    // becomes "?"), as part of that edit for undo. Undo and redo only bring back held texts.
    void keepHeldText();
    bool changedLinesAreHeld() const;
    // Undoes or redoes one edit the user made (the step given), with the "?" that went with it.
    void stepThroughHistory(const std::function<void()>& step);
    // Removes the selected text, as the menu's Delete does.
    void deleteSelection();
    // The character boundary nearest a point of the text area, on the line under it.
    int boundaryAt(QPointF point) const;
    // Selects from the pointer's anchor to the position given (no selection when they meet).
    void selectFromPointerAnchor(int position);
    bool isTripleClick(const QMouseEvent& event) const;

    // What the left button is doing: Qt's own hit test lands beside some characters (a half-width
    // voiced mark, a character with a selector), so the memo puts the caret where it belongs
    // while the button selects; a press in a selection may start a drag, and a double click
    // selects words, which Qt does on its own.
    enum class PointerSelection { None, Selecting, MayDrag };
    PointerSelection pointerSelection_ = PointerSelection::None;
    int pointerAnchor_ = 0;
    struct DoubleClick {
        quint64 timestamp = 0;
        QPointF at;
    };
    std::optional<DoubleClick> lastDoubleClick_;
    // True while the memo itself handles an event or a call: its own edits keep their text held
    // themselves, and anything else that changes the text is made to hold it at once.
    bool ownEdit_ = false;
    int changedFrom_ = -1;
    int changedTo_ = -1;
};
