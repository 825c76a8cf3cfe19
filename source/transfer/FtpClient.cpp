// libcurl FTP session; see FtpClient.h.
#include "source/transfer/FtpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <utility>

#include "source/transfer/CurlTransfer.h"
#include "source/transfer/FtpListing.h"

namespace {

// Splits a path into its components, resolving "." and "..".
std::vector<std::string> PathComponents(const std::string& path) {
    std::vector<std::string> parts;
    std::stringstream stream(path);
    std::string part;
    while (std::getline(stream, part, '/')) {
        // Empty pieces from leading, trailing or doubled slashes are skipped, so "/a//./b/" gives
        // {"a","b"}.
        if (part.empty() || part == ".") {
            continue;
        }
        // ".." drops the last component and is ignored at the root, so "/../x" gives {"x"} and the
        // result never climbs above "/".
        if (part == "..") {
            if (!parts.empty()) {
                parts.pop_back();
            }
            continue;
        }
        parts.push_back(part);
    }
    return parts;
}

std::string JoinComponents(const std::vector<std::string>& parts) {
    std::string path;
    for (const auto& part : parts) {
        path += "/" + part;
    }
    // No components give "/"; {"a","b"} gives "/a/b". The result is always absolute and has no
    // trailing slash.
    return path.empty() ? "/" : path;
}

// A line break inside a name would end the FTP command early and start another one.
void RefuseLineBreaks(const std::string& name) {
    // NUL is refused too, because commands are handed on with c_str(), where a NUL would cut the
    // name short. The error carries no reply and code 0.
    if (name.find_first_of("\r\n") != std::string::npos || name.find('\0') != std::string::npos) {
        throw FtpError("Refused remote name containing a line break", "", 0);
    }
}

// A listing collected up to its bounds; past them the transfer is stopped.
struct BoundedListing {
    std::string text;
    std::size_t lines = 0;
    bool too_large = false;
};

// Returning 0 instead of the size offered makes libcurl stop the transfer with an error. too_large
// lets List tell this case apart from other failures. The piece that crosses a bound is not kept.
size_t WriteToListing(char* data, size_t size, size_t count, void* target) {
    auto* listing = static_cast<BoundedListing*>(target);
    const std::string_view piece(data, size * count);
    // Counts newline characters, so a last line without one is not counted.
    listing->lines += static_cast<std::size_t>(std::count(piece.begin(), piece.end(), '\n'));
    if (listing->text.size() + piece.size() > kMaxListingBytes ||
        listing->lines > kMaxListingEntries) {
        listing->too_large = true;
        return 0;
    }
    listing->text.append(piece);
    return size * count;
}

// A name beside the target that nothing uses yet.
std::string PartialFilePath(const std::string& target) {
    std::string candidate = target + ".part";
    // Tries "x.part", then "x.part1", "x.part2" and so on. The exclusive open in Download is a
    // separate step, so a name taken in between makes that open fail instead of overwriting the
    // file.
    for (int n = 1; std::filesystem::exists(candidate); ++n) {
        candidate = target + ".part" + std::to_string(n);
    }
    return candidate;
}

// Gives the complete download its name without ever replacing a file that appeared meanwhile:
// a hard link fails when the name exists.
bool MoveIntoPlace(const std::string& partial, const std::string& target) {
    std::error_code error;
    std::filesystem::create_hard_link(partial, target, error);
    if (error) {
        // File systems without hard links: the same, with a small window between test and move.
        if (std::filesystem::exists(target)) {
            return false;
        }
        std::filesystem::rename(partial, target, error);
        return !error;
    }
    // Runs only after the link succeeded; a failed removal is ignored, because the complete file
    // is already in place under its name.
    std::filesystem::remove(partial, error);
    return true;
}

size_t WriteToFile(char* data, size_t size, size_t count, void* file) {
    // fwrite counts items, and multiplying by size gives bytes; any shortfall makes libcurl abort
    // the download.
    return std::fwrite(data, size, count, static_cast<FILE*>(file)) * size;
}

size_t ReadFromFile(char* data, size_t size, size_t count, void* file) {
    const size_t read = std::fread(data, size, count, static_cast<FILE*>(file));
    // Zero bytes without a stream error is end of file, which ends the upload normally; a read
    // error aborts it.
    if (read == 0 && std::ferror(static_cast<FILE*>(file))) {
        return CURL_READFUNC_ABORT;
    }
    return read * size;
}

struct FileCloser {
    void operator()(FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<FILE, FileCloser>;

}  // namespace

// Per-call state reached from libcurl's progress callback. Each caller keeps it on its stack
// across Run, because Prepare gives libcurl its address and its error buffer.
struct FtpClient::Operation {
    FtpClient* client = nullptr;
    bool transfer = false;
    FtpDirection direction = FtpDirection::kDownload;
    std::uint64_t known_total = 0;
    // Starts at the largest value, so the first progress call is reported even at 0 bytes.
    std::uint64_t last_reported = ~std::uint64_t{0};
    curl_slist* commands = nullptr;
    char error_buffer[CURL_ERROR_SIZE] = {};
    std::chrono::steady_clock::time_point started{};
    bool deadline_passed = false;

