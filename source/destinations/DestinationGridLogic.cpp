// Committing, copying and pasting the cells of the destinations grid.
#include "source/destinations/DestinationGridLogic.h"

#include <vector>

#include "source/encoder/CommandEncoder.h"
#include "zir_345/destination_container.h"

using namespace destination_grid;
using namespace zircommands;

namespace {

// Only spaces and tabs are dropped, and only at the end. Leading blanks and line ends stay, so
// "1-3 \t" becomes "1-3" but " 1-3" is kept as it is.
std::string WithoutTrailingBlanks(std::string text) {
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.pop_back();
    }
    return text;
}

// Blanks are dropped at both ends, so "  12 " becomes "12". Text made only of blanks gives an
// empty string, because find_first_not_of then returns npos.
std::string Trimmed(std::string text) {
    text = WithoutTrailingBlanks(std::move(text));
    const auto first = text.find_first_not_of(" \t");
    return first == std::string::npos ? std::string() : text.substr(first);
}

// Builds the refusal from the column's own choice list, joined by ", ". For example, "Broad" in
// the bandwidth column reads: "Broad" is not one of the choices of Bandwidth (Narrow, Medium,
// Wide).
std::string ChoiceRefusal(int column, const std::string& text) {
    std::string choices;
    for (const std::string_view choice : ChoiceList(column)) {
        choices += (choices.empty() ? "" : ", ") + std::string(choice);
    }
    return "\"" + text + "\" is not one of the choices of " + std::string(ColumnHeader(column)) +
           " (" + choices + ")";
}

// The gateway's field number of each frequency column.
int FrequencyField(int column) {
    // Every column that ApplyCell passes here has a field number. Any other column gives -1, and
    // no column maps to field 2.
    switch (column) {
        case kColumnRxFrequency:
            return 0;
        case kColumnTxFrequency:
            return 1;
        case kColumnBandwidth:
            return 3;
        case kColumnPower:
            return 4;
        case kColumnSignaling:
            return 5;
        case kColumnDirection:
            return 6;
        case kColumnCtcss:
            return 7;
        case kColumnDcs:
            return 8;
        default:
            return -1;
    }
}

// Rows of cells: a tab ends a cell, CR LF (or a lone CR or LF) ends a row. A line end at the very
// end of the text (spreadsheets add one) starts no further row.
std::vector<std::vector<std::string>> SplitRows(std::string_view text) {
    // The list starts with one empty row, so text without any line end still yields exactly one
    // row.
    std::vector<std::vector<std::string>> rows(1);
    std::string cell;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\t') {
            // A tab always closes a cell, even an empty one: "a\t\tb" gives the cells "a", "" and
            // "b".
            rows.back().push_back(std::exchange(cell, {}));
        } else if (c == '\r' || c == '\n') {
            // CR LF is consumed as a single line end, so it does not produce an empty row between
            // two rows.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
                ++i;
            }
            rows.back().push_back(std::exchange(cell, {}));
            // A new row is opened only when more text follows. A final line end therefore adds
            // nothing: "a\tb\r\n" gives the single row ["a", "b"].
            if (i + 1 < text.size()) {
                rows.emplace_back();
            }
        } else {
            cell += c;
        }
    }
    // The last cell is kept if it has text, or if the row would otherwise have no cells. "a\t"
    // gives ["a"], and empty text gives [""].
    if (!cell.empty() || rows.back().empty()) {
        rows.back().push_back(cell);
    }
    return rows;
}

}  // namespace

// Destination numbers 1..999 map to container index destination - 1. A number outside that range
// shows an empty string and never touches the container.
std::string DestinationGridLogic::MirroredCellText(int destination, int column) const {
    if (!IsValidDestination(destination)) {
        return std::string();
    }
    return destination_grid::CellText(*container_.get_destination(destination - 1), destination,
                                      column);
}

// Text that was typed or pasted and not yet cleared hides the mirror's text for that one cell.
std::string DestinationGridLogic::CellText(int destination, int column) const {
    const auto found = pending_.find({destination, column});
    return found != pending_.end() ? found->second : MirroredCellText(destination, column);
}

bool DestinationGridLogic::HasPendingText(int destination, int column) const {
    return pending_.count({destination, column}) != 0;
}

// A number outside 1..999 counts as an empty destination, so no container lookup is made for it.
int DestinationGridLogic::KindOf(int destination) const {
    return IsValidDestination(destination) ? container_.get_destination_type(destination - 1)
                                           : destination_t::DESTINATION_EMPTY_T;
}

bool DestinationGridLogic::CellEditable(int destination, int column) const {
    return destination_grid::CellEditable(destination, KindOf(destination), column);
}

// Unsent text of other cells in the row is included, so a row stored from here carries every
// pending edit of that destination.
Row DestinationGridLogic::RowOf(int destination) const {
    Row row;
    for (int column = 0; column < kColumnCount; ++column) {
        row[static_cast<std::size_t>(column)] = CellText(destination, column);
    }
    return row;
}

