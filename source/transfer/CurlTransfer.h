// Runs one libcurl easy handle to completion through a private multi handle, calling the event
// pump about every 50 ms. The multi handle keeps the connection cache, so consecutive transfers
// on the same object reuse the server connection (the FTP control connection stays open).
#pragma once

#include <curl/curl.h>

#include <atomic>
#include <chrono>

class EventPump;

class CurlTransfer {
public:
    CurlTransfer();
    ~CurlTransfer();
    CurlTransfer(const CurlTransfer&) = delete;
    CurlTransfer& operator=(const CurlTransfer&) = delete;

    CURL* Easy() const { return easy_; }

    // Performs the transfer configured on Easy(); returns libcurl's result. Abort() from inside
    // the pump (or a callback) ends it with CURLE_ABORTED_BY_CALLBACK.
    CURLcode Perform(EventPump& pump);
    void Abort() { abort_requested_ = true; }
    bool AbortRequested() const { return abort_requested_; }
    bool Busy() const { return busy_; }
    // For libcurl's callbacks: some waits (an FTP server's final reply) run inside libcurl and
    // call only the progress callback, which keeps the interface alive through this.
    void PumpIfDue();

    // Drops every cached connection (libcurl sends QUIT on FTP) and starts afresh.
    void CloseConnections();

private:
    CURL* easy_ = nullptr;
    CURLM* multi_ = nullptr;
    std::atomic<bool> abort_requested_{false};
    bool busy_ = false;
    EventPump* pump_ = nullptr;  // while Perform runs
    std::chrono::steady_clock::time_point last_pump_{};
};

// libcurl needs one global initialisation per process before any handle exists.
void EnsureCurlInitialised();
