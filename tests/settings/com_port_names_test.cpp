// COM numbers of the saved connections against Linux serial device names.
#include "source/settings/ComPortNames.h"

#include <gtest/gtest.h>

namespace {

// Checks the two-way mapping between COM numbers and serial device paths, the merged and numbered
// port list built from raw device names, and the "COM<n>" display name. The cases show two
// numbering rules. A ttyS device gets the fixed number one above its suffix, whether or not it is
// present. Every other device in the present list is numbered from 101 upward in natural name
// order. The mapping functions take the present-device list as an argument, here kPresent, which
// is unsorted and mixes paths with and without the /dev folder.
const std::vector<std::string> kPresent = {"/dev/ttyUSB10", "/dev/ttyS0", "ttyUSB0",
                                           "/dev/ttyACM0",  "/dev/ttyS4", "/dev/ttyUSB2"};

struct MappingCase {
    int com_number;
    std::optional<std::string> device;
};

// Lets gtest name a failing row by its COM number instead of printing the struct's bytes.
void PrintTo(const MappingCase& c, std::ostream* os) {
    *os << "COM" << c.com_number;
}

class ComPortMappingTest : public testing::TestWithParam<MappingCase> {};

TEST_P(ComPortMappingTest, MapsBothWays) {
    const MappingCase& row = GetParam();
    EXPECT_EQ(DeviceForComNumber(row.com_number, kPresent), row.device);
    // Rows expecting nullopt have no device to map back, so only rows with a device are checked in
    // reverse.
    if (row.device) {
        EXPECT_EQ(ComNumberForDevice(*row.device, kPresent), row.com_number);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Devices, ComPortMappingTest,
    testing::Values(MappingCase{1, "/dev/ttyS0"}, MappingCase{5, "/dev/ttyS4"},
                    MappingCase{3, "/dev/ttyS2"},  // absent, still the fixed name
                    MappingCase{100, "/dev/ttyS99"}, MappingCase{101, "/dev/ttyACM0"},
                    MappingCase{102, "/dev/ttyUSB0"}, MappingCase{103, "/dev/ttyUSB2"},
                    MappingCase{104, "/dev/ttyUSB10"},  // natural order: 2 before 10
                    MappingCase{105, std::nullopt}, MappingCase{0, std::nullopt},
                    MappingCase{-2, std::nullopt}));

TEST(ComPortNamesTest, ListsThePresentPortsByNumberWithoutDuplicates) {
    // "ttyS1" and "/dev/ttyS1" are one device and collapse into a single entry named by its /dev
    // path. "COM7" is kept as given and numbered 7. The result is in ascending number order.
    const auto ports = MapSerialPorts({"ttyS1", "/dev/ttyS1", "/dev/ttyUSB0", "COM7"});
    EXPECT_EQ(ports, (std::vector<SerialPortEntry>{
                         {2, "/dev/ttyS1"}, {7, "COM7"}, {101, "/dev/ttyUSB0"}}));
}

TEST(ComPortNamesTest, DeviceNameWithoutDevFolderIsTheSameDevice) {
    EXPECT_EQ(ComNumberForDevice("ttyUSB2", kPresent), 103);
    // ttyS9 is absent from kPresent yet still maps to 10, because ttyS numbers are fixed; an
    // absent non-ttyS device such as ttyUSB7 has no number.
    EXPECT_EQ(ComNumberForDevice("ttyS9", kPresent), 10);
    EXPECT_EQ(ComNumberForDevice("/dev/ttyUSB7", kPresent), std::nullopt);
}

TEST(ComPortNamesTest, ComNameIsComFollowedByTheNumber) {
    EXPECT_EQ(ComPortName(3), "COM3");
    EXPECT_EQ(ComPortName(101), "COM101");
}

}  // namespace
