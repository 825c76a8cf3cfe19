// Line reader, value conversions, structure parser and reader steps of the persistent format.
#include "zir_345/persist.h"
#include "zir_345/persist_types.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Each successful read_line makes line() the current line, which is copied into the result. An
// empty input yields an empty vector.
std::vector<std::string> ReadAllLines(const std::string& text) {
    persistent_line_reader_t reader(text.data(), text.size());
    std::vector<std::string> lines;
    while (reader.read_line()) {
        lines.emplace_back(reader.line());
    }
    return lines;
}

using Lines = std::vector<std::string>;

// The expected splitting is as follows. CR LF counts as LF, and a last line without a line feed
// still counts. An empty line between two feeds is kept. A "\r" right after a feed is skipped.
// Only one "\r" before a feed is dropped, so "a\r\rb\n" still keeps one.
TEST(LineReader, SplitsLinesAsTheGatewayWritesThem) {
    EXPECT_EQ(ReadAllLines("<a=1>\n<b=2>"), (Lines{"<a=1>", "<b=2>"}));  // no final LF
    EXPECT_EQ(ReadAllLines("<a=1>\r\n<b=2>\r\n"), ReadAllLines("<a=1>\n<b=2>\n"));
    EXPECT_EQ(ReadAllLines("x\n\ny\n"), (Lines{"x", "", "y"}));
    EXPECT_EQ(ReadAllLines("a\n\rb"), (Lines{"a", "b"}));  // "\r" after the line feed
    EXPECT_EQ(ReadAllLines("a\r\rb\n"), (Lines{"a\rb"}));  // only one "\r" is skipped
    EXPECT_EQ(ReadAllLines(""), Lines{});
}

TEST(LineReader, InputEndsAtNul) {
    const char text[] = "one\ntwo\0three\n";
    // The length passed includes "three\n", yet the reader stops at the embedded NUL. The expected
    // result is that "three" is never returned, exhausted() becomes true and has_line() becomes
    // false.
    persistent_line_reader_t reader(text, sizeof text - 1);
    ASSERT_TRUE(reader.read_line());
    EXPECT_EQ(reader.line(), "one");
    ASSERT_TRUE(reader.read_line());
    EXPECT_EQ(reader.line(), "two");
    EXPECT_TRUE(reader.exhausted());
    EXPECT_FALSE(reader.read_line());
    EXPECT_FALSE(reader.has_line());
}

TEST(LineReader, LongLineIsCutAfter4096) {
    // A 5000-character line comes back as a 4096-character piece followed by the 904 characters
    // left over (5000 - 4096). Each piece is its own line, and both come before "next".
    const Lines lines = ReadAllLines(std::string(5000, 'x') + "\nnext\n");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].size(), 4096u);
    EXPECT_EQ(lines[1].size(), 904u);
    EXPECT_EQ(lines[2], "next");
    // A line of exactly the buffer length ends at its own line feed.
    EXPECT_EQ(ReadAllLines(std::string(4096, 'y') + "\nz").size(), 2u);
}

// Names match only as a whole word: a scalar name must be followed by "=" and a header name by
// "]". Text after "]" is allowed. A line that is neither form, or a "<" line with no "=", comes
// back as kind other.
TEST(LineRecognition, NameMustBeFollowedByItsTerminator) {
    EXPECT_TRUE(LineIsScalarOf("<port_active=0x5>", "port_active"));
    EXPECT_FALSE(LineIsScalarOf("<port_active_x=1>", "port_active"));
    EXPECT_TRUE(LineIsSectionHeaderOf("[cw_frequency] trailing", "cw_frequency"));
    EXPECT_FALSE(LineIsSectionHeaderOf("[cw_frequency2]", "cw_frequency"));
    EXPECT_FALSE(LineIsSectionHeaderOf("<cw_frequency=1>", "cw_frequency"));

    const auto scalar = ExtractPersistentLineName("<personality_index[1-1].index=3>");
    EXPECT_EQ(scalar.kind, persistent_line_kind_t::scalar);
    EXPECT_EQ(scalar.name, "personality_index[1-1].index");
    const auto header = ExtractPersistentLineName("[radio_name]x");
    EXPECT_EQ(header.kind, persistent_line_kind_t::section_header);
    EXPECT_EQ(header.name, "radio_name");
    EXPECT_EQ(ExtractPersistentLineName("RemoteCRC 0x1").kind, persistent_line_kind_t::other);
    EXPECT_EQ(ExtractPersistentLineName("<no_equals>").kind, persistent_line_kind_t::other);
}

