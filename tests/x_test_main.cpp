// Runs the window tests on the X server named by DISPLAY (Qt's xcb platform). Without a display
// only the tests that need none run; the others skip.
#include "tests/x_input.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <cstdio>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        QCoreApplication app(argc, argv);
        return RUN_ALL_TESTS();
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    if (!WaitForWindowManager(10000))
        std::fputs("no window manager on the display: focus and activation may fail\n", stderr);
    QApplication app(argc, argv);
    // Tests close windows on purpose; the process goes on.
    QApplication::setQuitOnLastWindowClosed(false);
    return RUN_ALL_TESTS();
}
