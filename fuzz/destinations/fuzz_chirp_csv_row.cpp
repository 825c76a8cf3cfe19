// Arbitrary text after a CHIRP header (the file's own first line when it is one, CHIRP's current
// header otherwise): every row maps or is refused with a reason, never both.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/destinations/CsvFuzzChecks.h"
#include "source/destinations/ChirpCsvFormat.h"
#include "source/destinations/CsvDocument.h"

using csv_fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    const std::string first_line = text.substr(0, text.find('\n'));
    if (!destinations_csv::ReadChirpCsvHeader(first_line)) {
        text =
            "Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq,DtcsCode,"
            "DtcsPolarity,RxDtcsCode,CrossMode,Mode,TStep,Skip,Power,Comment,URCALL,RPT1CALL,"
            "RPT2CALL,DVCODE\n" +
            text;
    }
    const destinations_csv::CsvDocument document(text);
    if (!document.IsChirp()) {
        return 0;  // the first line is not usable text (a BOM of another kind, say)
    }
    for (const destinations_csv::CsvLine& line : document.Lines()) {
        if (document.IsHeader(line)) {
            continue;
        }
        const destinations_csv::CsvRowResult row = document.ReadRow(line);
        Check(row.destination.has_value() == row.failures.empty());
        if (row.destination) {
            Check(row.destination->kind == 2);
            csv_fuzz::CheckMappedRow(*row.destination);
        }
    }
    return 0;
}