// One table for the scalar conversions: text, accepted, stored value (as long long).
struct ConversionCase {
    // The type name picks the target type through ConvertByType. The value is compared only when
    // accepted is true.
    const char* type;
    const char* text;
    bool accepted;
    long long value;
};

// Lets gtest show each table row as its type and quoted text in test names and failure output.
void PrintTo(const ConversionCase& c, std::ostream* os) {
    *os << c.type << " " << testing::PrintToString(std::string(c.text));
}

// Parses into a zero-initialised T and widens the result to long long so that every table type can
// be compared the same way. The out-value is written even on failure, and only accepted cases
// compare it.
template <class T>
bool Convert(const char* text, long long* out) {
    T v{};
    const bool ok = ConvertStringToData(std::string_view(text), &v);
    *out = static_cast<long long>(v);
    return ok;
}

// Maps a table type name to the matching Convert instantiation. An unknown name records a test
// failure and returns false.
bool ConvertByType(const std::string& type, const char* text, long long* out) {
    if (type == "bool")
        return Convert<bool>(text, out);
    if (type == "int8")
        return Convert<std::int8_t>(text, out);
    if (type == "int16")
        return Convert<std::int16_t>(text, out);
    if (type == "int")
        return Convert<int>(text, out);
    if (type == "uint8")
        return Convert<std::uint8_t>(text, out);
    if (type == "uint16")
        return Convert<std::uint16_t>(text, out);
    if (type == "ulong")
        return Convert<unsigned long>(text, out);
    if (type == "ulonglong")
        return Convert<unsigned long long>(text, out);
    if (type == "char")
        return Convert<char>(text, out);
    ADD_FAILURE() << type;
    return false;
}

class Conversions : public testing::TestWithParam<ConversionCase> {};

TEST_P(Conversions, AcceptsExactlyItsRange) {
    const ConversionCase& c = GetParam();
    long long value = 0;
    EXPECT_EQ(ConvertByType(c.type, c.text, &value), c.accepted) << c.type << " " << c.text;
    if (c.accepted) {
        EXPECT_EQ(value, c.value) << c.type << " " << c.text;
    }
}

// In this table, bool takes any integer and stores non-zero as 1. int16 refuses -32768 although
// int8 takes -128. A leading space or "+" is accepted, but a trailing space is not. A "0x" prefix
// means hex and a leading "0" means octal, so "08" and a bare "0x" are refused. ulong accepts "-1"
// as 4294967295 while uint8 and uint16 refuse it. char needs quotes and ignores text after the
// closing one.
INSTANTIATE_TEST_SUITE_P(
    Table, Conversions,
    testing::Values(
        ConversionCase{"bool", "0", true, 0}, ConversionCase{"bool", "7", true, 1},
        ConversionCase{"bool", "-1", true, 1}, ConversionCase{"bool", "yes", false, 0},
        ConversionCase{"int8", "-128", true, -128}, ConversionCase{"int8", "127", true, 127},
        ConversionCase{"int8", "128", false, 0}, ConversionCase{"int16", "-32767", true, -32767},
        ConversionCase{"int16", "-32768", false, 0}, ConversionCase{"int16", "32767", true, 32767},
        ConversionCase{"int", "-2147483648", true, -2147483648LL},
        ConversionCase{"int", "2147483648", false, 0}, ConversionCase{"int", " +42", true, 42},
        ConversionCase{"int", "42 ", false, 0}, ConversionCase{"int", "0x1F", true, 31},
        ConversionCase{"int", "010", true, 8}, ConversionCase{"int", "08", false, 0},
        ConversionCase{"int", "", false, 0}, ConversionCase{"int", "0x", false, 0},
        ConversionCase{"uint8", "255", true, 255}, ConversionCase{"uint8", "256", false, 0},
        ConversionCase{"uint8", "-1", false, 0}, ConversionCase{"uint16", "0xFFFF", true, 65535},
        ConversionCase{"uint16", "65536", false, 0}, ConversionCase{"uint16", "-1", false, 0},
        ConversionCase{"ulong", "4294967295", true, 4294967295LL},
        ConversionCase{"ulong", "4294967296", false, 0},
        ConversionCase{"ulong", "-1", true, 4294967295LL},
        ConversionCase{"ulonglong", "0xFFFFFFFFFF", true, 0xFFFFFFFFFFLL},
        ConversionCase{"ulonglong", "18446744073709551616", false, 0},
        ConversionCase{"char", "'A'", true, 'A'}, ConversionCase{"char", "'\\0'", true, 0},
        ConversionCase{"char", "'B'xyz", true, 'B'}, ConversionCase{"char", "A", false, 0}));

