#pragma once

#include "app/MainWindowState.h"
#include "app/TForm1.h"
#include "platform/CodePage932.h"
#include "support/Cp932.h"
#include "support/NoticeRecorder.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <string>

// The main window as the program builds it, shown and active, with every notice recorded.
class MainWindowFixture : public testing::Test {
protected:
    void SetUp() override {
        window = TForm1::Create();
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        recorder.Clear();
    }

    void TearDown() override { window.reset(); }

    // A left click in the middle of a control, as the user makes it.
    static void click(QWidget* control) {
        QTest::mouseClick(control, Qt::LeftButton, {}, control->rect().center());
    }

    NoticeRecorder recorder;
    std::unique_ptr<TForm1> window;
};