    // Owns the QUOTE command list that libcurl reads during the run, so the list is freed only
    // when the operation goes out of scope.
    ~Operation() { curl_slist_free_all(commands); }
};

FtpClient::FtpClient(EventPump& pump, FtpObserver* observer)
    : pump_(pump), observer_(observer), curl_(std::make_unique<CurlTransfer>()) {}

FtpClient::~FtpClient() = default;

void FtpClient::Status(const std::string& text) {
    if (observer_ != nullptr) {
        observer_->FtpStatusText(text);
    }
}

// Absolute names are only normalised; relative ones are resolved against current_dir_. With
// current_dir_ "/pub", "../etc/x" gives "/etc/x".
std::string FtpClient::RemotePath(const std::string& name) const {
    if (!name.empty() && name[0] == '/') {
        return JoinComponents(PathComponents(name));
    }
    return JoinComponents(PathComponents(current_dir_ + "/" + name));
}

std::string FtpClient::BaseUrl() const {
    const bool ipv6 = settings_.host.find(':') != std::string::npos;
    const std::string host = ipv6 ? "[" + settings_.host + "]" : settings_.host;
    return "ftp://" + host + ":" + std::to_string(settings_.port) + "/";
}

std::string FtpClient::UrlFor(const std::string& absolute_path, bool directory) const {
    // "%2F" makes the path absolute; libcurl's paths are relative to the login directory.
    std::string url = BaseUrl() + "%2F";
    bool first = true;
    // Each component is escaped on its own, so "/pub/a b" as a directory gives the base URL plus
    // "%2Fpub/a%20b/".
    for (const auto& part : PathComponents(absolute_path)) {
        char* escaped =
            curl_easy_escape(curl_->Easy(), part.c_str(), static_cast<int>(part.size()));
        url += (first ? "" : "/") + std::string(escaped);
        curl_free(escaped);
        first = false;
    }
    // The trailing slash makes libcurl treat the path as a directory. The root has no components
    // and already ends in "%2F", so it gets no slash.
    if (directory && !first) {
        url += "/";
    }
    return url;
}

void FtpClient::Prepare(Operation& operation, const std::string& url) {
    CURL* easy = curl_->Easy();
    // Clears every option set by the previous operation (callbacks, QUOTE, NOBODY, UPLOAD), while
    // the multi handle keeps the open connection; each operation then sets only what it needs.
    curl_easy_reset(easy);
    operation.client = this;
    operation.started = std::chrono::steady_clock::now();
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_USERNAME, settings_.user.c_str());
    curl_easy_setopt(easy, CURLOPT_PASSWORD, settings_.password.c_str());
    // nullptr keeps passive mode; "-" asks libcurl for active mode on the control connection's own
    // address.
    curl_easy_setopt(easy, CURLOPT_FTPPORT, settings_.passive ? nullptr : "-");
    curl_easy_setopt(easy, CURLOPT_FTP_FILEMETHOD, static_cast<long>(CURLFTPMETHOD_SINGLECWD));
    curl_easy_setopt(easy, CURLOPT_TRANSFERTEXT, 0L);  // image mode: TYPE I
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, settings_.connect_timeout_seconds);
    curl_easy_setopt(easy, CURLOPT_SERVER_RESPONSE_TIMEOUT, settings_.response_timeout_seconds);
    // In active mode this limits the wait for the server to connect back, using the same seconds
    // as replies, converted to milliseconds.
    curl_easy_setopt(easy, CURLOPT_ACCEPTTIMEOUT_MS, settings_.response_timeout_seconds * 1000);
    // Together with the next option, a rate below 1 byte/s for stall_timeout_seconds ends the run
    // with CURLE_OPERATION_TIMEDOUT.
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, settings_.stall_timeout_seconds);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &FtpClient::OnHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, this);
    // The progress callback must run, because it carries the deadline check, the pump and Cancel
    // as well as the progress reports.
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &FtpClient::OnProgress);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &operation);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, operation.error_buffer);
    curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, 64L * 1024);
    curl_easy_setopt(easy, CURLOPT_UPLOAD_BUFFERSIZE, 64L * 1024);
}

