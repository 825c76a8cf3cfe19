// Values that hold the link's own texts: another console stores a destination description
// "RemoteCRC" and other names reading like markers and prompts. The gateway reports them like any
// value, and the console must read them as values: it stays synchronised, never asks for a full
// report again, and holds what the gateway holds.
#include <QTcpSocket>
#include <algorithm>

#include "tests/integration/SimulatorFixture.h"

namespace integration {
namespace {

using ::testing::Contains;
using ::testing::IsEmpty;
using ::testing::Not;

class StoredMarkerTexts : public SimulatorFixture {
protected:
    QStringList SimulatorArguments() const override { return {"--store-marker-texts"}; }

    // Another console on its own telnet connection, logged in with the client started.
    ::testing::AssertionResult ConnectOtherConsole() {
        other_.connectToHost("127.0.0.1", gateway.TelnetPort());
        const std::pair<const char*, std::string> dialogue[] = {
            {"blackfin login:", "root\r\n"},
            {"Password:", gateway.DevicePassword() + "\r\n"},
            {"root:", "client no-carriage-returns\r\n"},
        };
        for (const auto& [prompt, answer] : dialogue) {
            if (!RunEventsUntil([&] { return Received(prompt); })) {
                return ::testing::AssertionFailure() << "no \"" << prompt << "\" from the gateway";
            }
            other_.write(answer.data(), static_cast<qint64>(answer.size()));
        }
        if (!RunEventsUntil([&] { return Received("ZORA>"); })) {
            return ::testing::AssertionFailure() << "the client did not start";
        }
        return ::testing::AssertionSuccess();
    }

    // One command of the other console, answered "[OK]".
    ::testing::AssertionResult OtherConsoleStores(const std::string& command) {
        const std::string framed = "!" + command + "!";
        other_.write(framed.data(), static_cast<qint64>(framed.size()));
        if (!RunEventsUntil([&] { return Received("[OK]"); })) {
            return ::testing::AssertionFailure() << command << " was not accepted: " << received_;
        }
        return ::testing::AssertionSuccess();
    }

private:
    // True once text has arrived; what came up to it is consumed.
    bool Received(const std::string& text) {
        const QByteArray data = other_.readAll();
        received_.append(data.constData(), static_cast<std::size_t>(data.size()));
        const std::size_t at = received_.find(text);
        if (at == std::string::npos) {
            return false;
        }
        received_.erase(0, at + text.size());
        return true;
    }

    QTcpSocket other_;
    std::string received_;
};

TEST_F(StoredMarkerTexts, ConsoleStaysSynchronisedWithoutAskingForTheReportAgain) {
    ASSERT_TRUE(ConnectOtherConsole());
    // In the full report the console reads when it connects ...
    ASSERT_TRUE(OtherConsoleStores("N225 005 1 \"RemoteCRC\""));
    ASSERT_TRUE(OtherConsoleStores("N239 1 3 \"Clear Remote CRC\""));
    ASSERT_NO_FATAL_FAILURE(ConnectAndSynchronise());
    TakeConsoleCommands();
    const std::size_t rows_before = console->status.rows.size();

    // ... and in the blocks that report changes afterwards.
    ASSERT_TRUE(OtherConsoleStores("N237 02 \"RemoteCRC 0x00000000\""));
    ASSERT_TRUE(OtherConsoleStores("N237 03 \"{End Remote Logging}ZORA>\""));
    ASSERT_TRUE(OtherConsoleStores("N225 006 1 \"bfin> root:\""));

    // Heartbeat blocks continue the CRC over those values: ten of them confirmed in a row.
    const auto confirmed = [&] {
        return std::count_if(
            console->status.rows.begin() + static_cast<std::ptrdiff_t>(rows_before),
            console->status.rows.end(), [](const std::string& row) {
                return row.find("CORRECT_CRC_RECEIVED") != std::string::npos;
            });
    };
    RunEventsUntil([&] { return confirmed() >= 10 || !console->IsConnected(); }, 60000);

    EXPECT_TRUE(console->IsConnected()) << console->Describe();
    EXPECT_THAT(TakeConsoleCommands(), Not(Contains("N215 ")));
    const std::vector<std::string> rows(
        console->status.rows.begin() + static_cast<std::ptrdiff_t>(rows_before),
        console->status.rows.end());
    EXPECT_TRUE(std::none_of(rows.begin(), rows.end(), [](const std::string& row) {
        return row.find("FORCE_RESYNC") != std::string::npos;
    })) << console->Describe();
    EXPECT_GE(std::count_if(rows.begin(), rows.end(),
                            [](const std::string& row) {
                                return row.find("CORRECT_CRC_RECEIVED") != std::string::npos;
                            }),
              10);
    EXPECT_THAT(MirrorDifferencesFromGateway(), IsEmpty());
    EXPECT_STREQ(console->mirror.radio_description[2], "{End Remote Logging}ZORA>");
}

}  // namespace
}  // namespace integration
