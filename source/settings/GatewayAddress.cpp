// Dotted-decimal IPv4 (four numbers 0-255 without leading zeros) or a host name (RFC 1123
// labels; the last label not all digits, so a number or a partial address is not a name).
#include "source/settings/GatewayAddress.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace {

constexpr std::size_t kMaxNameLength = 253;
constexpr std::size_t kMaxLabelLength = 63;

// Splits on every dot and keeps empty pieces. "10.0.0." gives four labels with the last one empty,
// and "" gives one empty label. So leading, trailing or doubled dots produce an empty label, which
// both IsOctet and IsNameLabel refuse.
std::vector<std::string_view> Labels(std::string_view text) {
    std::vector<std::string_view> labels;
    for (std::size_t begin = 0;;) {
        const auto dot = text.find('.', begin);
        // With dot at npos the length is npos, so substr takes the rest of the text.
        labels.push_back(text.substr(begin, dot == std::string_view::npos ? dot : dot - begin));
        if (dot == std::string_view::npos) {
            return labels;
        }
        begin = dot + 1;
    }
}

bool AllDigits(std::string_view label) {
    return !label.empty() && std::all_of(label.begin(), label.end(),
                                         [](unsigned char c) { return std::isdigit(c) != 0; });
}

// Allows at most three digits, no leading zero except "0" itself, and a value of at most 255. The
// length test runs before stoi, so stoi sees at most three digits. "256" fails on its value and
// "01" fails on its leading zero.
bool IsOctet(std::string_view label) {
    return AllDigits(label) && label.size() <= 3 && (label.size() == 1 || label[0] != '0') &&
           std::stoi(std::string(label)) <= 255;
}

bool IsIpv4(std::string_view text) {
    const auto labels = Labels(text);
    return labels.size() == 4 && std::all_of(labels.begin(), labels.end(), IsOctet);
}

bool IsNameLabel(std::string_view label) {
    return !label.empty() && label.size() <= kMaxLabelLength && label.front() != '-' &&
           label.back() != '-' && std::all_of(label.begin(), label.end(), [](unsigned char c) {
               return std::isalnum(c) != 0 || c == '-';
           });
}

bool IsHostName(std::string_view text) {
    if (!text.empty() && text.back() == '.') {
        // The dot is dropped before the length and label checks, so "example.com." is checked as
        // "example.com".
        text.remove_suffix(1);  // a fully qualified name may end in a dot
    }
    if (text.empty() || text.size() > kMaxNameLength) {
        return false;
    }
    const auto labels = Labels(text);
    // "192.168.1" has only valid name labels, but its last label is all digits, so it is refused
    // here as well as by IsIpv4's label count.
    return std::all_of(labels.begin(), labels.end(), IsNameLabel) && !AllDigits(labels.back());
}

}  // namespace

// An IPv4 address always ends in an all-digits label and a host name never does, so at most one of
// the two tests accepts any text.
bool IsGatewayAddress(std::string_view text) {
    return IsIpv4(text) || IsHostName(text);
}

std::string RefusedAddressText(std::string_view text) {
    return "\"" + std::string(text) +
           "\" is not a complete IP address or host name.\n"
           "Enter four numbers from 0 to 255 separated by dots (for example 192.168.1.20), or "
           "the gateway's host name.";
}