// The return after the switch covers values outside the listed enumerators.
const char* FtpOperationName(FtpOperation operation) {
    switch (operation) {
        case FtpOperation::kConnect:
            return "Connect";
        case FtpOperation::kChangeDir:
            return "ChangeDir";
        case FtpOperation::kMakeDir:
            return "MakeDir";
        case FtpOperation::kDelete:
            return "Delete";
        case FtpOperation::kRemoveDir:
            return "RemoveDir";
        case FtpOperation::kList:
            return "List";
        case FtpOperation::kRename:
            return "Rename";
        case FtpOperation::kDownload:
            return "Download";
        case FtpOperation::kUpload:
            return "Upload";
    }
    return "Operation";
}

// Checked in order: this client's own cancel and timeout first, then any reply that is not 1xx or
// 2xx, returned as the server wrote it (a 550 line, for example), then a short file, and last
// libcurl's own text.
std::string FtpFailureReason(int curl_code, const std::string& last_reply,
                             const std::string& error_buffer) {
    // Ours, whatever the server last said.
    if (curl_code == CURLE_ABORTED_BY_CALLBACK) {
        return "cancelled";
    }
    if (curl_code == CURLE_OPERATION_TIMEDOUT) {
        return "timed out: the server stopped answering or sent too slowly";
    }
    if (!last_reply.empty() && last_reply[0] != '1' && last_reply[0] != '2') {
        return last_reply;
    }
    if (curl_code == CURLE_PARTIAL_FILE) {
        return "the transfer ended before the whole file had arrived";
    }
    // The server said nothing useful (refused connection, lost connection).
    return !error_buffer.empty() ? error_buffer
                                 : curl_easy_strerror(static_cast<CURLcode>(curl_code));
}

