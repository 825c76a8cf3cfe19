// Persistence buffer, structure writer, destination text and CRC.
#include "tests/support/CollectedInternalErrors.h"
#include "zir_345/PersistenceBuffer.h"
#include "zir_345/PersistentStructureWriter.h"
#include "zir_345/crc.h"
#include "zir_345/destinations.h"
#include "zir_345/internal_error.h"
#include "zir_345/macro_parser.h"
#include "zir_345/persist.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Each test gets a fresh buffer and its own collector of internal errors; errors refers to the
// collector's list of failed rule texts, so a test can check both the text written and which
// checks failed.
struct WriterFixture : testing::Test {
    PersistenceBuffer buffer;
    CollectedInternalErrors internal_errors;
    std::vector<std::string>& errors = internal_errors.rules;

    // Selecting the buffer comes before any writing, because persist_printf with no selected
    // buffer writes nothing and records an internal error. The writer is opened before the fields
    // and closed after them, and terminate then puts a zero after the text so it can be compared
    // as a string.
    std::string Write(const std::function<void(PersistentStructureWriter&)>& fields) {
        buffer.clear();
        buffer.select();
        PersistentStructureWriter writer;
        writer.Open();
        fields(writer);
        writer.Close();
        return buffer.terminate();
    }
};

TEST_F(WriterFixture, FieldForms) {
    // No field is written, so the separator is still '{' at Close and the structure comes out as
    // "{}".
    EXPECT_EQ(Write([](auto&) {}), "{}");
    EXPECT_EQ(Write([](auto& w) {
                  w.WriteUint16Field("a", 5);
                  w.WriteTextField("b", "HI");
              }),
              "{a=0x5,b=HI}");
    // Values are written in upper-case hexadecimal with a 0x prefix and no padding, so 4095 gives
    // 0xFFF.
    EXPECT_EQ(Write([](auto& w) { w.WriteUint16Field("pt", 4095); }), "{pt=0xFFF}");
    // Traced: 146520000 = 8*16^6 + 11*16^5 + 11*16^4 + 11*16^3 + 7*16^2 + 12*16, which gives
    // 0x8BBB7C0.
    EXPECT_EQ(Write([](auto& w) { w.WriteUint32Field("rx", 146520000); }), "{rx=0x8BBB7C0}");
    EXPECT_EQ(Write([](auto& w) { w.WriteQuotedTextField("de", "a b"); }), "{de=\"a b\"}");
    // Each byte is printed as a signed 8-bit number: '0' gives 48, 0xFF gives -1 and 0 gives 0.
    const std::uint8_t bytes[3] = {'0', 0xFF, 0};
    EXPECT_EQ(Write([&](auto& w) { w.WriteByteArrayField("d", bytes, 3); }),
              "{d={i[0]=48,i[1]=-1,i[2]=0}}");
    // The outer writer writes ",n=" and marks that it has a field; the inner writer opens its own
    // "{" and closes it with "}".
    EXPECT_EQ(Write([](auto& w) {
                  w.WriteUint16Field("x", 1);
                  w.WriteNestedField("n", [](PersistentStructureWriter& inner) {
                      inner.WriteUint16Field("y", 2);
                  });
              }),
              "{x=0x1,n={y=0x2}}");
    // An inner structure with no fields still closes as "{}", so the outer text stays readable.
    EXPECT_EQ(Write([](auto& w) { w.WriteNestedField("n", [](auto&) {}); }), "{n={}}");
    EXPECT_TRUE(errors.empty());
}

TEST_F(WriterFixture, CommaInTextFieldIsAnInternalError) {
    // Only the value is dropped: the separator and "b=" are still written, and the failed check's
    // rule text is recorded once.
    EXPECT_EQ(Write([](auto& w) { w.WriteTextField("b", "1,2"); }), "{b=}");
    EXPECT_EQ(errors, std::vector<std::string>{"strchr ( s, ',' ) == NULL"});
}

// A 5000-character result does not fit the 4096-byte temporary. vsnprintf still reports 5000, so
// the length check fails and only the 4095 characters that were formatted are pushed.
TEST_F(WriterFixture, PrintfLimitsAndMissingBuffer) {
    buffer.clear();
    buffer.select();
    const std::string long_text(5000, 'x');
    EXPECT_EQ(persist_printf("%s", long_text.c_str()), MAX_PERSIST_PRINTF_SIZE - 1);
    EXPECT_EQ(buffer.length(), MAX_PERSIST_PRINTF_SIZE - 1);
    // Clearing the global pointer by hand makes the next call find no target; it returns 0 and
    // records the second rule.
    persist_printf_buffer = nullptr;
    EXPECT_EQ(persist_printf("abc"), 0);
    EXPECT_EQ(errors, (std::vector<std::string>{"length < MAX_PERSIST_PRINTF_SIZE",
                                                "persist_printf_buffer != NULL"}));
}

