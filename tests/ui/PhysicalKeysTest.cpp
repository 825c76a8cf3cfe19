// The talk key's physical state as the X server reports it: the keyboard is driven with xdotool on
// a virtual X server of the test's own (with_xvfb.sh).
#include <gtest/gtest.h>

#include <QProcess>
#include <cstdlib>

#include "source/ui/main/PhysicalKeys.h"
#include "tests/support/EveryCaseMustRun.h"

namespace {

bool XdoTool(const QStringList& arguments) {
    QProcess xdotool;
    xdotool.start("xdotool", arguments);
    return xdotool.waitForFinished(10000) && xdotool.exitStatus() == QProcess::NormalExit &&
           xdotool.exitCode() == 0;
}

TEST(PhysicalKeys, SpaceFollowsTheKeyboardOfTheXServer) {
    if (const char* reason = std::getenv("ZT_NO_X_SERVER")) {
        ASSERT_FALSE(EveryCaseMustRun()) << reason;
        GTEST_SKIP() << reason;
    }
    ASSERT_EQ(physical_keys::SpaceDown(), std::optional<bool>(false));
    ASSERT_TRUE(XdoTool({"keydown", "space"}));
    EXPECT_EQ(physical_keys::SpaceDown(), std::optional<bool>(true));
    ASSERT_TRUE(XdoTool({"keyup", "space"}));
    EXPECT_EQ(physical_keys::SpaceDown(), std::optional<bool>(false));
}

}  // namespace