TEST(StringConversion, CapacityQuotesAndLineFeeds) {
    // A capacity of 5 fits four characters plus the terminator, so a five-character string is
    // refused. Unquoted text and a lone quote are refused and leave s unchanged. The byte 0x8A
    // inside quotes is expected back as a line feed.
    char s[5] = "old";
    EXPECT_TRUE(ConvertStringToData("\"abcd\"", s, sizeof s));
    EXPECT_STREQ(s, "abcd");
    EXPECT_FALSE(ConvertStringToData("\"abcde\"", s, sizeof s));  // as long as the capacity
    EXPECT_FALSE(ConvertStringToData("abc", s, sizeof s));
    EXPECT_FALSE(ConvertStringToData("\"", s, sizeof s));
    EXPECT_STREQ(s, "abcd");
    EXPECT_TRUE(ConvertStringToData("\"\"", s, sizeof s));
    EXPECT_STREQ(s, "");
    EXPECT_TRUE(ConvertStringToData(std::string_view("\"a\x8A"
                                                     "b\""),
                                    s, sizeof s));
    EXPECT_STREQ(s, "a\nb");
}

TEST(EnumConversion, ByNameOnly) {
    // Enumerations are read only by name. "11" is refused even though it equals the stored value
    // of wait_before_idle2. ConvertDataToString returns the name.
    patch_link_dialout_state_type state = patch_link_dialout_state_type::idle;
    EXPECT_TRUE(ConvertStringToData("wait_before_idle2", &state));
    EXPECT_EQ(static_cast<int>(state), 11);
    EXPECT_FALSE(ConvertStringToData("11", &state));
    patch_link_answer_state_type answer{};
    EXPECT_TRUE(ConvertStringToData("waiting_for_security_handshake", &answer));
    EXPECT_EQ(static_cast<int>(answer), 2);
    patch_link_hangup_handshake_sending_mode_type mode{};
    EXPECT_TRUE(ConvertStringToData("enabled_with_sendback", &mode));
    EXPECT_EQ(static_cast<int>(mode), 2);
    EXPECT_STREQ(ConvertDataToString(patch_link_answer_state_type::active), "active");
}

// --- structure parser ---------------------------------------------------------------------------

using Fields = std::vector<std::pair<std::string, std::string>>;

// Collects every name/value pair that NextField yields, in order, until it returns false.
Fields ParseAll(std::string_view text) {
    PersistentStructParser parser(text);
    Fields fields;
    while (parser.NextField()) {
        fields.emplace_back(parser.field_name(), parser.field_value());
    }
    return fields;
}

