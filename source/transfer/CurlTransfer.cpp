// Multi-handle driver for a single easy handle; see CurlTransfer.h.
#include "source/transfer/CurlTransfer.h"

#include <chrono>
#include <mutex>
#include <stdexcept>

#include "source/transfer/EventPump.h"

namespace {
constexpr int kPollIntervalMs = 50;
// Pumping after every few kilobytes would cost more than the transfer itself.
constexpr auto kPumpInterval = std::chrono::milliseconds(20);
}  // namespace

void EnsureCurlInitialised() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

CurlTransfer::CurlTransfer() {
    EnsureCurlInitialised();
    easy_ = curl_easy_init();
    multi_ = curl_multi_init();
    if (easy_ == nullptr || multi_ == nullptr) {
        throw std::runtime_error("libcurl could not be initialised");
    }
}

CurlTransfer::~CurlTransfer() {
    curl_easy_cleanup(easy_);
    curl_multi_cleanup(multi_);
}

void CurlTransfer::CloseConnections() {
    curl_easy_cleanup(easy_);
    curl_multi_cleanup(multi_);  // closes the cached connections, politely
    easy_ = curl_easy_init();
    multi_ = curl_multi_init();
}

CURLcode CurlTransfer::Perform(EventPump& pump) {
    if (busy_) {
        // A nested call from the pump would corrupt the running transfer.
        return CURLE_RECURSIVE_API_CALL;
    }
    busy_ = true;
    abort_requested_ = false;
    pump_ = &pump;
    last_pump_ = std::chrono::steady_clock::now();
    if (curl_multi_add_handle(multi_, easy_) != CURLM_OK) {
        busy_ = false;
        return CURLE_FAILED_INIT;
    }
    // The pump may throw (a window handler gone wrong); the handle must still come off.
    struct Detach {
        CurlTransfer* self;
        ~Detach() {
            curl_multi_remove_handle(self->multi_, self->easy_);
            self->busy_ = false;
            self->pump_ = nullptr;
        }
    } detach{this};
    CURLcode result = CURLE_OK;
    bool done = false;
    while (!done) {
        int running = 0;
        if (curl_multi_perform(multi_, &running) != CURLM_OK) {
            result = CURLE_FAILED_INIT;
            break;
        }
        int queued = 0;
        while (CURLMsg* message = curl_multi_info_read(multi_, &queued)) {
            if (message->msg == CURLMSG_DONE && message->easy_handle == easy_) {
                result = message->data.result;
                done = true;
            }
        }
        if (done) {
            break;
        }
        if (abort_requested_) {
            result = CURLE_ABORTED_BY_CALLBACK;
            break;
        }
        curl_multi_poll(multi_, nullptr, 0, kPollIntervalMs, nullptr);
        PumpIfDue();
    }
    return result;
}

void CurlTransfer::PumpIfDue() {
    const auto now = std::chrono::steady_clock::now();
    if (pump_ != nullptr && now - last_pump_ >= kPumpInterval) {
        last_pump_ = now;
        pump_->ProcessEvents();
    }
}
