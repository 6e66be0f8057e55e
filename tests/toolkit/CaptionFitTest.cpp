// Captions in rooms a little or much too small for them: set closer, but only so far that the
// letters stay apart; beyond that cut with an ellipsis.
#include "toolkit/CaptionFit.h"

#include <QFontMetrics>
#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

QFont system13() {
    QFont font(QStringLiteral("IPAGothic"));
    font.setPixelSize(13);
    return font;
}

enum class Spacing { Own, Closer };

struct FitRow {
    const char* name;
    QString text;
    QSize room;
    int flags;
    Spacing spacing;
    bool cut; // shown with an ellipsis in place of its end
};

void PrintTo(const FitRow& row, std::ostream* out) {
    *out << row.name;
}

class CaptionFitTest : public testing::TestWithParam<FitRow> {};

TEST_P(CaptionFitTest, ShowsTheCaptionWholeSetALittleCloserOrCutWithAnEllipsis) {
    const FitRow& row = GetParam();
    const QFont font = system13();
    const CaptionFit::Shown shown = CaptionFit::Fitted(font, row.text, row.room, row.flags);

    EXPECT_EQ(shown.font.family(), font.family());
    EXPECT_EQ(shown.font.pixelSize(), font.pixelSize());
    EXPECT_EQ(shown.font.weight(), font.weight());
    if (row.spacing == Spacing::Own) {
        EXPECT_EQ(shown.font.letterSpacing(), font.letterSpacing());
    } else {
        EXPECT_EQ(shown.font.letterSpacingType(), QFont::PercentageSpacing);
        EXPECT_LT(shown.font.letterSpacing(), 100.0);
        EXPECT_GE(shown.font.letterSpacing(), double(CaptionFit::TightestSpacing));
    }
    if (row.cut) {
        ASSERT_TRUE(shown.text.endsWith(QChar(0x2026))) << shown.text.toStdString();
        const QString kept = shown.text.chopped(1);
        EXPECT_FALSE(kept.isEmpty());
        EXPECT_TRUE(row.text.startsWith(kept)) << shown.text.toStdString();
    } else {
        EXPECT_EQ(shown.text, row.text);
    }
    if ((row.flags & Qt::TextWordWrap) == 0) {
        // Drawn, it leaves a pixel free at the right.
        EXPECT_LT(QFontMetrics(shown.font).horizontalAdvance(shown.text), row.room.width());
    }
}

const int OneLine = Qt::AlignLeft | Qt::TextSingleLine;
const int Wrapped = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;

// The rooms are those of the layout: Label1 (69 x 20), the field of the drive chooser
// (72 x 20), Label5 (105 x 57), whose note wraps onto three lines.
INSTANTIATE_TEST_SUITE_P(
    Rooms, CaptionFitTest,
    testing::Values(FitRow{"ACaptionThatFitsKeepsItsFont", QStringLiteral("all"), QSize(72, 20),
                           OneLine, Spacing::Own, false},
                    FitRow{"ACaptionAFewPixelsTooWideIsSetCloser", QStringLiteral("FileListBox"),
                           QSize(69, 20), OneLine, Spacing::Closer, false},
                    FitRow{"ALongDriveTextKeepsItsSpacingAndIsCut",
                           QString::fromUtf8("c: [-ﾎﾞﾘｭｰﾑ ﾗﾍﾞﾙ なし-]"), QSize(72, 20), OneLine,
                           Spacing::Own, true},
                    FitRow{"AWrappedNoteThatFitsIsWhole",
                           QString::fromUtf8("A: を選ぶ時は必ずFDをいれてください"), QSize(105, 57),
                           Wrapped, Spacing::Own, false},
                    FitRow{"AWrappedNoteIsNeverCut",
                           QString::fromUtf8("A: を選ぶ時は必ずFDをいれてください"), QSize(60, 20),
                           Wrapped, Spacing::Closer, false}),
    [](const testing::TestParamInfo<FitRow>& info) { return std::string(info.param.name); });

} // namespace
