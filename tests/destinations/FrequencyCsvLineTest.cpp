// One line of the frequency table CSV: the commands it sends or the log lines that refuse it.
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "source/destinations/FrequencyCsvImport.h"
#include "tests/destinations/CsvImportFakes.h"
#include "tests/support/EncoderOverFakeSink.h"
#include "zir_345/destination_container.h"

namespace {

using Lines = std::vector<std::string>;

// One parameter row: a single CSV line fed in as the whole file, with the exact commands and log
// lines expected for it. An empty log list marks a line that must import cleanly.
struct LineCase {
    std::string name;
    std::string line;
    Lines commands;  // sent for destination 5
    Lines log;       // logged for it (before the closing line)
};

// gtest finds this overload by argument-dependent lookup and uses it to print a parameter in
// failure messages, so a failing case shows only its name instead of a byte dump of the struct.
void PrintTo(const LineCase& c, std::ostream* os) {
    *os << c.name;
}

// Opening command of every direct-frequency case. Field 0 of N225 holds the destination's kind:
// these cases and the editor tests show "0" for empty, "1" for radio channel and "2" for direct
// frequency.
const std::string kFrequencyHead = "N225 005 0 \"2\"";

// Columns run Channel, RX, TX, power, bandwidth, CTCSS, DCS, subaudible, ports, description and a
// trailing empty field. The channel is read with a C-style base prefix: "010" gives 8, "0x0A"
// gives 10, and "08" is refused because 8 is not an octal digit.
std::vector<LineCase> Cases() {
    // Worked mappings from these rows: power high, m, low and empty give N227 field 4 values 3, 2,
    // 1 and 4; bandwidth wide, m, narrow and empty give field 3 values 2, 1, 0 and 3. A refused
    // line sends nothing and logs, for each failed check, its reasons, the line and a blank line.
    return {
        {"ChannelInOctal",
         "010,,,,,,,,,,",
         {"N225 005 0 \"1\"", "N226 005 0 8", "N225 005 1 \"\""},
         {}},
        {"ChannelInHex",
         "0x0A,,,,,,,,\"1-12\",Ten,",
         {"N225 005 0 \"1\"", "N226 005 0 10", "N225 005 2 \"1-12\"", "N225 005 1 \"Ten\""},
         {}},
        {"ChannelEightWrittenOctalIsInvalid",
         "08,,,,,,,,,,",
         {},
         {"In line 1: invalid channel of \"08\"", "08,,,,,,,,,,", ""}},
        {"ChannelAboveTwentyFive",
         "30,,,,,,,,,Far,",
         {},
         {"In line 1: invalid channel number of \"30\"", "Valid channels are 0 to 25.",
          "30,,,,,,,,,Far,", ""}},
        {"FullFrequencyWithCtcss",
         ",146.52,146.520000,high,narrow,100.0,,RX/TX,\"1,3-5\",Repeater,",
         {kFrequencyHead, "N227 005 0 146.52", "N227 005 1 146.520000", "N227 005 5 1",
          "N227 005 7 100.0", "N227 005 6 2", "N227 005 4 3", "N227 005 3 0",
          "N225 005 2 \"1,3-5\"", "N225 005 1 \"Repeater\""},
         {}},
        {"FrequencyWithDcsReceiveOnly",
         ",453.1,458.1,low,wide,,754,RX,,Ops,",
         {kFrequencyHead, "N227 005 0 453.1", "N227 005 1 458.1", "N227 005 5 2", "N227 005 8 754",
          "N227 005 6 0", "N227 005 4 1", "N227 005 3 2", "N225 005 1 \"Ops\""},
         {}},
        {"EmptyFieldsSendTheDefaults",
         ",146.52,,,,,,,,,",
         {kFrequencyHead, "N227 005 0 146.52", "N227 005 1 ", "N227 005 5 0", "N227 005 4 4",
          "N227 005 3 3", "N225 005 1 \"\""},
         {}},
        {"CtcssZeroAndAnInvalidDcsMeanNone",
         ",146.52,146.52,m,m,0,999,,,,",
         {kFrequencyHead, "N227 005 0 146.52", "N227 005 1 146.52", "N227 005 5 0", "N227 005 4 2",
          "N227 005 3 1", "N225 005 1 \"\""},
         {}},
        {"SevenDecimalsAreInvalid",
         ",146.5200001,,,,,,,,,",
         {},
         {"In line 1: invalid RX frequency of \"146.5200001\"", ",146.5200001,,,,,,,,,", ""}},
        {"TransmitFrequencyWithText",
         ",146.52,146.52MHz,,,,,,,,",
         {},
         {"In line 1: invalid TX frequency of \"146.52MHz\"", ",146.52,146.52MHz,,,,,,,,", ""}},
        {"EveryFailedCheckIsLogged",
         ",146.52,,zz,qq,1x,,none,,,",
         {},
         {"In line 1: invalid RF power of \"zz\"", ",146.52,,zz,qq,1x,,none,,,", "",
          "In line 1: invalid bandwidth of \"qq\"", ",146.52,,zz,qq,1x,,none,,,", "",
          "In line 1: invalid CTCSS frequency of \"1x\"", ",146.52,,zz,qq,1x,,none,,,", "",
          "In line 1: invalid subaudile RX/TX value of \"none\"", ",146.52,,zz,qq,1x,,none,,,",
          ""}},
        {"ChannelAndFrequency",
         "5,146.52,,,,,,,,,",
         {},
         {"In line 1: both a channel and RX/TX frequency specified.", "5,146.52,,,,,,,,,", ""}},
        {"CtcssAndDcs",
         ",146.52,,,,100.0,023,,,,",
         {},
         {"In line 1: both a CTCSS frequency and a DCS code were specified.",
          ",146.52,,,,100.0,023,,,,", ""}},
        {"DescriptionIsCutAtAComma",
         "3,,,,,,,,,Fire, Main,",
         {"N225 005 0 \"1\"", "N226 005 0 3", "N225 005 1 \"Fire\""},
         {}},
        {"LeadingBlanksAreSkipped",
         " 3, , , , , , , , \"2\", Fire,",
         {"N225 005 0 \"1\"", "N226 005 0 3", "N225 005 2 \"2\"", "N225 005 1 \"Fire\""},
         {}},
        {"MissingTrailingFieldsAreEmpty",
         "4",
         {"N225 005 0 \"1\"", "N226 005 0 4", "N225 005 1 \"\""},
         {}},
        {"TabBeforeAFrequencyIsNotSent",
         ",\t146.52,,,,,,,,,",
         {kFrequencyHead, "N227 005 0 146.52", "N227 005 1 ", "N227 005 5 0", "N227 005 4 4",
          "N227 005 3 3", "N225 005 1 \"\""},
         {}},
        {"TabInThePortList",
         "3,,,,,,,,\"1,\t2\",x,",
         {},
         {"In line 1: invalid port list of \"1,\t2\"", "3,,,,,,,,\"1,\t2\",x,", ""}},
        {"EmptyLineEmptiesTheDestination", ",,,,,,,,,,", {"N225 005 0 \"0\""}, {}},
        {"DescriptionWithAQuoteIsRefused",
         "3,,,,,,,,,Say \"hi\",",
         {},
         {"In line 1: the description \"Say \"hi\"\" cannot be sent: it contains a double quote "
          "(\"), which would end the quoted field",
          "3,,,,,,,,,Say \"hi\",", ""}},
        {"PortListOutsideTheTwelvePorts",
         "3,,,,,,,,\"1-13\",x,",
         {},
         {"In line 1: invalid port list of \"1-13\"", "3,,,,,,,,\"1-13\",x,", ""}},
    };
}

class FrequencyCsvLine : public testing::TestWithParam<LineCase> {
protected:
    // The probe answers true on every call, so nothing the import asks through it can hold the run
    // back.
    FrequencyCsvLine() { import.SetCaughtUpProbe([] { return true;
    });
}

EncoderOverFakeSink encoder;
destination_container_t destinations;
RecordingImportHost host;
// Declared after encoder, destinations and host because members are built in declaration order,
// and the import is built from all three.
destinations_csv::FrequencyCsvImport import{encoder.encoder, destinations, host};
};  // namespace

TEST_P(FrequencyCsvLine, SendsItsCommandsOrLogsWhyNot) {
    host.files["plan.csv"] = GetParam().line + "\r\n";
    import.Request("plan.csv", 5);
    import.CaughtUp();  // the gateway processed the line
    // Idle after a single CaughtUp shows that a one-row file finishes within one round, whether
    // the row was sent or refused.
    EXPECT_EQ(import.CurrentState(), destinations_csv::FrequencyCsvImport::State::Idle);
    EXPECT_EQ(encoder.Texts(), GetParam().commands);
    Lines expected_log = GetParam().log;
    // Failure is judged from the case alone: any expected log line means the import must end with
    // the error summary.
    const bool failed = !expected_log.empty();
    expected_log.push_back(failed ? "Import completed with errors"
                                  : "Import completed successfully (no errors detected)");
    EXPECT_EQ(host.log, expected_log);
    // The error panel must appear exactly when the run failed and stay hidden on a clean import.
    EXPECT_EQ(host.error_panel_shown, failed);
}

// Each instance is named after its case, so case names must use only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(EdgeCases, FrequencyCsvLine, testing::ValuesIn(Cases()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