std::optional<std::string> DestinationGridLogic::CommitCell(int destination, int column,
                                                            std::string text, bool forced) {
    // Cells that cannot be edited are ignored silently, with no refusal and no pending text.
    if (!CellEditable(destination, column)) {
        return std::nullopt;
    }
    if (column == kColumnPorts) {
        // Trailing blanks are dropped before the comparison, so a ports text that differs from the
        // mirror only by trailing blanks counts as unchanged.
        text = WithoutTrailingBlanks(std::move(text));
    }
    const std::pair<int, int> cell{destination, column};
    // When the selection merely leaves a cell whose text equals the mirror's, any pending state is
    // dropped and nothing is sent. A forced commit sends even an unchanged text.
    if (!forced && text == MirroredCellText(destination, column)) {
        pending_.erase(cell);
        applied_.erase(cell);
        return std::nullopt;
    }
    // A text applied by Enter and then left is not sent again before the gateway answers.
    if (!forced && applied_.count(cell) != 0 && pending_[cell] == text) {
        return std::nullopt;
    }
    // The text is stored before it is applied, so a refused text still shows in the cell. applied_
    // only records texts that were sent without a refusal.
    pending_[cell] = text;
    auto refusal = ApplyCell(destination, column, text);
    if (refusal) {
        applied_.erase(cell);
    } else {
        applied_.insert(cell);
    }
    return refusal;
}

std::optional<std::string> DestinationGridLogic::ApplyCell(int destination, int column,
                                                           const std::string& text) {
    // Choice columns send the text's position in their list. For example, "Medium" in the power
    // column is position 2 and is sent as frequency field 4 with "2". The type column goes to
    // destination field 0 instead.
    if (EditingOfColumn(column) == CellEditing::Choice) {
        const int position = ChoicePosition(column, text);
        if (position < 0) {
            return ChoiceRefusal(column, text);
        }
        if (column == kColumnType) {
            encoder_.SetDestinationField(destination, 0, std::to_string(position));
        } else {
            encoder_.SetFrequencyField(destination, FrequencyField(column),
                                       std::to_string(position));
        }
        return std::nullopt;
    }
    switch (column) {
        case kColumnPorts: {
            std::uint16_t mask = 0;
            // The mask only checks the list. What is sent as destination field 2 is the text as
            // typed.
            if (!ConvertPortsEnabledTextToMask(text, &mask)) {
                return "\"" + text + "\" is not a list of ports 1 to 12 such as 1-3,5";
            }
            encoder_.SetDestinationField(destination, 2, text);
            return std::nullopt;
        }
        case kColumnChannel: {
            // A channel change stores the whole row, pending texts included, with the last
            // argument true, unlike the row stores in Paste.
            Row row = RowOf(destination);
            row[kColumnChannel] = Trimmed(text);
            if (row[kColumnChannel].empty()) {
                return std::string("the channel number is empty");
            }
            encoder_.StoreDestination(destination, row, true);
            return std::nullopt;
        }
        case kColumnRxFrequency:
        case kColumnTxFrequency:
        case kColumnCtcss:
            // An empty RX, TX or CTCSS text is sent as "0.0", and an empty DCS text as "023".
            encoder_.SetFrequencyField(destination, FrequencyField(column),
                                       text.empty() ? "0.0" : text);
            return std::nullopt;
        case kColumnDcs:
            encoder_.SetFrequencyField(destination, FrequencyField(column),
                                       text.empty() ? "023" : text);
            return std::nullopt;
        case kColumnDescription:
            encoder_.SetDestinationField(destination, 1, text);
            return std::nullopt;
        // The number column is never editable and every choice column returns above, so no other
        // column reaches this point.
        default:
            return std::nullopt;
    }
}

DestinationGridLogic::PasteResult DestinationGridLogic::Paste(int top_destination,
                                                              std::string_view text) {
    PasteResult result;
    // first_destination stays 0 here, which callers read as nothing pasted.
    if (text.empty() || !IsValidDestination(top_destination)) {
        return result;
    }
    // Text without a tab is a single type word. Trailing CR and LF are stripped, so "Channel\r\n"
    // selects "Channel". The word is kept as pending text even when it is refused.
    if (text.find('\t') == std::string_view::npos) {
        std::string type(text);
        while (!type.empty() && (type.back() == '\r' || type.back() == '\n')) {
            type.pop_back();
        }
        pending_[{top_destination, kColumnType}] = type;
        result.first_destination = result.last_destination = top_destination;
        result.refusal = ApplyCell(top_destination, kColumnType, type);
        return result;
    }
    int destination = top_destination;
    // Cell i of a row goes to the column i places after the type column. Cells past the last
    // column are dropped, and the texts are written into pending_ without any choice check.
    for (const auto& cells : SplitRows(text)) {
        if (!IsValidDestination(destination)) {
            break;  // rows past 999 have no destination to go to
        }
        for (std::size_t i = 0; i < cells.size() && kColumnType + i < kColumnCount; ++i) {
            pending_[{destination, static_cast<int>(kColumnType + i)}] = cells[i];
        }
        // Each row is stored without being applied. One ApplyDestinations call then covers the
        // whole range. SplitRows always returns at least one row and top_destination is valid, so
        // last_destination is set by the time that call is made.
        encoder_.StoreDestination(destination, RowOf(destination), false);
        ++result.rows_stored;
        result.last_destination = destination;
        ++destination;
    }
    result.first_destination = top_destination;
    encoder_.ApplyDestinations(result.first_destination, result.last_destination);
    return result;
}

std::string DestinationGridLogic::Copy(int first_destination, int last_destination,
                                       int first_column, int last_column) const {
    std::string text;
    // The format matches SplitRows: tabs between cells and CR LF between rows, with no line end
    // after the last row. Destinations 5 and 6 over the Type and Ports columns could give
    // "Channel\t1-3\r\nEmpty\tN/A".
    for (int destination = first_destination; destination <= last_destination; ++destination) {
        if (destination != first_destination) {
            text += "\r\n";
        }
        for (int column = first_column; column <= last_column; ++column) {
            if (column != first_column) {
                text += '\t';
            }
            text += CellText(destination, column);
        }
    }
    return text;
}
