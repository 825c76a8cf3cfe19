// Radio value types, the ports-enabled text and macros.
#include "tests/support/CollectedInternalErrors.h"
#include "zir_345/PersistenceBuffer.h"
#include "zir_345/PersistentStructureWriter.h"
#include "zir_345/RadioDataTypes.h"
#include "zir_345/destinations.h"
#include "zir_345/internal_error.h"
#include "zir_345/macro.h"
#include "zir_345/macro_parser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(RadioDataTypes, Readers) {
    // Readers accept upper- or lower-case names and short forms such as "V" for very low and "d"
    // for DCS. "C" is refused.
    subaudible_rx_tx_t direction = SUBAUDIBLE_RX;
    EXPECT_TRUE(ConvertStringToData("RX/TX", &direction));
    EXPECT_EQ(direction, SUBAUDIBLE_RX_TX);
    EXPECT_TRUE(ConvertStringToData("tx", &direction));
    EXPECT_EQ(direction, SUBAUDIBLE_TX);
    // "none" must either be refused or leave direction unchanged. Either outcome passes this
    // check.
    EXPECT_FALSE(ConvertStringToData("none", &direction) && direction != SUBAUDIBLE_TX);
    EXPECT_FALSE(ConvertStringToData("xyz", &direction));
    rf_pwr_t power = RF_PWR_HIGH;
    EXPECT_TRUE(ConvertStringToData("Medium", &power));
    EXPECT_EQ(power, RF_PWR_MEDIUM);
    EXPECT_TRUE(ConvertStringToData("V", &power));
    EXPECT_EQ(power, RF_PWR_VERY_LOW);
    EXPECT_FALSE(ConvertStringToData("X", &power));
    bandwidth_enum_t bandwidth = BANDWIDTH_WIDE;
    EXPECT_TRUE(ConvertStringToData("Medium", &bandwidth));
    EXPECT_EQ(bandwidth, BANDWIDTH_MEDIUM);
    subaudible_signaling_type_t signaling = SUBAUDIBLE_SIGNALING_NONE;
    EXPECT_FALSE(ConvertStringToData("C", &signaling));
    EXPECT_TRUE(ConvertStringToData("d", &signaling));
    EXPECT_EQ(signaling, SUBAUDIBLE_SIGNALING_DCS);
    vox_response_t vox = VOX_RESPONSE_SLOW;
    // vox_response_t accepts a number as well as a letter, but only if the whole text is a number,
    // so "2x" is refused.
    EXPECT_TRUE(ConvertStringToData("0x2", &vox));
    EXPECT_EQ(vox, VOX_RESPONSE_FAST);
    EXPECT_TRUE(ConvertStringToData("m", &vox));
    EXPECT_EQ(vox, VOX_RESPONSE_MEDIUM);
    EXPECT_FALSE(ConvertStringToData("2x", &vox));
}

TEST(RadioDataTypes, TextsAndOutOfRange) {
    EXPECT_STREQ(ConvertDataToString(SUBAUDIBLE_RX_TX), "rt");
    EXPECT_STREQ(ConvertDataToPrettyString(RF_PWR_VERY_LOW), "very-low");
    EXPECT_STREQ(ConvertDataToString(BANDWIDTH_NARROW), "n");
    // CollectedInternalErrors catches the rule reported when ConvertDataToString meets a value
    // outside its enumeration. That call returns "" instead of a name.
    CollectedInternalErrors internal_errors;
    EXPECT_STREQ(ConvertDataToString(static_cast<rf_pwr_t>(9)), "");
    EXPECT_EQ(internal_errors.rules,
              std::vector<std::string>{"Invalid value in ConvertDataToString ( rf_pwr_t rf_pwr )"});
}

TEST(RadioDataTypes, DcsCode) {
    // A fresh code reads "023". set pads shorter input with leading zeros to three digits. "8", a
    // fourth digit and a letter are refused and leave the code unchanged. An empty text gives
    // "000".
    dcs_code_t code;
    EXPECT_STREQ(code.get(), "023");
    EXPECT_TRUE(code.set("7"));
    EXPECT_STREQ(code.get(), "007");
    for (const char* refused : {"8", "0239", "1a"}) {
        EXPECT_FALSE(code.set(refused)) << refused;
        EXPECT_STREQ(code.get(), "007");
    }
    EXPECT_TRUE(code.set(""));
    EXPECT_STREQ(code.get(), "000");
}

