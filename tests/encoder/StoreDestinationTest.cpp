// "N229 0": a grid row becomes a complete, escaped destination record.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "source/encoder/CommandEncoder.h"
#include "source/encoder/DestinationRecord.h"
#include "tests/support/FakeCommandSink.h"
#include "tests/support/FakeMirroredSettings.h"
#include "zir_345/PersistenceBuffer.h"

namespace {

using Row = std::vector<std::string>;

// Counts refused texts and keeps the operation and field of the latest refusal, ignoring the
// reason text.
class RefusalCounter : public EncoderErrorSink {
public:
    // The unnamed third parameter is the reason, which these tests do not check.
    void ReportRefusedText(std::string_view operation, std::string_view field,
                           std::string_view) override {
        last_operation = operation;
        last_field = field;
        ++count;
    }
    std::string last_operation;
    std::string last_field;
    int count = 0;
};

struct StoreCase {
    std::string name;
    int destination;
    Row row;
    bool apply;
    std::string expected;  // empty: nothing sent
};

void PrintTo(const StoreCase& c, std::ostream* os) {
    *os << c.name;
}

class StoreDestination : public testing::TestWithParam<StoreCase> {
protected:
    // The counter is attached in the constructor body, after all members exist and before any test
    // body calls the encoder.
    StoreDestination() { encoder.SetErrorSink(&refusals); }

