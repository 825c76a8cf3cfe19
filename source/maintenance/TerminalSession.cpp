// TerminalSession: the terminal's logic.
#include "source/maintenance/TerminalSession.h"

#include <cstdio>

#include "source/maintenance/SecretCommands.h"

namespace {

constexpr std::string_view kBlanks = " \t\r\n\f\v";
constexpr std::string_view kStartMarker = "{Start Remote Logging}";
constexpr std::string_view kEndMarker = "{End Remote Logging}";

// Removes only the first occurrence; a second marker in the same text stays.
void EraseFirst(std::string& text, std::string_view what) {
    const auto at = text.find(what);
    if (at != std::string::npos) {
        text.erase(at, what.size());
    }
}

std::string_view WithoutCarriageReturn(std::string_view line) {
    if (!line.empty() && line.back() == '\r') {
        line.remove_suffix(1);
    }
    return line;
}

// Splits at '\n' and drops one trailing '\r' from each line. "a\n\nb" gives "a", "" and "b"; text
// ending in '\n' gives no empty last line.
template <typename Action>
void ForEachLine(std::string_view text, Action action) {
    while (!text.empty()) {
        const auto end = text.find('\n');
        action(WithoutCarriageReturn(text.substr(0, end)));
        if (end == std::string_view::npos) {
            break;
        }
        text.remove_prefix(end + 1);
    }
}

}  // namespace

TerminalSession::TerminalSession(TerminalGateway& gateway, TerminalHost& host)
    : gateway_(gateway), host_(host) {}

// Local and typed lines are masked through other_mask_, and gateway output through gateway_mask_,
// so the two streams never share mask state.
void TerminalSession::AddLine(std::string_view text) {
    AddMaskedLines(text, other_mask_);
}

void TerminalSession::LogVerbose(std::string_view text) {
    if (verbose_) {
        AddLine(text);
    }
}

// The shown text is kept free of leading and trailing blanks: a text adds nothing that would
// only be trimmed away again.
void TerminalSession::AddMaskedLines(std::string_view text, terminal::SecretMask& mask) {
    // While output is stopped, text is dropped, not queued. Lock and Enter clear stopped_ briefly
    // so their own lines still appear.
    if (stopped_) {
        return;
    }
    const auto last = text.find_last_not_of(kBlanks);
    if (last == std::string_view::npos) {
        return;
    }
    text = text.substr(0, last + 1);
    // Leading blanks are trimmed only when the list is empty; later text keeps its indentation.
    if (lines_.Empty()) {
        text.remove_prefix(text.find_first_not_of(kBlanks));
    }
    // Every line split from one text gets the same timestamp.
    const std::int64_t now = host_.NowMs();
    ForEachLine(text, [&](std::string_view line) { lines_.Add(mask.Apply(line), now); });
}

void TerminalSession::Received(std::string_view text) {
    // This must be computed before processed_before_ is overwritten. It is true when the processed
    // counter seen at the send or at the previous call equals the update counter taken when the
    // command was sent.
    const bool awaiting_reply = sent_mark_.has_value() && processed_before_ == sent_mark_;
    processed_before_ = gateway_.ProcessedCounter();
    // Complete lines are taken even while hidden, so a partial line keeps building across calls.
    const std::string complete = TakeCompleteLines(text);
    if (!shown_ || text.empty()) {
        return;
    }
    if (awaiting_reply) {
        ClassifyReplyLines(complete);
    } else if (verbose_) {
        // Only the first start marker and the first end marker are removed from the shown text.
        std::string shown = complete;
        EraseFirst(shown, kStartMarker);
        EraseFirst(shown, kEndMarker);
        AddMaskedLines(shown, gateway_mask_);
    } else {
        Event(ReplyEvent::OtherLine);
    }
}

