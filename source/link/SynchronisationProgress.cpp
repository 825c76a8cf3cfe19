// Counts the full report's bytes between entering "Synchronizing" and reaching "Connected"; only
// a report that was received whole is remembered for next time.
#include "source/link/SynchronisationProgress.h"

void SynchronisationProgress::StateChanged(ConnectionState state) {
    if (state == state_) {
        return;
    }
    state_ = state;
    if (state == ConnectionState::Synchronizing) {
        synchronising_ = true;
        report_start_ = latest_total_;
        expected_ = memory_.PreviousReportSize();
        view_.ShowSyncProgress(0, expected_);
        return;
    }
    if (!synchronising_) {
        return;
    }
    synchronising_ = false;
    const std::uint64_t received = latest_total_ - report_start_;
    if (state == ConnectionState::Connected && received > 0) {
        memory_.RememberReportSize(received);
    }
    view_.HideSyncProgress();
}

void SynchronisationProgress::BytesReceived(std::uint64_t total) {
    latest_total_ = total;
    if (synchronising_) {
        view_.ShowSyncProgress(total - report_start_, expected_);
    }
}
