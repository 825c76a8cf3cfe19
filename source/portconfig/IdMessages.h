// The identification texts of a port as the ID tab shows them: the CW ID from macro 380 + port,
// the voice ID from macro 320 + port.
#pragma once

#include <string>

class DeviceMirror;

inline constexpr int kCwIdMacroBase = 380;
inline constexpr int kVoiceIdMacroBase = 320;
inline constexpr int kCourtesyBeepMacroBase = 392;

inline constexpr const char* kClickHereToSet = "Click here to set.";
inline constexpr const char* kAdvancedFormat = "Advanced Format";

struct IdText {
    std::string text;
    bool same_as_port1 = false;  // the macro calls port 1's macro
    // text is not the ID but what stands in for it: "Click here to set." (no macro) or "Advanced
    // Format" (a macro this tab cannot show as one text). A window shows it as a placeholder,
    // never as text that could be sent.
    bool placeholder = false;

    bool operator==(const IdText&) const = default;
};

// From the macro's first line: "Click here to set." when empty; the text of a command-118 line;
// port 1's text when the line calls macro 380; otherwise "Advanced Format".
IdText CwIdText(const DeviceMirror& mirror, int port_index);
// From the macro's first line: the text after the first "]" of a command-066 line (the
// "[polite:...]" prefix dropped); port 1's text when the line calls macro 320; "Advanced Format"
// otherwise, also for an empty macro.
IdText VoiceIdText(const DeviceMirror& mirror, int port_index);
