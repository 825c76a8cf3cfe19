// Reading the signed manifest: strict, since every field decides something.
#include "source/maintenance/UpdateManifest.h"

#include <charconv>
#include <map>

namespace {

// Unlike Version.txt, whose reading keeps an old tolerance, the signed version is digits and
// dots only.
bool IsPlainVersion(const std::string& text) {
    int pieces = 1;
    bool digit_before = false;
    for (const char c : text) {
        if (c == '.') {
            if (!digit_before) {
                return false;
            }
            ++pieces;
            digit_before = false;
        } else if (c >= '0' && c <= '9') {
            digit_before = true;
        } else {
            return false;
        }
    }
    return digit_before && pieces <= 4;
}

// Only plain decimal digits are accepted. Empty text, trailing characters and a value too large
// for 64 bits are refused.
std::optional<std::uint64_t> ReadSize(const std::string& text) {
    std::uint64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || stop != end || text.front() == '+') {
        return std::nullopt;
    }
    return value;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// Upper and lower case hex are both read. The pair "ab" gives 10*16+11 = 171.
std::optional<Sha256Digest> ReadDigest(const std::string& text) {
    Sha256Digest digest;
    if (text.size() != digest.size() * 2) {
        return std::nullopt;
    }
    for (size_t i = 0; i < digest.size(); ++i) {
        const int high = HexValue(text[2 * i]);
        const int low = HexValue(text[2 * i + 1]);
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        digest[i] = static_cast<unsigned char>(high * 16 + low);
    }
    return digest;
}

// The lines as keys and values; nothing when a line is not "key=value" or a key repeats.
std::optional<std::map<std::string, std::string>> ReadLines(const std::string& text,
                                                            std::string& error) {
    std::map<std::string, std::string> values;
    size_t start = 0;
    while (start < text.size()) {
        // A last line with no "\n" is still read. A "\r" before the "\n" stays in the value.
        size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        if (line.empty() || line.front() == '#') {
            continue;
        }
        // The first "=" splits the line, so "a=b=c" gives key "a" with value "b=c". An empty key
        // is refused.
        const size_t equals = line.find('=');
        if (equals == std::string::npos || equals == 0) {
            error = "a line is not key=value";
            return std::nullopt;
        }
        // Keys this code does not know are also refused when they repeat.
        if (!values.emplace(line.substr(0, equals), line.substr(equals + 1)).second) {
            error = "\"" + line.substr(0, equals) + "\" is given twice";
            return std::nullopt;
        }
    }
    return values;
}

}  // namespace

std::optional<UpdateManifest> ParseUpdateManifest(const std::string& text, std::string& error) {
    const auto values = ReadLines(text, error);
    if (!values) {
        return std::nullopt;
    }
    // All four keys must be present before any of their values is judged.
    for (const char* key : {"version", "installer", "size", "sha256"}) {
        if (values->count(key) == 0) {
            error = std::string("\"") + key + "\" is missing";
            return std::nullopt;
        }
    }
    UpdateManifest manifest;
    manifest.version = values->at("version");
    manifest.installer = values->at("installer");
    const auto size = ReadSize(values->at("size"));
    const auto digest = ReadDigest(values->at("sha256"));
    // Only the first failing field is reported, in this order: version, installer, size, sha256.
    if (!IsPlainVersion(manifest.version)) {
        error = "the version is not one to four numbers joined by \".\"";
    } else if (manifest.installer.empty()) {
        error = "no installer is named";
    } else if (!size) {
        error = "the size is not a number of bytes";
    } else if (!digest) {
        error = "the sha256 is not 64 hexadecimal digits";
    } else {
        manifest.facts = {*size, *digest};
        return manifest;
    }
    return std::nullopt;
}
