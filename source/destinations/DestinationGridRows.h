// The destinations grid as text: which tab and row show a destination, the thirteen columns with
// their headers, choice lists and edit masks, which cells a destination's kind lets the operator
// edit, and the text each cell shows for the mirrored destination.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>

#include "source/encoder/DestinationRecord.h"

class destination_container_t;
class destination_t;

namespace destination_grid {

inline constexpr int kTabCount = 10;
inline constexpr int kRowsPerTab = 100;
inline constexpr int kFirstDestination = 1;
inline constexpr int kLastDestination = 999;
inline constexpr int kColumnCount = zircommands::kDestinationColumnCount;
inline constexpr std::size_t kDescriptionMaxLength = 18;

using Row = std::array<std::string, kColumnCount>;

bool IsValidDestination(int destination);

// Tabs are 1-based: destination d is on tab (d - 1) / 100 + 1, row d mod 100 (100 when 0).
int TabOfDestination(int destination);
int RowOfDestination(int destination);
// Destination of row 1..100 of a tab; rows past 999 give 0 (no destination).
int DestinationOfRow(int tab, int row);
int FirstDestinationOfTab(int tab);
int LastDestinationOfTab(int tab);
// 100, or 99 for tab 10 (901-999).
int RowsInTab(int tab);
// "1-100" ... "901-999".
std::string TabCaption(int tab);
// "Tab01" ... "Tab10".
std::string TabName(int tab);

std::string_view ColumnHeader(int column);

enum class CellEditing { None, Text, Choice };
CellEditing EditingOfColumn(int column);
// The in-place edit mask of a text column ("00", "000.0000", "000.0", "000"), empty for none.
std::string_view EditMaskOfColumn(int column);

// Whether the cell says something about a destination of this kind (other cells show "N/A").
bool CellAppliesToKind(int kind, int column);
// Whether the operator may select the cell for in-place editing: the type always, ports and
// description for channels and frequencies, the channel for channels, the frequency settings for
// frequencies; nothing outside 1..999.
bool CellEditable(int destination, int kind, int column);

// The five choice lists (type, signalling, direction, power, bandwidth), each in value order;
// empty for any other column.
std::span<const std::string_view> ChoiceList(int column);
// The position of the text in the column's list, the value sent; -1 when it is not there.
int ChoicePosition(int column, std::string_view text);

// What the cell of the mirrored destination shows.
std::string CellText(const destination_t& destination, int destination_number, int column);
Row RowTexts(const destination_container_t& container, int destination_number);

// Text of a masked edit as typed: blanks of unfilled places are dropped, and a text without a
// digit (only the mask's ".") counts as empty.
std::string UnmaskedText(std::string_view text);

}  // namespace destination_grid
