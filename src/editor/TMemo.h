#pragma once

#include "editor/TMemoLines.h"
#include "platform/Text.h"

#include <QPlainTextEdit>
#include <string_view>

// A multi-line text control holding code page 932 text whose line break is CR LF. What it shows
// is what it holds: the lossless codec maps its bytes to the widget's characters and back, and a
// character typed, pasted or dropped that code page 932 cannot hold becomes "?" as it is inserted.
class TMemo : public QPlainTextEdit {
    Q_OBJECT

public:
    explicit TMemo(QWidget* parent = nullptr);

    // The whole text, line breaks as CR LF.
    platform::Text Text() const;
    // Replaces the whole text; CR LF (and a lone CR or LF) becomes a line break.
    void SetText(std::string_view text);

    // The text to and from files.
    TMemoLines Lines{*this};

    // The selection to the system clipboard as plain text, then removed. Nothing without one.
    void CutToClipboard();
    // The selection to the system clipboard as plain text. Nothing without one.
    void CopyToClipboard();
    // The clipboard's plain text in place of the selection, or at the caret. Nothing when the
    // clipboard holds no text.
    void PasteFromClipboard();
    // Empties the whole text, whatever is selected; the clipboard is not touched.
    void Clear();

signals:
    void Click();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;
};