// Returns the held remainder plus the text up to its last '\n', and keeps the rest for the next
// call. Remainder "ab" and text "c\nde" give "abc\n" and leave "de". Text with no newline builds
// up until kMaxRemainder, then is sent on with a '\n' added.
std::string TerminalSession::TakeCompleteLines(std::string_view text) {
    const auto last_line_feed = text.rfind('\n');
    std::string complete;
    if (last_line_feed == std::string_view::npos) {
        remainder_.append(text);
        if (remainder_.size() < kMaxRemainder) {
            return complete;
        }
        complete.swap(remainder_);
        complete.push_back('\n');
        return complete;
    }
    complete.reserve(remainder_.size() + last_line_feed + 1);
    complete.swap(remainder_);
    complete.append(text.substr(0, last_line_feed + 1));
    remainder_.assign(text.substr(last_line_feed + 1));
    return complete;
}

void TerminalSession::ClassifyReplyLines(std::string_view text) {
    ForEachLine(text, [&](std::string_view raw_line) {
        const std::string line = gateway_mask_.Apply(raw_line);
        // A masked line with the prompt and a '!' counts as the echo; one with both '[' and ']'
        // counts as another line; anything else is output. Output is added only once Event has
        // moved the state to Showing, so the first output line after the echo is already shown.
        if (line.find(terminal::kPrompt) != std::string::npos &&
            line.find('!') != std::string::npos) {
            Event(ReplyEvent::EchoLine);
        } else if (line.find('[') != std::string::npos && line.find(']') != std::string::npos) {
            Event(ReplyEvent::OtherLine);
        } else {
            Event(ReplyEvent::OutputLine);
            if (state_ == ReplyState::Showing) {
                AddMaskedLines(line, other_mask_);
            }
        }
    });
}

// A reply runs CommandSent to AwaitingEcho, echo to EchoSeen, first output to Showing. The next
// other line goes back to AwaitingEcho, and another other line leads to PromptDue. EmptyEnter
// moves straight to PromptDue.
void TerminalSession::Event(ReplyEvent event) {
    switch (event) {
        case ReplyEvent::CommandSent:
            state_ = ReplyState::AwaitingEcho;
            break;
        case ReplyEvent::EmptyEnter:
            state_ = ReplyState::PromptDue;
            break;
        case ReplyEvent::EchoLine:
            if (state_ == ReplyState::AwaitingEcho) {
                state_ = ReplyState::EchoSeen;
            }
            break;
        case ReplyEvent::OutputLine:
            if (state_ == ReplyState::EchoSeen) {
                state_ = ReplyState::Showing;
            }
            break;
        case ReplyEvent::OtherLine:
            if (state_ == ReplyState::EchoSeen || state_ == ReplyState::Showing) {
                state_ = ReplyState::AwaitingEcho;
            } else if (state_ == ReplyState::AwaitingEcho) {
                state_ = ReplyState::PromptDue;
            }
            break;
    }
    // PromptDue never stays: the prompt comes back and the state becomes Idle within the same
    // call.
    if (state_ == ReplyState::PromptDue) {
        SetPrompt(terminal::kPrompt);
        state_ = ReplyState::Idle;
    }
}

// The prompt stays at the start of the input line, below the shown lines; a prompt already
// there is the fresh one.
void TerminalSession::SetPrompt(std::string_view prompt) {
    // prompt_generation_ changes only when the prompt really changes, so the view redraws the
    // input line only then.
    if (prompt_ != prompt) {
        prompt_ = std::string(prompt);
        ++prompt_generation_;
    }
}

// Starting from AwaitingEcho, the OtherLine event reaches PromptDue, so a freshly shown terminal
// gets its prompt and is Idle. While locked, the prompt is cleared again.
void TerminalSession::Show() {
    shown_ = true;
    lines_.Clear();
    prompt_.clear();
    ++prompt_generation_;
    state_ = ReplyState::AwaitingEcho;
    Event(ReplyEvent::OtherLine);
    if (locked_) {
        SetPrompt("");
    }
}

void TerminalSession::Close() {
    shown_ = false;
    lines_.Clear();
    prompt_.clear();
    ++prompt_generation_;
}

