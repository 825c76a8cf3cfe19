// A CSV file of either format, split into lines, with what each data line means for a destination.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "source/destinations/ChirpCsvFormat.h"
#include "source/destinations/CsvText.h"

namespace destinations_csv {

class CsvDocument {
public:
    explicit CsvDocument(std::string_view bytes);

    const std::vector<CsvLine>& Lines() const { return lines_; }
    bool IsChirp() const { return chirp_.has_value(); }
    // A first line that names the columns; it takes no destination.
    bool HasHeader() const { return has_header_; }
    bool IsHeader(const CsvLine& line) const { return has_header_ && line.number == 1; }
    int DataLineCount() const { return static_cast<int>(lines_.size()) - (has_header_ ? 1 : 0); }
    // The row of a data line; a line that is not usable text is refused with its problem.
    CsvRowResult ReadRow(const CsvLine& line) const;

private:
    std::vector<CsvLine> lines_;
    std::optional<ChirpColumns> chirp_;
    bool has_header_ = false;
};

// The log lines of a row: per failure "In line N" and the reason (and its detail line), then the
// source line and an empty line; per remark "In line N" and the remark.
std::vector<std::string> RowLogLines(const CsvLine& line, const CsvRowResult& row);

// One line for a refused row: "In line N" and its reasons joined by "; ".
std::string RowRefusalSummary(const CsvLine& line, const CsvRowResult& row);

}  // namespace destinations_csv
