#pragma once

#include "platform/Text.h"

#include <QGroupBox>

#include <string_view>

// A group box: a frame with a caption that holds other controls, drawn flat in its own colour.
// Hiding it hides them; showing it shows them as they were. A click on its own surface is its
// own.
class TGroupBox : public QGroupBox {
    Q_OBJECT
public:
    explicit TGroupBox(QWidget* parent = nullptr);

    void SetCaption(std::string_view caption);
    const platform::Text& Caption() const { return caption_; }

    void SetVisible(bool visible);
    bool Visible() const;

signals:
    void Click();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    platform::Text caption_;
};
