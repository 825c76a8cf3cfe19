// The import's states, confirmations and pacing.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "source/destinations/FrequencyCsvImport.h"
#include "tests/destinations/CsvImportFakes.h"
#include "tests/support/EncoderOverFakeSink.h"
#include "zir_345/destination_container.h"

namespace {

using destinations_csv::FrequencyCsvImport;
using State = FrequencyCsvImport::State;

// The header exactly as the export writes it, trailing comma and CRLF included.
const std::string kHeader =
    "Channel,RX Freq,TX Freq,RF Pwr,Bandwidth,CTCSS Freq,DCS Code,Subaudible RX/TX,"
    "Enabled for ports,Description,\r\n";

class FrequencyCsvImportTest : public testing::Test {
protected:
    // Runs caught-up calls until the import is idle again (each one a block from the gateway).
    int RunToEnd() {
        // The 10000-call cap ends the loop even if the import never returns to Idle, so a stuck
        // import fails its checks instead of hanging the test.
        int calls = 0;
        while (import.CurrentState() != State::Idle && calls < 10000) {
            import.CaughtUp();
            ++calls;
        }
        return calls;
    }
    // The destinations numbers that got their kind set.
    std::vector<std::string> KindCommands() const {
        std::vector<std::string> kinds;
        for (const std::string& text : encoder.Texts()) {
            // "N225 ddd" is eight characters, so a following " 0 \"" marks a type command. The
            // other N225 commands, such as descriptions, are skipped.
            if (text.rfind("N225", 0) == 0 && text.find(" 0 \"") == 8) {
                kinds.push_back(text);
            }
        }
        return kinds;
    }
    void MakeChannel(int number) {
        destinations.set_destination_type(number - 1, destination_t::DESTINATION_RADIO_CHANNEL_T);
    }

