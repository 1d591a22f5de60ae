// Test main for what needs no widgets: one QGuiApplication, on the offscreen platform.
#include <QGuiApplication>
#include <gtest/gtest.h>

#include "TestHome.h"
#include "platform/files/SafeWrite.h"

int main(int argc, char** argv) {
    platform::RecordHandedOverDescriptors(); // as the programs do: the caller's descriptors
    const TestHome home(argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