TEST_F(WriterFixture, FullBufferDropsBytesAndStillTerminates) {
    buffer.clear();
    // push_byte stores a byte while the length is at most 0x3FFFE. The byte stored at index
    // 0x3FFFE takes the length to 0x3FFFF, one past the maximum, and every byte after it is
    // dropped.
    for (std::size_t i = 0; i < PERSISTENCE_BUFFER_SIZE + 10; ++i) {
        buffer.push_byte('a');
    }
    EXPECT_EQ(buffer.length(), PERSISTENCE_BUFFER_MAX_LENGTH + 1);
    EXPECT_FALSE(buffer.length_is_valid());
    // With an invalid length, the terminator goes into the last byte (index 0x3FFFF). That leaves
    // 0x3FFFF characters, which is PERSISTENCE_BUFFER_SIZE - 1.
    EXPECT_EQ(std::string(buffer.terminate()).size(), PERSISTENCE_BUFFER_SIZE - 1);
    EXPECT_TRUE(errors.empty());
}

TEST_F(WriterFixture, DestinationTexts) {
    destination_radio_channel_t channel;
    channel.set_channel_number(12);
    channel.set_description("Fire");
    // Channel 12 is written as ch=0xC, after the common fields: pt, the quoted description and an
    // empty page.
    EXPECT_STREQ(WriteDestinationText(channel, buffer), "{pt=0xFFF,de=\"Fire\",pg={},ch=0xC}");
    destination_radio_freq_t freq;
    EXPECT_EQ(DestinationPersistentText(freq),
              "{pt=0xFFF,de=\"---\",pg={},rx=0x0,tx=0x0,pw=vl,bw=w,st=f,sr=rt,cf=0x3E8,dc=023}");
    // The shared empty destination writes a structure with no fields.
    EXPECT_STREQ(WriteDestinationText(destination_empty_t::shared_instance(), buffer), "{}");

    // What is written reads back into an equal destination, page included.
    freq.set_rx_frequency(146520000);
    freq.set_subaudible_rx_tx(SUBAUDIBLE_TX);
    freq.set_dcs_code("754");
    macro_builder_t(&freq.page()).append(66, "two\nlines");
    destination_radio_freq_t copy;
    // The text written is read back into a second object; writing that object again must give the
    // same text, so every field makes the round trip.
    EXPECT_TRUE(ConvertStringToData(DestinationPersistentText(freq), &copy));
    EXPECT_EQ(DestinationPersistentText(copy), DestinationPersistentText(freq));
    EXPECT_EQ(copy.get_page(), freq.get_page());
    destination_radio_channel_t channel_copy;
    EXPECT_TRUE(ConvertStringToData(DestinationPersistentText(channel), &channel_copy));
    EXPECT_EQ(channel_copy.get_channel_number(), 12);
}

// --- CRC ----------------------------------------------------------------------------------------

struct CrcCase {
    // The bytes given to the CRC.
    std::string text;
    // The CRC expected after all the bytes, starting from the value a new crc_t holds.
    std::uint32_t expected;
};

// Lets gtest show the input text of a failing case, instead of the raw bytes of the structure.
void PrintTo(const CrcCase& c, std::ostream* os) {
    *os << testing::PrintToString(c.text);
}

class CrcValues : public testing::TestWithParam<CrcCase> {};