void FtpClient::Run(Operation& operation, FtpOperation kind, const std::string& what) {
    // Refused before anything else, so a call made from inside the pump cannot reuse the easy
    // handle of the transfer that is running.
    if (curl_->Busy()) {
        throw FtpError(what + ": another FTP operation is still running", "", 0);
    }
    // Cleared so that the failure reason and the FtpError reply come only from this operation.
    last_reply_.clear();
    callback_error_ = nullptr;
    CURLcode result = curl_->Perform(pump_);
    // OnProgress returns 1 both for Cancel and for a passed deadline; this flag turns the deadline
    // case into a timeout, so the message says timed out rather than cancelled.
    if (result == CURLE_ABORTED_BY_CALLBACK && operation.deadline_passed) {
        result = CURLE_OPERATION_TIMEDOUT;
    }
    // An exception from the observer inside a callback was stored rather than thrown through
    // libcurl. It is rethrown here, before the observer hears that the operation finished.
    if (callback_error_) {
        std::rethrow_exception(std::exchange(callback_error_, nullptr));
    }
    if (observer_ != nullptr) {
        observer_->FtpOperationFinished(kind, result == CURLE_OK);
    }
    if (result == CURLE_OK) {
        return;
    }
    const std::string reason =
        FtpFailureReason(static_cast<int>(result), last_reply_, operation.error_buffer);
    Status(what + " failed: " + reason);
    throw FtpError(what + " failed: " + reason, last_reply_, static_cast<int>(result));
}

// Returning 0 from this callback ends the transfer with an error; this happens only when Status
// throws.
size_t FtpClient::OnHeader(char* data, size_t size, size_t count, void* self) {
    auto* client = static_cast<FtpClient*>(self);
    std::string line(data, size * count);
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) {
        line.pop_back();
    }
    // libcurl also hands over made-up headers ("Content-Length: ...") for FTP; replies start
    // with a three-digit code.
    if (line.size() >= 3 && std::isdigit(static_cast<unsigned char>(line[0])) &&
        std::isdigit(static_cast<unsigned char>(line[1])) &&
        std::isdigit(static_cast<unsigned char>(line[2]))) {
        client->last_reply_ = line;
        try {
            client->Status(line);
        } catch (...) {
            client->callback_error_ = std::current_exception();
            return 0;
        }
    }
    return size * count;
}

int FtpClient::OnProgress(void* data, long long dl_total, long long dl_now, long long ul_total,
                          long long ul_now) {
    auto* operation = static_cast<Operation*>(data);
    // Checked first, against the bytes moved in either direction, so a stalled transfer times out
    // even while the pump keeps running.
    if (operation->client->DeadlinePassed(*operation, std::max(dl_now, ul_now))) {
        operation->deadline_passed = true;
        return 1;  // abort
    }
    // libcurl waits for a server's final reply inside its own loop, calling only this: the
    // window stays alive and a Cancel still ends the wait.
    CurlTransfer& curl = *operation->client->curl_;
    try {
        curl.PumpIfDue();
    } catch (...) {
        operation->client->callback_error_ = std::current_exception();
        return 1;
    }
    // Abort called from the pump only sets a flag; returning 1 here is what makes libcurl stop
    // with CURLE_ABORTED_BY_CALLBACK.
    if (curl.AbortRequested()) {
        return 1;
    }
    FtpObserver* observer = operation->client->observer_;
    if (!operation->transfer || observer == nullptr) {
        return 0;
    }
    const bool upload = operation->direction == FtpDirection::kUpload;
    const auto now = static_cast<std::uint64_t>(upload ? ul_now : dl_now);
    auto total = static_cast<std::uint64_t>(upload ? ul_total : dl_total);
    // A download whose size libcurl does not know reports total 0; known_total is set only for
    // uploads, so the observer may still receive 0.
    if (total == 0) {
        total = operation->known_total;
    }
    // Reports only when the byte count changed, since libcurl also calls back while nothing moves.
    if (now != operation->last_reported) {
        operation->last_reported = now;
        try {
            observer->FtpProgress(operation->direction, now, total);
        } catch (...) {
            operation->client->callback_error_ = std::current_exception();
            return 1;  // abort
        }
    }
    return 0;
}

bool FtpClient::DeadlinePassed(const Operation& operation, long long bytes_moved) const {
    // The allowed time grows with the bytes moved. With a base of 30 s and 1000 bytes/s, 50000
    // bytes allow 30 + 50 = 80 s. A rate floor of 1 avoids division by zero.
    const double rate = static_cast<double>(std::max(settings_.min_average_bytes_per_second, 1L));
    const double allowed = static_cast<double>(settings_.deadline_base_seconds) +
                           static_cast<double>(std::max(bytes_moved, 0LL)) / rate;
    const double elapsed =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - operation.started).count();
    return elapsed > allowed;
}

