// The button kinds, their glyphs, and the glyph buttons.
#include "platform/CodePage932.h"
#include "toolkit/PixelArt.h"
#include "toolkit/StandardGlyphs.h"
#include "toolkit/TBitBtn.h"
#include "toolkit/TForm.h"
#include "toolkit/TSpeedButton.h"

#include <QSet>
#include <gtest/gtest.h>

#include <ostream>

namespace {

// One row: the caption written before the kind is set, and what the button must show and do
// afterwards.
struct KindCase {
    const char* name;
    TBitBtnKind kind;
    const char* storedCaption;
    const char* shownCaption;
    int modalResult;
    bool isDefault;
};

// Rows print as their names in test listings and failures.
void PrintTo(const KindCase& row, std::ostream* out) {
    *out << row.name;
}

class BitBtnKindTest : public testing::TestWithParam<KindCase> {};

// The caption is written before the kind, so the rows show which of the two wins: an empty caption
// is filled by bkOK with "OK", while "close" survives bkAbort. The form is asked for its default
// button, since that is a property of the form and not of one button alone.
TEST_P(BitBtnKindTest, TheKindGivesCaptionGlyphModalResultAndDefault) {
    TForm form;
    auto* button = new TBitBtn(&form);
    button->SetCaption(GetParam().storedCaption);
    button->SetKind(GetParam().kind);
    EXPECT_EQ(button->Caption(), GetParam().shownCaption);
    EXPECT_EQ(button->text(), GetParam().shownCaption);
    EXPECT_EQ(button->ModalResult(), GetParam().modalResult);
    EXPECT_EQ(form.DefaultButton() == button, GetParam().isDefault);
}

// Of these kinds only bkOK makes the button the default. bkOK gives the modal result 1 and bkAbort
// 3; bkHelp and bkCustom leave it at 0.
INSTANTIATE_TEST_SUITE_P(
    Kinds, BitBtnKindTest,
    testing::Values(KindCase{"OkWithoutCaptionSaysOk", bkOK, "", "OK", 1, true},
                    KindCase{"HelpKeepsItsCaption", bkHelp, "Help", "Help", 0, false},
                    KindCase{"AbortKeepsItsCaption", bkAbort, "close", "close", 3, false},
                    KindCase{"CustomIsCaptionOnly", bkCustom, "cut", "cut", 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Counts the colours really drawn. colorCount() gives only the size of the colour table, which may
// hold entries that no pixel uses.
int coloursIn(const QImage& image) {
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            colours.insert(image.pixel(x, y));
    return static_cast<int>(colours.size());
}

TEST(StandardGlyphsTest, EveryKindHasItsOwn18By18PictureIn16ColoursNormalAndDisabled) {
    // Holds the pixel bytes of each picture without its colour table, so three entries at the end
    // mean that no two kinds share the same pixel data.
    QSet<QByteArray> seen;
    for (const auto kind : {bkOK, bkHelp, bkAbort}) {
        const QImage picture = StandardGlyphs::Picture(kind);
        ASSERT_EQ(picture.size(), QSize(18, 18));
        EXPECT_LE(picture.colorCount(), 16);
        EXPECT_GE(coloursIn(picture), 2);
        const QImage normal = StandardGlyphs::Glyph(kind).toImage();
        const QImage disabled = StandardGlyphs::DisabledGlyph(kind).toImage();
        EXPECT_EQ(disabled.size(), QSize(18, 18));
        EXPECT_NE(normal, disabled);
        // The background, as the bottom-left pixel gives it, is drawn transparent.
        EXPECT_EQ(qAlpha(normal.pixel(0, 17)), 0);
        // The centre must stay opaque; otherwise a glyph that is transparent all over would pass
        // the check above.
        EXPECT_EQ(qAlpha(normal.pixel(9, 9)), 255);
        seen.insert(
            QByteArray(reinterpret_cast<const char*>(picture.constBits()), picture.sizeInBytes()));
    }
    EXPECT_EQ(seen.size(), 3);
    // A custom button has no standard picture, which shows as a null image.
    EXPECT_TRUE(StandardGlyphs::Picture(bkCustom).isNull());
}

TEST(SpeedButtonTest, TakesNoFocusAndDrawsTheBottomLeftColourTransparent) {
    TSpeedButton button;
    // The bottom-left pixel (0, 7) is olive, so olive is the transparent colour. The far corner
    // (9, 0) has the same colour and must vanish too, though it is not the pixel the colour is
    // taken from. (3, 3) lies in the red square and must keep its colour.
    QImage glyph = PixelArt::Blank(10, 8, PixelArt::Olive);
    PixelArt::Fill(glyph, 2, 2, 4, 4, PixelArt::Red);
    button.SetGlyph(glyph);
    EXPECT_EQ(button.focusPolicy(), Qt::NoFocus);
    EXPECT_FALSE(button.isCheckable());
    const QImage shown = button.Glyph().toImage();
    EXPECT_EQ(qAlpha(shown.pixel(0, 7)), 0);
    EXPECT_EQ(qAlpha(shown.pixel(9, 0)), 0);
    EXPECT_EQ(shown.pixel(3, 3), qRgb(255, 0, 0));
}

} // namespace
