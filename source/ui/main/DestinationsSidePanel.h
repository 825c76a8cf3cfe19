// Right-hand panel listing the destinations of the selected radio; 999 row boxes exist from the
// start and only the rows in view are placed and filled.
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
    void UpdatePanel(int port0);
    void ScrollToCurrent(int port0);
    void RenderRows(int port0, RowRange rows);
    // ScrollBoxTimer tick.
    void FollowScroll();

    QString HeaderText() const;
    bool ScrollBoxVisible() const;
    QGroupBox* RowBox(int row) const { return rows_[row].box; }
    QLabel* RowLabel(int row) const { return rows_[row].label; }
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
        QGroupBox* box;
        QLabel* label;
    };

    const MainViewSource& source_;
    DestinationsPanelLogic logic_;
    QLabel* header_;
    QScrollArea* scroll_box_;
    QWidget* rows_widget_;
    std::vector<Row> rows_;
    int last_scroll_position_ = -1;
    int last_scroll_range_ = -1;
};