    FakeCommandSink sink;
    FakeMirroredSettings mirror;
    PersistenceBuffer buffer;
    RefusalCounter refusals;
    CommandEncoder encoder{sink, mirror, buffer};
};

// Every row must raise no refusal, even rows that send nothing. So unknown or missing types are
// dropped silently rather than refused.
TEST_P(StoreDestination, SendsTheRowAsOneEscapedRecord) {
    encoder.StoreDestination(GetParam().destination, GetParam().row, GetParam().apply);
    if (GetParam().expected.empty()) {
        EXPECT_TRUE(sink.sent.empty());
    } else {
        ASSERT_EQ(sink.sent.size(), 1u);
        EXPECT_EQ(sink.sent[0].text, GetParam().expected);
        // A stored record always asks for a sequence update.
        EXPECT_TRUE(sink.sent[0].expect_update);
    }
    EXPECT_EQ(refusals.count, 0);
}

// Cell 0 is the destination, 1 the type, 2 the ports, 3 the channel and the last cell the
// description. Ports "1-12" give pt=0xFFF (bits 0 to 11) and channel 12 gives ch=0xC.
const Row kChannelRow = {"12",  "Channel", "1-12", "12",  "N/A", "N/A", "N/A",
                         "N/A", "N/A",     "N/A",  "N/A", "N/A", "Fire"};
// Ports "1,3,5" give pt=0x15. Frequencies are in millionths: 146.5200 becomes 146520000
// (0x8BBB7C0). The tone 127.3 in tenths becomes 1273 (0x4F9).
const Row kFrequencyRow = {"7",        "Direct Frequency Entry",
                           "1,3,5",    "N/A",
                           "146.5200", "147.1200",
                           "CTCSS",    "RX and TX",
                           "127.3",    "023",
                           "High",     "Narrow",
                           "Hill top"};

// The record is "N229 0" followed by a three-digit destination and a type code (0 empty, 1
// channel, 2 direct frequency). Then come the apply flag as 1 or 0, the braced text in quotes with
// its inner quotes and backslashes escaped, and a trailing " !". Cells that are missing or
// unreadable keep their defaults: pt 0xFFF, de "---", ch 0x1, rx and tx 0, pw vl, bw w, st f, cf
// 0x3E8, dc 023. A "046.0000" cell reads as decimal 46000000 (0x2BDE780), not octal.
INSTANTIATE_TEST_SUITE_P(
    Rows, StoreDestination,
    testing::Values(
        StoreCase{"ChannelApplied", 12, kChannelRow, true,
                  "N229 0 012 1 1 \"{pt=0xFFF,de=\\\"Fire\\\",pg={},ch=0xC}\" !"},
        StoreCase{"ChannelWaitingForApply", 101, kChannelRow, false,
                  "N229 0 101 1 0 \"{pt=0xFFF,de=\\\"Fire\\\",pg={},ch=0xC}\" !"},
        StoreCase{"DirectFrequency", 7, kFrequencyRow, true,
                  "N229 0 007 2 1 \"{pt=0x15,de=\\\"Hill top\\\",pg={},rx=0x8BBB7C0,"
                  "tx=0x8C4DF80,pw=h,bw=n,st=c,sr=rt,cf=0x4F9,dc=023}\" !"},
        StoreCase{"DirectFrequencyLeadingZeroIsNotOctal",
                  8,
                  {"8", "Direct Frequency Entry", "1-2", "N/A", "046.0000", "0446.0000", "DCS",
                   "TX Only", "N/A", "754", "Very Low", "Wide", "---"},
                  true,
                  "N229 0 008 2 1 \"{pt=0x3,de=\\\"---\\\",pg={},rx=0x2BDE780,tx=0x1A956B80,"
                  "pw=vl,bw=w,st=d,sr=t,cf=0x3E8,dc=754}\" !"},
        StoreCase{"Empty", 5, {"5", "Empty", "N/A", "N/A"}, true, "N229 0 005 0 1 \"{}\" !"},
        StoreCase{"BackslashInDescriptionIsEscaped",
                  3,
                  {"3", "Channel", "1", "1", "", "", "", "", "", "", "", "", "C:\\x"},
                  true,
                  "N229 0 003 1 1 \"{pt=0x1,de=\\\"C:\\\\x\\\",pg={},ch=0x1}\" !"},
        StoreCase{"ShortPastedRowKeepsDefaults",
                  9,
                  {"9", "Channel"},
                  false,
                  "N229 0 009 1 0 \"{pt=0xFFF,de=\\\"---\\\",pg={},ch=0x1}\" !"},
        StoreCase{"UnreadableCellsKeepDefaults",
                  10,
                  {"10", "Direct Frequency Entry", "1-13", "N/A", "abc", "", "Loud", "Both", "1,5",
                   "9", "Max", "Huge", ""},
                  true,
                  "N229 0 010 2 1 \"{pt=0xFFF,de=\\\"\\\",pg={},rx=0x0,tx=0x0,pw=vl,bw=w,"
                  "st=f,sr=rt,cf=0x3E8,dc=023}\" !"},
        StoreCase{"UnknownTypeSendsNothing", 4, {"4", "Repeater", "1"}, true, ""},
        StoreCase{"TypeIsCaseSensitive", 4, {"4", "channel", "1"}, true, ""},
        StoreCase{"NoTypeCellSendsNothing", 4, {"4"}, true, ""}),
    [](const auto& info) { return info.param.name; });

// Each of the five descriptions must be refused under the same operation and field.
TEST(StoreDestinationRefusal, DescriptionThatWouldEndTheCommandIsNotSent) {
    FakeCommandSink sink;
    FakeMirroredSettings mirror;
    PersistenceBuffer buffer;
    RefusalCounter refusals;
    CommandEncoder encoder(sink, mirror, buffer);
    encoder.SetErrorSink(&refusals);
    // The gateway cuts a description at a double quote, escaped or not; a prompt text would come
    // back in every report of the destination.
    const char* const descriptions[] = {"Fire!035!", "Fire\r\n035", "Say \"hi\"", "RemoteCRC 0x1",
                                        "ZORA>"};
    for (const char* description : descriptions) {
        encoder.StoreDestination(
            1, Row{"1", "Channel", "1", "1", "", "", "", "", "", "", "", "", description}, true);
    }
    // An empty wire shows that not even a sequence request went out for any refusal.
    EXPECT_TRUE(sink.wire.empty());
    EXPECT_EQ(refusals.count, 5);
    EXPECT_EQ(refusals.last_operation, "StoreDestination");
    EXPECT_EQ(refusals.last_field, "destination description");
}

// One text, the number of decimal places to scale by, and the value expected if it is accepted.
struct ScaledCase {
    std::string text;
    int decimals;
    bool accepted;
    std::uint32_t value;
};

void PrintTo(const ScaledCase& c, std::ostream* os) {
    *os << testing::PrintToString(c.text) << " with " << c.decimals << " decimals";
}

class ScaledDecimal : public testing::TestWithParam<ScaledCase> {};

TEST_P(ScaledDecimal, ReadsDecimalTextInFixedUnits) {
    // The output starts at 7 so that a rejected text can be seen to leave it untouched.
    std::uint32_t value = 7;
    EXPECT_EQ(zircommands::ParseScaledDecimal(GetParam().text, GetParam().decimals, &value),
              GetParam().accepted)
        << GetParam().text;
    EXPECT_EQ(value, GetParam().accepted ? GetParam().value : 7u) << GetParam().text;
}

// The result is the text times ten to the power of decimals. "67.05" at one place is 670.5 and
// rounds up to 671. "4294.967295" at six places is 4294967295, the largest uint32, and one more
// unit is rejected. A sign, a comma, a second dot or a bare dot is rejected.
INSTANTIATE_TEST_SUITE_P(
    Texts, ScaledDecimal,
    testing::Values(ScaledCase{"146.52", 6, true, 146520000},
                    ScaledCase{"146.5200", 6, true, 146520000},
                    ScaledCase{"046.5", 6, true, 46500000},  // not octal
                    ScaledCase{" 100.0 ", 1, true, 1000}, ScaledCase{"100", 1, true, 1000},
                    ScaledCase{"100.", 1, true, 1000}, ScaledCase{".5", 1, true, 5},
                    ScaledCase{"67.05", 1, true, 671},  // half up on the dropped digit
                    ScaledCase{"67.04", 1, true, 670}, ScaledCase{"12", 0, true, 12},
                    ScaledCase{"4294.967295", 6, true, 4294967295u},
                    ScaledCase{"4294.967296", 6, false, 0}, ScaledCase{"N/A", 6, false, 0},
                    ScaledCase{"", 1, false, 0}, ScaledCase{".", 1, false, 0},
                    ScaledCase{"1.2.3", 1, false, 0}, ScaledCase{"-5", 1, false, 0},
                    ScaledCase{"1,5", 1, false, 0}));

}  // namespace
