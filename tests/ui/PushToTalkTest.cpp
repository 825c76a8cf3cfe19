// Push-to-talk and page state machines, driven with a fake host whose repeat timer is ticked by
// hand.
#include <gtest/gtest.h>

#include <string>

#include "source/ui/main/PushToTalkController.h"
#include "tests/support/EncoderOverFakeSink.h"

namespace {

// The controller reads the host's state through the getters; each action it takes is recorded in a
// flag, list or counter for the tests to check.
class FakeTalkHost final : public PushToTalkHost {
public:
    bool space_down = false;
    bool p_down = false;
    bool group_set_focus = false;
    // Port 5 shows as "05" in the key commands and as bit 4 (1u << 4) in the port and tone masks.
    int console_port = 5;
    std::uint16_t port_active = 0;
    std::uint16_t tones_active = 0;
    int timeout_seconds = 2;
    bool timer_running = false;
    std::vector<bool> transmitting;
    std::vector<TalkColour> ptt_colours;
    std::vector<TalkColour> page_colours;
    int pages_sent = 0;

    bool SpaceKeyDown() const override { return space_down; }
    bool PKeyDown() const override { return p_down; }
    bool GroupSetBoxHasFocus() const override { return group_set_focus; }
    int ConsolePort() const override { return console_port; }
    std::uint16_t PortActive() const override { return port_active; }
    std::uint16_t TonesActive() const override { return tones_active; }
    int ConsolePttTimeoutSeconds() const override { return timeout_seconds; }
    void StartRepeatTimer() override { timer_running = true; }
    void StopRepeatTimer() override { timer_running = false; }
    void SetTransmitting(bool on) override { transmitting.push_back(on); }
    void SetPushToTalkColour(TalkColour c) override { ptt_colours.push_back(c); }
    void SetPageColour(TalkColour c) override { page_colours.push_back(c); }
    void SendPage() override { ++pages_sent; }
};

// Declared after host and commands, so both exist when the controller is built from them.
class PushToTalkTest : public testing::Test {
protected:
    FakeTalkHost host;
    EncoderOverFakeSink commands;
    PushToTalkController ptt{host, commands.encoder};
    using V = std::vector<std::string>;

