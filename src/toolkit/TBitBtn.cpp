/*
 * Keeps a button's caption, modal result and two glyphs, and leaves the drawing to
 * GlyphButtonFace, which gets one glyph or the other by the enabled state. SetKind derives the
 * rest from the kind and looks at the caption and the parent window as they are at that moment. It
 * therefore has to come after both are in place.
 */
#include "toolkit/TBitBtn.h"

#include "toolkit/GlyphButtonFace.h"
#include "toolkit/QtText.h"
#include "toolkit/StandardGlyphs.h"
#include "toolkit/TForm.h"
#include "toolkit/Visibility.h"

TBitBtn::TBitBtn(QWidget* parent) : QPushButton(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setAutoDefault(false);
}

void TBitBtn::SetCaption(std::string_view caption) {
    caption_ = platform::Text(caption);
    const QString text = QtText::ToQt(caption);
    setText(text);
    setAccessibleName(text);
}

void TBitBtn::SetKind(TBitBtnKind kind) {
    kind_ = kind;
    // Clears what an earlier kind set: after bkAbort (3), bkHelp gives 0 again.
    modalResult_ = 0;
    glyph_ = QPixmap();
    disabledGlyph_ = QPixmap();
    switch (kind) {
    case bkCustom:
        break;
    case bkOK:
        modalResult_ = 1;
        if (caption_.empty())
            SetCaption("OK");
        // window() is the topmost ancestor, so a button not yet inside a TForm does not become the
        // default.
        if (auto* form = qobject_cast<TForm*>(window()))
            form->SetDefaultButton(this);
        break;
    case bkHelp:
        break;
    case bkAbort:
        modalResult_ = 3;
        break;
    }
    if (kind != bkCustom) {
        glyph_ = StandardGlyphs::Glyph(kind);
        disabledGlyph_ = StandardGlyphs::DisabledGlyph(kind);
    }
    update();
}

void TBitBtn::SetVisible(bool visible) {
    Visibility::Write(*this, visible);
}

bool TBitBtn::Visible() const {
    return Visibility::Read(*this);
}

void TBitBtn::paintEvent(QPaintEvent*) {
    GlyphButtonFace::Paint(*this, isEnabled() ? glyph_ : disabledGlyph_);
}
