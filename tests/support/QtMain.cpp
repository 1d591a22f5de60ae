// Test main: one QApplication for the whole test program, on the offscreen platform.
#include <QApplication>
#include <gtest/gtest.h>

#include "TestHome.h"
#include "platform/files/SafeWrite.h"

int main(int argc, char** argv) {
    platform::RecordHandedOverDescriptors(); // as the programs do: the caller's descriptors
    const TestHome home(argc, argv);
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
