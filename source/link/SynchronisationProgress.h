// Progress of a full report while the connection manager is "Synchronizing": the bytes received
// since the report began, against the size of this gateway's previous full report.
#pragma once

#include <cstdint>

#include "source/link/ConnectionState.h"

// The main window's status bar.
class SyncProgressView {
public:
    virtual ~SyncProgressView() = default;

    // expected 0: the size is not known; show that work goes on, without a measure.
    virtual void ShowSyncProgress(std::uint64_t received, std::uint64_t expected) = 0;
    virtual void HideSyncProgress() = 0;
};

// Where the size of each gateway's last full report is kept (the settings file).
class ReportSizeMemory {
public:
    virtual ~ReportSizeMemory() = default;

    // The current gateway's last full report in bytes; 0 when not known.
    virtual std::uint64_t PreviousReportSize() const = 0;
    virtual void RememberReportSize(std::uint64_t bytes) = 0;
};

class SynchronisationProgress {
public:
    SynchronisationProgress(SyncProgressView& view, ReportSizeMemory& memory)
        : view_(view), memory_(memory) {}

    // The connection manager's state after each dispatch.
    void StateChanged(ConnectionState state);
    // The link's running count of received bytes, after each received chunk.
    void BytesReceived(std::uint64_t total);

private:
    SyncProgressView& view_;
    ReportSizeMemory& memory_;
    ConnectionState state_ = ConnectionState::NotConnected;
    bool synchronising_ = false;
    std::uint64_t latest_total_ = 0;
    std::uint64_t report_start_ = 0;
    std::uint64_t expected_ = 0;
};
