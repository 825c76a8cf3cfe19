// Conversion and check of a frequency plan on the command line.
#include "source/destinations/CsvCheck.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <ostream>

#include "source/destinations/CsvDocument.h"
#include "source/destinations/FrequencyCsvFormat.h"

namespace destinations_csv {

int CheckCsvText(std::string_view bytes, std::ostream& out, std::ostream& errors) {
    const CsvDocument document(bytes);
    bool refused = false;
    // The header is written even when every row is refused, so out always holds a native CSV.
    out << FrequencyCsvHeader();
    for (const CsvLine& line : document.Lines()) {
        // Header lines of the input are skipped rather than read as rows.
        if (document.IsHeader(line)) {
            continue;
        }
        const CsvRowResult row = document.ReadRow(line);
        if (row.destination) {
            out << CsvDestinationLine(*row.destination);
        } else {
            refused = true;
            errors << RowRefusalSummary(line, row) << '\n';
        }
    }
    // One refused row makes the status 1, yet every row that maps is still written.
    return refused ? kCheckSomeRowsRefused : kCheckAllRowsMap;
}

bool ReadCsvFile(const std::string& path, std::string* bytes, std::string* reason) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        *reason = std::strerror(errno);
        return false;
    }
    bytes->clear();
    char buffer[65536];
    // The last partial read fails but gcount still holds its bytes, so they are appended before
    // the loop ends. The size is checked after each append, so reading stops at most one buffer
    // past the limit.
    while (file.read(buffer, sizeof buffer) || file.gcount() > 0) {
        bytes->append(buffer, static_cast<std::size_t>(file.gcount()));
        if (bytes->size() > kMaxCsvFileSize) {
            *reason = "larger than " + std::to_string(kMaxCsvFileSize / (1024 * 1024)) +
                      " MB, not a frequency table";
            return false;
        }
    }
    // End of file and fail end the loop normally; only bad counts as a read error.
    if (file.bad()) {
        *reason = std::strerror(errno);
        return false;
    }
    return true;
}

int CheckCsvFile(const std::string& path, std::ostream& out, std::ostream& errors) {
    std::string bytes;
    std::string reason;
    if (!ReadCsvFile(path, &bytes, &reason)) {
        errors << "cannot read " << path << ": " << reason << '\n';
        return kCheckFileUnreadable;
    }
    return CheckCsvText(bytes, out, errors);
}

}  // namespace destinations_csv
