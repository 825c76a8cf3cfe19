// Registers a QtTest class with the shared test main, which runs every registered class and every
// GoogleTest case of the program inside one application object.
#pragma once

#include <QObject>
#include <functional>
#include <memory>

namespace zt_test {

bool RegisterQtTest(std::function<std::unique_ptr<QObject>()> make);

}  // namespace zt_test

// In place of QTEST_MAIN: the class joins the program's one main.
#define ZT_QTEST(TestClass)                                              \
    [[maybe_unused]] static const bool zt_qtest_registered_##TestClass = \
        ::zt_test::RegisterQtTest([] { return std::make_unique<TestClass>(); })