void FtpClient::RequireConnected() const {
    // Checked before the handle is touched: a call from the pump must not disturb the
    // transfer that is running.
    if (curl_->Busy()) {
        throw FtpError("Another FTP operation is still running", "", 0);
    }
    if (!connected_) {
        throw FtpError("Not connected", "", 0);
    }
}

void FtpClient::Connect(const FtpConnectionSettings& settings) {
    if (curl_->Busy()) {
        throw FtpError("Another FTP operation is still running", "", 0);
    }
    // Reconnecting drops the old cached connection first, so the new settings cannot reuse a login
    // made with the old ones.
    if (connected_) {
        curl_->CloseConnections();
        connected_ = false;
    }
    settings_ = settings;
    Status("Connecting to " + settings_.host);
    Operation operation;
    // The bare URL only logs in (and asks PWD); an absolute one would also change directory.
    Prepare(operation, BaseUrl());
    // NOBODY transfers no data, so the run only logs in.
    curl_easy_setopt(curl_->Easy(), CURLOPT_NOBODY, 1L);
    try {
        Run(operation, FtpOperation::kConnect, "Connect");
    } catch (const FtpError&) {
        // A failed login also closes the half-open connection, so the next Connect starts from
        // nothing.
        curl_->CloseConnections();
        throw;
    }
    char* entry_path = nullptr;
    curl_easy_getinfo(curl_->Easy(), CURLINFO_FTP_ENTRY_PATH, &entry_path);
    // The entry path is what the server reported as its starting directory. Without one, "/" is
    // used; either way it is normalised.
    current_dir_ = JoinComponents(PathComponents(entry_path != nullptr ? entry_path : "/"));
    connected_ = true;
    Status("Connected");
    if (observer_ != nullptr) {
        observer_->FtpConnectionChanged(true);
    }
}

void FtpClient::Disconnect() {
    if (!connected_ || curl_->Busy()) {
        return;
    }
    // Cleared before the NOOP, so the client counts as disconnected even when this call throws.
    connected_ = false;
    // A NOOP tells whether the control connection was still there: libcurl would otherwise
    // quietly open a new one.
    Operation operation;
    Prepare(operation, BaseUrl());
    curl_easy_setopt(curl_->Easy(), CURLOPT_NOBODY, 1L);
    operation.commands = curl_slist_append(nullptr, "NOOP");
    curl_easy_setopt(curl_->Easy(), CURLOPT_QUOTE, operation.commands);
    const CURLcode result = curl_->Perform(pump_);
    long new_connections = 0;
    // Any connection libcurl had to open during this run means the old control connection was
    // already gone.
    curl_easy_getinfo(curl_->Easy(), CURLINFO_NUM_CONNECTS, &new_connections);
    curl_->CloseConnections();
    Status("Disconnected");
    if (observer_ != nullptr) {
        observer_->FtpConnectionChanged(false);
    }
    // Thrown only after the connections are closed and the observer has heard of the disconnect.
    if (result != CURLE_OK || new_connections > 0) {
        throw FtpError("The FTP connection was lost", last_reply_, static_cast<int>(result));
    }
}

void FtpClient::ChangeDir(const std::string& dir) {
    RequireConnected();
    RefuseLineBreaks(dir);
    const std::string target = RemotePath(dir);
    Operation operation;
    Prepare(operation, UrlFor(target, true));
    curl_easy_setopt(curl_->Easy(), CURLOPT_NOBODY, 1L);
    Run(operation, FtpOperation::kChangeDir, "ChangeDir " + target);
    // Updated only after the server accepted the directory; a failure leaves the old one in place.
    current_dir_ = target;
}

