// Naming rules of the DVR manager; see DvrNames.h.
#include "source/audio/DvrNames.h"

#include <cstdio>

#include "source/transfer/FtpListing.h"

// Example: track 7 gives "<kDvrSelectedDir>/track0007.wav"; %04d pads to four digits but does not
// cut larger numbers.
std::optional<std::string> DvrTrackFileName(int track_number) {
    if (track_number < 0 || track_number > kDvrMaxTrackNumber) {
        return std::nullopt;
    }
    char text[64];
    std::snprintf(text, sizeof text, "%s/track%04d.wav", kDvrSelectedDir, track_number);
    return std::string(text);
}

// Example: "track0012.wav" has its first non-cut character at index 5, the piece "0012" ends at
// the dot, and the result is "12"; "track.wav" has no piece and gives "invalid".
std::string DvrTrackNumberText(std::string_view file_name) {
    constexpr std::string_view kCutters = "track.wav";
    // The first piece, as strtok would find it: leading cut characters are skipped.
    const size_t start = file_name.find_first_not_of(kCutters);
    if (start == std::string_view::npos) {
        return "invalid";
    }
    const size_t end = file_name.find_first_of(kCutters, start);
    const std::string_view piece = file_name.substr(start, end - start);
    // At most nine digits keep the accumulated number within int.
    if (piece.size() > 9) {
        return "invalid";
    }
    int number = 0;
    for (const char c : piece) {
        if (c < '0' || c > '9') {
            return "invalid";
        }
        number = number * 10 + (c - '0');
    }
    return std::to_string(number);
}

std::string DvrFileType(std::string_view name) {
    // The type is the text after the first dot up to the next "." or ";": "song.wav" gives "wav",
    // and "a.b.wav" gives "b".
    const size_t dot = name.find('.');
    if (dot == std::string_view::npos) {
        return {};
    }
    const std::string_view rest = name.substr(dot + 1);
    return std::string(rest.substr(0, rest.find_first_of(".;")));
}

bool DvrIsWavName(std::string_view name) {
    // The comparison is exact, so "SONG.WAV" is not accepted.
    return DvrFileType(name) == "wav";
}

std::string DvrNameWithoutExtension(std::string_view name) {
    return std::string(name.substr(0, name.find('.')));
}

std::string DvrExtension(std::string_view name) {
    const size_t dot = name.rfind('.');
    return dot == std::string_view::npos ? std::string() : std::string(name.substr(dot + 1));
}

// Each Latin-1 byte maps to the same code point: 0xE9 becomes 0xC3 0xA9, and ASCII bytes are
// copied unchanged.
std::string DvrLatin1ToUtf8(std::string_view latin1) {
    std::string utf8;
    utf8.reserve(latin1.size());
    for (const char c : latin1) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            utf8 += c;
        } else {
            utf8 += static_cast<char>(0xC0 | (byte >> 6));
            utf8 += static_cast<char>(0x80 | (byte & 0x3F));
        }
    }
    return utf8;
}

std::optional<std::string> DvrTrackDownloadName(std::string_view typed_name,
                                                std::string_view track_file_name) {
    // A typed name with an empty stem, such as ".wav", is refused; any typed extension is replaced
    // by the track file's own.
    std::string name = DvrNameWithoutExtension(typed_name);
    if (name.empty()) {
        return std::nullopt;
    }
    const std::string extension = DvrExtension(track_file_name);
    if (!extension.empty()) {
        name += "." + extension;
    }
    if (!IsSafeLocalFileName(name)) {
        return std::nullopt;
    }
    return name;
}

std::string DvrRemoteUploadPath(std::string_view remote_dir, std::string_view local_file_name) {
    std::string path(remote_dir);
    // Example: "/usb" or "/usb/" with "a.wav" gives "/usb/a.wav"; an empty directory gives
    // "/a.wav".
    if (path.empty() || path.back() != '/') {
        path += '/';
    }
    return path + std::string(local_file_name);
}