    // The gateway plays the page's tones on the console port and finishes them.
    void PlayPageTones() {
        // Tones appear on bit 4, the console port, and then stop; the two events move the page
        // from state 1 to 2 and then to 3, finished and keyed.
        host.tones_active = 1u << 4;
        ptt.OnPageEvent(PageEvent::TonesChanged);
        host.tones_active = 0;
        ptt.OnPageEvent(PageEvent::TonesChanged);
    }
};

TEST_F(PushToTalkTest, ButtonKeysRepeatsAndReleases) {
    // A button press keys at once: one key command, the repeat timer started and the host told it
    // is transmitting.
    ptt.OnPttEvent(PttEvent::ButtonDown);
    EXPECT_TRUE(ptt.Keyed());
    EXPECT_TRUE(host.timer_running);
    EXPECT_EQ(commands.Texts(), (V{"N208 05 1 200"}));
    EXPECT_EQ(host.transmitting, (std::vector<bool>{true}));

    // Each tick while keyed sends the same key command again.
    ptt.OnRepeatTick();
    ptt.OnRepeatTick();
    EXPECT_EQ(commands.Texts(), (V{"N208 05 1 200", "N208 05 1 200", "N208 05 1 200"}));

    ptt.OnPttEvent(PttEvent::ButtonUp);
    EXPECT_FALSE(ptt.Keyed());
    EXPECT_FALSE(host.timer_running);
    EXPECT_EQ(commands.Texts().back(), "N208 05 0");
    EXPECT_EQ(host.transmitting, (std::vector<bool>{true, false}));
    // With the timer stopped and the radio unkeyed, a stray tick sends nothing.
    ptt.OnRepeatTick();
    EXPECT_EQ(commands.Texts().size(), 4u);
}

TEST_F(PushToTalkTest, ColoursFollowKeyAndPortActivity) {
    ptt.OnPttEvent(PttEvent::PortActiveChanged);  // the first evaluation always paints
    ptt.OnPttEvent(PttEvent::ButtonDown);
    host.port_active = 1u << 4;
    ptt.OnPttEvent(PttEvent::PortActiveChanged);
    ptt.OnPttEvent(PttEvent::ButtonUp);
    host.port_active = 0;
    ptt.OnPttEvent(PttEvent::PortActiveChanged);
    ptt.OnPttEvent(PttEvent::PortActiveChanged);  // unchanged: not painted again
    // The button keys with the port idle (Yellow), the port then goes active (Red), release with
    // the port still active gives Shadow, and the port going idle gives Normal.
    EXPECT_EQ(host.ptt_colours,
              (std::vector<TalkColour>{TalkColour::Normal, TalkColour::Yellow, TalkColour::Red,
                                       TalkColour::Shadow, TalkColour::Normal}));
}

TEST_F(PushToTalkTest, SpaceIgnoredWhileGroupSetBoxHasFocus) {
    host.space_down = true;
    host.group_set_focus = true;
    // The press is dropped while the group-set box has focus, and nothing is sent.
    ptt.OnPttEvent(PttEvent::SpaceDown);
    EXPECT_FALSE(ptt.Keyed());
    EXPECT_TRUE(commands.Texts().empty());
}

TEST_F(PushToTalkTest, SpaceReleasedOutsideTheWindowUnkeysAtNextEvent) {
    host.space_down = true;
    ptt.OnPttEvent(PttEvent::SpaceDown);
    EXPECT_TRUE(ptt.Keyed());
    host.space_down = false;  // the key-up went to another window
    // The tick reads the key from the host, so a release the window never saw still unkeys.
    ptt.OnRepeatTick();
    EXPECT_FALSE(ptt.Keyed());
    EXPECT_EQ(commands.Texts(), (V{"N208 05 1 200", "N208 05 0"}));
}

// Whatever holds push-to-talk, letting go of everything unkeys at once and stops the repeat.
TEST_F(PushToTalkTest, ReleaseAllUnkeysEveryHoldSource) {
    host.space_down = true;
    host.p_down = true;
    ptt.OnPttEvent(PttEvent::ButtonDown);
    ptt.OnPttEvent(PttEvent::SpaceDown);
    ptt.OnPageEvent(PageEvent::PDown);
    PlayPageTones();
    ASSERT_TRUE(ptt.PageDone());
    commands.sink.Clear();

    // One unkey command covers every hold.
    ptt.ReleaseAll();
    EXPECT_FALSE(ptt.Keyed());
    EXPECT_FALSE(ptt.PageDone());
    EXPECT_EQ(ptt.PageState(), 0);
    EXPECT_FALSE(host.timer_running);
    EXPECT_EQ(commands.Texts(), (V{"N208 05 0"}));
    EXPECT_EQ(host.transmitting.back(), false);
    // The keys are still physically down, but only a fresh press keys again.
    ptt.OnRepeatTick();
    EXPECT_EQ(commands.Texts(), (V{"N208 05 0"}));
}

// Pressing "Push To Talk" while Space or a finished page keeps the radio keyed ends every hold:
// the press and its release key nothing, and the keys still down key nothing until pressed anew.
TEST_F(PushToTalkTest, PushToTalkPressedWhileKeyedByAnotherSourceEndsEveryHold) {
    for (const char* source : {"space", "page"}) {
        SCOPED_TRACE(source);
        host.space_down = true;
        host.p_down = true;
        if (std::string(source) == "space") {
            ptt.OnPttEvent(PttEvent::SpaceDown);
        } else {
            ptt.OnPageEvent(PageEvent::PDown);
            PlayPageTones();
        }
        ASSERT_TRUE(ptt.Keyed());
        commands.sink.Clear();

        ptt.OnPttEvent(PttEvent::ButtonDown);
        EXPECT_FALSE(ptt.Keyed());
        ptt.OnPttEvent(PttEvent::ButtonUp);
        // The tick finds Space and P still down but, with every hold ended, keys nothing.
        ptt.OnRepeatTick();
        EXPECT_FALSE(ptt.Keyed());
        EXPECT_FALSE(host.timer_running);
        EXPECT_EQ(commands.Texts(), (V{"N208 05 0"}));
        commands.sink.Clear();
    }
}

// The page's hold alone ends (its radio is no longer shown); Space keeps the radio keyed.
TEST_F(PushToTalkTest, ReleasePageEndsThePageButNotSpace) {
    host.space_down = true;
    ptt.OnPageEvent(PageEvent::ButtonDown);
    PlayPageTones();
    ASSERT_TRUE(ptt.PageDone());
    // Space is physically down but was never pressed as an event, so nothing else holds the radio.
    ptt.ReleasePage();
    EXPECT_EQ(ptt.PageState(), 0);
    EXPECT_FALSE(ptt.Keyed());
    EXPECT_EQ(commands.Texts().back(), "N208 05 0");

    ptt.OnPttEvent(PttEvent::SpaceDown);
    ptt.OnPageEvent(PageEvent::ButtonDown);
    // This time the Space press holds the radio, so it stays keyed.
    ptt.ReleasePage();
    EXPECT_TRUE(ptt.Keyed());
}

TEST_F(PushToTalkTest, NothingKeysWhileUnavailable) {
    host.space_down = true;
    ptt.OnPttEvent(PttEvent::SpaceDown);
    // Going unavailable unkeys with one command.
    ptt.SetAvailable(false);
    EXPECT_FALSE(ptt.Keyed());
    EXPECT_EQ(commands.Texts(), (V{"N208 05 1 200", "N208 05 0"}));
    commands.sink.Clear();
    host.p_down = true;
    ptt.OnPttEvent(PttEvent::ButtonDown);
    ptt.OnPttEvent(PttEvent::SpaceDown);
    ptt.OnPageEvent(PageEvent::ButtonDown);
    ptt.OnPageEvent(PageEvent::PDown);
    ptt.OnRepeatTick();
    EXPECT_FALSE(ptt.Keyed());
    EXPECT_EQ(host.pages_sent, 0);
    EXPECT_TRUE(commands.Texts().empty());
    // Becoming available again keys nothing even with Space and P down; only a fresh press does.
    ptt.SetAvailable(true);
    ptt.OnRepeatTick();
    EXPECT_TRUE(commands.Texts().empty());
    ptt.OnPttEvent(PttEvent::ButtonDown);
    EXPECT_EQ(commands.Texts(), (V{"N208 05 1 200"}));
}

TEST_F(PushToTalkTest, NoConsolePortSendsPortZero) {
    // With no console port the commands name port 00.
    host.console_port = 0;
    host.space_down = true;
    ptt.OnPttEvent(PttEvent::SpaceDown);
    EXPECT_EQ(commands.Texts(), (V{"N208 00 1 200"}));
}

TEST_F(PushToTalkTest, HoldingPPagesOnceThenKeysWhenTonesEnd) {
    host.p_down = true;
    ptt.OnPageEvent(PageEvent::PDown);
    // A repeated P press while paging sends no second page.
    ptt.OnPageEvent(PageEvent::PDown);  // auto-repeat of the key
    EXPECT_EQ(host.pages_sent, 1);
    // States: 0 idle, 1 page sent and waiting for tones (Yellow), 2 tones playing (Red), 3 tones
    // done and keyed.
    EXPECT_EQ(ptt.PageState(), 1);
    EXPECT_EQ(host.page_colours.back(), TalkColour::Yellow);

    host.tones_active = 1u << 4;
    ptt.OnPageEvent(PageEvent::TonesChanged);
    EXPECT_EQ(ptt.PageState(), 2);
    EXPECT_EQ(host.page_colours.back(), TalkColour::Red);
    EXPECT_FALSE(ptt.Keyed());

    host.tones_active = 0;
    ptt.OnPageEvent(PageEvent::TonesChanged);
    EXPECT_EQ(ptt.PageState(), 3);
    EXPECT_TRUE(ptt.PageDone());
    EXPECT_TRUE(ptt.Keyed());
    EXPECT_EQ(commands.Texts(), (V{"N208 05 1 200"}));

    host.p_down = false;
    // Letting go of P ends the page: state 0, an unkey command, the Normal colour, and still only
    // one page sent.
    ptt.OnPageEvent(PageEvent::PUp);
    EXPECT_EQ(ptt.PageState(), 0);
    EXPECT_FALSE(ptt.Keyed());
    EXPECT_EQ(commands.Texts().back(), "N208 05 0");
    EXPECT_EQ(host.page_colours.back(), TalkColour::Normal);
    EXPECT_EQ(host.pages_sent, 1);
}

TEST_F(PushToTalkTest, TonesOfAnotherPortDoNotAdvanceThePage) {
    ptt.OnPageEvent(PageEvent::ButtonDown);
    // Bit 2 is a port other than the console port's bit 4, so the page stays in state 1 until the
    // button is released.
    host.tones_active = 1u << 2;
    ptt.OnPageEvent(PageEvent::TonesChanged);
    EXPECT_EQ(ptt.PageState(), 1);
    ptt.OnPageEvent(PageEvent::ButtonUp);
    EXPECT_EQ(ptt.PageState(), 0);
}

}  // namespace
