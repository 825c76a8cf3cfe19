// The table of one grid tab: cells edited in place (a masked edit, or the yellow choice box over a
// choice cell), rows selected by dragging, and the row buttons of the first column.
#pragma once

#include <QPersistentModelIndex>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTableView>
#include <functional>
#include <optional>

class DestinationCursor;
class DestinationGridModel;

// Edits a cell; commits through the callback: forced for Enter and a choice made, unforced when
// the cell is left.
class DestinationCellDelegate final : public QStyledItemDelegate {
public:
    using Commit = std::function<void(const QModelIndex& index, const QString& text, bool forced)>;
    DestinationCellDelegate(Commit commit, QObject* parent);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override;
    void destroyEditor(QWidget* editor, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

    // The open in-place editor and its cell; null when none is open.
    QWidget* OpenEditor() const { return editor_; }
    QModelIndex OpenIndex() const { return editor_index_; }
    // Hands the open editor's text to the commit callback.
    void CommitOpenEditor(bool forced);
    // The text an editor holds, as the cell would receive it.
    static QString EditorText(const QWidget* editor);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Commit commit_;
    mutable QPointer<QWidget> editor_;
    mutable QPersistentModelIndex editor_index_;
    bool forced_ = false;
};

class DestinationGridView final : public QTableView {
    Q_OBJECT

public:
    struct Rectangle {
        int first_destination;
        int last_destination;
        int first_column;
        int last_column;
    };

    DestinationGridView(DestinationGridModel& model, DestinationCursor& cursor,
                        DestinationCellDelegate::Commit commit, QWidget* parent);

    DestinationGridModel& Model() const { return model_; }
    DestinationCellDelegate& Delegate() const { return *delegate_; }
    bool InPlaceEditing() const { return in_place_editing_; }

    // Makes the destination's row current (keeping the column, else the type column) without
    // opening an editor or moving the cursor.
    void ShowDestination(int destination);
    // Selects rows (all columns but the first) from one destination's row to another's.
    void SelectRows(int first_destination, int last_destination);
    void SelectAllRows();
    std::optional<Rectangle> SelectedRectangle() const;
    // The destination of the top selected row, else of the current row; 0 when none.
    int TopSelectedDestination() const;
    // Commits the open cell (Done: forced) and closes its editor.
    void CommitOpenCell(bool forced);
    // Column widths from the header and cell texts.
    void FitColumns();
    // After a redraw: an open choice box shows the stored value.
    void RefreshOpenChoice();

signals:
    void copyEnabledChanged(bool enabled);
    // Left or middle button released on a row button without Shift.
    void rowButtonReleased(int destination);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    void CloseOpenEditor();

    DestinationGridModel& model_;
    DestinationCursor& cursor_;
    DestinationCellDelegate* delegate_;
    QPersistentModelIndex pressed_;
    bool in_place_editing_ = true;
    bool dragging_rows_ = false;
    bool moving_programmatically_ = false;
};
