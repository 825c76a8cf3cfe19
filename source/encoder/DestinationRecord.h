// Turns one row of the destinations grid into the destination record that "N229 0" carries.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

class PersistenceBuffer;

namespace zircommands {

// Grid columns, in the order the destinations grid shows them.
enum DestinationColumn {
    kColumnNumber = 0,
    kColumnType,
    kColumnPorts,
    kColumnChannel,
    kColumnRxFrequency,
    kColumnTxFrequency,
    kColumnSignaling,
    kColumnDirection,
    kColumnCtcss,
    kColumnDcs,
    kColumnPower,
    kColumnBandwidth,
    kColumnDescription,
    kDestinationColumnCount,
};

// "Empty" 0, "Channel" 1, "Direct Frequency Entry" 2; nothing for any other text.
std::optional<int> DestinationKindOfTypeText(std::string_view type_text);

struct DestinationRecord {
    int kind;
    std::string text;  // the persistent text, not yet escaped
};

// The record of the row: "{}" for an empty destination, otherwise a new destination of the kind
// filled from the row and written through the persistence buffer. Cells that are missing or do
// not read as their column's value keep the new destination's defaults. Nothing when the type
// text names no kind.
std::optional<DestinationRecord> DestinationRecordOfRow(std::span<const std::string> row,
                                                        PersistenceBuffer& buffer);

// Decimal text scaled by 10^decimals, rounded half up on further digits: "146.52" with 6 gives
// 146520000. Always decimal (a leading zero is not octal), blanks around it ignored.
bool ParseScaledDecimal(std::string_view text, int decimals, std::uint32_t* value);

}  // namespace zircommands
