// The terminal's text rules.
#include "source/maintenance/TerminalText.h"

#include "source/encoder/CommandText.h"
#include "source/maintenance/SecretCommands.h"

#include <algorithm>
#include <cstdio>

namespace terminal {
namespace {

// The blanks that Trim strips from both ends of a line: space, tab, CR, LF, form feed and vertical
// tab.
constexpr std::string_view kBlanks = " \t\r\n\f\v";

// Returns a view into text rather than a copy, so the result lives only as long as text does. An
// empty or all-blank text gives an empty view.
std::string_view Trim(std::string_view text) {
    const auto first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(kBlanks);
    // A non-blank character exists here, so last is never before first. For example, "  ab " gives
    // first 2 and last 3, and substr(2, 2) is "ab".
    return text.substr(first, last - first + 1);
}

// Replaces the double-quoted text that starts at or after from (or, with no quote, the word
// there).
void MaskValueFrom(std::string& line, std::size_t from) {
    // The quote may sit anywhere from from to the end of the line, so a quote found later on the
    // line is the one that gets masked.
    const auto quote = line.find('"', from);
    if (quote != std::string::npos) {
        auto close = line.find('"', quote + 1);
        // A quote that is never closed masks everything to the end of the line.
        if (close == std::string::npos) {
            close = line.size();
        }
        // Only the text between the quotes is replaced and the quotes themselves stay, so `="abc"`
        // becomes `="` followed by the mask and `"`.
        line.replace(quote + 1, close - quote - 1, kSecretMask);
        return;
    }
    // An unquoted value ends at a blank, a tab, "!" or ">", so a frame mark or closing bracket
    // after the value stays visible.
    auto end = line.find_first_of(" \t!>", from);
    if (end == std::string::npos) {
        end = line.size();
    }
    line.replace(from, end - from, kSecretMask);
}

bool IsSecretScalar(std::string_view line, std::size_t& value_at) {
    // The first name found wins, and value_at points just past its "=". For example,
    // "<user_password=" at offset 0 gives value_at 15.
    for (std::string_view name : {"<user_password=", "<admin_password="}) {
        const auto at = line.find(name);
        if (at != std::string_view::npos) {
            value_at = at + name.size();
            return true;
        }
    }
    return false;
}

}  // namespace

std::string PrepareCommandLine(std::string_view line) {
    std::string_view text = Trim(line);
    // The prompt is removed only once, and only from the very start of the trimmed line.
    if (text.substr(0, kPrompt.size()) == kPrompt) {
        text.remove_prefix(kPrompt.size());
    }
    // Everything from the first ";" on is dropped, and that includes a ";" inside quotes.
    const auto comment = text.find(';');
    if (comment != std::string_view::npos) {
        text = text.substr(0, comment);
    }
    // The second trim makes "ZORA> cmd ; note" come out as "cmd".
    return std::string(Trim(text));
}

std::optional<std::string> CommandLineRefusal(std::string_view command) {
    // Each end loses at most one "!", so "!!x!" reaches the frame check as "!x".
    if (!command.empty() && command.front() == '!') {
        command.remove_prefix(1);
    }
    if (!command.empty() && command.back() == '!') {
        command.remove_suffix(1);
    }
    return zircommands::RefusalReasonForEscapedText(command);
}

bool EndsOrControlsALine(char32_t c) {
    // C0 here includes tab and line feed. DEL and C1 are 0x7F to 0x9F, and the last two values are
    // U+2028 and U+2029.
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029;
}

std::string_view WithoutEndOfFileMark(std::string_view content) {
    // Only one final 0x1A is dropped.
    if (!content.empty() && content.back() == '\x1a') {
        content.remove_suffix(1);
    }
    return content;
}

std::string SecretMask::Apply(std::string_view line) {
    std::string result(line);
    // A "[" line sets the section to the text before the first "]", or to an empty section when
    // there is no "]". A "<" or "{" line leaves the section, and any other line keeps it, so the
    // state carries across calls on the same mask.
    if (!line.empty() && line.front() == '[') {
        const auto close = line.find(']');
        section_ = std::string(line.substr(1, close == std::string_view::npos ? 0 : close - 1));
    } else if (!line.empty() && (line.front() == '<' || line.front() == '{')) {
        section_.clear();
    }
    std::size_t value_at = 0;
    // The three cases exclude each other: a password line has only its value masked and is never
    // passed to MaskSecretCommands.
    if (IsSecretScalar(line, value_at)) {
        MaskValueFrom(result, value_at);
    } else if (section_ == "commands" &&
               (line.substr(0, 7) == "i[557]=" || line.substr(0, 7) == "i[558]=")) {
        // In these two rows of the commands section, only the value after "nm=" is masked. A row
        // without "nm=" is shown unchanged.
        const auto code = line.find("nm=");
        if (code != std::string_view::npos) {
            MaskValueFrom(result, code + 3);
        }
    } else {
        result = MaskSecretCommands(line);
    }
    return result;
}

std::optional<std::string> UploadRefusal(std::string_view file_name, std::size_t size,
                                         std::string_view content) {
    const std::string name(file_name);
    char text[600];
    // Size is checked before content, so an oversized file is refused without scanning its bytes.
    if (size > kMaxUploadFileBytes) {
        std::snprintf(text, sizeof text,
                      "The file \"%s\" is larger than 1 MB and was not sent.\n\nOnly text files "
                      "of up to 1 MB can be uploaded.",
                      name.c_str());
        return std::string(text);
    }
    // Gateway text is 8-bit, so any byte from 0x20 up is text; control characters other than
    // blanks, line ends and a final end-of-file mark make it a binary file.
    const bool binary = std::any_of(content.begin(), content.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 && std::string_view("\t\n\r\f\v\x1a").find(c) == std::string_view::npos;
    });
    if (binary) {
        std::snprintf(text, sizeof text,
                      "The file \"%s\" is not a text file and was not sent.\n\nOnly text files "
                      "of up to 1 MB can be uploaded.",
                      name.c_str());
        return std::string(text);
    }
    return std::nullopt;
}

EditDecision ProtectPrompt(int prompt_length, int anchor, int position, EditKey key) {
    EditDecision decision;
    // Normalised so that start <= end, whichever way the selection was dragged.
    decision.start = std::min(anchor, position);
    decision.end = std::max(anchor, position);
    if (decision.start == decision.end) {
        const int caret = decision.start;
        // With a caret and a prompt of 5, Backspace at 5 would erase ">" and is ignored, while
        // Delete at 5 acts. Any other key with the caret inside the prompt moves the caret to 5
        // first.
        if ((key == EditKey::Backspace && caret <= prompt_length) ||
            (key == EditKey::Delete && caret < prompt_length)) {
            decision.ignore = true;
        } else if (caret < prompt_length) {
            decision.start = decision.end = prompt_length;
        }
        return decision;
    }
    // A selection reaching into the prompt is clipped to begin at its end; with a prompt of 5, the
    // selection 2..8 becomes 5..8.
    if (decision.start < prompt_length) {
        decision.start = prompt_length;
        // A selection lying wholly inside the prompt collapses to a caret at the prompt end. There
        // Backspace and Delete are ignored, while other keys act.
        if (decision.end <= prompt_length) {
            decision.end = prompt_length;
            decision.ignore = key != EditKey::Other;
        }
    }
    return decision;
}

}  // namespace terminal
