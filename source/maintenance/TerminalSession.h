// TerminalSession: the terminal's logic without its window. Prepares and sends typed commands,
// filters the gateway's replies through the reply states, keeps the shown lines and the prompt
// of the input line, and doubles as the console's verbose progress log.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "source/maintenance/CommandHistory.h"
#include "source/maintenance/TerminalGateway.h"
#include "source/maintenance/TerminalLines.h"
#include "source/maintenance/TerminalText.h"

// What the session needs from its window.
class TerminalHost {
public:
    virtual ~TerminalHost() = default;

    // The operator typed "exit".
    virtual void CloseTerminal() = 0;
    // Milliseconds since midnight, for the time stamps of the lines.
    virtual std::int64_t NowMs() const = 0;
};

enum class ReplyState { Idle, AwaitingEcho, EchoSeen, Showing, PromptDue };
enum class ReplyEvent { CommandSent, EmptyEnter, EchoLine, OutputLine, OtherLine };

class TerminalSession {
public:
    // Gateway text without a line feed is taken as a line once it grows this long.
    static constexpr std::size_t kMaxRemainder = 64 * 1024;

    TerminalSession(TerminalGateway& gateway, TerminalHost& host);

    // Adds the text (secrets masked) unless stopped; a text of several lines adds each of them.
    void AddLine(std::string_view text);
    // AddLine while Verbose is ticked; progress lines of the connection and maintenance steps.
    void LogVerbose(std::string_view text);
    // Every text received from the gateway. While the window is hidden only the unfinished last
    // line is kept (it may hold the prompt that the next echo line continues).
    void Received(std::string_view text);

    void Show();
    void Close();
    bool Shown() const { return shown_; }

    // Enter on the input line: line is the whole last line, prompt included.
    void Enter(std::string_view line);
    // Sends every line of an upload file as if entered, in file order, without waiting.
    void UploadLines(std::string_view content);

    // While locked nothing typed or uploaded is sent and no prompt is offered; the reason is
    // shown even while output is stopped.
    void Lock(std::string_view reason);
    void Unlock();
    bool Locked() const { return locked_; }

    void SetVerbose(bool verbose) { verbose_ = verbose; }
    bool Verbose() const { return verbose_; }
    void SetStopped(bool stopped) { stopped_ = stopped; }
    bool Stopped() const { return stopped_; }
    void ClearScreen() { lines_.Clear(); }
    void SetLimit(int limit) { lines_.SetLimit(limit); }

    const TerminalLines& Lines() const { return lines_; }
    // The prompt at the start of the input line ("ZORA>" or nothing), and a count that changes
    // with it.
    const std::string& Prompt() const { return prompt_; }
    std::uint64_t PromptGeneration() const { return prompt_generation_; }
    ReplyState State() const { return state_; }
    CommandHistory& History() { return history_; }
    std::size_t RemainderBytes() const { return remainder_.size(); }

private:
    void Event(ReplyEvent event);
    void SetPrompt(std::string_view prompt);
    // Sends one prepared command; false (with the error line added) when it is too long.
    bool SendPrepared(const std::string& command, const std::string& too_long_line);
    // The remainder and the text up to its last line feed; what follows stays in the remainder.
    std::string TakeCompleteLines(std::string_view text);
    void ClassifyReplyLines(std::string_view text);
    void AddMaskedLines(std::string_view text, terminal::SecretMask& mask);

    TerminalGateway& gateway_;
    TerminalHost& host_;
    TerminalLines lines_;
    CommandHistory history_;
    terminal::SecretMask gateway_mask_;
    terminal::SecretMask other_mask_;
    std::string remainder_;
    std::string prompt_;
    std::uint64_t prompt_generation_ = 0;
    ReplyState state_ = ReplyState::Idle;
    std::optional<std::uint16_t> sent_mark_;
    // The processed-update counter as it stood before the text now arriving was handled: the
    // link hands the text on after reading its blocks, and the reply must still count as a
    // reply when it arrives together with the block that confirms it.
    std::optional<std::uint16_t> processed_before_;
    bool shown_ = false;
    bool verbose_ = false;
    bool stopped_ = false;
    bool locked_ = false;
};
