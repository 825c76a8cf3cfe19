// Lines of a CSV file as gateway text: the byte-order mark and line ends taken off, UTF-8 turned
// into the gateway's 8-bit text, and every line the gateway could not be given marked with why.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace destinations_csv {

// Longer lines are reported, never cut into pieces that would each become a destination.
inline constexpr std::size_t kMaxCsvLineLength = 1023;

struct CsvLine {
    int number = 0;       // 1-based line number in the file
    std::string text;     // Latin-1; for a refused line what could be shown of it
    std::string problem;  // empty when the line is usable text; else ": " and why not
};

// A file whose first bytes are the UTF-8 byte-order mark, or that is valid UTF-8 throughout, is
// read as UTF-8; any other file as Latin-1 (what the console's own export writes). Lines end at
// LF, a CR before it is dropped; a final line break does not start another line.
std::vector<CsvLine> SplitCsvLines(std::string_view bytes);

// The fields of a line split at commas outside double quotes (an odd number of quote characters
// seen since the start of the line), each without its leading blanks.
std::vector<std::string> SplitFieldsOutsideQuotes(std::string_view line);

// The same the way spreadsheets and Python's csv module quote: a field that starts with a double
// quote runs to the closing one, "" inside it standing for one quote.
std::vector<std::string> SplitQuotedCsvFields(std::string_view line);

}  // namespace destinations_csv
