// Macro editor rules.
#include "source/portconfig/MacroEditorLogic.h"

#include <cstdio>

#include "source/encoder/CommandEncoder.h"
#include "source/encoder/CommandText.h"
#include "zir_345/macro_parser.h"

namespace macro_editor {
namespace {

// An absent macro number is never editable. A present one is judged by MacroNumberIsEditable.
bool Editable(std::optional<int> macro_number) {
    return macro_number && MacroNumberIsEditable(*macro_number);
}

}  // namespace

std::vector<MacroLine> LinesOf(const macro_storage_t& macro) {
    std::vector<MacroLine> lines;
    // Each parsed line becomes one MacroLine in storage order, so a vector index is the editor's
    // line index.
    for (macro_parser_t parser(macro); !parser.finished(); parser.next()) {
        lines.push_back({parser.command(), std::string(parser.data_text())});
    }
    return lines;
}

std::string CommandText(int command) {
    char text[16];
    // Pads to three digits, so 7 gives "007" and 56 gives "056". Sixteen bytes hold any int.
    std::snprintf(text, sizeof text, "%03d", command);
    return text;
}

std::optional<int> ParseCommandNumber(std::string_view text) {
    // At most three digits, so the result is 0..999. Signs, spaces and "1e2" are refused, while
    // leading zeros are allowed, so "007" gives 7.
    if (text.empty() || text.size() > 3) {
        return std::nullopt;
    }
    int number = 0;
    for (char c : text) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        number = number * 10 + (c - '0');
    }
    return number;
}

SendResult SendMacro(CommandEncoder& encoder, std::optional<int> macro_number,
                     std::span<const LineTexts> lines) {
    if (!Editable(macro_number)) {
        return {SendOutcome::NotEditable, {}};
    }
    // Every command edit is parsed first, so an incomplete line is reported before any refusal of
    // a later line's data.
    std::vector<int> commands;
    for (const LineTexts& line : lines) {
        const std::optional<int> command = ParseCommandNumber(line.command);
        if (!command) {
            return {SendOutcome::IncompleteLine, {}};
        }
        commands.push_back(*command);
    }
    // The lines are first built into a scratch storage that is then discarded. Only if every line
    // passes the length, text and fit checks does anything reach the encoder.
    macro_storage_t trial{};
    macro_builder_t builder(&trial);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& data = lines[i].data;
        if (data.size() > static_cast<std::size_t>(kMaxDataLength)) {
            return {SendOutcome::Refused,
                    "line " + std::to_string(i + 1) + " holds more than 99 characters of data"};
        }
        if (auto reason = zircommands::RefusalReasonForFieldText(data)) {
            return {SendOutcome::Refused, "line " + std::to_string(i + 1) + ": " + *reason};
        }
        if (!builder.append(static_cast<std::uint16_t>(commands[i]), data)) {
            return {SendOutcome::Refused,
                    "line " + std::to_string(i + 1) + " does not fit in the macro's 100 bytes"};
        }
    }
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // The first line is flagged so the encoder starts the macro, and later lines add to it. An
        // empty span on an editable macro sends nothing and still reports Sent.
        encoder.WriteMacroLine(i == 0, *macro_number, commands[i], lines[i].data);
    }
    return {SendOutcome::Sent, {}};
}

SendResult SendAfterDelete(CommandEncoder& encoder, std::optional<int> macro_number,
                           std::span<const LineTexts> remaining) {
    // When lines remain, the editability check happens inside SendMacro.
    if (!remaining.empty()) {
        return SendMacro(encoder, macro_number, remaining);
    }
    if (!Editable(macro_number)) {
        return {SendOutcome::NotEditable, {}};
    }
    // With no lines left, the macro is erased, because SendMacro with an empty span would send
    // nothing.
    encoder.EraseMacro(*macro_number);
    return {SendOutcome::Sent, {}};
}

}  // namespace macro_editor