// The expected behaviour is as follows. Text must open with "{". A name runs to the next "=", even
// across a comma. A trailing name without "=" ends the fields. A nested braced value is returned
// whole, braces included. A quoted value may hold commas and braces. An unmatched brace or quote
// yields nothing. A missing final "}" still keeps the fields already read. 4095 characters plus
// two braces, 4097 in all, make the parser invalid.
TEST(StructParser, FieldRules) {
    EXPECT_EQ(ParseAll("{a=1,b=2}"), (Fields{{"a", "1"}, {"b", "2"}}));
    EXPECT_EQ(ParseAll("{}"), Fields{});
    EXPECT_EQ(ParseAll("a=1}"), Fields{});                                   // rule 1
    EXPECT_EQ(ParseAll("{a=1,b,c=3}"), (Fields{{"a", "1"}, {"b,c", "3"}}));  // name runs to "="
    EXPECT_EQ(ParseAll("{a=1,b}"), (Fields{{"a", "1"}}));                    // rule 3
    EXPECT_EQ(ParseAll("{n={x=1,y={z=2}},m=3}"),
              (Fields{{"n", "{x=1,y={z=2}}"}, {"m", "3"}}));  // rule 4
    EXPECT_EQ(ParseAll("{n={x={y=1}"), Fields{});             // unmatched brace stops
    EXPECT_EQ(ParseAll("{s=\"a,b}c\",t=1}"), (Fields{{"s", "\"a,b}c\""}, {"t", "1"}}));  // rule 5
    EXPECT_EQ(ParseAll("{s=\"abc,t=1}"), Fields{});  // missing closing quote stops
    EXPECT_EQ(ParseAll("{a=1"), (Fields{{"a", "1"}}));
    EXPECT_EQ(ParseAll("{a=}"), (Fields{{"a", ""}}));
    EXPECT_FALSE(PersistentStructParser("{" + std::string(4095, 'a') + "}").valid());
}

TEST(FieldReaders, AccessMaskSkipsUnknownField) {
    // pl is set beforehand to show that members missing from the text keep their values. Unknown
    // names are skipped, and "0x0F0" is stored as 0xF0.
    access_mask_type mask{};
    mask.pl = 9;
    EXPECT_TRUE(ConvertStringToData("{snr=0x1,unknown=5,cor=0x0F0}", &mask));
    EXPECT_EQ(mask.snr, 1);
    EXPECT_EQ(mask.cor, 0xF0);
    EXPECT_EQ(mask.pl, 9);
    EXPECT_FALSE(ConvertStringToData("snr=1", &mask));
    // 0x10000 is out of range for snr, so that field alone is skipped. snr keeps 1, cor is still
    // read, and the call as a whole succeeds.
    EXPECT_TRUE(ConvertStringToData("{snr=0x10000,cor=2}", &mask));  // a bad value is skipped
    EXPECT_EQ(mask.snr, 1);
    EXPECT_EQ(mask.cor, 2);
}

TEST(FieldReaders, BitWidthMembersAreCut) {
    // Bit-field members are cut to their width rather than refused. With three bits, 9 (binary
    // 1001) becomes 1 and 0xFF becomes 7. eb and the quoted nm are stored whole.
    ram_command_info_t command{};
    EXPECT_TRUE(ConvertStringToData("{nl=9,ul=0xFF,eb=0x1234,nm=\"*12\"}", &command));
    EXPECT_EQ(command.nl, 1);  // 9 cut to 3 bits
    EXPECT_EQ(command.ul, 7);
    EXPECT_EQ(command.eb, 0x1234);
    EXPECT_STREQ(command.nm, "*12");

    scheduler_slot_type slot{};
    // The widths give these results: frq is three bits, so 9 gives 1. dom is five bits, so 33
    // (100001) gives 1. cmd is twelve bits, so 0x1FFF gives 0xFFF. min is six bits, so 64 gives 0.
    EXPECT_TRUE(ConvertStringToData("{frq=9,dom=33,cmd=0x1FFF,pm=2,min=64,en=1}", &slot));
    EXPECT_EQ(slot.frq, 1);
    EXPECT_EQ(slot.dom, 1);
    EXPECT_EQ(slot.cmd, 0xFFF);
    EXPECT_TRUE(slot.pm);
    EXPECT_EQ(slot.min, 0);
    // Cutting happens only after a value has passed its type's range check. 256 does not fit
    // uint8_t, so hr is left at 0 and the call still succeeds.
    EXPECT_TRUE(ConvertStringToData("{hr=256}", &slot));  // out of uint8_t range: unchanged
    EXPECT_EQ(slot.hr, 0);

    tolvan_info_type tolvan{};
    const std::uint8_t initial[8] = {0x00, 0xC2, 0xA6, 0x52, 0, 0, 0, 0};
    TolvanInfoFromBytes(initial, &tolvan);
    EXPECT_EQ(tolvan.buc, 2);
    EXPECT_EQ(tolvan.txe, 1);
    EXPECT_EQ(tolvan.mh1, 6);
    EXPECT_EQ(tolvan.hkh, 5);
    // The text values are read into the structure and then packed back to bytes. Oversized values
    // are cut to fit, so out=0x1FF lands in byte 0 as 0xFF.
    EXPECT_TRUE(ConvertStringToData("{out=0x1FF,1mh=0x1F,mst=200}", &tolvan));
    std::uint8_t bytes[8];
    TolvanInfoToBytes(tolvan, bytes);
    EXPECT_EQ(bytes[0], 0xFF);
    EXPECT_EQ(bytes[2], 0xAF);
    EXPECT_EQ(bytes[7], 200);
}

