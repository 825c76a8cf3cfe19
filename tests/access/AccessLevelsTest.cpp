// The actions' names and the masks made from a level per action.
#include <gtest/gtest.h>

#include "source/access/AccessLevels.h"

namespace {

// The number one past the last action is expected to give an empty name rather than any action's
// name.
TEST(AccessLevelsTest, NamesInNumberOrder) {
    EXPECT_EQ(AccessActionName(AccessAction::Reconnect), "Reconnect");
    EXPECT_EQ(AccessActionName(AccessAction::EditPortGroupSettings), "Edit Port/Group Settings");
    EXPECT_EQ(AccessActionName(AccessAction::EditVoipSettings), "Edit VOIP Settings");
    EXPECT_EQ(AccessActionName(AccessAction::SaveSettingsOnZora), "Save Settings (On ZORA)");
    EXPECT_EQ(AccessActionName(static_cast<AccessAction>(kAccessActionCount)), "");
}

TEST(AccessLevelsTest, MasksRoundTripThroughLevels) {
    // The user mask sets bits 0, 1 and 16, and the admin mask sets bits 1, 2, 4 and 15. Action 2
    // is therefore only in the admin mask and gets Admin, while action 3 is in neither and gets
    // Anybody.
    const std::uint32_t user = 0b1'0000'0000'0000'0011;
    const std::uint32_t admin = 0b0'1000'0000'0001'0110;  // bit 1 in both: USER
    std::array<AccessLevel, kAccessActionCount> levels{};
    for (int number = 0; number < kAccessActionCount; ++number) {
        levels[number] = AccessLevelOf(static_cast<AccessAction>(number), user, admin);
    }
    EXPECT_EQ(levels[1], AccessLevel::User);
    EXPECT_EQ(levels[2], AccessLevel::Admin);
    EXPECT_EQ(levels[3], AccessLevel::Anybody);
    // Going back from levels to masks keeps the user mask as it was. The admin mask loses the
    // shared bit 1, leaving bits 2, 4 and 15, because a bit in both masks becomes a User level.
    EXPECT_EQ(ActionMasksFor(levels), (ActionMasks{user, admin & ~user}));
}

TEST(AccessLevelsTest, AllAnybodyGivesZeroMasks) {
    // Every level is value-initialised to the enumerator with value zero, so no bit is set in
    // either mask.
    EXPECT_EQ(ActionMasksFor({}), (ActionMasks{0, 0}));
}

}  // namespace
