// The reply filter on the gateway simulator's real replies: the console core connected over
// loopback telnet, the terminal fed by the device link as the console wires it.
#include <gmock/gmock.h>

#include <memory>
#include <string>
#include <vector>

#include "source/maintenance/LinkTerminalGateway.h"
#include "source/maintenance/TerminalSession.h"
#include "tests/integration/SimulatorFixture.h"
#include "tests/maintenance/TerminalFakes.h"

namespace {

using ::testing::ElementsAre;
using ::testing::SizeIs;
using ::testing::StartsWith;

// The link's view with the terminal open: every received text goes to the session.
class TerminalLinkView final : public LinkView {
public:
    explicit TerminalLinkView(TerminalSession& session) : session_(session) {}
    void SetStatusPanel(int, const std::string&) override {}
    bool TerminalVisible() const override { return true; }
    void TerminalAddText(std::string_view text) override { session_.Received(text); }

private:
    TerminalSession& session_;
};

class TerminalAgainstTheSimulator : public integration::SimulatorFixture {
protected:
    void SetUp() override {
        SimulatorFixture::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        // The terminal gets every received text from the start, shown or not, as the console
        // wires it: the prompt that ends the gateway's last reply starts the next echo line.
        terminal_gateway =
            std::make_unique<LinkTerminalGateway>(console->link, console->mirror, console->manager);
        session = std::make_unique<TerminalSession>(*terminal_gateway, host);
        view = std::make_unique<TerminalLinkView>(*session);
        console->link.SetView(view.get());
        ASSERT_NO_FATAL_FAILURE(ConnectAndSynchronise());
        session->Show();
    }

    // Enters the command and waits for the gateway to confirm it and the prompt to come back.
    ::testing::AssertionResult Run(const std::string& command) {
        session->Enter(session->Prompt() + command);
        return Eventually([this] { return console->CaughtUp() && session->Prompt() == "ZORA>"; },
                          "the reply to " + command + " and a fresh prompt");
    }

    std::vector<std::string> Shown() const {
        std::vector<std::string> lines;
        for (const auto& line : session->Lines().Lines()) {
            lines.push_back(line.text);
        }
        return lines;
    }

    FakeTerminalHost host;
    std::unique_ptr<LinkTerminalGateway> terminal_gateway;
    std::unique_ptr<TerminalSession> session;
    std::unique_ptr<TerminalLinkView> view;
};

TEST_F(TerminalAgainstTheSimulator, ACommandsOutputIsShownAndThePromptReturns) {
    ASSERT_TRUE(Run("201 ; network settings"));
    const auto shown = Shown();
    ASSERT_THAT(shown, SizeIs(2));
    EXPECT_EQ(shown[0], "ZORA>201 ; network settings");
    EXPECT_THAT(shown[1], StartsWith("IP address "));
    EXPECT_EQ(session->State(), ReplyState::Idle);
}

TEST_F(TerminalAgainstTheSimulator, ARefusedCommandShowsNoOutputAndThePromptReturns) {
    ASSERT_TRUE(Run("N999 1"));
    EXPECT_THAT(Shown(), ElementsAre("ZORA>N999 1"));
}

TEST_F(TerminalAgainstTheSimulator, ATypedChangeReachesTheGatewayAndComesBackInTheMirror) {
    ASSERT_TRUE(Run("N204 01 \"Blaze\""));
    EXPECT_STREQ(console->mirror.radio_name[0], "Blaze");
    EXPECT_THAT(Shown(), ElementsAre("ZORA>N204 01 \"Blaze\""))
        << "the echo, the status and the block are not output";
}

TEST_F(TerminalAgainstTheSimulator, CommandsInARowEachShowTheirOutput) {
    ASSERT_TRUE(Run("201"));
    ASSERT_TRUE(Run("N214 1"));
    ASSERT_TRUE(Run(""));
    const auto shown = Shown();
    ASSERT_THAT(shown, SizeIs(5)) << ::testing::PrintToString(shown);
    EXPECT_EQ(shown[2], "ZORA>N214 1");
    EXPECT_THAT(shown[3], StartsWith("Remote logging enabled for (telnet "));
    EXPECT_EQ(shown[4], "ZORA>");
}

TEST_F(TerminalAgainstTheSimulator, PasswordsInTheVerboseViewAreMasked) {
    session->SetVerbose(true);
    ASSERT_TRUE(
        gateway.Request({{"cmd", "set"}, {"name", "admin_password"}, {"value", "topsecret"}})
            .value("ok")
            .toBool());
    ASSERT_TRUE(Eventually(
        [this] {
            for (const auto& line : Shown()) {
                if (line.find("admin_password") != std::string::npos) {
                    return true;
                }
            }
            return false;
        },
        "the changed password in the verbose view"));
    for (const auto& line : Shown()) {
        EXPECT_EQ(line.find("topsecret"), std::string::npos) << line;
    }
}

}  // namespace