TEST(RadioDataTypes, FixedPoint) {
    struct Case {
        const char* text;
        bool ok;
        std::uint32_t value;
    };
    for (const Case& c :
         {Case{"100", true, 1000}, Case{"100.5", true, 1005}, Case{"67.0", true, 670},
          Case{"100.", true, 1000}, Case{"100.55", false, 0}, Case{"100,5", false, 0},
          Case{"0x10.1", true, 161}, Case{".5", true, 5}, Case{"429496729.5", true, 4294967295u},
          // Signs, no digits and values beyond 32 bits are refused, never wrapped.
          Case{"-1.5", false, 0}, Case{"+1.5", false, 0}, Case{" -1", false, 0},
          Case{"-0", false, 0}, Case{"", false, 0}, Case{".", false, 0}, Case{" ", false, 0},
          Case{"429496729.6", false, 0}, Case{"4294967296", false, 0},
          Case{"99999999999999999999999", false, 0}}) {
        // The value starts at 7 so that a refused parse can be seen to leave it untouched.
        std::uint32_t value = 7;
        // With one decimal place, the text is scaled by ten: "100.5" gives 1005, and "0x10.1"
        // gives 16 × 10 + 1 = 161. "429496729.5" gives 4294967295, the largest result accepted.
        EXPECT_EQ(ParseFixedPoint(c.text, 1, &value), c.ok) << c.text;
        EXPECT_EQ(value, c.ok ? c.value : 7u) << c.text;
    }
}

TEST(PortsEnabledText, MaskToTextAndBack) {
    struct Case {
        std::uint16_t mask;
        const char* text;
    };
    // Bit n stands for port n + 1, and adjacent ports are written as a range, even when there are
    // only two. For example, 0x807 has bits 0-2 and 11, so it becomes "1-3,12". An empty mask
    // gives "".
    for (const Case& c : {Case{0xFFF, "1-12"}, Case{0x15, "1,3,5"}, Case{0x807, "1-3,12"},
                          Case{0x3, "1-2"}, Case{0x0, ""}, Case{0x17, "1-3,5"}}) {
        EXPECT_EQ(PortsEnabledMaskToText(c.mask), c.text);
        // mask starts at all ones, so each conversion must set the mask rather than only add bits
        // to it.
        std::uint16_t mask = 0xFFFF;
        EXPECT_TRUE(ConvertPortsEnabledTextToMask(c.text, &mask)) << c.text;
        EXPECT_EQ(mask, c.mask) << c.text;
    }
    std::uint16_t mask = 0;
    // These are refused: a port past twelve, an open range, a reversed range, an empty item, and a
    // non-digit.
    for (const char* bad : {"13", "1-", "3-1", "1,,2", "a"}) {
        EXPECT_FALSE(ConvertPortsEnabledTextToMask(bad, &mask)) << bad;
    }
}

// --- macros -------------------------------------------------------------------------------------

TEST(Macro, FitRule) {
    // The numbers fit one leading count byte plus nine bytes per six-character line: 1 + 10 × 9 =
    // 91, then 91 + 9 = 100. The fit rule compares the bytes used plus the new text length with
    // 97.
    macro_storage_t macro{};
    macro_builder_t builder(&macro);
    for (int i = 0; i < 10; ++i) {
        ASSERT_TRUE(builder.append(static_cast<std::uint16_t>(i), "123456"));
    }
    EXPECT_EQ(macro.used_bytes(), 91u);
    EXPECT_TRUE(builder.append(10, "abcdef"));  // 91 + 6 = 97 fits
    EXPECT_EQ(macro.used_bytes(), 100u);
    EXPECT_EQ(macro.line_count(), 11);

    macro_storage_t other{};
    macro_builder_t second(&other);
    for (int i = 0; i < 10; ++i) {
        second.append(1, "123456");
    }
    // The copy is taken so the test can show that a refused append leaves the storage exactly as
    // it was.
    const macro_storage_t before = other;
    EXPECT_FALSE(second.append(11, "abcdefg"));  // 91 + 7 = 98 does not
    EXPECT_EQ(other, before);
}

