// The paced import of a CSV file into destinations: one line per remote-logging block that shows
// the gateway has processed everything this console sent, so the lines never outrun the gateway.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "source/destinations/CsvDocument.h"

class CommandEncoder;
class destination_container_t;

namespace destinations_csv {

// What the import needs from its window and the platform.
class FrequencyCsvImportHost {
public:
    virtual ~FrequencyCsvImportHost() = default;
    // The whole file; nothing when it cannot be read.
    virtual std::optional<std::string> ReadFile(const std::string& path) = 0;
    virtual void ClearLog() = 0;
    virtual void AppendLog(const std::string& line) = 0;  // gateway (Latin-1) text
    virtual void SetProgressRange(int minimum, int maximum) = 0;
    virtual void SetProgress(int value) = 0;
    virtual void ShowErrorPanel() = 0;
    virtual void ShowError(const std::string& text) = 0;
    // Caption "Confirm Import...", Yes/No; true for Yes.
    virtual bool Confirm(const std::string& text, bool warning) = 0;
    // The destination just imported, for the destinations grid when it is shown.
    virtual void DestinationImported(int destination) { static_cast<void>(destination); }
};

class FrequencyCsvImport {
public:
    enum class State { Idle, Requested, Running, Finishing };

    FrequencyCsvImport(CommandEncoder& encoder, const destination_container_t& destinations,
                       FrequencyCsvImportHost& host);
    ~FrequencyCsvImport();

    // Whether the gateway has processed every command this console sent, and the link is up to
    // send more. With it, steps that send nothing (the preparation, the header, a refused line)
    // are followed at once by the next one instead of waiting for another block.
    void SetCaughtUpProbe(std::function<bool()> probe) { caught_up_ = std::move(probe); }

    // The "Import" button: remembers file and start (1..999) and runs the step as a request.
    void Request(const std::string& path, int start);
    // The link's call after a block for which the gateway has caught up.
    void CaughtUp();

    State CurrentState() const { return state_; }
    bool HadErrors() const { return had_errors_; }

private:
    void Step(bool request);
    void RunState(bool request);
    void Prepare();
    void ImportNextLine();
    void Finish();
    bool Continues() const;

    CommandEncoder& encoder_;
    const destination_container_t& destinations_;
    FrequencyCsvImportHost& host_;
    std::function<bool()> caught_up_;

    State state_ = State::Idle;
    bool in_step_ = false;
    bool sent_in_step_ = false;
    std::string path_;
    int start_ = 1;
    std::unique_ptr<CsvDocument> document_;
    std::size_t next_line_ = 0;
    int current_destination_ = 1;
    bool had_errors_ = false;
};

// "Please enter a valid integer ..." checks of the window's number edits: the number, or nothing.
std::optional<int> ReadWholeNumber(const std::string& text);

// The export range of the window's two edits, or the message that refuses it (equal is allowed).
struct ExportRange {
    int first = 1;
    int last = 999;
    std::string refusal;  // empty when the range is usable
};
ExportRange ReadExportRange(const std::string& from_text, const std::string& to_text);

}  // namespace destinations_csv
