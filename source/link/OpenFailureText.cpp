// Texts for a port that cannot be opened.
#include "source/link/OpenFailureText.h"

#include <cstdlib>

namespace {

// The cause text when nothing more specific is known: kind Unknown, or Other without system text.
constexpr const char* kAnotherProgram = "Another program may be using it";

// Joins items with ", ": {"A", "B"} gives "A, B"; an empty list gives an empty string.
std::string Joined(const std::vector<std::string>& items) {
    std::string text;
    for (const auto& item : items) {
        text += (text.empty() ? "" : ", ") + item;
    }
    return text;
}

std::string Cause(const std::string& location, const LinkPortOpenFailure& failure,
                  const std::vector<std::string>& ports_present, const std::string& user_name) {
    // Prefers the device the port reported, falling back to the location text when the failure
    // names none.
    const std::string& device = failure.device.empty() ? location : failure.device;
    switch (failure.kind) {
        case LinkPortError::PermissionDenied:
            return device +
                   ": permission denied.\n"
                   "Your user may not use serial ports: add it to the 'dialout' group "
                   "(sudo usermod -aG dialout " +
                   (user_name.empty() ? std::string("USER") : user_name) + ") and log in again";
        case LinkPortError::NoSuchDevice:
            return device + " is not present (is the USB serial adapter unplugged?)\n" +
                   (ports_present.empty() ? std::string("No serial ports are present.")
                                          : "Serial ports present: " + Joined(ports_present));
        case LinkPortError::Busy:
            // The holding program is appended only when the system named it: "COM3: Another
            // program may be using it: <holder>".
            return device + ": " + kAnotherProgram +
                   (failure.holder.empty() ? std::string() : ": " + failure.holder);
        case LinkPortError::Other:
            if (!failure.system_text.empty()) {
                return device + ": " + failure.system_text;
            }
            return kAnotherProgram;
        // Unknown leaves the switch for the shared fallback below, as would any kind not listed.
        case LinkPortError::Unknown:
            break;
    }
    return kAnotherProgram;
}

}  // namespace

std::string OpenFailureText(const std::string& location, const LinkPortOpenFailure& failure,
                            const std::vector<std::string>& ports_present,
                            const std::string& user_name) {
    // A blank line separates the headline from the cause. For location "COM3" with
    // PermissionDenied, the message starts "Unable to open COM3\n\nCOM3: permission denied.".
    return "Unable to open " + location + "\n\n" +
           Cause(location, failure, ports_present, user_name);
}

std::string LoginName() {
    // USER is tried before LOGNAME, and a variable that is set but empty is skipped. With neither,
    // the result is empty, which Cause shows as USER.
    for (const char* name : {"USER", "LOGNAME"}) {
        if (const char* value = std::getenv(name); value != nullptr && *value != '\0') {
            return value;
        }
    }
    return {};
}
