// Test main for what needs no widgets: one QGuiApplication, on the offscreen platform.
#include <QGuiApplication>
#include <gtest/gtest.h>

#include "TestHome.h"

int main(int argc, char** argv) {
    const TestHome home;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