TEST(FieldReaders, ArraysInsideStructures) {
    // mask[1] is preset to show that array members read only the nested "i[n]" fields they are
    // given. A field with another name (x) and an index past the end (i[12]) are skipped, while
    // bits holds a full 40-bit value.
    rx_priority_type priority{};
    priority.mask[1] = 77;
    EXPECT_TRUE(ConvertStringToData(
        "{num=3,bits=0xFFFFFFFFFF,mask={i[0]=0x1,x=5,i[2]=0x4,i[12]=9}}", &priority));
    EXPECT_EQ(priority.num, 3);
    EXPECT_EQ(priority.bits, 0xFFFFFFFFFFull);
    EXPECT_EQ(priority.mask[0], 1);
    EXPECT_EQ(priority.mask[1], 77);  // position 1 carries another name
    EXPECT_EQ(priority.mask[2], 4);

    user_info_type user{};
    EXPECT_TRUE(ConvertStringToData(
        "{cs={i[0]=1,i[1]=-2},cl=0x1F,en=1,ps=\"pw\",pl=3,ul=9,pt=7,pr=0x100}", &user));
    EXPECT_EQ(user.cs[1], -2);
    EXPECT_EQ(user.cl, 0xF);
    EXPECT_TRUE(user.en);
    EXPECT_STREQ(user.ps, "pw");
    EXPECT_EQ(user.ul, 1);
    EXPECT_EQ(user.pt, 3);
    EXPECT_EQ(user.pr, 0x100);

    NetworkConfigStructType net{};
    // MAC bytes are read as a nested array up to 255, and the address and host names as quoted
    // strings.
    EXPECT_TRUE(ConvertStringToData(
        "{ma={i[0]=0,i[1]=1,i[2]=2,i[3]=3,i[4]=4,i[5]=255},ipa=\"10.0.0.2\",hn=\"zora\","
        "ntps2=\"1.2.3.4\",en=1,dhcp=0}",
        &net));
    EXPECT_EQ(net.ma[5], 255);
    EXPECT_STREQ(net.ipa, "10.0.0.2");
    EXPECT_STREQ(net.hn, "zora");
    EXPECT_STREQ(net.ntps2, "1.2.3.4");
    EXPECT_EQ(net.en, 1);
}

TEST(FieldReaders, PersonalitySetsDescriptionAndReadsDottedTags) {
    personality_struct_type personality{};
    // Reading a personality fills description with a fixed text that the input never mentions. vxr
    // reads the short name "f". Dotted names reach members of nested structures, and an unknown
    // one (ac.bad) is skipped without failing.
    EXPECT_TRUE(ConvertStringToData(
        "{name=\"Mine\",vxr=\"f\",ac.snr=0x3,ac.vais=0x7,t.rxto=0xFFFFFFFF,rnr=-1,ac.bad=1}",
        &personality));
    EXPECT_STREQ(personality.description, "User defined personality");
    EXPECT_STREQ(personality.name, "Mine");
    EXPECT_EQ(personality.vxr, VOX_RESPONSE_FAST);
    EXPECT_EQ(personality.ac.snr, 3);
    EXPECT_EQ(personality.ac.vais, 7);
    EXPECT_EQ(personality.t.rxto, 0xFFFFFFFFu);
    EXPECT_EQ(personality.rnr, -1);
}

