// libcurl HTTP reads; see HttpClient.h.
#include "source/transfer/HttpClient.h"

#include <curl/curl.h>

#include <cstdio>
#include <exception>
#include <vector>

#include "source/transfer/CurlTransfer.h"

namespace {

// Collects a response body for ReadSmallFile, holding at most max_bytes of it.
struct SmallRead {
    std::string text;
    size_t max_bytes = 0;
};

// Appends only what still fits; for example, with max_bytes 10, 6 bytes held and an 8-byte chunk,
// room is 4, so 4 bytes are kept, the text reaches 10 and 0 is returned. Run lets
// CURLE_WRITE_ERROR pass, so the caller gets the first max_bytes bytes. With max_bytes 0, the
// first chunk already stops the read.
size_t WriteSmall(char* data, size_t size, size_t count, void* target) {
    auto* read = static_cast<SmallRead*>(target);
    const size_t room = read->max_bytes - read->text.size();
    read->text.append(data, std::min(room, size * count));
    // Stopping early ends the transfer with CURLE_WRITE_ERROR; it is told apart below.
    return read->text.size() == read->max_bytes ? 0 : size * count;
}

// State shared by WriteBlocks across calls. It gathers the body into kBlockSize blocks, writes
// each full block to file, and records why it stopped, since the write callback can only signal
// failure by returning 0.
struct BlockWriter {
    FILE* file = nullptr;
    CURL* easy = nullptr;
    std::vector<char> block;
    std::uint64_t blocks = 0;
    std::uint64_t bytes = 0;
    bool write_failed = false;
    std::exception_ptr callback_error;
    const HttpClient::BlockProgress* progress = nullptr;
    std::uint64_t max_bytes = 0;
    bool too_large = false;

    // Writes the pending block. bytes and blocks count only what reached the file; a short write
    // sets write_failed and leaves the block unchanged.
    bool Flush() {
        if (block.empty()) {
            return true;
        }
        const size_t written = std::fwrite(block.data(), 1, block.size(), file);
        if (written != block.size()) {
            write_failed = true;
            return false;
        }
        bytes += written;
        ++blocks;
        block.clear();
        // The progress callback runs once per flushed block, and is skipped when none is set.
        if (progress != nullptr && *progress) {
            curl_off_t total = 0;
            // libcurl reports -1 when the length is unknown, so any non-positive total is passed
            // on as 0.
            curl_easy_getinfo(easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &total);
            // An exception cannot cross libcurl's C frames; it is carried past them.
            try {
                (*progress)(blocks, bytes, total > 0 ? static_cast<std::uint64_t>(total) : 0);
            } catch (...) {
                callback_error = std::current_exception();
                return false;
            }
        }
        return true;
    }
};

size_t WriteBlocks(char* data, size_t size, size_t count, void* target) {
    auto* writer = static_cast<BlockWriter*>(target);
    long status = 0;
    curl_easy_getinfo(writer->easy, CURLINFO_RESPONSE_CODE, &status);
    // A body with an error status is accepted and dropped, so it never reaches the file. Run then
    // throws kServerError from the status.
    if (status >= 400) {
        return size * count;  // an error page is not the file
    }
    size_t remaining = size * count;
    // Counts written, pending and incoming bytes together. For example, with max_bytes 100, 60
    // written, 30 pending and a 20-byte chunk, the total is 110, so the transfer stops with
    // too_large set.
    if (writer->max_bytes != 0 &&
        writer->bytes + writer->block.size() + remaining > writer->max_bytes) {
        writer->too_large = true;
        return 0;
    }
    // Splits a chunk across block boundaries. If the block lacks 10 bytes of kBlockSize, a 25-byte
    // chunk fills it with 10, flushes, and starts the next block with 15.
    while (remaining > 0) {
        const size_t take = std::min(remaining, HttpClient::kBlockSize - writer->block.size());
        writer->block.insert(writer->block.end(), data, data + take);
        data += take;
        remaining -= take;
        if (writer->block.size() == HttpClient::kBlockSize && !writer->Flush()) {
            return 0;
        }
    }
    return size * count;
}

bool IsHttps(const std::string& url) {
    return url.size() >= 8 &&
           (url.compare(0, 8, "https://") == 0 || url.compare(0, 8, "HTTPS://") == 0);
}

// These codes become HttpError::Kind::kNotOnline; every other libcurl failure is kTransfer.
bool IsNotOnline(CURLcode code) {
    return code == CURLE_COULDNT_RESOLVE_HOST || code == CURLE_COULDNT_RESOLVE_PROXY ||
           code == CURLE_COULDNT_CONNECT;
}

}  // namespace

HttpClient::HttpClient(EventPump& pump, std::string agent)
    : pump_(pump), agent_(std::move(agent)), curl_(std::make_unique<CurlTransfer>()) {}

HttpClient::~HttpClient() = default;

void HttpClient::SetTimeouts(long connect_seconds, long stall_seconds) {
    connect_timeout_seconds_ = connect_seconds;
    stall_timeout_seconds_ = stall_seconds;
}

void HttpClient::SetLimits(long total_seconds, std::uint64_t max_download_bytes) {
    total_timeout_seconds_ = total_seconds;
    max_download_bytes_ = max_download_bytes;
}

void HttpClient::SetCertificateAuthorityFile(std::string path) {
    certificate_authority_file_ = std::move(path);
}

void HttpClient::Abort() {
    curl_->Abort();
}

