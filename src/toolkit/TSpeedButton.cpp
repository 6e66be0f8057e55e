/*
 * Keeps a caption and one glyph for a button that stays out of the focus order, and leaves the
 * drawing to GlyphButtonFace.
 */
#include "toolkit/TSpeedButton.h"

#include "toolkit/GlyphButtonFace.h"
#include "toolkit/QtText.h"
#include "toolkit/StandardGlyphs.h"
#include "toolkit/Visibility.h"

TSpeedButton::TSpeedButton(QWidget* parent) : QPushButton(parent) {
    setFocusPolicy(Qt::NoFocus);
    setAutoDefault(false);
    setCheckable(false);
}

void TSpeedButton::SetCaption(std::string_view caption) {
    caption_ = platform::Text(caption);
    const QString text = QtText::ToQt(caption);
    setText(text);
    setAccessibleName(text);
}

void TSpeedButton::SetGlyph(const QImage& glyph) {
    // The transparency is worked out once here, so painting only uses the finished pixmap.
    glyph_ = StandardGlyphs::TransparentByBottomLeft(glyph);
    update();
}

void TSpeedButton::SetVisible(bool visible) {
    Visibility::Write(*this, visible);
}

bool TSpeedButton::Visible() const {
    return Visibility::Read(*this);
}

void TSpeedButton::paintEvent(QPaintEvent*) {
    // The same glyph is passed whether the button is enabled or not.
    GlyphButtonFace::Paint(*this, glyph_);
}
