// The window as drawn, pixel by pixel: every fill is exactly its colour of the layout, and every
// caption stands whole inside its control.
#include "MainWindowFixture.h"

#include "browser/TDriveComboBox.h"
#include "browser/TFilterComboBox.h"
#include "toolkit/TBitBtn.h"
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
