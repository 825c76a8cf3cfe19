// Synchronisation progress driven by state changes and byte counts, with a recording view and an
// in-memory report size.
#include "source/link/SynchronisationProgress.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class RecordingProgressView final : public SyncProgressView {
public:
    void ShowSyncProgress(std::uint64_t received, std::uint64_t expected) override {
        shown.push_back(std::to_string(received) + "/" + std::to_string(expected));
    }
    void HideSyncProgress() override { shown.push_back("hidden"); }
    std::vector<std::string> shown;
};

class MemoryReportSize final : public ReportSizeMemory {
public:
    std::uint64_t PreviousReportSize() const override { return size; }
    void RememberReportSize(std::uint64_t bytes) override {
        size = bytes;
        ++remembered;
    }
    std::uint64_t size = 0;
    int remembered = 0;
};

class SynchronisationProgressTest : public testing::Test {
protected:
    // Opening, logging in and asking for the report: bytes that are not part of it.
    void UpToSynchronising() {
        for (ConnectionState state :
             {ConnectionState::OpeningConnection, ConnectionState::WaitingForConnection,
              ConnectionState::EnablingMonitoring, ConnectionState::PreparingToSynchronize}) {
            progress.StateChanged(state);
        }
        progress.BytesReceived(300);
    }

    RecordingProgressView view;
    MemoryReportSize memory;
    SynchronisationProgress progress{view, memory};
    using V = std::vector<std::string>;
};

TEST_F(SynchronisationProgressTest, FirstReportOfAGatewayShowsWorkWithoutMeasureAndIsRemembered) {
    UpToSynchronising();
    EXPECT_TRUE(view.shown.empty());
    progress.StateChanged(ConnectionState::Synchronizing);
    progress.BytesReceived(4396);
    progress.StateChanged(
        ConnectionState::Synchronizing);  // every dispatch reports the state again
    progress.BytesReceived(8492);
    progress.StateChanged(ConnectionState::Connected);
    EXPECT_EQ(view.shown, (V{"0/0", "4096/0", "8192/0", "hidden"}));
    EXPECT_EQ(memory.size, 8192u);
    // Pings and blocks while connected show nothing.
    progress.BytesReceived(9000);
    EXPECT_EQ(view.shown.size(), 4u);
}

TEST_F(SynchronisationProgressTest, KnownSizeGivesBytesAgainstTheLastReport) {
    memory.size = 460000;
    UpToSynchronising();
    progress.StateChanged(ConnectionState::Synchronizing);
    progress.BytesReceived(230300);
    progress.BytesReceived(470300);  // a larger report than last time
    progress.StateChanged(ConnectionState::Connected);
    EXPECT_EQ(view.shown, (V{"0/460000", "230000/460000", "470000/460000", "hidden"}));
    EXPECT_EQ(memory.size, 470000u);
}

// A report cut short (silence, a reconnect, the settings window) is not a size to remember.
TEST_F(SynchronisationProgressTest, InterruptedReportIsHiddenAndNotRemembered) {
    memory.size = 460000;
    UpToSynchronising();
    progress.StateChanged(ConnectionState::Synchronizing);
    progress.BytesReceived(10300);
    progress.StateChanged(ConnectionState::OpeningConnection);
    EXPECT_EQ(view.shown, (V{"0/460000", "10000/460000", "hidden"}));
    EXPECT_EQ(memory.remembered, 0);
    EXPECT_EQ(memory.size, 460000u);
}

// A CRC mismatch while connected asks for the whole report again: progress shows once more.
TEST_F(SynchronisationProgressTest, ResynchronisationShowsProgressAgain) {
    UpToSynchronising();
    progress.StateChanged(ConnectionState::Synchronizing);
    progress.BytesReceived(1300);
    progress.StateChanged(ConnectionState::Connected);
    progress.BytesReceived(1500);
    progress.StateChanged(ConnectionState::PreparingToSynchronize);
    progress.BytesReceived(1520);
    progress.StateChanged(ConnectionState::Synchronizing);
    progress.BytesReceived(2520);
    progress.StateChanged(ConnectionState::Connected);
    EXPECT_EQ(view.shown, (V{"0/0", "1000/0", "hidden", "0/1000", "1000/1000", "hidden"}));
    EXPECT_EQ(memory.remembered, 2);
}

}  // namespace
