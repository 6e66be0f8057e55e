#pragma once

#include "platform/Text.h"

#include <QLabel>

#include <string_view>

// A label: opaque in its container's colour, its text wrapped within its fixed rectangle and
// shown whole there (set closer where it would not fit). A click on it is its own: it never
// reaches the container behind it.
class TLabel : public QLabel {
    Q_OBJECT
public:
    explicit TLabel(QWidget* parent = nullptr);

    // Replaces the shown text (code page 932); the accessible name follows.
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
