// What the destinations grid does with the operator's cells: the texts it shows (the mirror's, or
// what was typed or pasted until the next redraw), committing a cell as its destination command,
// and copying and pasting rows as tab-separated text.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "source/destinations/DestinationGridRows.h"

class CommandEncoder;
class destination_container_t;

class DestinationGridLogic {
public:
    DestinationGridLogic(const destination_container_t& container, CommandEncoder& encoder)
        : container_(container), encoder_(encoder) {}

    // The text a cell shows: typed or pasted text not yet redrawn, else the mirror's.
    std::string CellText(int destination, int column) const;
    // The text the mirror gives the cell.
    std::string MirroredCellText(int destination, int column) const;
    int KindOf(int destination) const;
    bool CellEditable(int destination, int column) const;
    // Whether a cell shows text of its own, not the mirror's.
    bool HasPendingText(int destination, int column) const;

    // Redraw: every cell shows the mirror again.
    void ClearPendingTexts() {
        pending_.clear();
        applied_.clear();
    }

    // Applies a cell. forced: Enter, a choice made, "Done"; otherwise (the selection leaves the
    // cell) only a text that differs from the mirror's is applied. Returns why the cell was
    // refused (nothing sent), or nothing.
    std::optional<std::string> CommitCell(int destination, int column, std::string text,
                                          bool forced);

    struct PasteResult {
        int first_destination = 0;  // 0: nothing was pasted
        int last_destination = 0;
        int rows_stored = 0;
        std::optional<std::string> refusal;  // a single pasted word that names no kind
    };
    // Pastes the clipboard text at the type column of top_destination: a text without a tab is a
    // type; otherwise rows of tab-separated cells, each row stored with apply flag 0, then one
    // apply for the range.
    PasteResult Paste(int top_destination, std::string_view text);

    // The cells of the rectangle, tab-separated, rows joined by CR LF (none after the last).
    std::string Copy(int first_destination, int last_destination, int first_column,
                     int last_column) const;

private:
    destination_grid::Row RowOf(int destination) const;
    std::optional<std::string> ApplyCell(int destination, int column, const std::string& text);

    const destination_container_t& container_;
    CommandEncoder& encoder_;
    std::map<std::pair<int, int>, std::string> pending_;  // (destination, column) -> text
    std::set<std::pair<int, int>> applied_;               // pending cells whose text was sent
};
