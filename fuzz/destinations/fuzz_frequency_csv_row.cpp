// Arbitrary text as a row of the console's own CSV: a row either maps or says why not, a mapped
// row is sent without a refused text, and its line reads back the same.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/destinations/CsvFuzzChecks.h"
#include "source/destinations/FrequencyCsvFormat.h"

using csv_fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string line(reinterpret_cast<const char*>(data), size);
    if (line.find_first_of("\r\n") != std::string::npos) {
        return 0;  // the line reader has cut lines before
    }
    const destinations_csv::CsvRowResult row = destinations_csv::ReadFrequencyCsvRow(line);
    Check(row.destination.has_value() == row.failures.empty());
    if (row.destination) {
        csv_fuzz::CheckMappedRow(*row.destination);
    }
    return 0;
}
