#pragma once

#include "platform/Text.h"

#include <QLineEdit>

#include <string_view>

// A single-line text field of fixed size. What it holds is code page 932: a character typed or
// pasted that code page 932 cannot hold becomes "?" as it goes in, and so does a zero byte; undo
// and redo step over such a change with the edit it belongs to. What the codec reads as one
// character is one caret step, one Backspace or Delete and one unit of a selection, and its copy
// and cut give other programs the character itself.
class TEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TEdit(QWidget* parent = nullptr);

    // The current text, at most 255 bytes, cut on a character boundary.
    platform::Text Text() const;

    // Replaces the text; skipped when it equals the current one (the caret stays).
    void SetText(std::string_view text);

    void SetVisible(bool visible);
    bool Visible() const;

signals:
    void Click();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // The standard menu, whose cut and copy put the characters on the clipboard and whose undo
    // and redo step as the keys do.
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    enum class Selection { Kept, Removed };
    // The selection to the clipboard, each character without the selector of its byte form.
    void putSelectionOnClipboard(Selection afterwards);
    // Replaces what the field cannot hold in place, as part of the edit that brought it in.
    void keepRepresentable(const QString& text);
    enum class HistoryStep { Undo, Redo };
    // Undoes or redoes one edit the user made, with the "?" that went with it.
    void stepThroughHistory(HistoryStep step);
    bool steppingThroughHistory_ = false;
    // Backspace, Delete and the caret keys by whole characters where Qt's own step differs;
    // true when the key was handled here.
    bool stepByCharacter(const QKeyEvent& event);
};
