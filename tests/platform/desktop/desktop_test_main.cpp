// tests/platform/desktop/desktop_test_main.cpp: the QApplication that the desktop backend's tests run in.
#include <QApplication>

#include <gtest/gtest.h>

// The offscreen platform unless the environment names another: ctest lists
// the tests without the tests' environment.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
