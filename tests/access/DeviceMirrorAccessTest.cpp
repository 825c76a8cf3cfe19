// Access control's and the command editor's views read what the gateway reported.
#include <gtest/gtest.h>

#include <memory>
#include <string_view>

#include "source/access/DeviceMirrorAccess.h"
#include "source/mirror/DeviceMirror.h"

namespace {

// The text goes through the mirror's persistent-settings reader, just as a gateway report would.
void Read(DeviceMirror& mirror, std::string_view text) {
    mirror.ReadPersistentText(text.data(), text.size());
}

TEST(DeviceMirrorAccessTest, ReadsMasksAndPasswords) {
    auto mirror = std::make_unique<DeviceMirror>();
    // 5 sets bits 0 and 2, and 4096 sets bit 12. The fifteen-character admin password is read
    // whole.
    Read(*mirror,
         "<user_actions=5>\n<admin_actions=4096>\n<user_password=\"op\">\n"
         "<admin_password=\"abcdefghijklmno\">\n");
    DeviceMirrorAccessSettings settings(*mirror);
    EXPECT_EQ(settings.UserActions(), 5u);
    EXPECT_EQ(settings.AdminActions(), 4096u);
    EXPECT_EQ(settings.UserPassword(), "op");
    EXPECT_EQ(settings.AdminPassword(), "abcdefghijklmno");
}

TEST(DeviceMirrorAccessTest, StoresChosenMasksAtOnce) {
    auto mirror = std::make_unique<DeviceMirror>();
    DeviceMirrorAccessSettings settings(*mirror);
    // The masks go straight into the mirror fields, with nothing sent.
    settings.StoreActionLevels(0x10001, 0x20);
    EXPECT_EQ(mirror->user_actions, 0x10001u);
    EXPECT_EQ(mirror->admin_actions, 0x20u);
}

TEST(DeviceMirrorAccessTest, AFullPasswordBufferIsReadWithinItsCapacity) {
    auto mirror = std::make_unique<DeviceMirror>();
    // With no terminator anywhere in the array, reading stops at its sixteen characters.
    std::fill(std::begin(mirror->user_password), std::end(mirror->user_password), 'x');
    EXPECT_EQ(DeviceMirrorAccessSettings(*mirror).UserPassword(), std::string(16, 'x'));
}

TEST(DeviceMirrorAccessTest, ReadsACommandsNameLevelAndBlockedReceivers) {
    auto mirror = std::make_unique<DeviceMirror>();
    Read(*mirror, "[commands]\ni[12]={nl=0x3,ul=0x5,eb=0x0802,nm=\"12#\"}\n");
    // The raw eb value becomes the blocked mask, and ul becomes the security level.
    const GatewayCommandSettings command = DeviceMirrorCommandSettings(*mirror).Command(12);
    EXPECT_EQ(command.name, "12#");
    EXPECT_EQ(command.security_level, 5);
    EXPECT_EQ(command.blocked_receivers, 0x0802);
    // Number 1000 is past 999 and gives an empty name.
    EXPECT_EQ(DeviceMirrorCommandSettings(*mirror).Command(1000).name, "");
}

}  // namespace