void FtpClient::ChangeDirUp() {
    ChangeDir("..");
}

std::vector<std::string> FtpClient::List() {
    RequireConnected();
    Operation operation;
    BoundedListing listing;
    Prepare(operation, UrlFor(current_dir_, true));
    curl_easy_setopt(curl_->Easy(), CURLOPT_WRITEFUNCTION, &WriteToListing);
    curl_easy_setopt(curl_->Easy(), CURLOPT_WRITEDATA, &listing);
    const std::string what = "List " + current_dir_;
    try {
        Run(operation, FtpOperation::kList, what);
    } catch (const FtpError& error) {
        // Only a listing stopped by WriteToListing is reworded; other failures pass through
        // unchanged.
        if (!listing.too_large) {
            throw;
        }
        const std::string reason = what + " failed: listing too large (more than " +
                                   std::to_string(kMaxListingEntries) + " entries or " +
                                   std::to_string(kMaxListingBytes / (1024 * 1024)) + " MB)";
        Status(reason);
        throw FtpError(reason, "", error.CurlCode());
    }
    std::vector<std::string> lines;
    std::stringstream stream(listing.text);
    std::string line;
    // Splits on newlines, strips a trailing CR from CRLF listings and drops blank lines.
    while (std::getline(stream, line)) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (!line.empty()) {
            lines.push_back(line);
        }
    }
    return lines;
}

void FtpClient::Download(const std::string& remote_name, const std::string& local_path) {
    RequireConnected();
    RefuseLineBreaks(remote_name);
    const std::string source = RemotePath(remote_name);
    // Checked before the part file is created, so an existing target costs no transfer.
    if (std::filesystem::exists(local_path)) {
        throw FtpError("Local file already exists: " + local_path, "", 0);
    }
    // The bytes go to a part file and take the real name only when complete, so a kill or a
    // shutdown mid-transfer never leaves a truncated file that passes for a good one. "x":
    // created here or not at all.
    const std::string partial = PartialFilePath(local_path);
    FilePtr file(std::fopen(partial.c_str(), "wbx"));
    if (!file) {
        throw FtpError("Cannot create local file: " + partial, "", 0);
    }
    Operation operation;
    operation.transfer = true;
    operation.direction = FtpDirection::kDownload;
    Prepare(operation, UrlFor(source, false));
    curl_easy_setopt(curl_->Easy(), CURLOPT_WRITEFUNCTION, &WriteToFile);
    curl_easy_setopt(curl_->Easy(), CURLOPT_WRITEDATA, file.get());
    if (observer_ != nullptr) {
        observer_->FtpTransferStarted(FtpDirection::kDownload, 0);
    }
    bool succeeded = false;
    try {
        Run(operation, FtpOperation::kDownload, "Download " + source);
        // Flushes the stdio buffer so that a write error, such as a full disk, is caught before
        // the part file is renamed.
        succeeded = std::fflush(file.get()) == 0;
        if (!succeeded) {
            throw FtpError("Download " + source + " failed: cannot write " + partial, "", 0);
        }
        file.reset();
        if (!MoveIntoPlace(partial, local_path)) {
            throw FtpError("Local file already exists: " + local_path, "", 0);
        }
    } catch (...) {
        file.reset();
        std::remove(partial.c_str());
        if (observer_ != nullptr) {
            observer_->FtpTransferEnded(FtpDirection::kDownload, false);
        }
        throw;
    }
    if (observer_ != nullptr) {
        observer_->FtpTransferEnded(FtpDirection::kDownload, succeeded);
    }
}

void FtpClient::DownloadListedFile(const std::string& listed_name,
                                   const std::string& local_folder) {
    // The listed name serves both as the remote name and as the file name inside local_folder, so
    // it is checked before anything touches the connection or the disk.
    if (!IsSafeLocalFileName(listed_name)) {
        Status("Refused to download '" + listed_name + "': not a plain file name");
        throw FtpError("Refused remote file name '" + listed_name + "': not a plain file name", "",
                       0);
    }
    Download(listed_name, (std::filesystem::path(local_folder) / listed_name).string());
}

