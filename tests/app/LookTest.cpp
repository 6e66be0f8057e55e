// The window as drawn, pixel by pixel: every fill is exactly its colour of the layout, and every
// caption stands whole inside its control.
#include "MainWindowFixture.h"

#include "browser/TDriveComboBox.h"
#include "browser/TFilterComboBox.h"
#include "toolkit/TBitBtn.h"
#include "toolkit/TEdit.h"
#include "toolkit/TGroupBox.h"
#include "toolkit/TLabel.h"
#include "toolkit/TSpeedButton.h"

#include <QComboBox>
#include <QImage>

#include <string>
#include <vector>

namespace {

const QRgb ButtonFace = qRgb(192, 192, 192);
const QRgb WindowWhite = qRgb(255, 255, 255);

// The window tall enough for the first editor, with both panels shown over the browser: every
// control the user can ever see is drawn.
class LookTest : public MainWindowFixture {
protected:
    void SetUp() override {
        MainWindowFixture::SetUp();
        window->resize(640, 460);
        window->FNB->SetVisible(true);
        window->editor2->SetVisible(true);
        // No control holds the keys, so none is drawn with a focus mark.
        window->setFocus();
    }

    QImage grabbed(QWidget& control) { return control.grab().toImage(); }

    // The pixels of a rectangle of the image that differ from the colour, as "x,y" texts.
    static std::vector<std::string> otherThan(const QImage& image, const QRect& area, QRgb colour) {
        std::vector<std::string> others;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if ((image.pixel(x, y) & 0xffffff) != (colour & 0xffffff))
                    others.push_back(std::to_string(x) + "," + std::to_string(y));
        return others;
    }
};

TEST_F(LookTest, ButtonFacesAreFlatInTheSystemButtonColour) {
    std::vector<QPushButton*> buttons;
    for (auto* button : window->findChildren<TBitBtn*>())
        buttons.push_back(button);
    for (auto* button : window->findChildren<TSpeedButton*>())
        buttons.push_back(button);
    ASSERT_EQ(buttons.size(), 22U);
    for (QPushButton* button : buttons) {
        SCOPED_TRACE(button->objectName().toStdString());
        const QImage image = grabbed(*button);
        const int w = image.width(), h = image.height();
        // Two bands inside the raised edge, left and right of the glyph and caption.
        EXPECT_EQ(otherThan(image, QRect(5, 5, 2, h - 10), ButtonFace), std::vector<std::string>{});
        EXPECT_EQ(otherThan(image, QRect(w - 7, 5, 2, h - 10), ButtonFace),
                  std::vector<std::string>{});
    }
}

TEST_F(LookTest, ComboBoxFieldsAreFlatInTheWindowColour) {
    for (QComboBox* combo : {static_cast<QComboBox*>(window->DriveComboBox1),
                             static_cast<QComboBox*>(window->FilterComboBox1)}) {
        SCOPED_TRACE(combo->objectName().toStdString());
        const QImage image = grabbed(*combo);
        const int w = image.width(), h = image.height();
        // Above and below the entry's picture and text, up to the drop-down button.
        const int fieldWidth = w - h - 4;
        EXPECT_EQ(otherThan(image, QRect(2, 1, fieldWidth, 1), WindowWhite),
                  std::vector<std::string>{});
        EXPECT_EQ(otherThan(image, QRect(2, h - 2, fieldWidth, 1), WindowWhite),
                  std::vector<std::string>{});
    }
}

// The control drawn on a screen of this many device pixels per layout pixel.
QImage rendered(QWidget& control, int ratio) {
    QImage image(control.size() * ratio, QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(qRgb(1, 2, 3));
    control.render(&image);
    return image;
}

// Device pixels as letters: K black, W white, S shade (128), F button face, B blue-grey, ? any
// other colour.
char letterOf(QRgb pixel) {
    switch (pixel & 0xffffff) {
    case 0x000000:
        return 'K';
    case 0xffffff:
        return 'W';
    case 0x808080:
        return 'S';
    case 0xc0c0c0:
        return 'F';
    default:
        return '?';
    }
}

// The first device pixels met walking into the image from one side, along the line through
// the layout pixel given (a row for left and right, a column for top and bottom).
enum class Side { Left, Right, Top, Bottom };
std::string walkIn(const QImage& image, Side side, int layoutLine, int layoutPixels, int ratio) {
    std::string letters;
    const int line = layoutLine * ratio + ratio / 2;
    for (int step = 0; step < layoutPixels * ratio; ++step) {
        const QPoint at = side == Side::Left    ? QPoint(step, line)
                          : side == Side::Right ? QPoint(image.width() - 1 - step, line)
                          : side == Side::Top   ? QPoint(line, step)
                                                : QPoint(line, image.height() - 1 - step);
        letters += letterOf(image.pixel(at));
    }
    return letters;
}

// Each layout pixel's letter as many times as a device pixel stands for it.
std::string scaled(const std::string& layoutLetters, int ratio) {
    std::string letters;
    for (char letter : layoutLetters)
        letters += std::string(static_cast<std::size_t>(ratio), letter);
    return letters;
}

class LookAtScaleTest : public LookTest, public testing::WithParamInterface<int> {};

// Outline, light and shade are whole layout pixels at every scale: as wide at the right and
// bottom as at the left and top, with nothing of the face outside the outline.
TEST_P(LookAtScaleTest, ButtonEdgesCoverWholeDevicePixels) {
    const int ratio = GetParam();
    std::vector<QPushButton*> buttons;
    for (auto* button : window->findChildren<TBitBtn*>())
        buttons.push_back(button);
    for (auto* button : window->findChildren<TSpeedButton*>())
        buttons.push_back(button);
    ASSERT_EQ(buttons.size(), 22U);
    for (QPushButton* button : buttons) {
        SCOPED_TRACE(button->objectName().toStdString());
        const QImage image = rendered(*button, ratio);
        ASSERT_EQ(image.size(), button->size() * ratio);
        const int middleRow = button->height() / 2, nearLeft = 3;
        // The default button has a second outline.
        const bool second = button->isDefault();
        const std::string lightSide = second ? "KKWF" : "KWFF";
        const std::string shadeSide = second ? "KKSS" : "KSSF";
        EXPECT_EQ(walkIn(image, Side::Left, middleRow, 4, ratio), scaled(lightSide, ratio));
        EXPECT_EQ(walkIn(image, Side::Top, nearLeft + 1, 4, ratio), scaled(lightSide, ratio));
        EXPECT_EQ(walkIn(image, Side::Right, middleRow, 4, ratio), scaled(shadeSide, ratio));
        EXPECT_EQ(walkIn(image, Side::Bottom, nearLeft + 1, 4, ratio), scaled(shadeSide, ratio));
    }
}

TEST_P(LookAtScaleTest, ComboBoxEdgesCoverWholeDevicePixels) {
    const int ratio = GetParam();
    for (QComboBox* combo : {static_cast<QComboBox*>(window->DriveComboBox1),
                             static_cast<QComboBox*>(window->FilterComboBox1)}) {
        SCOPED_TRACE(combo->objectName().toStdString());
        const QImage image = rendered(*combo, ratio);
        const int w = combo->width(), h = combo->height();
        // The field: a black line, then the window colour; the drop-down button at the right:
        // the line, the button's shade, its face.
        EXPECT_EQ(walkIn(image, Side::Left, h / 2, 3, ratio), scaled("KWW", ratio));
        EXPECT_EQ(walkIn(image, Side::Top, w / 2, 3, ratio), scaled("KWW", ratio));
        EXPECT_EQ(walkIn(image, Side::Bottom, w / 2, 3, ratio), scaled("KWW", ratio));
        EXPECT_EQ(walkIn(image, Side::Right, h / 2, 3, ratio), scaled("KSF", ratio));
        const int inButton = w - h / 2 - 5;
        EXPECT_EQ(walkIn(image, Side::Top, inButton, 3, ratio), scaled("KWF", ratio));
        EXPECT_EQ(walkIn(image, Side::Bottom, inButton, 3, ratio), scaled("KSF", ratio));
    }
}

// A group box's line is one layout pixel of its caption's colour on every side.
TEST_P(LookAtScaleTest, GroupBoxLinesCoverWholeDevicePixels) {
    const int ratio = GetParam();
    const auto groups = window->findChildren<TGroupBox*>();
    ASSERT_EQ(groups.size(), 5);
    for (TGroupBox* group : groups) {
        SCOPED_TRACE(group->objectName().toStdString());
        const QImage image = rendered(*group, ratio);
        const QRgb ink = group->palette().color(QPalette::WindowText).rgb() & 0xffffff;
        const QRgb inside = group->palette().color(QPalette::Window).rgb() & 0xffffff;
        const int middleX = 2 * ratio, middleY = image.height() / 2;
        // From each side inwards: the line, then the box's own colour.
        const std::vector<std::pair<const char*, std::vector<QPoint>>> walks{
            {"left", {QPoint(0, middleY), QPoint(1, 0)}},
            {"right", {QPoint(image.width() - 1, middleY), QPoint(-1, 0)}},
            {"bottom", {QPoint(middleX, image.height() - 1), QPoint(0, -1)}},
        };
        for (const auto& [side, walk] : walks) {
            std::vector<QRgb> seen;
            for (int step = 0; step <= ratio; ++step)
                seen.push_back(image.pixel(walk[0] + step * walk[1]) & 0xffffff);
            std::vector<QRgb> expected(static_cast<std::size_t>(ratio), ink);
            expected.push_back(inside);
            EXPECT_EQ(seen, expected) << side;
        }
    }
}

// A button that takes the focus by Tab keeps its face: the only change is a dotted frame of
// black pixels, each a whole layout pixel, with the face between it and the edge: 4 pixels inside
// the button, 5 inside the default button with its second outline.
TEST_P(LookAtScaleTest, AFocusedButtonShowsADottedFrameOnItsFlatFace) {
    const int ratio = GetParam();
    struct Case {
        TBitBtn* button;
        QWidget* before; // the control Tab leaves for it
        int inset;
    };
    for (const Case& row : {Case{window->BitBtn1, window->DriveComboBox1, 4},
                            Case{window->BitBtn4, window->Edit3, 5}}) {
        TBitBtn& button = *row.button;
        SCOPED_TRACE(button.objectName().toStdString());
        const QImage unfocused = rendered(button, ratio);
        row.before->setFocus();
        QTest::keyClick(row.before, Qt::Key_Tab);
        ASSERT_TRUE(button.hasFocus());
        const QImage focused = rendered(button, ratio);

        const QRect ring = button.rect().adjusted(row.inset, row.inset, -row.inset, -row.inset);
        std::vector<std::string> unexpected, missing;
        for (int y = 0; y < focused.height(); ++y)
            for (int x = 0; x < focused.width(); ++x) {
                const QPoint pixel(x / ratio, y / ratio);
                const bool onRing = ring.contains(pixel) &&
                                    !ring.adjusted(1, 1, -1, -1).contains(pixel) &&
                                    (pixel.x() + pixel.y()) % 2 == 0;
                const QRgb now = focused.pixel(x, y) & 0xffffff;
                const std::string at = std::to_string(x) + "," + std::to_string(y);
                if (onRing && now != 0)
                    missing.push_back(at);
                if (!onRing && now != (unfocused.pixel(x, y) & 0xffffff))
                    unexpected.push_back(at);
            }
        EXPECT_EQ(missing, std::vector<std::string>{}) << "dots of the frame not black";
        EXPECT_EQ(unexpected, std::vector<std::string>{}) << "pixels changed besides the dots";
        // Between the edge and the frame, and between the frame and the glyph, the face is
        // still the button colour.
        const int h = button.height();
        EXPECT_EQ(otherThan(focused,
                            QRect((row.inset - 1) * ratio, (row.inset + 1) * ratio, ratio,
                                  (h - 2 * row.inset - 2) * ratio),
                            ButtonFace),
                  std::vector<std::string>{});
        EXPECT_EQ(otherThan(focused,
                            QRect((row.inset + 1) * ratio, (row.inset + 1) * ratio, 2 * ratio,
                                  (h - 2 * row.inset - 2) * ratio),
                            ButtonFace),
                  std::vector<std::string>{});
    }
}

INSTANTIATE_TEST_SUITE_P(Scales, LookAtScaleTest, testing::Values(1, 2),
                         [](const testing::TestParamInfo<int>& info) {
                             return "Scale" + std::to_string(info.param);
                         });

struct GroupRow {
    const char* name;
    QRgb colour;
};

TEST_F(LookTest, GroupBoxInteriorsAreExactlyTheirColour) {
    const std::vector<GroupRow> rows{
        {"GroupBox1", qRgb(255, 0, 255)}, {"editor", qRgb(0, 0, 0)},
        {"GroupBox2", qRgb(128, 0, 0)},   {"FNB", qRgb(128, 0, 0)},
        {"editor2", qRgb(0, 0, 160)},
    };
    for (const GroupRow& row : rows) {
        SCOPED_TRACE(row.name);
        auto* group = window->findChild<TGroupBox*>(QString::fromLatin1(row.name));
        ASSERT_NE(group, nullptr);
        const QImage image = grabbed(*group);
        // A column inside the frame, left of every control in the box, below the caption.
        EXPECT_EQ(otherThan(image, QRect(3, 20, 3, image.height() - 24), row.colour),
                  std::vector<std::string>{});
    }
}

// A caption cut by its control's edge leaves its ink in the edge's pixels; one shown whole
// leaves them in the background colour.
TEST_F(LookTest, EveryLabelShowsItsWholeCaptionInsideItsRectangle) {
    const auto labels = window->findChildren<TLabel*>();
    ASSERT_EQ(labels.size(), 10);
    for (TLabel* label : labels) {
        SCOPED_TRACE(label->objectName().toStdString() + " \"" + label->text().toStdString() +
                     "\"");
        const QImage image = grabbed(*label);
        const QRgb background = label->palette().color(QPalette::Window).rgb();
        const int w = image.width(), h = image.height();
        ASSERT_GT(otherThan(image, image.rect(), background).size(), 0U) << "no text drawn";
        EXPECT_EQ(otherThan(image, QRect(w - 1, 0, 1, h), background), std::vector<std::string>{});
        EXPECT_EQ(otherThan(image, QRect(0, h - 1, w, 1), background), std::vector<std::string>{});
        if (label->alignment() & Qt::AlignHCenter) {
            EXPECT_EQ(otherThan(image, QRect(0, 0, 1, h), background), std::vector<std::string>{});
        }
    }
}

} // namespace
