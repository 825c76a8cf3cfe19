// Right-hand panel listing the destinations of the selected radio. A list may hold 999 rows, so
// boxes exist only for the rows near the view and are handed on to other rows as it scrolls.
#pragma once

#include <QFrame>
#include <vector>

#include "source/ui/main/DestinationsPanelLogic.h"

class QGroupBox;
class QLabel;
class QScrollArea;
class QTimer;

class DestinationsSidePanel final : public QFrame {
    Q_OBJECT

public:
    DestinationsSidePanel(const MainViewSource& source, QWidget* parent);

    DestinationsPanelLogic& Logic() { return logic_; }
    const DestinationsPanelLogic& Logic() const { return logic_; }

    // Selection update after a mirror refresh.
    void UpdateSelection(int console_port);
    // Panel update for port q (0-based).
    void UpdatePanel(int port_index);
    void ScrollToCurrent(int port_index);
    void RenderRows(int port_index, RowRange rows);
    // ScrollBoxTimer tick.
    void FollowScroll();

    QString HeaderText() const;
    bool ScrollBoxVisible() const;
    // The box and label showing a row; null while the row has none.
    QGroupBox* RowBox(int row) const;
    QLabel* RowLabel(int row) const;
    bool RowShown(int row) const;
    // Row boxes made so far, shown or waiting for a row.
    int RowBoxCount() const { return static_cast<int>(rows_.size()); }
    QScrollArea* ScrollBox() const { return scroll_box_; }
    int VisibleRows() const;

signals:
    void rowClicked(int row, Qt::MouseButton button);
    void headerClicked();
    void emptyScrollBoxRightReleased();
    void sendPageVisibilityChanged(bool visible);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Row {
        QGroupBox* box = nullptr;
        QLabel* label = nullptr;
        int row = -1;  // -1: free
        bool current = false;
    };

    const Row* Find(int row) const;
    Row& BoxForRow(int row);
    void Release(Row& row);
    void SetCurrent(Row& row, bool current);

    const MainViewSource& source_;
    DestinationsPanelLogic logic_;
    QLabel* header_;
    QScrollArea* scroll_box_;
    QWidget* rows_widget_;
    std::vector<Row> rows_;
    int rows_port_ = -1;  // whose destinations the boxes show
    int last_scroll_position_ = -1;
    int last_scroll_range_ = -1;
};