// Resetting first drops the write callback and other options of the previous request on the shared
// handle. error_buffer must stay valid until Run returns.
void HttpClient::Prepare(const std::string& url, char* error_buffer) {
    CURL* easy = curl_->Easy();
    curl_easy_reset(easy);
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_USERAGENT, agent_.c_str());
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
    // Redirects may not leave HTTP(S), whatever the server says, and an https address may not
    // be redirected to plain http, where anybody on the way could answer instead.
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, IsHttps(url) ? "https" : "http,https");
    curl_easy_setopt(easy, CURLOPT_TIMEOUT, total_timeout_seconds_);
    if (max_download_bytes_ != 0) {
        curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE,
                         static_cast<curl_off_t>(max_download_bytes_));
    }
    if (!certificate_authority_file_.empty()) {
        curl_easy_setopt(easy, CURLOPT_CAINFO, certificate_authority_file_.c_str());
    }
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, connect_timeout_seconds_);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, stall_timeout_seconds_);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, error_buffer);
    curl_easy_setopt(easy, CURLOPT_FRESH_CONNECT, 1L);
    curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, static_cast<long>(kBlockSize));
    // Built once and shared by every request and client. libcurl reads the list during the
    // transfer, so it must outlive it.
    static curl_slist* const no_cache = [] {
        curl_slist* list = curl_slist_append(nullptr, "Cache-Control: no-cache");
        return curl_slist_append(list, "Pragma: no-cache");
    }();
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, no_cache);
}

void HttpClient::Run(const std::string& url, const char* error_buffer) {
    const CURLcode result = curl_->Perform(pump_);
    long status = 0;
    curl_easy_getinfo(curl_->Easy(), CURLINFO_RESPONSE_CODE, &status);
    // Redirects from an https address may only go to https, so an unsupported protocol on an https
    // URL is reported as a downgrade.
    if (result == CURLE_UNSUPPORTED_PROTOCOL && IsHttps(url)) {
        throw HttpError(HttpError::Kind::kDowngrade, status,
                        url + ": redirected from https to an insecure address");
    }
    if (result == CURLE_FILESIZE_EXCEEDED) {
        throw HttpError(HttpError::Kind::kTooLarge, status, url + ": larger than allowed");
    }
    // CURLE_WRITE_ERROR passes because the write callbacks stop on purpose. The callers decide
    // from their own state whether that was a truncation or a failure.
    if (result != CURLE_OK && result != CURLE_WRITE_ERROR) {
        const std::string reason =
            error_buffer[0] != '\0' ? error_buffer : curl_easy_strerror(result);
        const auto kind =
            IsNotOnline(result) ? HttpError::Kind::kNotOnline : HttpError::Kind::kTransfer;
        throw HttpError(kind, status, url + ": " + reason);
    }
    // status stays 0 when no response arrived, so only a real HTTP error status reaches this
    // check.
    if (status >= 400) {
        throw HttpError(HttpError::Kind::kServerError, status,
                        url + ": server answered " + std::to_string(status));
    }
}

std::string HttpClient::ReadSmallFile(const std::string& url, size_t max_bytes) {
    char error_buffer[CURL_ERROR_SIZE] = {};
    SmallRead read;
    read.max_bytes = max_bytes;
    Prepare(url, error_buffer);
    curl_easy_setopt(curl_->Easy(), CURLOPT_WRITEFUNCTION, &WriteSmall);
    curl_easy_setopt(curl_->Easy(), CURLOPT_WRITEDATA, &read);
    Run(url, error_buffer);
    return read.text;
}

// The file is created before the request starts. On any failure it is closed and removed, so a
// partial file is never left behind. The return value counts only the bytes flushed to the file.
std::uint64_t HttpClient::DownloadFile(const std::string& url, const std::string& local_path,
                                       const BlockProgress& progress) {
    char error_buffer[CURL_ERROR_SIZE] = {};
    FILE* file = std::fopen(local_path.c_str(), "wb");
    if (file == nullptr) {
        throw HttpError(HttpError::Kind::kTransfer, 0, "Cannot create " + local_path);
    }
    BlockWriter writer;
    writer.file = file;
    writer.easy = curl_->Easy();
    writer.progress = &progress;
    writer.max_bytes = max_download_bytes_;
    writer.block.reserve(kBlockSize);
    Prepare(url, error_buffer);
    curl_easy_setopt(curl_->Easy(), CURLOPT_WRITEFUNCTION, &WriteBlocks);
    curl_easy_setopt(curl_->Easy(), CURLOPT_WRITEDATA, &writer);
    try {
        Run(url, error_buffer);
        // Flushes the last partial block, unless a block write has already failed.
        const bool written = !writer.write_failed && writer.Flush();
        const bool closed = std::fclose(file) == 0;
        // Clearing file keeps the catch block from closing it a second time.
        file = nullptr;
        // A callback's own exception is rethrown first, then the size limit is reported, and only
        // then a write or close failure.
        if (writer.callback_error) {
            std::rethrow_exception(writer.callback_error);
        }
        if (writer.too_large) {
            throw HttpError(HttpError::Kind::kTooLarge, 0, url + ": larger than allowed");
        }
        if (!written || !closed) {
            throw HttpError(HttpError::Kind::kTransfer, 0, "Cannot write " + local_path);
        }
    } catch (...) {
        if (file != nullptr) {
            std::fclose(file);
        }
        std::remove(local_path.c_str());
        throw;
    }
    return writer.bytes;
}
