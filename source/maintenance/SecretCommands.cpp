// Finding the secret of a command the way the gateway reads the command.
#include "source/maintenance/SecretCommands.h"

#include <algorithm>
#include <cctype>
#include <optional>

namespace terminal {
namespace {

struct SecretCommand {
    std::string_view name;    // the first word
    int selector;             // the second word, as a number
    int words_before_secret;  // words between the selector and the secret
};

// "194 038 <level> <password>" sets a password; "N010 557/558 <code>" names the programming-mode
// commands, whose names are the codes that open programming mode from a radio.
constexpr SecretCommand kSecretCommands[] = {
    {"194", 38, 1},
    {"N010", 557, 0},
    {"N010", 558, 0},
};

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// A word ends at a blank or at the "!" that frames a command.
bool EndsWord(char c) {
    return IsBlank(c) || c == '!';
}

class Words {
public:
    Words(std::string_view line, std::size_t from) : line_(line), at_(from) {}

    std::optional<std::string_view> Next() {
        while (at_ < line_.size() && IsBlank(line_[at_])) {
            ++at_;
        }
        const std::size_t start = at_;
        while (at_ < line_.size() && !EndsWord(line_[at_])) {
            ++at_;
        }
        if (at_ == start) {
            return std::nullopt;
        }
        return line_.substr(start, at_ - start);
    }
    // Where the next word starts.
    std::size_t NextStart() const {
        std::size_t at = at_;
        while (at < line_.size() && IsBlank(line_[at])) {
            ++at;
        }
        return at;
    }

private:
    std::string_view line_;
    std::size_t at_;
};

bool SameName(std::string_view word, std::string_view name) {
    return word.size() == name.size() &&
           std::equal(word.begin(), word.end(), name.begin(), [](char a, char b) {
               return std::toupper(static_cast<unsigned char>(a)) ==
                      std::toupper(static_cast<unsigned char>(b));
           });
}

bool IsNumber(std::string_view word, int number) {
    if (word.empty() || word.size() > 6) {
        return false;
    }
    int value = 0;
    for (char c : word) {
        if (c < '0' || c > '9') {
            return false;
        }
        value = value * 10 + (c - '0');
    }
    return value == number;
}

// Where the secret of a command starting at `from` begins, if it is one of the table's.
std::optional<std::size_t> SecretStart(std::string_view line, std::size_t from) {
    for (const SecretCommand& command : kSecretCommands) {
        Words words(line, from);
        const auto name = words.Next();
        const auto selector = words.Next();
        if (!name || !selector || !SameName(*name, command.name) ||
            !IsNumber(*selector, command.selector)) {
            continue;
        }
        bool complete = true;
        for (int i = 0; i < command.words_before_secret && complete; ++i) {
            complete = words.Next().has_value();
        }
        const std::size_t start = words.NextStart();
        if (complete && start < line.size()) {
            return start;
        }
    }
    return std::nullopt;
}

void MaskFrom(std::string& line, std::size_t start) {
    std::size_t end = line.size();
    while (end > start && (IsBlank(line[end - 1]) || line[end - 1] == '!')) {
        --end;
    }
    if (line[start] == '"') {
        ++start;
        if (end > start && line[end - 1] == '"') {
            --end;
        }
    }
    if (end >= start) {
        line.replace(start, end - start, kSecretMask);
    }
}

}  // namespace

std::string MaskSecretCommands(std::string_view line) {
    std::string masked(line);
    for (std::size_t at = 0; at < line.size(); ++at) {
        const bool word_start =
            at == 0 || IsBlank(line[at - 1]) || line[at - 1] == '!' || line[at - 1] == '>';
        if (!word_start || EndsWord(line[at])) {
            continue;
        }
        if (const auto start = SecretStart(line, at)) {
            // The mask runs to the end of the line, so one is enough.
            MaskFrom(masked, *start);
            break;
        }
    }
    return masked;
}

}  // namespace terminal
