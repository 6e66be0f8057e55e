// The entry point of every test program that builds widgets: one QApplication for the whole run,
// on the offscreen platform unless the environment names another.
#include "platform/HostFileServices.h"
#include "toolkit/ProgressBoxSink.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
    platform::HostFileServices::install();
    ProgressBoxSink::install();
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
