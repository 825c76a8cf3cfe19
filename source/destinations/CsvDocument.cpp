// Format recognition and per-line reading of a CSV file.
#include "source/destinations/CsvDocument.h"

#include "source/destinations/FrequencyCsvFormat.h"

namespace destinations_csv {

CsvDocument::CsvDocument(std::string_view bytes) : lines_(SplitCsvLines(bytes)) {
    // A first line that is not usable text is never taken as a header. It stays a data line, and
    // ReadRow refuses it with its problem.
    if (lines_.empty() || !lines_.front().problem.empty()) {
        return;
    }
    chirp_ = ReadChirpCsvHeader(lines_.front().text);
    has_header_ = chirp_.has_value() || IsFrequencyCsvHeader(lines_.front().text);
}

CsvRowResult CsvDocument::ReadRow(const CsvLine& line) const {
    if (!line.problem.empty()) {
        CsvRowResult refused;
        refused.failures.push_back(line.problem);
        return refused;
    }
    // A recognised chirp header sends every row to the chirp reader. Otherwise rows are read in
    // the frequency format, whether or not it had a header.
    return chirp_ ? ReadChirpCsvRow(*chirp_, line.text) : ReadFrequencyCsvRow(line.text);
}

std::vector<std::string> RowLogLines(const CsvLine& line, const CsvRowResult& row) {
    const std::string prefix = "In line " + std::to_string(line.number);
    std::vector<std::string> log;
    for (const std::string& remark : row.remarks) {
        log.push_back(prefix + remark);
    }
    for (const std::string& failure : row.failures) {
        std::size_t start = 0;
        bool first = true;
        while (true) {
            const std::size_t end = failure.find('\n', start);
            const std::string part = failure.substr(start, end - start);
            log.push_back(first ? prefix + part : part);
            first = false;
            if (end == std::string::npos) {
                break;
            }
            start = end + 1;
        }
        log.push_back(line.text);
        log.emplace_back();
    }
    return log;
}

std::string RowRefusalSummary(const CsvLine& line, const CsvRowResult& row) {
    std::string summary = "In line " + std::to_string(line.number);
    bool first = true;
    for (const std::string& failure : row.failures) {
        std::string reason = failure.substr(0, failure.find('\n'));
        if (!first && reason.rfind(": ", 0) == 0) {
            reason = "; " + reason.substr(2);
        }
        summary += reason;
        first = false;
    }
    return summary;
}

}  // namespace destinations_csv