// The byte-at-a-time path and the bulk path must both reach the same expected value.
TEST_P(CrcValues, ByteAndBulkPathsAgree) {
    const CrcCase& c = GetParam();
    crc_t by_byte;
    for (const char ch : c.text) {
        by_byte.add_byte(static_cast<std::uint8_t>(ch));
    }
    crc_t bulk;
    bulk.add_bytes(c.text);
    EXPECT_EQ(by_byte.value(), c.expected);
    EXPECT_EQ(bulk.value(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(CheckValues, CrcValues,
                         testing::Values(CrcCase{"123456789", 0x89A1897F},
                                         CrcCase{"abc", 0x2C17398C}, CrcCase{"", 0}));

// 5000 bytes is enough to reach the carry-less folding path, where the CPU has it. The split at 17
// sends one 16-byte slice and one single byte through the table path first, so the folding path
// starts from a running value that is not zero.
TEST(Crc, BulkMatchesBytewiseOnLongInputAndOddSplits) {
    std::string text;
    for (int i = 0; i < 5000; ++i) {
        text.push_back(static_cast<char>((i * 131 + 7) & 0xFF));
    }
    crc_t by_byte;
    for (const char ch : text) {
        by_byte.add_byte(static_cast<std::uint8_t>(ch));
    }
    crc_t bulk;
    bulk.add_bytes(text.data(), 17);
    bulk.add_bytes(text.data() + 17, text.size() - 17);
    EXPECT_EQ(bulk.value(), by_byte.value());
    // After reset, the value is back at the starting value 0.
    bulk.reset();
    EXPECT_EQ(bulk.value(), 0u);
}

// Lengths 0, 13, ..., 689 start at offset 3, so the loads are unaligned. The non-zero starting
// value must be carried correctly by both the table path (below 256 bytes) and the folding path
// (256 and more).
TEST(Crc, BulkMatchesBytewiseForEveryLengthAndStart) {
    std::string text;
    for (int i = 0; i < 1200; ++i) {
        text.push_back(static_cast<char>((i * 7919 + 13) & 0xFF));
    }
    for (std::size_t length = 0; length < 700; length += 13) {
        crc_t by_byte;
        by_byte.set_value(0xDEADBEEF);
        crc_t bulk;
        bulk.set_value(0xDEADBEEF);
        for (std::size_t i = 0; i < length; ++i) {
            by_byte.add_byte(static_cast<std::uint8_t>(text[3 + i]));
        }
        bulk.add_bytes(text.data() + 3, length);
        EXPECT_EQ(bulk.value(), by_byte.value()) << length;
    }
}

// 2000 lines come to well over the 8192-byte gather buffer, so the buffer is flushed in the middle
// of the text and then again at the end.
TEST(Crc, CarriageReturnsAreSkippedAcrossLongText) {
    std::string with_cr;
    std::string without_cr;
    for (int i = 0; i < 2000; ++i) {
        const std::string line = "<v" + std::to_string(i) + "=0x" + std::to_string(i * 3) + ">";
        with_cr += line + "\r\n";
        without_cr += line + "\n";
    }
    crc_t skipping;
    skipping.add_bytes_skipping_carriage_returns(with_cr);
    crc_t plain;
    plain.add_bytes(without_cr);
    EXPECT_EQ(skipping.value(), plain.value());
}

// This covers a CR before a newline, a lone leading CR, a CR in the middle of digits and a
// trailing CR; each one is dropped, and only that byte.
TEST(Crc, CarriageReturnsAreSkipped) {
    crc_t plain;
    plain.add_bytes(std::string_view("<a=1>\n<b=2>\n123456789012345678901234567890"));
    crc_t with_cr;
    with_cr.add_bytes_skipping_carriage_returns(
        std::string_view("<a=1>\r\n<b=2>\r\n\r1234567890123456789\r01234567890\r"));
    EXPECT_EQ(with_cr.value(), plain.value());
}

// The constructor's check fails and the object falls back to CRC32_POLYNOMIAL. So only one rule is
// recorded, and the standard check value still results.
TEST(Crc, ZeroPolynomialIsAnInternalError) {
    CollectedInternalErrors internal_errors;
    crc_t crc(0);
    EXPECT_EQ(internal_errors.rules, std::vector<std::string>{"key != 0"});
    crc.add_bytes(std::string_view("123456789"));
    EXPECT_EQ(crc.value(), 0x89A1897Fu);
}

// All objects share one set of tables. Each object rebuilds the tables for its own polynomial in
// ensure_table before adding bytes, so alternating between the two objects leaves both results
// correct.
TEST(Crc, ObjectsWithOtherPolynomialsDoNotDisturbEachOther) {
    crc_t standard;
    crc_t other(0x1EDC6F41);
    other.add_bytes(std::string_view("abc"));
    standard.add_byte('a');
    other.add_byte('d');
    standard.add_bytes(std::string_view("bc"));
    EXPECT_EQ(standard.value(), 0x2C17398Cu);

    // The bulk path folds with constants of the object's own polynomial.
    const std::string text(1000, 'q');
    crc_t by_byte(0x1EDC6F41);
    for (const char ch : text) {
        by_byte.add_byte(static_cast<std::uint8_t>(ch));
    }
    crc_t bulk(0x1EDC6F41);
    bulk.add_bytes(text);
    EXPECT_EQ(bulk.value(), by_byte.value());
}

}  // namespace
