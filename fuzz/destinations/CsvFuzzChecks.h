// Checks shared by the CSV fuzz targets: a row that maps is sent without a single refused text,
// and its native line reads back as the same destination.
#pragma once

#include <string>
#include <string_view>

#include "source/destinations/CsvDestination.h"
#include "source/destinations/FrequencyCsvFormat.h"
#include "source/encoder/CommandEncoder.h"
#include "tests/support/FakeCommandSink.h"
#include "tests/support/FakeMirroredSettings.h"
#include "zir_345/PersistenceBuffer.h"

namespace csv_fuzz {

inline void Check(bool holds) {
    if (!holds) {
        __builtin_trap();
    }
}

class RefusalCounter final : public EncoderErrorSink {
public:
    void ReportRefusedText(std::string_view, std::string_view, std::string_view) override {
        ++count;
    }
    int count = 0;
};

inline void CheckMappedRow(const destinations_csv::CsvDestination& row) {
    FakeCommandSink sink;
    FakeMirroredSettings mirrored;
    PersistenceBuffer buffer;
    CommandEncoder encoder(sink, mirrored, buffer);
    RefusalCounter refusals;
    encoder.SetErrorSink(&refusals);
    destinations_csv::SendCsvDestination(encoder, 999, row);
    Check(refusals.count == 0);
    Check(!sink.sent.empty());

    const std::string line = destinations_csv::CsvDestinationLine(row);
    Check(line.size() >= 2 && line.substr(line.size() - 2) == "\r\n");
    const auto again = destinations_csv::ReadFrequencyCsvRow(line.substr(0, line.size() - 2));
    Check(again.destination.has_value());
    Check(destinations_csv::CsvDestinationLine(*again.destination) == line);
}

}  // namespace csv_fuzz