// The reason is shown even while output is stopped, and the previous stopped state is restored
// afterwards.
void TerminalSession::Lock(std::string_view reason) {
    locked_ = true;
    const bool stopped = stopped_;
    stopped_ = false;
    AddLine(reason);
    stopped_ = stopped;
    SetPrompt("");
}

// Calling Unlock when not locked leaves the prompt as it is.
void TerminalSession::Unlock() {
    if (locked_) {
        locked_ = false;
        SetPrompt(terminal::kPrompt);
    }
}

void TerminalSession::Enter(std::string_view line) {
    if (locked_) {
        return;
    }
    // The typed line stays in view as typed (secrets masked), even while output is stopped.
    const bool stopped = stopped_;
    stopped_ = false;
    AddMaskedLines(line, other_mask_);
    stopped_ = stopped;
    // The current prompt is taken off the front of the typed text; the history entry is built from
    // what is left, trimmed of blanks.
    std::string_view typed = line;
    if (typed.substr(0, prompt_.size()) == prompt_) {
        typed.remove_prefix(prompt_.size());
    }
    // The input line has no prompt until a reply, a refusal or an empty Enter brings it back.
    SetPrompt("");

    const std::string command = terminal::PrepareCommandLine(line);
    const auto first = typed.find_first_not_of(kBlanks);
    // Up-arrow brings back what was typed, but never a secret.
    history_.Add(terminal::MaskSecretCommands(
        first == std::string_view::npos
            ? std::string_view()
            : typed.substr(first, typed.find_last_not_of(kBlanks) - first + 1)));
    // "exit" closes the terminal without sending anything. It is already in the history at this
    // point.
    if (command == "exit") {
        host_.CloseTerminal();
        return;
    }
    if (command.empty()) {
        Event(ReplyEvent::EmptyEnter);
        return;
    }
    // A refused command sends nothing. The refusal is reported and the prompt is restored here,
    // because no reply will restore it.
    if (const auto refusal = terminal::CommandLineRefusal(command)) {
        AddLine("Error: Cmd refused, not sending");
        gateway_.ReportRefusedCommand(*refusal);
        SetPrompt(terminal::kPrompt);
        return;
    }
    if (!SendPrepared(command, "Error: Cmd too long, not sending")) {
        // The refused command sent nothing, so no reply will bring the prompt back.
        SetPrompt(terminal::kPrompt);
    }
}

bool TerminalSession::SendPrepared(const std::string& command, const std::string& too_long_line) {
    // The longest command sent is kMaxCommandLength - 1 characters.
    if (command.size() >= terminal::kMaxCommandLength) {
        AddLine(too_long_line);
        return false;
    }
    // Both counters are recorded before sending, so the next Received can tell whether the gateway
    // had processed this command.
    sent_mark_ = gateway_.UpdateCounter();
    processed_before_ = gateway_.ProcessedCounter();
    gateway_.SendCommandText(command);
    Event(ReplyEvent::CommandSent);
    return true;
}

void TerminalSession::UploadLines(std::string_view content) {
    if (locked_) {
        return;
    }
    // Every line is counted, including skipped ones, so the numbers in notices match the file's
    // own lines.
    int line_number = 0;
    ForEachLine(terminal::WithoutEndOfFileMark(content), [&](std::string_view line) {
        ++line_number;
        const std::string command = terminal::PrepareCommandLine(line);
        // In an upload, empty lines and "exit" are skipped silently; "exit" does not close the
        // terminal here.
        if (command.empty() || command == "exit") {
            return;
        }
        char error[64];
        if (terminal::CommandLineRefusal(command)) {
            // One notice per line of a long file would bury the operator; the line says it.
            std::snprintf(error, sizeof error, "Error: Line %d was refused, omitting", line_number);
            AddLine(error);
            return;
        }
        std::snprintf(error, sizeof error, "Error: Line %d is too long, omitting", line_number);
        // Each sent line resets the reply state to AwaitingEcho and overwrites sent_mark_. Only
        // the last sent line's counters are then compared against.
        SendPrepared(command, error);
    });
}
