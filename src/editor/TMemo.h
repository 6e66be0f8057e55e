#pragma once

#include "platform/Text.h"

#include <QPlainTextEdit>

#include <string_view>

// A memo: a multi-line text field with both scroll bars. Enter starts a new line, Tab moves the
// focus on. Its text is code page 932 with CR LF line ends; a character typed or pasted that
// code page 932 cannot hold becomes "?" as it goes in.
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

signals:
    // A mouse click in the text.
    void Click();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};
