// The connection settings' address field: full IPv4 addresses and host names are accepted,
// partial addresses and numbers are not.
#include "source/settings/GatewayAddress.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// One entry of the table: the text to test and whether IsGatewayAddress must accept it.
struct AddressCase {
    const char* text;
    bool accepted;
};

// Makes gtest name each case by its quoted text, so the empty-string case shows as "" rather than
// a blank.
void PrintTo(const AddressCase& c, std::ostream* os) {
    *os << '"' << c.text << '"';
}

class GatewayAddressTest : public ::testing::TestWithParam<AddressCase> {};

TEST_P(GatewayAddressTest, AcceptsFullAddressesAndHostNamesOnly) {
    EXPECT_EQ(IsGatewayAddress(GetParam().text), GetParam().accepted);
}

// Dotted numbers need exactly four parts, each 0 to 255 with no leading zero. Names are labels of
// letters, digits and inner hyphens joined by single dots, and one trailing dot is allowed. A
// label may begin with a digit, as in "1gw", but a bare number such as "123" is refused.
INSTANTIATE_TEST_SUITE_P(
    Addresses, GatewayAddressTest,
    ::testing::Values(AddressCase{"192.168.1.20", true}, AddressCase{"10.0.0.1", true},
                      AddressCase{"255.255.255.255", true}, AddressCase{"gateway", true},
                      AddressCase{"zora-1.example.com", true}, AddressCase{"zora.example.", true},
                      AddressCase{"1gw", true}, AddressCase{"192.168.1", false},
                      AddressCase{"10.0.0.", false}, AddressCase{"10.0.0", false},
                      AddressCase{"192.168.1.256", false}, AddressCase{"1.2.3.4.5", false},
                      AddressCase{"01.2.3.4", false}, AddressCase{"123", false},
                      AddressCase{"", false}, AddressCase{".", false}, AddressCase{"-gw", false},
                      AddressCase{"gw-", false}, AddressCase{"a..b", false},
                      AddressCase{"gw_1", false}, AddressCase{"host name", false}));

// A single label of 63 characters passes and 64 fails.
TEST(GatewayAddressTest, OverlongLabelsAndNamesAreRefused) {
    EXPECT_TRUE(IsGatewayAddress(std::string(63, 'a')));
    EXPECT_FALSE(IsGatewayAddress(std::string(64, 'a')));
    std::string long_name;
    // The name grows in ten-character steps until it reaches 260 characters, and the final "x"
    // makes 261. Every label has nine or fewer letters, so only the overall length can refuse it.
    while (long_name.size() < 254) {
        long_name += "abcdefghi.";
    }
    long_name += "x";
    EXPECT_FALSE(IsGatewayAddress(long_name));
}

TEST(GatewayAddressTest, RefusalNamesTheTextAndWhatToEnter) {
    // The refusal quotes the text as entered and gives a complete example address to copy.
    EXPECT_EQ(RefusedAddressText("192.168.1"),
              "\"192.168.1\" is not a complete IP address or host name.\n"
              "Enter four numbers from 0 to 255 separated by dots (for example 192.168.1.20), or "
              "the gateway's host name.");
}

}  // namespace
