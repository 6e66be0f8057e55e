// The user types and clicks while the window's thread waits on a medium: what was typed and
// clicked reaches the controls, in order, once the medium has answered; after Cancel it is
// lost, and a control that went meanwhile is passed over.
#include "platform/MediumJob.h"
#include "support/ManualClock.h"
#include "toolkit/LongWork.h"
#include "toolkit/TBitBtn.h"
#include "toolkit/TEdit.h"
#include "toolkit/WindowMediumWaiter.h"

#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <functional>
#include <future>
#include <memory>
#include <thread>

namespace {

// A call on a medium that answers only once the test lets it.
class HeldCall {
public:
    HeldCall() : answered_(go_.get_future().share()), worker_([this] { job.Run(); }) {}
    ~HeldCall() {
        Answer();
        worker_.join();
    }
    HeldCall(const HeldCall&) = delete;
    HeldCall& operator=(const HeldCall&) = delete;

    void Answer() {
        if (!answeredYet_)
            go_.set_value();
        answeredYet_ = true;
    }

    // Waits for it on the window's thread; meanwhile does whatHappens there, inside the wait.
    platform::WaitEnd WaitWhile(const std::function<void()>& whatHappens) {
        QTimer::singleShot(WindowMediumWaiter::FirstSlice, whatHappens);
        return WindowMediumWaiter::Instance().Await(job, "D:\\SHARE");
    }

private:
    std::promise<void> go_;
    std::shared_future<void> answered_;
    bool answeredYet_ = false;

public:
    platform::MediumJob job{[future = answered_] { future.wait(); }};

private:
    std::thread worker_;
};

class HeldInputTest : public testing::Test {
protected:
    HeldInputTest()
        : field(new TEdit(&window)), other(new TEdit(&window)), button(new TBitBtn(&window)) {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(field);
        layout->addWidget(other);
        layout->addWidget(button);
        QObject::connect(button, &QPushButton::clicked,
                         [this] { clicks.push_back(field->text()); });
    }
    void SetUp() override {
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    // Serves what was posted once the wait is over, as the event loop would.
    static void backInTheEventLoop() {
        for (int round = 0; round < 5; ++round)
            QCoreApplication::processEvents();
    }

    ManualClock clock;
    QWidget window;
    TEdit* field;
    TEdit* other;
    TBitBtn* button;
    std::vector<QString> clicks; // what the field held at each click
};

TEST_F(HeldInputTest, KeysAndClicksMadeDuringTheWaitArriveInOrderAfterIt) {
    HeldCall call;
    const auto end = call.WaitWhile([&] {
        QTest::keyClicks(field, "*.");
        QTest::mouseClick(button, Qt::LeftButton);
        QTest::keyClicks(field, "TXT");
        EXPECT_EQ(field->text(), "") << "input reached the window during the wait";
        EXPECT_TRUE(clicks.empty());
        call.Answer();
    });
    EXPECT_EQ(end, platform::WaitEnd::Finished);
    backInTheEventLoop();
    EXPECT_EQ(field->text(), "*.TXT");
    EXPECT_EQ(clicks, std::vector<QString>{"*."}) << "the click came out of its place";
}

TEST_F(HeldInputTest, WhatWasTypedBeforeCancelIsLost) {
    HeldCall call;
    const auto end = call.WaitWhile([&] {
        QTest::keyClicks(field, "ABC");
        QTest::mouseClick(button, Qt::LeftButton);
        LongWork::Stop();
    });
    EXPECT_EQ(end, platform::WaitEnd::Cancelled);
    backInTheEventLoop();
    EXPECT_EQ(field->text(), "");
    EXPECT_TRUE(clicks.empty());
    // Input after the wait is the user's as ever.
    QTest::keyClicks(field, "D");
    EXPECT_EQ(field->text(), "D");
}

TEST_F(HeldInputTest, AControlThatWentDuringTheWaitIsPassedOver) {
    HeldCall call;
    call.WaitWhile([&] {
        QTest::keyClicks(other, "XY");
        QTest::keyClicks(field, "AB");
        delete other;
        other = nullptr;
        call.Answer();
    });
    backInTheEventLoop();
    EXPECT_EQ(field->text(), "AB");
}

TEST_F(HeldInputTest, InputAfterAClickThatWaitsAgainIsHeldByThatWait) {
    HeldCall first;
    HeldCall second;
    QString heldBySecond = "unset";
    QObject::connect(button, &QPushButton::clicked, [&] {
        second.WaitWhile([&] {
            // The rest of the first wait's input reaches this wait, not the field.
            QCoreApplication::processEvents();
            second.Answer();
        });
        heldBySecond = field->text();
    });
    first.WaitWhile([&] {
        QTest::keyClicks(field, "*.");
        QTest::mouseClick(button, Qt::LeftButton);
        QTest::keyClicks(field, "TXT");
        first.Answer();
    });
    backInTheEventLoop();
    EXPECT_EQ(heldBySecond, "*.");
    EXPECT_EQ(field->text(), "*.TXT");
    EXPECT_EQ(clicks, std::vector<QString>{"*."});
}

} // namespace
