// The terminal window tests run inside one QApplication on the offscreen platform.
#include <gmock/gmock.h>

#include <QApplication>

int main(int argc, char** argv) {
    // Also for the test discovery at build time, which runs without the test's environment.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    ::testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
