// One tab of the destinations grid as a table model over the mirrored destinations: 13 columns,
// 100 rows (99 on the last tab). Texts come from the grid logic, so typed and pasted cells show
// until the next redraw; nothing is stored here.
#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <optional>

class DestinationCursor;
class DestinationGridLogic;

class DestinationGridModel final : public QAbstractTableModel {
    Q_OBJECT

public:
    DestinationGridModel(DestinationGridLogic& logic, const DestinationCursor& cursor, int tab,
                         QObject* parent = nullptr);

    int Tab() const { return tab_; }
    // Destination of a model row (0-based), 0 for none.
    int DestinationOfRow(int row) const;
    // The index of a destination's cell on this tab; invalid for a destination of another tab.
    QModelIndex IndexOf(int destination, int column) const;
    bool CellEditable(const QModelIndex& index) const;
    bool IsChoiceColumn(int column) const;

    // Every cell shows the mirror again.
    void Redraw();
    // Cells written by a paste or a commit show at once.
    void CellsChanged(int first_destination, int last_destination);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    DestinationGridLogic& logic_;
    const DestinationCursor& cursor_;
    int tab_;
};