    EncoderOverFakeSink encoder;
    destination_container_t destinations;
    RecordingImportHost host;
    FrequencyCsvImport import{encoder.encoder, destinations, host};
};

// Request only records the file; the first CaughtUp prepares and sets progress from 0 to 3. Each
// later CaughtUp sends one line to the next destination (10, then 11), and a Request made while
// running is ignored. After the lines run out, Finishing and then Idle follow, with the log and
// the imported list filled.
TEST_F(FrequencyCsvImportTest, ALineGoesOnlyAfterTheGatewayCaughtUp) {
    host.files["p.csv"] = "1,,,,,,,,,A,\r\n2,,,,,,,,,B,\r\n";
    import.Request("p.csv", 10);
    EXPECT_EQ(import.CurrentState(), State::Requested);
    EXPECT_TRUE(encoder.Texts().empty());
    import.CaughtUp();  // preparation
    EXPECT_EQ(import.CurrentState(), State::Running);
    EXPECT_EQ(host.progress_minimum, 0);
    EXPECT_EQ(host.progress_maximum, 3);
    EXPECT_TRUE(encoder.Texts().empty());
    import.CaughtUp();
    EXPECT_EQ(KindCommands(), std::vector<std::string>{"N225 010 0 \"1\""});
    import.Request("other.csv", 1);  // ignored while running
    import.CaughtUp();
    EXPECT_EQ(KindCommands(), (std::vector<std::string>{"N225 010 0 \"1\"", "N225 011 0 \"1\""}));
    EXPECT_EQ(host.progress, 2);
    import.CaughtUp();  // no more lines
    EXPECT_EQ(import.CurrentState(), State::Finishing);
    import.CaughtUp();
    EXPECT_EQ(import.CurrentState(), State::Idle);
    EXPECT_EQ(host.log.back(), "Import completed successfully (no errors detected)");
    EXPECT_EQ(host.imported, (std::vector<int>{10, 11}));
}

// With the probe always true, Request runs every step that sends nothing at once: the header and
// both refused lines. Refused lines still use up destinations 1 and 2, so the good line lands on
// 3. The log starts with the header minus its CRLF, then an empty line.
TEST_F(FrequencyCsvImportTest, StepsThatSendNothingDoNotWaitForAnotherBlock) {
    host.files["p.csv"] = kHeader + "99,,,,,,,,,bad,\r\n08,,,,,,,,,bad,\r\n1,,,,,,,,,A,\r\n";
    import.SetCaughtUpProbe([] { return true;
});
import.Request("p.csv", 1);
// Preparation, header and both refused lines at once; the good line waits for its block.
EXPECT_EQ(import.CurrentState(), State::Running);
EXPECT_EQ(KindCommands(), std::vector<std::string>{"N225 003 0 \"1\""});
import.CaughtUp();
EXPECT_EQ(import.CurrentState(), State::Idle);
EXPECT_EQ(host.log.front(), kHeader.substr(0, kHeader.size() - 2));
EXPECT_EQ(host.log[1], "");
EXPECT_EQ(host.log.back(), "Import completed with errors");
EXPECT_TRUE(host.error_panel_shown);
}  // namespace

// Only one of two lines fits from 999. The host answers yes to the warning question, so
// destination 999 alone is written.
TEST_F(FrequencyCsvImportTest, StartAt999WithTwoLinesAsksAndImportsOne) {
    host.files["p.csv"] = "1,,,,,,,,,A,\r\n2,,,,,,,,,B,\r\n";
    host.answers = {true};
    import.Request("p.csv", 999);
    RunToEnd();
    ASSERT_EQ(host.questions.size(), 1u);
    EXPECT_EQ(host.questions[0],
              "Unable to import all 2 destinations starting at 999 because the number of "
              "destinations is limited to 999.  Continue and import the first 1 anyway?");
    EXPECT_TRUE(host.warnings[0]);
    EXPECT_EQ(KindCommands(), std::vector<std::string>{"N225 999 0 \"1\""});
    EXPECT_EQ(host.log.back(), "Import completed successfully (no errors detected)");
}

// A no to the limit question sends nothing. Destinations 3 and 4 are then channels, so importing
// there asks the overwrite question, which is not a warning, and another no sends nothing.
TEST_F(FrequencyCsvImportTest, NoToEitherQuestionEndsTheImport) {
    host.files["p.csv"] = "1,,,,,,,,,A,\r\n2,,,,,,,,,B,\r\n";
    host.answers = {false};
    import.Request("p.csv", 999);
    RunToEnd();
    EXPECT_TRUE(encoder.Texts().empty());

    MakeChannel(3);
    MakeChannel(4);
    host.answers = {false};
    import.Request("p.csv", 3);
    RunToEnd();
    ASSERT_EQ(host.questions.size(), 2u);
    EXPECT_EQ(host.questions[1],
              "Preparing to import 2 destinations.\nContinuing will overwrite 2 non-empty "
              "destinations.\nDo you want to continue?");
    EXPECT_FALSE(host.warnings[1]);
    EXPECT_TRUE(encoder.Texts().empty());
}

// Starting at 4 writes 4 and 5, both empty, so there is no question. Starting at 5 reaches the
// channel at 6 and asks.
TEST_F(FrequencyCsvImportTest, OverwritingAsksOnlyWhenSomethingWouldBeLost) {
    host.files["p.csv"] = "1,,,,,,,,,A,\r\n2,,,,,,,,,B,\r\n";
    MakeChannel(6);
    import.Request("p.csv", 4);
    RunToEnd();
    EXPECT_TRUE(host.questions.empty());
    EXPECT_EQ(KindCommands().size(), 2u);
    import.Request("p.csv", 5);
    RunToEnd();
    EXPECT_EQ(host.questions.size(), 1u);
}

// A file with only a header sends nothing, asks nothing and reports success without the error
// panel.
TEST_F(FrequencyCsvImportTest, HeaderOnlyFileSucceeds) {
    host.files["p.csv"] = kHeader;
    import.Request("p.csv", 1);
    RunToEnd();
    EXPECT_TRUE(encoder.Texts().empty());
    EXPECT_TRUE(host.questions.empty());
    EXPECT_EQ(host.log.back(), "Import completed successfully (no errors detected)");
    EXPECT_FALSE(host.error_panel_shown);
}

// A missing file, start 1000 and start 0 are each refused with an error, in that order, before
// anything is sent.
TEST_F(FrequencyCsvImportTest, FileAndStartRefusals) {
    import.Request("missing.csv", 1);
    RunToEnd();
    host.files["p.csv"] = "1,,,,,,,,,A,\r\n";
    import.Request("p.csv", 1000);
    RunToEnd();
    import.Request("p.csv", 0);
    RunToEnd();
    EXPECT_EQ(host.errors,
              (std::vector<std::string>{"Error opening file missing.csv for reading.",
                                        "Must start with a destination from 1 to 999",
                                        "Must start with a destination from 1 to 999"}));
    EXPECT_TRUE(encoder.Texts().empty());
}

// While the overwrite question is open, the nested CaughtUp and Request return at once. Only one
// question is asked, the state stays Running, and nothing is sent.
TEST_F(FrequencyCsvImportTest, ACallWhileAQuestionIsOpenReturnsAtOnce) {
    host.files["p.csv"] = "1,,,,,,,,,A,\r\n";
    MakeChannel(1);
    int nested_calls = 0;
    host.while_asking = [&] {
        ++nested_calls;
        import.CaughtUp();
        import.Request("p.csv", 1);
    };
    import.Request("p.csv", 1);
    import.CaughtUp();
    EXPECT_EQ(nested_calls, 1);
    EXPECT_EQ(host.questions.size(), 1u);
    EXPECT_EQ(import.CurrentState(), State::Running);
    EXPECT_TRUE(encoder.Texts().empty());
}

TEST_F(FrequencyCsvImportTest, LongAndBinaryLinesAreReportedNotCut) {
    const std::string long_line = "1,,,,,,,,,," + std::string(1100, 'x');
    host.files["p.csv"] =
        long_line + "\r\n" + std::string("2,,\0,,,,,,,A,\r\n", 15) + "3,,,,,,,,,C,\r\n";
    import.Request("p.csv", 1);
    RunToEnd();
    EXPECT_EQ(KindCommands(), std::vector<std::string>{"N225 003 0 \"1\""});
    EXPECT_EQ(host.log[0], "In line 1: the line is longer than 1023 characters");
    EXPECT_EQ(host.log[1].size(), 1023u);
    EXPECT_EQ(host.log[3],
              "In line 2: the line is not text (it holds the control character U+0000)");
}

TEST_F(FrequencyCsvImportTest, Utf8DescriptionsBecomeLatin1OrAreRefused) {
    host.files["p.csv"] =
        "\xEF\xBB\xBF"
        "1,,,,,,,,,Caf\xC3\xA9,\n2,,,,,,,,,Stra\xC3\x9F"
        "e \xE2\x82\xAC,\n";
    import.Request("p.csv", 1);
    RunToEnd();
    const auto texts = encoder.Texts();
    EXPECT_EQ(texts.back(), "N225 001 1 \"Caf\xE9\"");
    EXPECT_EQ(host.log[0],
              "In line 2: the character U+20AC cannot be stored on the gateway (8-bit text)");
}

// Blanks around the number and a minus sign are accepted. Empty text, a fraction or letters give
// nullopt.
TEST(ReadWholeNumber, AcceptsOnlyWholeNumbers) {
    EXPECT_EQ(destinations_csv::ReadWholeNumber(" 12 "), 12);
    EXPECT_EQ(destinations_csv::ReadWholeNumber("-3"), -3);
    EXPECT_EQ(destinations_csv::ReadWholeNumber(""), std::nullopt);
    EXPECT_EQ(destinations_csv::ReadWholeNumber("1.5"), std::nullopt);
    EXPECT_EQ(destinations_csv::ReadWholeNumber("x"), std::nullopt);
}

}  // namespace
