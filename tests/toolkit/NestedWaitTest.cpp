// A wait of the window's thread begun during another one (a medium that does not answer while
// a copy runs, or inside another medium's wait): the inner box takes its input and its Cancel
// stops only the inner work; once it is over the outer wait is in force as before, input to the
// windows still dropped, until the outer one ends too.
#include "toolkit/InputBarrier.h"
#include "toolkit/LongWork.h"

#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <memory>

namespace {

// A window with one field the user types into.
struct TypedWindow {
    TypedWindow() : window(std::make_unique<QWidget>()), field(new QLineEdit(window.get())) {
        auto* layout = new QVBoxLayout(window.get());
        layout->addWidget(field);
        window->show();
    }
    QString typed(const char* keys) {
        field->clear();
        QTest::keyClicks(field, keys);
        return field->text();
    }
    std::unique_ptr<QWidget> window;
    QLineEdit* field;
};

TEST(NestedWait, TheInnerWaitEndsWithTheOuterStillInForce) {
    TypedWindow main;
    TypedWindow box;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main.window.get()));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(box.window.get()));
    bool closed = false;
    {
        const LongWork::Waiting outer;
        InputBarrier outerBarrier(HeldInput::Dropped);
        {
            const LongWork::Waiting inner;
            InputBarrier innerBarrier(HeldInput::Dropped);
            innerBarrier.LetThrough(box.window.get());
            EXPECT_EQ(box.typed("ab"), "ab") << "the inner box takes its input";
            EXPECT_EQ(main.typed("cd"), "");
            LongWork::Stop();
            EXPECT_TRUE(inner.StopAsked());
            EXPECT_FALSE(outer.StopAsked()) << "the inner Cancel stopped the outer work";
        }
        EXPECT_TRUE(LongWork::Running());
        EXPECT_FALSE(LongWork::StopAsked());
        EXPECT_EQ(main.typed("ef"), "") << "input passes while the outer wait is in force";
        EXPECT_EQ(box.typed("gh"), "");
        // A close stops every wait in hand, and what it asks runs after the outermost.
        {
            const LongWork::Waiting inner;
            LongWork::StopThen([&closed] { closed = true; });
            EXPECT_TRUE(inner.StopAsked());
            EXPECT_TRUE(outer.StopAsked());
        }
        QCoreApplication::processEvents();
        EXPECT_FALSE(closed);
        EXPECT_TRUE(LongWork::Closing());
    }
    EXPECT_FALSE(LongWork::Running());
    EXPECT_EQ(main.typed("ij"), "ij");
    QCoreApplication::processEvents();
    EXPECT_TRUE(closed);
    EXPECT_FALSE(LongWork::Closing());
}

} // namespace
