// Mapping COM numbers to serial device names.
#include "source/settings/ComPortNames.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <tuple>

namespace {

// Names given with this folder and without it are both reduced to the bare name, so "/dev/ttyUSB0"
// and "ttyUSB0" count as one device.
constexpr std::string_view kDevFolder = "/dev/";
// This is 100. COM1..COM100 are kept for ttyS0..ttyS99 and for COM names, so listed devices start
// after them.
constexpr int kLastFixedComNumber = kFirstListedComNumber - 1;

// Only a leading "/dev/" is removed; any other path is returned as it came.
std::string_view WithoutDevFolder(std::string_view device) {
    if (device.substr(0, kDevFolder.size()) == kDevFolder) {
        device.remove_prefix(kDevFolder.size());
    }
    return device;
}

// Splits "ttyUSB10" into ("ttyUSB", 10); no trailing digits gives -1.
std::pair<std::string_view, long> SplitTrailingNumber(std::string_view name) {
    // Walks back over the trailing digits. A run too long for a long makes from_chars fail, and
    // the number is then -1, the same as having no digits.
    size_t digits = name.size();
    while (digits > 0 && std::isdigit(static_cast<unsigned char>(name[digits - 1]))) {
        --digits;
    }
    long number = -1;
    if (digits < name.size()) {
        auto [end, error] =
            std::from_chars(name.data() + digits, name.data() + name.size(), number);
        if (error != std::errc()) {
            number = -1;
        }
    }
    return {name.substr(0, digits), number};
}

// The COM number a name carries by itself ("COM7", "ttyS6"), if any.
std::optional<int> FixedComNumber(std::string_view name) {
    auto [stem, number] = SplitTrailingNumber(name);
    // More than nine digits is refused, so the cast to int cannot overflow. "COM0" and "ttyS100"
    // carry no fixed number and are given listed numbers instead.
    if (number < 0 || name.size() - stem.size() > 9) {
        return std::nullopt;
    }
    if (stem == "COM" && number > 0) {
        return static_cast<int>(number);
    }
    if (stem == "ttyS" && number < kLastFixedComNumber) {
        return static_cast<int>(number) + 1;
    }
    return std::nullopt;
}

std::string DeviceFromName(std::string_view name) {
    // COM names stay as they are; any other name gets "/dev/" back in front.
    if (name.substr(0, 3) == "COM") {
        return std::string(name);
    }
    return std::string(kDevFolder) + std::string(name);
}

bool NaturalLess(std::string_view a, std::string_view b) {
    auto [a_stem, a_number] = SplitTrailingNumber(a);
    auto [b_stem, b_number] = SplitTrailingNumber(b);
    // Ties on stem and number ("ttyUSB01" against "ttyUSB1") fall back to the whole name. Two
    // names therefore compare equal only when they are identical, which is what lets std::unique
    // below drop exact duplicates.
    return std::tie(a_stem, a_number, a) < std::tie(b_stem, b_number, b);
}

}  // namespace

std::string ComPortName(int com_number) {
    return "COM" + std::to_string(com_number);
}

std::string ComPortLabel(const SerialPortEntry& port) {
    const std::string name = ComPortName(port.ComNumber);
    return port.Device == name ? name : name + " (" + port.Device + ")";
}

std::vector<SerialPortEntry> MapSerialPorts(const std::vector<std::string>& devices_present) {
    std::vector<std::string_view> names;
    for (const auto& device : devices_present) {
        names.push_back(WithoutDevFolder(device));
    }
    std::sort(names.begin(), names.end(), NaturalLess);
    names.erase(std::unique(names.begin(), names.end()), names.end());

    std::vector<SerialPortEntry> ports;
    // The listed numbers are given in natural order and skip fixed names. For example, ttyACM0,
    // ttyS3, ttyUSB0 become 101, COM4 and 102. Empty names use up no number.
    int next_listed = kFirstListedComNumber;
    for (std::string_view name : names) {
        if (name.empty()) {
            continue;
        }
        const auto fixed = FixedComNumber(name);
        ports.push_back({fixed ? *fixed : next_listed++, DeviceFromName(name)});
    }
    // The sort is stable, so a COM name and a ttyS name with the same number both stay, in natural
    // order.
    std::stable_sort(ports.begin(), ports.end(),
                     [](const auto& a, const auto& b) { return a.ComNumber < b.ComNumber; });
    return ports;
}

std::optional<int> ComNumberForDevice(std::string_view device,
                                      const std::vector<std::string>& devices_present) {
    const std::string wanted = DeviceFromName(WithoutDevFolder(device));
    for (const auto& port : MapSerialPorts(devices_present)) {
        if (port.Device == wanted) {
            return port.ComNumber;
        }
    }
    // An absent device still keeps a fixed number (ttyS6 gives 7). An absent listed device gives
    // none, since its number depends on what is present.
    return FixedComNumber(WithoutDevFolder(device));
}

std::optional<std::string> DeviceForComNumber(int com_number,
                                              const std::vector<std::string>& devices_present) {
    for (const auto& port : MapSerialPorts(devices_present)) {
        if (port.ComNumber == com_number) {
            return port.Device;
        }
    }
    if (com_number >= 1 && com_number <= kLastFixedComNumber) {
#ifdef _WIN32
        return ComPortName(com_number);
#else
        // COM5 gives /dev/ttyS4.
        return std::string(kDevFolder) + "ttyS" + std::to_string(com_number - 1);
#endif
    }
    return std::nullopt;
}
