// The one main of the tests that need a Qt application object: window tests get a QApplication
// on the offscreen platform, the adaptor and integration tests (built with
// ZT_TEST_CORE_APPLICATION) a QCoreApplication. It runs the program's GoogleTest cases, then its
// registered QtTest classes.
#include <gmock/gmock.h>

#include <QtTest>
#include <vector>

#include "tests/support/QtTestMain.h"

#ifdef ZT_TEST_CORE_APPLICATION
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#else
#include <QApplication>
using TestApplication = QApplication;
#endif

namespace {

std::vector<std::function<std::unique_ptr<QObject>()>>& QtTests() {
    static std::vector<std::function<std::unique_ptr<QObject>()>> tests;
    return tests;
}

}  // namespace

bool zt_test::RegisterQtTest(std::function<std::unique_ptr<QObject>()> make) {
    QtTests().push_back(std::move(make));
    return true;
}

int main(int argc, char** argv) {
#ifndef ZT_TEST_CORE_APPLICATION
    // Windows never reach a screen, whether ctest sets the platform or a developer runs the test.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
#endif
    TestApplication application(argc, argv);
#ifndef ZT_TEST_CORE_APPLICATION
    application.setAttribute(Qt::AA_Use96Dpi, true);  // as QTEST_MAIN does
#endif
    ::testing::InitGoogleMock(&argc, argv);
    int failures = 0;
    if (::testing::UnitTest::GetInstance()->total_test_count() > 0 || QtTests().empty()) {
        failures += RUN_ALL_TESTS();
    }
    for (const auto& make : QtTests()) {
        const std::unique_ptr<QObject> test = make();
        failures += QTest::qExec(test.get(), argc, argv);
    }
    return failures == 0 ? 0 : 1;
}
