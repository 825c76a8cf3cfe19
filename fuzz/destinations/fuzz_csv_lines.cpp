// Arbitrary bytes as a CSV file: lines stay within their limit and are gateway text when they
// are usable, and both field splitters account for every byte of a line.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/destinations/CsvFuzzChecks.h"
#include "source/destinations/CsvText.h"

using csv_fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    int number = 0;
    for (const destinations_csv::CsvLine& line : destinations_csv::SplitCsvLines(bytes)) {
        Check(line.number == ++number);
        Check(line.text.size() <= destinations_csv::kMaxCsvLineLength);
        if (line.problem.empty()) {
            for (const char c : line.text) {
                const auto byte = static_cast<unsigned char>(c);
                Check(byte >= 0x20 || byte == '\t');
                Check(byte != 0x7F);
            }
        }
        std::size_t commas_outside = 0;
        bool inside = false;
        for (const char c : line.text) {
            inside = c == '"' ? !inside : inside;
            commas_outside += c == ',' && !inside ? 1 : 0;
        }
        Check(destinations_csv::SplitFieldsOutsideQuotes(line.text).size() == commas_outside + 1);
        std::size_t quoted_length = 0;
        for (const std::string& field : destinations_csv::SplitQuotedCsvFields(line.text)) {
            quoted_length += field.size();
        }
        Check(quoted_length <= line.text.size());
    }
    return 0;
}