TEST(Macro, WalkerAndRendering) {
    macro_storage_t macro{};
    macro_builder_t builder(&macro);
    // Command 40 with exactly ten data digits is rendered as a tone. Nine or eleven digits, and
    // other commands, fall back to the generic form, with the command padded to three digits.
    builder.append(40, "0200010500");
    builder.append(40, "020001050");
    builder.append(66, "hello");
    builder.append(40, "02000105001");
    std::vector<std::string> rendered;
    for (macro_parser_t walker(macro); !walker.finished(); walker.next()) {
        rendered.push_back(walker.render());
    }
    EXPECT_EQ(rendered,
              (std::vector<std::string>{"Send 0500Hz tone for 0.20S, then pause for 0.01S",
                                        "Command 040, Data: 020001050", "Command 066, Data: hello",
                                        "Command 040, Data: 02000105001"}));
    CollectedInternalErrors internal_errors;
    // Empty storage is finished at once, so calling next() reports "!finished()".
    // MacroIndexFromNumber maps 300..999 to 0..699, and any other number returns -1 and reports a
    // rule.
    macro_parser_t walker(macro_storage_t{});
    EXPECT_TRUE(walker.finished());
    walker.next();
    EXPECT_EQ(MacroIndexFromNumber(1000), -1);
    EXPECT_EQ(MacroIndexFromNumber(299), -1);
    EXPECT_EQ(internal_errors.rules,
              (std::vector<std::string>{"!finished()", "macro_index < NUM_MACROS",
                                        "macro_index < NUM_MACROS"}));
    EXPECT_EQ(MacroIndexFromNumber(300), 0);
    EXPECT_EQ(MacroIndexFromNumber(999), 699);
}

TEST(Macro, MalformedStorageIsWalkedSafely) {
    macro_storage_t macro{};
    // Both the count byte and the first line's length reach beyond the storage. The walker is
    // expected to yield no lines rather than read past the end.
    macro.bytes[0] = 200;  // count beyond the bytes
    macro.bytes[3] = 97;   // first line: runs past the end
    int lines = 0;
    for (macro_parser_t walker(macro); !walker.finished(); walker.next()) {
        ++lines;
    }
    EXPECT_EQ(lines, 0);
}

TEST(Macro, PersistentTextReadAndWrite) {
    macro_storage_t macro{};
    ASSERT_TRUE(
        ConvertStringToData("{i[0]={cmd=0x28,data=\"0200010500\"},x={cmd=1,data=\"no\"},"
                            "i[2]={cmd=66,data=\"a\x8A"
                            "b\"}}",
                            &macro));
    macro_parser_t walker(macro);
    EXPECT_EQ(walker.command(), 40);
    EXPECT_EQ(walker.data_text(), "0200010500");
    walker.next();
    EXPECT_EQ(walker.command(), 66);
    EXPECT_EQ(walker.data_text(), "a\nb");
    walker.next();
    EXPECT_TRUE(walker.finished());
    // The refused text leaves the two lines read before in place.
    EXPECT_FALSE(ConvertStringToData("nothing", &macro));
    EXPECT_EQ(macro.line_count(), 2);

    PersistenceBuffer buffer;
    // select() sends the writer's output into buffer, and terminate() returns it as text. The
    // writer puts commands in hex and numbers the lines again from 0.
    buffer.select();
    PersistentStructureWriter writer;
    writer.Open();
    PersistentWriteMacroFields(writer, macro);
    writer.Close();
    EXPECT_STREQ(buffer.terminate(),
                 "{i[0]={cmd=0x28,data=\"0200010500\"},i[1]={cmd=0x42,data=\"a\x8A"
                 "b\"}}");

    macro_storage_t gateway_form{};
    macro_builder_t(&gateway_form).append(7, "AB");
    buffer.clear();
    writer.Open();
    // The byte-array form writes the data as 100 decimal bytes per line, with zeros past the text.
    PersistentWriteMacroFieldsAsByteArrays(writer, gateway_form);
    writer.Close();
    std::string expected = "{i[0]={cmd=0x7,data={i[0]=65,i[1]=66";
    for (int i = 2; i < 100; ++i) {
        expected += ",i[" + std::to_string(i) + "]=0";
    }
    EXPECT_EQ(buffer.terminate(), expected + "}}}");

    macro_storage_t stop{};
    // The only line has command 1001, which the field writer does not write, so the output is just
    // the empty braces.
    macro_builder_t(&stop).append(1001, "x");
    buffer.clear();
    writer.Open();
    PersistentWriteMacroFields(writer, stop);
    writer.Close();
    EXPECT_STREQ(buffer.terminate(), "{}");
}

}  // namespace