TEST(FieldReaders, OtherStructureTypes) {
    // Partial updates leave missing members alone, so count keeps 5. el is one bit, so 0x41 gives
    // 1; ln takes 33 as 1. beacon_state_type and word_t refuse any text here.
    timer_type timer{5, 0};
    EXPECT_TRUE(ConvertStringToData("{rst=0x64}", &timer));
    EXPECT_EQ(timer.count, 5);
    EXPECT_EQ(timer.rst, 100);
    macro_info_type info{};
    EXPECT_TRUE(ConvertStringToData("{el=0x41,vl=1}", &info));
    EXPECT_EQ(info.el, 1);
    EXPECT_TRUE(info.vl);
    autodial_slot_type slot{};
    EXPECT_TRUE(ConvertStringToData("{ln=33,pd=1,cr=1,dgt=\"5551234\"}", &slot));
    EXPECT_EQ(slot.ln, 1);
    EXPECT_TRUE(slot.pd);
    EXPECT_FALSE(slot.en);
    EXPECT_TRUE(slot.cr);
    EXPECT_STREQ(slot.dgt, "5551234");
    time_of_day_type time{};
    EXPECT_TRUE(ConvertStringToData("{hrs=12,min=59,pm=1}", &time));
    EXPECT_EQ(time.hrs, 12);
    EXPECT_EQ(time.min, 59);
    hf_radio_detailed_state_type hf{};
    EXPECT_TRUE(ConvertStringToData("{rxf=-1,vfo=67,utd=1,pld=1}", &hf));
    EXPECT_EQ(hf.rxf, -1);
    EXPECT_EQ(hf.vfo, 67);
    EXPECT_TRUE(hf.utd && hf.pld);
    beacon_slot_type beacon{};
    EXPECT_TRUE(ConvertStringToData("{cmd=12,it=3,sec=-5,typ=1,isz=2}", &beacon));
    EXPECT_EQ(beacon.sec, -5);
    personality_index_type index{};
    EXPECT_TRUE(ConvertStringToData("{t=1,i=7}", &index));
    EXPECT_EQ(index.i, 7);
    beacon_state_type state{};
    word_t word{};
    EXPECT_FALSE(ConvertStringToData("{a=1}", &state));
    EXPECT_FALSE(ConvertStringToData("1", &word));
}

// --- reader steps -------------------------------------------------------------------------------

struct SectionFixture : testing::Test {
    // The fixture's arrays start zeroed so that each test can tell stored rows from skipped ones.
    std::uint16_t xpt_private[12] = {};
    std::uint16_t port_active = 0;

    // Handles the two variables the way the mirror does: by name, then the step.
    void Read(const std::string& text) {
        persistent_line_reader_t reader(text);
        // The first read_line call loads the first line. After that, each step that recognises its
        // name is expected to leave the reader on the first line it did not consume, and the loop
        // reads a line itself only when neither step claims the current one.
        reader.read_line();
        while (reader.has_line()) {
            if (ParsePersistentArray(reader, "xpt_private", xpt_private, 12)) {
                ++xpt_notifications;
            } else if (ParseVariable(reader, "port_active", &port_active)) {
                ++port_notifications;
            } else {
                reader.read_line();
            }
        }
    }
    // These count how often each step claimed a line, one per section or scalar met.
    int xpt_notifications = 0;
    int port_notifications = 0;
};

TEST_F(SectionFixture, BadRowEndsSectionAndIsReexamined) {
    // i[12] is out of range for twelve elements, so the section ends there. That row and i[1] are
    // then offered to both steps, refused, and skipped, which is why xpt_private[1] stays 0 while
    // port_active is still read.
    Read("[xpt_private]\ni[0]=0x0003\ni[12]=0x0001\ni[1]=0x0004\n<port_active=0x0005>");
    EXPECT_EQ(xpt_private[0], 3);
    EXPECT_EQ(xpt_private[1], 0);
    EXPECT_EQ(port_active, 5);
    EXPECT_EQ(xpt_notifications, 1);
    EXPECT_EQ(port_notifications, 1);
}

TEST_F(SectionFixture, IndexSyntaxAndDirectFollowers) {
    // Indices accept hex, octal and a leading space: i[0x0A] is 10, i[010] is 8 and "i[ 3]" is 3.
    // Text after ">" is ignored.
    Read("[xpt_private]\ni[0x0A]=1\ni[010]=2\ni[ 3]=4\n<port_active=7>junk\n");
    EXPECT_EQ(xpt_private[10], 1);
    EXPECT_EQ(xpt_private[8], 2);
    EXPECT_EQ(xpt_private[3], 4);
    EXPECT_EQ(port_active, 7);

    Read("[xpt_private]\n<port_active=9>\n");  // header directly followed by a scalar
    EXPECT_EQ(port_active, 9);
    // The scalar step still claims a line without ">", so each of the three Read calls so far adds
    // one port notification and the total is 3.
    Read("<port_active=10\n");  // no ">": nothing stored, still recognised
    EXPECT_EQ(port_active, 9);
    EXPECT_EQ(port_notifications, 3);
    // A negative index ends the section, so the valid row after it is never stored.
    Read("[xpt_private]\ni[-1]=5\ni[2]=6\n");
    EXPECT_EQ(xpt_private[2], 0);
}

