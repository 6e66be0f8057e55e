#pragma once

#include "platform/Text.h"

#include <QImage>
#include <QPixmap>
#include <QPushButton>

#include <string_view>

// A glyph button: a plain push button that never takes the focus, its glyph left of the caption
// with 4 pixels between, the pair centred. The colour of the glyph's bottom-left pixel is drawn
// transparent.
class TSpeedButton : public QPushButton {
    Q_OBJECT
public:
    explicit TSpeedButton(QWidget* parent = nullptr);

    void SetCaption(std::string_view caption);
    const platform::Text& Caption() const { return caption_; }

    void SetGlyph(const QImage& glyph);
    const QPixmap& Glyph() const { return glyph_; }

    void SetVisible(bool visible);
    bool Visible() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    platform::Text caption_;
    QPixmap glyph_;
};
