// CHIRP's memory CSV read as destinations, with a report for every row that cannot be.
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "source/destinations/CsvCheck.h"
#include "source/destinations/FrequencyCsvImport.h"
#include "tests/destinations/CsvImportFakes.h"
#include "tests/support/EncoderOverFakeSink.h"
#include "zir_345/destination_container.h"

namespace {

// Written by hand from CHIRP's documented columns.
const std::string kChirpFile =
    "Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq,DtcsCode,DtcsPolarity,"
    "RxDtcsCode,CrossMode,Mode,TStep,Skip,Power,Comment,URCALL,RPT1CALL,RPT2CALL,DVCODE\r\n"
    "1,W1AW,146.940000,-,0.600000,Tone,100.0,88.5,023,NN,023,Tone->Tone,FM,5.00,,50W,,,,,\r\n"
    "2,Repeater Plus Up,147.120000,+,0.600000,TSQL,88.5,131.8,023,NN,023,Tone->Tone,FM,5.00,,"
    "5.0W,,,,,\r\n"
    "3,DCS Ops,443.500000,+,5.000000,DTCS,88.5,88.5,754,NN,023,Tone->Tone,NFM,5.00,,Low,,,,,\r\n"
    "4,Split,162.475000,split,163.000000,,88.5,88.5,023,NN,023,Tone->Tone,NFM,5.00,,,,,,,\r\n"
    "5,Air,121.500000,,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,AM,5.00,,,,,,,\r\n"
    "6,A very long memory name,146.520000,,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,FM,5.00,,"
    "0.5W,,,,,\r\n"
    "7,Cross,146.5,,0,Cross,88.5,88.5,023,NN,023,Tone->DTCS,FM,5.00,,,,,,,\r\n"
    "8,Reverse,146.5,,0,DTCS,88.5,88.5,023,RN,023,Tone->Tone,FM,5.00,,,,,,,\r\n"
    "9,\"Receive, only\",146.5,off,0,,88.5,88.5,023,NN,023,Tone->Tone,NFM,5.00,,,,,,,\r\n";

// Memories 5, 7 and 8 are refused, so the check returns 1 while the six that map still print.
TEST(ChirpCsv, EveryRowMapsOrIsReportedWithItsReason) {
    std::ostringstream out;
    std::ostringstream errors;
    EXPECT_EQ(destinations_csv::CheckCsvText(kChirpFile, out, errors), 1);
    // Worked mappings: duplex - and + apply the offset (146.94 - 0.6 = 146.34, 147.12 + 0.6 =
    // 147.72, 443.5 + 5 = 448.5), split takes Offset as the TX frequency and off leaves TX empty.
    // Power 50W, 5.0W, Low and 0.5W become high, medium, low and very-low. Tone puts rToneFreq on
    // TX only, TSQL puts cToneFreq on both, DTCS uses DtcsCode, and the long name is cut to its
    // first 18 characters.
    EXPECT_EQ(out.str(),
              "Channel,RX Freq,TX Freq,RF Pwr,Bandwidth,CTCSS Freq,DCS Code,Subaudible RX/TX,"
              "Enabled for ports,Description,\r\n"
              ",146.940000,146.340000,high,wide,100.0,,TX,,W1AW,\r\n"
              ",147.120000,147.720000,medium,wide,131.8,,RX/TX,,Repeater Plus Up,\r\n"
              ",443.500000,448.500000,low,narrow,,754,RX/TX,,DCS Ops,\r\n"
              ",162.475000,163.000000,,narrow,,,,,Split,\r\n"
              ",146.520000,146.520000,very-low,wide,,,,,A very long memory,\r\n"
              ",146.500000,,,narrow,,,,,Receive, only,\r\n");
    EXPECT_EQ(errors.str(),
              "In line 6: mode \"AM\" cannot be represented (only FM and NFM)\n"
              "In line 8: tone mode \"Cross\" (Tone->DTCS) cannot be represented\n"
              "In line 9: DTCS polarity \"RN\" cannot be represented (only NN)\n");
}

TEST(ChirpCsv, ImportsRowsToConsecutiveDestinationsWithTheRowReport) {
    EncoderOverFakeSink encoder;
    destination_container_t destinations;
    RecordingImportHost host;
    // The probe set next always answers caught up, so each CaughtUp call in the loop moves the
    // import on without waiting.
    destinations_csv::FrequencyCsvImport import(encoder.encoder, destinations, host);
    import.SetCaughtUpProbe([] { return true;
});
// The fake host serves this text when the import reads "chirp.csv".
host.files["chirp.csv"] = kChirpFile;
import.Request("chirp.csv", 101);
while (import.CurrentState() != destinations_csv::FrequencyCsvImport::State::Idle) {
    import.CaughtUp();
}
const std::vector<std::string> texts = encoder.Texts();
// The first memory's nine commands fill destination 101 and the tenth already starts 102, so one
// row is finished before the next begins.
const std::vector<std::string> first(texts.begin(), texts.begin() + 10);
EXPECT_EQ(first, (std::vector<std::string>{
                     "N225 101 0 \"2\"", "N227 101 0 146.940000", "N227 101 1 146.340000",
                     "N227 101 5 1", "N227 101 7 100.0", "N227 101 6 1", "N227 101 4 3",
                     "N227 101 3 2", "N225 101 1 \"W1AW\"", "N225 102 0 \"2\""}));
// Refused memory 5 never sends a kind for destination 105.
EXPECT_EQ(std::count(texts.begin(), texts.end(), "N225 105 0 \"2\""), 0);  // AM refused
EXPECT_EQ(texts.back(), "N225 109 1 \"Receive, only\"");
// The log starts with the header line without its CR and a blank line; each refusal is followed by
// its raw row and a blank line, and a shortened name is logged too though that row is still
// imported.
const std::vector<std::string> expected_log_start = {
    kChirpFile.substr(0, kChirpFile.find('\r')),
    "",
    "In line 6: mode \"AM\" cannot be represented (only FM and NFM)",
    "5,Air,121.500000,,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,AM,5.00,,,,,,,",
    "",
    "In line 7: name \"A very long memory name\" cut to 18 characters"};
EXPECT_EQ(std::vector<std::string>(host.log.begin(), host.log.begin() + 6), expected_log_start);
EXPECT_EQ(host.log.back(), "Import completed with errors");
}  // namespace

// Columns are found by their header names, not their places, and rows may end in a bare LF or stop
// before the last columns.
TEST(ChirpCsv, OlderFilesColumnsInAnyOrderShortRowsAndLineFeeds) {
    const std::string file =
        "\xEF\xBB\xBFName,Location,Frequency,Mode,Duplex,Offset,Tone,rToneFreq,cToneFreq,"
        "DtcsCode,DtcsPolarity,TStep,Skip,Comment,URCALL,RPT1CALL,RPT2CALL\n"
        "Caf\xC3\xA9,1,146.52,NFM\n"
        "Short,2,146.52\n"
        "Tone default,3,146.52,FM,,,Tone,100.0\n";
    std::ostringstream out;
    std::ostringstream errors;
    EXPECT_EQ(destinations_csv::CheckCsvText(file, out, errors), 1);
    // Everything up to the first line feed is cut off, so only the mapped rows are compared.
    EXPECT_EQ(out.str().substr(out.str().find('\n') + 1),
              ",146.520000,146.520000,,narrow,,,,,Caf\xE9,\r\n"
              ",146.520000,146.520000,,wide,100.0,,TX,,Tone default,\r\n");
    EXPECT_EQ(errors.str(), "In line 3: mode \"\" cannot be represented (only FM and NFM)\n");
}

}  // namespace
