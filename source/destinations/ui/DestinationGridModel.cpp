// The table model of one grid tab.
#include "source/destinations/ui/DestinationGridModel.h"

#include <QBrush>
#include <QColor>

#include "source/destinations/DestinationCursor.h"
#include "source/destinations/DestinationGridLogic.h"
#include "source/ui/common/GatewayText.h"

using namespace destination_grid;

namespace {

// The information-tip colour marks the row of the current destination.
const QColor kCurrentRowColour(255, 255, 225);

}  // namespace

DestinationGridModel::DestinationGridModel(DestinationGridLogic& logic,
                                           const DestinationCursor& cursor, int tab,
                                           QObject* parent)
    : QAbstractTableModel(parent), logic_(logic), cursor_(cursor), tab_(tab) {}

int DestinationGridModel::DestinationOfRow(int row) const {
    // Model rows start at 0 while the grid logic's rows start at 1, hence row + 1.
    return destination_grid::DestinationOfRow(tab_, row + 1);
}

QModelIndex DestinationGridModel::IndexOf(int destination, int column) const {
    // A destination that is out of range or on another tab yields an invalid index;
    // ShowDestination and SelectRows rely on this to ignore it.
    if (!IsValidDestination(destination) || TabOfDestination(destination) != tab_) {
        return {};
    }
    return index(RowOfDestination(destination) - 1, column);
}

bool DestinationGridModel::CellEditable(const QModelIndex& index) const {
    return index.isValid() && logic_.CellEditable(DestinationOfRow(index.row()), index.column());
}

bool DestinationGridModel::IsChoiceColumn(int column) const {
    return EditingOfColumn(column) == CellEditing::Choice;
}

void DestinationGridModel::Redraw() {
    // Dropping the pending texts first makes typed or pasted cells that were not yet applied show
    // the mirror again; then every cell of the tab is reported.
    logic_.ClearPendingTexts();
    emit dataChanged(index(0, 0), index(rowCount() - 1, kColumnCount - 1));
}

void DestinationGridModel::CellsChanged(int first_destination, int last_destination) {
    // The range is clamped to this tab. On a tab holding 101..200, destinations 95..205 report
    // 101..200; a range wholly on another tab leaves first above last, so nothing is reported.
    const int first = std::max(first_destination, FirstDestinationOfTab(tab_));
    const int last = std::min(last_destination, LastDestinationOfTab(tab_));
    if (first <= last) {
        emit dataChanged(IndexOf(first, 0), IndexOf(last, kColumnCount - 1));
    }
}

int DestinationGridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : RowsInTab(tab_);
}

int DestinationGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumnCount;
}

QVariant DestinationGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) {
        return {};
    }
    const int destination = DestinationOfRow(index.row());
    switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            // The edit role returns the same text as display; setEditorData fills the editors from
            // it.
            return FromGatewayText(logic_.CellText(destination, index.column()));
        case Qt::TextAlignmentRole:
            return int(Qt::AlignCenter);
        case Qt::ForegroundRole:
            // Cells that do not apply to the destination's kind are greyed, not hidden.
            if (!CellAppliesToKind(logic_.KindOf(destination), index.column())) {
                return QBrush(Qt::gray);
            }
            return {};
        case Qt::BackgroundRole:
            // The current row is tinted in every column except the row-button column, which the
            // delegate paints itself.
            if (index.column() != 0 && destination == cursor_.CurrentDestination()) {
                return QBrush(kCurrentRowColour);
            }
            return {};
        default:
            return {};
    }
}

QVariant DestinationGridModel::headerData(int section, Qt::Orientation orientation,
                                          int role) const {
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal) {
        return {};
    }
    // Headers are Latin-1 byte strings, converted here with their explicit size.
    return QString::fromLatin1(ColumnHeader(section).data(),
                               static_cast<qsizetype>(ColumnHeader(section).size()));
}

Qt::ItemFlags DestinationGridModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) {
        return Qt::NoItemFlags;
    }
    if (index.column() == 0) {
        // Column 0 is never selectable or editable, so selections start at column 1.
        return Qt::ItemIsEnabled;  // the fixed column: a button per row
    }
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // The logic decides editability per destination and column.
    if (CellEditable(index)) {
        flags |= Qt::ItemIsEditable;
    }
    return flags;
}