void FtpClient::Upload(const std::string& local_path, const std::string& remote_name) {
    RequireConnected();
    RefuseLineBreaks(remote_name);
    const std::string target = RemotePath(remote_name);
    FilePtr file(std::fopen(local_path.c_str(), "rb"));
    if (!file) {
        throw FtpError("Cannot open local file: " + local_path, "", 0);
    }
    std::error_code error;
    const auto size = std::filesystem::file_size(local_path, error);
    Operation operation;
    operation.transfer = true;
    operation.direction = FtpDirection::kUpload;
    // If the size cannot be read, the total stays 0 and libcurl is not told the upload size.
    operation.known_total = error ? 0 : size;
    Prepare(operation, UrlFor(target, false));
    curl_easy_setopt(curl_->Easy(), CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(curl_->Easy(), CURLOPT_READFUNCTION, &ReadFromFile);
    curl_easy_setopt(curl_->Easy(), CURLOPT_READDATA, file.get());
    if (!error) {
        curl_easy_setopt(curl_->Easy(), CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(size));
    }
    if (observer_ != nullptr) {
        observer_->FtpTransferStarted(FtpDirection::kUpload, operation.known_total);
    }
    try {
        Run(operation, FtpOperation::kUpload, "Upload " + target);
    } catch (...) {
        if (observer_ != nullptr) {
            observer_->FtpTransferEnded(FtpDirection::kUpload, false);
        }
        throw;
    }
    if (observer_ != nullptr) {
        observer_->FtpTransferEnded(FtpDirection::kUpload, true);
    }
}

void FtpClient::RunCommands(const std::vector<std::string>& commands, FtpOperation kind,
                            const std::string& what) {
    RequireConnected();
    Operation operation;
    // Commands carry absolute paths, so they do not depend on the server's directory.
    Prepare(operation, BaseUrl());
    // The commands are sent in order; libcurl stops at the first one the server refuses, so a
    // refused RNFR is not followed by RNTO.
    for (const auto& command : commands) {
        operation.commands = curl_slist_append(operation.commands, command.c_str());
    }
    curl_easy_setopt(curl_->Easy(), CURLOPT_QUOTE, operation.commands);
    curl_easy_setopt(curl_->Easy(), CURLOPT_NOBODY, 1L);
    Run(operation, kind, what);
}

void FtpClient::Rename(const std::string& from, const std::string& to) {
    // Names are checked before RunCommands checks the connection, so a bad name is refused even
    // while disconnected.
    RefuseLineBreaks(from);
    RefuseLineBreaks(to);
    const std::string source = RemotePath(from);
    const std::string target = RemotePath(to);
    RunCommands({"RNFR " + source, "RNTO " + target}, FtpOperation::kRename, "Rename " + source);
}

void FtpClient::Delete(const std::string& name) {
    RefuseLineBreaks(name);
    const std::string target = RemotePath(name);
    RunCommands({"DELE " + target}, FtpOperation::kDelete, "Delete " + target);
}

void FtpClient::MakeDir(const std::string& name) {
    RefuseLineBreaks(name);
    const std::string target = RemotePath(name);
    RunCommands({"MKD " + target}, FtpOperation::kMakeDir, "MakeDir " + target);
}

void FtpClient::RemoveDir(const std::string& name) {
    RefuseLineBreaks(name);
    const std::string target = RemotePath(name);
    RunCommands({"RMD " + target}, FtpOperation::kRemoveDir, "RemoveDir " + target);
}

void FtpClient::Abort() {
    // Only sets the flag. It takes effect at the next progress callback or at the next pass of
    // Perform's loop, which is why it can be called from inside the pump.
    curl_->Abort();
}
