// Start, connection and waits shared by the end-to-end scenarios.
#include "tests/integration/SimulatorFixture.h"

namespace integration {

// own_session_ is declared before session_, so it is built first and session_ can bind to it when
// no shared session is given. gateway and console are references into whichever session is in use,
// so assigning console in a test replaces the session's core.
SimulatorFixture::SimulatorFixture(SimulatorSession* shared)
    : own_session_(shared == nullptr ? std::make_unique<SimulatorSession>() : nullptr),
      session_(shared == nullptr ? *own_session_ : *shared),
      shared_(shared != nullptr),
      gateway(session_.gateway),
      console(session_.console) {}

void SimulatorFixture::SetUp() {
    // The first test of a shared session sets console, and every later test sees it already set
    // and skips the start.
    if (console != nullptr) {
        return;  // a shared session, already started
    }
    // The simulator must be running before the core is built, because the core takes the telnet
    // port that the running simulator reports.
    ASSERT_TRUE(gateway.Start(SimulatorArguments())) << gateway.Error();
    console = std::make_unique<ConsoleCore>(gateway.TelnetPort(), gateway.DevicePassword());
}

// A shared session is left running for its suite to end. Otherwise the console is reset before the
// simulator stops, in the order SimulatorSession requires.
void SimulatorFixture::TearDown() {
    if (shared_) {
        return;
    }
    console.reset();
    gateway.Stop();
}

void SimulatorFixture::ConnectAndSynchronise(const KeepAliveSettings& keep_alive) {
    // The keep-alive settings are applied before the start, so they govern the whole connection.
    console->manager.SetKeepAlive(keep_alive);
    console->StartConnecting();
    ASSERT_TRUE(Eventually([this] { return console->IsConnected(); }, "Connected"));
    // Reaching Connected alone is not enough: this second wait makes sure the sequence number of
    // the synchronisation request came back.
    ASSERT_TRUE(EventuallyCaughtUp());
}

::testing::AssertionResult SimulatorFixture::Eventually(const std::function<bool()>& done,
                                                        const std::string& what, int timeout_ms) {
    // On a timeout the failure carries the console's recent history and the simulator's stderr, so
    // a failed wait can be diagnosed from the test output alone.
    if (RunEventsUntil(done, timeout_ms)) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "timed out after " << timeout_ms << " ms waiting for " << what << "\n"
           << console->Describe() << "simulator stderr:\n"
           << gateway.Diagnostics();
}

::testing::AssertionResult SimulatorFixture::EventuallyCaughtUp() {
    return Eventually([this] { return console->CaughtUp(); },
                      "the gateway to report sequence number " +
                          std::to_string(console->link.SequenceCounter()) + " back");
}

::testing::AssertionResult SimulatorFixture::SendAndWaitForUpdate(
    const std::function<void()>& send) {
    // An operation that wrote nothing leaves the counter where it was. Waiting for it would only
    // time out after 20 s, so that case fails at once with its own message.
    const std::uint16_t before = console->link.SequenceCounter();
    send();
    if (console->link.SequenceCounter() == before) {
        return ::testing::AssertionFailure() << "nothing was sent";
    }
    return EventuallyCaughtUp();
}

void SimulatorFixture::ExpectHitsConsole(const QJsonObject& fault_reply) {
    // The reply must report success and list exactly one session, this console's label.
    EXPECT_TRUE(fault_reply.value("ok").toBool())
        << fault_reply.value("error").toString().toStdString();
    EXPECT_EQ(fault_reply.value("sessions").toArray(),
              QJsonArray{QString::fromStdString(console->SessionLabel())});
}

std::vector<std::string> SimulatorFixture::TakeConsoleCommands() {
    // The simulator's log is read and emptied in one go, and commands from other sources are
    // thrown away with it rather than kept for a later call.
    const std::string label = console->SessionLabel();
    std::vector<std::string> texts;
    for (const QJsonValue& entry : gateway.TakeCommandLog()) {
        const QJsonObject command = entry.toObject();
        if (command.value("source").toString().toStdString() == label) {
            texts.push_back(command.value("text").toString().toStdString());
        }
    }
    return texts;
}

}  // namespace integration
