// The terminal's text rules: preparing a typed command line, masking secrets before they are
// shown, checking an upload file, and keeping the prompt on the input line out of reach of edits.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace terminal {

inline constexpr std::string_view kPrompt = "ZORA>";
// Commands of this length or more do not fit the gateway's command buffer.
inline constexpr std::size_t kMaxCommandLength = 200;
inline constexpr std::size_t kMaxUploadFileBytes = 1024 * 1024;

// The command in a typed or uploaded line: blanks trimmed, a leading prompt removed, everything
// from the first ";" on (a comment) removed, and the rest trimmed again.
std::string PrepareCommandLine(std::string_view line);

// Why a prepared command line cannot be sent (the encoder's frame check), or nothing when it can.
// The "!" that may open and close the line is the frame the link would add anyway; any other "!"
// would start a second command.
std::optional<std::string> CommandLineRefusal(std::string_view command);

// Characters a paste turns into blanks, so one paste is one command line: C0, DEL, C1 and the
// Unicode line and paragraph separators.
bool EndsOrControlsALine(char32_t c);

// An upload file's content without the end-of-file mark (0x1A) it may end with.
std::string_view WithoutEndOfFileMark(std::string_view content);

// Tracks which section of the gateway's persistent text the lines belong to, so that secrets in
// section rows are recognised; one per text stream.
class SecretMask {
public:
    // The line with every secret value replaced by asterisks.
    std::string Apply(std::string_view line);

private:
    std::string section_;
};

// Why a file may not be uploaded (the message for the operator), or nothing when it may.
std::optional<std::string> UploadRefusal(std::string_view file_name, std::size_t size,
                                         std::string_view content);

// What an edit key may do on the input line, given the prompt length and the selection (anchor,
// position) as offsets within the line.
enum class EditKey { Backspace, Delete, Other };
struct EditDecision {
    bool ignore = false;
    // The selection to apply before the key acts (start <= end; equal for a caret).
    int start = 0;
    int end = 0;
};
EditDecision ProtectPrompt(int prompt_length, int anchor, int position, EditKey key);

}  // namespace terminal