TEST(SectionSteps, TwoDimensionalRows) {
    int alarm_points[2][16] = {};
    // Rows carry a row index and a column index, and hex is accepted in either. i[0][16] is past
    // the sixteen columns, so it ends the section: i[0][3] is not stored and the reader stays on
    // the refused row.
    const std::string text = "[alarm_points]\ni[1][15]=-9999\ni[0][0x2]=5\ni[0][16]=1\ni[0][3]=2\n";
    persistent_line_reader_t reader(text);
    reader.read_line();
    ASSERT_TRUE(ParsePersistent2DArray(reader, "alarm_points", alarm_points, 2));
    EXPECT_EQ(alarm_points[1][15], -9999);
    EXPECT_EQ(alarm_points[0][2], 5);
    EXPECT_EQ(alarm_points[0][3], 0);
    EXPECT_EQ(reader.line(), "i[0][16]=1");  // the failing row stays current
}

TEST(SectionSteps, EnumerationSectionsThroughTheTypeErasedStep) {
    patch_link_dialout_state_type states[12] = {};
    vox_response_t vox[12] = {};
    const std::string text =
        "[patch_link_dialout_state]\ni[3]=active\ni[4]=8\n[vox_response]\ni[0]=f\ni[1]=0x1\n";
    persistent_line_reader_t reader(text);
    reader.read_line();
    // This is the untyped form: it takes the array base, element size and count, a further
    // argument passed as 0, and a per-element converter. It returns the number of rows stored.
    // "i[4]=8" is refused because this enumeration is read only by name.
    EXPECT_EQ(ReadSectionRows(reader, states, sizeof states[0], 12, 0,
                              &ConvertPersistentElement<patch_link_dialout_state_type>),
              1u);
    EXPECT_EQ(states[3], patch_link_dialout_state_type::active);
    // The step leaves the refused row current, so the caller has to move past it before the next
    // header.
    reader.read_line();  // the refused row "i[4]=8"
    ASSERT_TRUE(LineIsSectionHeaderOf(reader.line(), "vox_response"));
    // Unlike the patch-link enumeration, vox_response_t accepts both the short name "f" and the
    // number "0x1", so both rows are stored.
    EXPECT_EQ(ReadSectionRows(reader, vox, sizeof vox[0], 12, 0,
                              &ConvertPersistentElement<vox_response_t>),
              2u);
    EXPECT_EQ(vox[0], VOX_RESPONSE_FAST);
    EXPECT_EQ(vox[1], VOX_RESPONSE_MEDIUM);
}

TEST(SectionSteps, StringsAndPassedOverValues) {
    // Each element holds ten chars: nine characters plus the terminator. The ten-digit string is
    // refused, names[2] stays empty, and the refused row stays current.
    char names[3][10] = {};
    const std::string text = "[radio_name]\ni[1]=\"Fire\"\ni[2]=\"0123456789\"\n<band_edges=xyz>\n";
    persistent_line_reader_t reader(text);
    reader.read_line();
    ASSERT_TRUE(ParsePersistentStringArray(reader, "radio_name", &names[0][0], 3, 10));
    EXPECT_STREQ(names[1], "Fire");
    EXPECT_STREQ(names[2], "");
    reader.read_line();  // the refused row
    ASSERT_TRUE(LineIsScalarOf(reader.line(), "band_edges"));
    // A null target with PassOverPersistentElement consumes the scalar line without storing it,
    // even when its value "xyz" would not parse. After that no lines are left.
    EXPECT_TRUE(ReadScalarLine(reader, 10, nullptr, 0, &PassOverPersistentElement));
    EXPECT_FALSE(reader.has_line());
}

}  // namespace
