// HTTP reads for the update check: a small text file into memory and a file in 4096-byte
// blocks, never from a cache. Blocking, with the event pump run meanwhile (see CurlTransfer).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "source/transfer/EventPump.h"

class CurlTransfer;

class HttpError : public std::runtime_error {
public:
    enum class Kind {
        kNotOnline,    // the server could not be resolved or reached
        kServerError,  // the server answered with an error status (404 ...)
        kTransfer,     // the connection broke, timed out, or the local file failed
        kDowngrade,    // an https address redirected to plain http
        kTooLarge,     // the resource is larger than the size limit
    };
    HttpError(Kind kind, long status, const std::string& message)
        : std::runtime_error(message), kind_(kind), status_(status) {}
    Kind GetKind() const { return kind_; }
    long Status() const { return status_; }

private:
    Kind kind_;
    long status_;
};

class HttpClient {
public:
    static constexpr size_t kBlockSize = 4096;
    // Called after every block written: blocks so far, bytes so far, expected total (0 unknown).
    using BlockProgress =
        std::function<void(std::uint64_t blocks, std::uint64_t bytes, std::uint64_t total)>;

    explicit HttpClient(EventPump& pump, std::string agent = "Updater");
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    void SetTimeouts(long connect_seconds, long stall_seconds);
    // A request that has not finished after total_seconds is given up (0: no limit); a download
    // larger than max_download_bytes is refused (0: no limit).
    void SetLimits(long total_seconds, std::uint64_t max_download_bytes);
    // Trusts this certificate bundle instead of the system's (a site's own authority).
    void SetCertificateAuthorityFile(std::string path);

    // Reads at most max_bytes of the resource; throws HttpError.
    std::string ReadSmallFile(const std::string& url, size_t max_bytes = kBlockSize);

    // Downloads into local_path (created or replaced); returns the byte count. A failed
    // download leaves no local file behind.
    std::uint64_t DownloadFile(const std::string& url, const std::string& local_path,
                               const BlockProgress& progress = {});

    // Ends the running request with HttpError (kTransfer); callable from the pump.
    void Abort();

private:
    void Prepare(const std::string& url, char* error_buffer);
    void Run(const std::string& url, const char* error_buffer);

    EventPump& pump_;
    std::string agent_;
    long connect_timeout_seconds_ = 15;
    long stall_timeout_seconds_ = 30;
    long total_timeout_seconds_ = 600;
    std::uint64_t max_download_bytes_ = 512ull << 20;
    std::string certificate_authority_file_;
    std::unique_ptr<CurlTransfer> curl_;
};
