// Import states: idle -> requested -> running -> finishing -> idle.
#include "source/destinations/FrequencyCsvImport.h"

#include <charconv>

#include "zir_345/destination_container.h"

namespace destinations_csv {

FrequencyCsvImport::FrequencyCsvImport(CommandEncoder& encoder,
                                       const destination_container_t& destinations,
                                       FrequencyCsvImportHost& host)
    : encoder_(encoder), destinations_(destinations), host_(host) {}

FrequencyCsvImport::~FrequencyCsvImport() = default;

void FrequencyCsvImport::Request(const std::string& path, int start) {
    // Only a step already under way or the Running state refuses; in Requested or Finishing a
    // request just runs that state's step, since RunState looks at request only in Idle and
    // Running.
    if (in_step_ || state_ == State::Running) {
        return;  // an import is under way; the button does not start another
    }
    path_ = path;
    start_ = start;
    // From Idle this moves to Requested. Preparation (reading the file, asking questions) follows
    // in the same call only when the caught-up probe answers true; otherwise it waits for the next
    // CaughtUp.
    Step(true);
}

void FrequencyCsvImport::CaughtUp() {
    // A block from the link runs one step without a request; in Running this sends the next line.
    Step(false);
}

// A nested call (from a message box's event loop) returns at once.
void FrequencyCsvImport::Step(bool request) {
    // Confirm and ShowError may run an event loop that delivers CaughtUp again; without this guard
    // Prepare or ImportNextLine would be entered a second time with their state half set.
    if (in_step_) {
        return;
    }
    in_step_ = true;
    RunState(request);
    // Steps that send nothing are chained. For example, Prepare is followed by the header being
    // logged and then the first data row being sent; that send sets sent_in_step_ and stops the
    // loop until the gateway reports it has caught up.
    while (Continues()) {
        RunState(false);
    }
    in_step_ = false;
}

bool FrequencyCsvImport::Continues() const {
    // With no probe set, each step waits for its own CaughtUp call.
    if (state_ == State::Idle || sent_in_step_ || !caught_up_) {
        return false;
    }
    return caught_up_();
}

void FrequencyCsvImport::RunState(bool request) {
    // Reset on every state run, so only a send in this very run stops the loop in Step.
    sent_in_step_ = false;
    switch (state_) {
        case State::Idle:
            if (request) {
                state_ = State::Requested;
                sent_in_step_ = false;
            }
            break;
        case State::Requested:
            Prepare();
            break;
        case State::Running:
            // A request during Running does nothing, so the button cannot push an extra line past
            // the pacing.
            if (!request) {
                ImportNextLine();
            }
            break;
        case State::Finishing:
            Finish();
            break;
    }
}

void FrequencyCsvImport::Prepare() {
    // Idle is set first so every early return below (unreadable file, bad start, No answered)
    // leaves the import idle and ready for a new request.
    state_ = State::Idle;
    had_errors_ = false;
    host_.ClearLog();
    const std::optional<std::string> bytes = host_.ReadFile(path_);
    if (!bytes) {
        host_.ShowError("Error opening file " + path_ + " for reading.");
        return;
    }
    document_ = std::make_unique<CsvDocument>(*bytes);
    const int count = document_->DataLineCount();
    // For example, start 990 with 20 data lines gives last 1009; with a limit of 999 the question
    // offers the first 10 and last becomes 999.
    int last = start_ + count - 1;
    if (start_ < 1 || start_ > MAX_DESTINATIONS) {
        host_.ShowError("Must start with a destination from 1 to " +
                        std::to_string(MAX_DESTINATIONS));
        return;
    }
    if (last > MAX_DESTINATIONS) {
        const std::string question =
            "Unable to import all " + std::to_string(count) + " destinations starting at " +
            std::to_string(start_) + " because the number of destinations is limited to " +
            std::to_string(MAX_DESTINATIONS) + ".  Continue and import the first " +
            std::to_string(MAX_DESTINATIONS + 1 - start_) + " anyway?";
        if (!host_.Confirm(question, true)) {
            return;
        }
        last = MAX_DESTINATIONS;
    }
    int non_empty = 0;
    // Destination numbers start at 1 and the container is indexed from 0, hence number - 1.
    for (int number = start_; number <= last; ++number) {
        if (destinations_.get_destination_type(number - 1) != destination_t::DESTINATION_EMPTY_T) {
            ++non_empty;
        }
    }
    if (non_empty > 0) {
        const std::string question = "Preparing to import " + std::to_string(last - start_ + 1) +
                                     " destinations.\nContinuing will overwrite " +
                                     std::to_string(non_empty) +
                                     " non-empty destinations.\nDo you want to continue?";
        if (!host_.Confirm(question, false)) {
            return;
        }
    }
    host_.SetProgressRange(0, count + 1);
    host_.SetProgress(0);
    // next_line_ counts every line, headers included, while current_destination_ advances only for
    // data rows.
    next_line_ = 0;
    current_destination_ = start_;
    state_ = State::Running;
}

void FrequencyCsvImport::ImportNextLine() {
    const std::vector<CsvLine>& lines = document_->Lines();
    // Past the last destination a header line is still consumed and logged; the first data line
    // there ends the import.
    if (next_line_ >= lines.size() ||
        (current_destination_ > MAX_DESTINATIONS && !document_->IsHeader(lines[next_line_]))) {
        state_ = State::Finishing;
        return;
    }
    // The index moves before anything else, so a header or refused row is never read twice.
    const CsvLine& line = lines[next_line_++];
    host_.SetProgress(line.number);
    if (document_->IsHeader(line)) {
        host_.AppendLog(line.text);
        host_.AppendLog("");
        return;
    }
    const CsvRowResult row = document_->ReadRow(line);
    for (const std::string& log_line : RowLogLines(line, row)) {
        host_.AppendLog(log_line);
    }
    // A refused row still uses up its destination number, with nothing sent for it, and marks the
    // import as having errors. Because it sends nothing, the next line follows at once when the
    // gateway is caught up.
    if (row.destination) {
        SendCsvDestination(encoder_, current_destination_, *row.destination);
        sent_in_step_ = true;
    } else {
        had_errors_ = true;
    }
    host_.DestinationImported(current_destination_);
    ++current_destination_;
}

void FrequencyCsvImport::Finish() {
    // The parsed file is released; a later import reads the file again in Prepare.
    document_.reset();
    host_.AppendLog(had_errors_ ? "Import completed with errors"
                                : "Import completed successfully (no errors detected)");
    if (had_errors_) {
        host_.ShowErrorPanel();
    }
    state_ = State::Idle;
}

// Only spaces are trimmed. from_chars takes a leading minus but no plus, so " 12 " gives 12 and
// "-3" gives -3, while "+3", "1 2", "12a" and values outside int give nothing.
std::optional<int> ReadWholeNumber(const std::string& text) {
    std::string_view digits = text;
    while (!digits.empty() && digits.front() == ' ') {
        digits.remove_prefix(1);
    }
    while (!digits.empty() && digits.back() == ' ') {
        digits.remove_suffix(1);
    }
    int value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size()) {
        return std::nullopt;
    }
    return value;
}

ExportRange ReadExportRange(const std::string& from_text, const std::string& to_text) {
    ExportRange range;
    const auto first = ReadWholeNumber(from_text);
    const auto last = ReadWholeNumber(to_text);
    // On refusal, first and last keep the defaults 1 and 999, so callers must test refusal before
    // using them.
    if (!first || !last) {
        range.refusal = "Please enter valid integers for the range of destinations";
    } else if (*last < *first) {
        range.refusal = "The end of the range of destinations must be greater than the beginning";
    } else {
        range.first = *first;
        range.last = *last;
    }
    return range;
}

}  // namespace destinations_csv
