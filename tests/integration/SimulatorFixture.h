// Base of the end-to-end scenarios: a fresh simulator and a fresh console core per test, with
// waits that fail with the connection's recent history.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QJsonArray>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/integration/ConsoleCore.h"
#include "tests/integration/MirrorComparison.h"
#include "tests/support/GatewaySimulator.h"

namespace integration {

// A simulator and the console connected to it.
struct SimulatorSession {
    GatewaySimulator gateway;
    std::unique_ptr<ConsoleCore> console;  // ended before the simulator
};

class SimulatorFixture : public ::testing::Test {
protected:
    // Each test gets its own session, unless the suite hands in one that its tests share (the
    // first test starts and connects it; the suite ends it).
    explicit SimulatorFixture(SimulatorSession* shared = nullptr);
    void SetUp() override;
    void TearDown() override;
    // Extra simulator options of a scenario.
    virtual QStringList SimulatorArguments() const { return {}; }

    // Starts connecting with the given keep-alive settings and waits for "Connected" and for the
    // gateway to have caught up with the synchronisation request.
    void ConnectAndSynchronise(const KeepAliveSettings& keep_alive = {});

    // Waits for done() while the event loop runs; the failure names what was awaited.
    ::testing::AssertionResult Eventually(const std::function<bool()>& done,
                                          const std::string& what, int timeout_ms = 20000);
    ::testing::AssertionResult EventuallyCaughtUp();

    // Runs one console operation that sends a command expecting an update and waits for the
    // gateway to report its sequence number back.
    ::testing::AssertionResult SendAndWaitForUpdate(const std::function<void()>& send);

    // The texts of the commands this console sent since the last call (the simulator's log,
    // other sources left out).
    std::vector<std::string> TakeConsoleCommands();

    // A fault the simulator applied to this console's connection (a fault that matches no
    // connection is refused, and one that hit another connection proves nothing here).
    void ExpectHitsConsole(const QJsonObject& fault_reply);

    std::vector<std::string> MirrorDifferencesFromGateway() {
        return MirrorDifferences(console->mirror, gateway.Dump());
    }

private:
    std::unique_ptr<SimulatorSession> own_session_;
    SimulatorSession& session_;
    bool shared_;

protected:
    GatewaySimulator& gateway;
    std::unique_ptr<ConsoleCore>& console;
};

}  // namespace integration
