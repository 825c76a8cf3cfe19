// The port/group tree: shows what it is given and reports gestures by the node under the last
// mouse position; selection is set by the view, not by clicks. The expand/collapse arrows and the
// keyboard only navigate: a gesture is a press and a release on the node itself.
#pragma once

#include <QPoint>
#include <QTreeWidget>
#include <set>
#include <utility>

#include "source/ui/main/PortGroupView.h"

class ResourceTreeWidget final : public QTreeWidget {
    Q_OBJECT

public:
    explicit ResourceTreeWidget(QWidget* parent);

    // Replaces every node below the root with the given tree, then selects and expands.
    void Show(const port_groups::TreeNodeSpec& root);

    static port_groups::NodeKind KindOf(const QTreeWidgetItem* item);
    static int IndexOf(const QTreeWidgetItem* item);
    static int ImageOf(const QTreeWidgetItem* item);
    QTreeWidgetItem* NodeAtLastPosition() const;

signals:
    // A click (not the end of a drag); ctrl: Ctrl was held when this click's button went down.
    void nodeReleased(QTreeWidgetItem* node, Qt::MouseButton button, bool ctrl);
    void nodeDropped(QTreeWidgetItem* source, QTreeWidgetItem* target);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The node whose caption or icon is at the position; none on its arrow or in the indentation.
    QTreeWidgetItem* NodeBodyAt(const QPoint& position) const;
    // Toggles the node whose arrow is at the position; false when there is no arrow there.
    bool ToggleArrowAt(const QPoint& position);
    static std::pair<int, int> KeyOf(const QTreeWidgetItem* item);

    QPoint last_position_;
    QTreeWidgetItem* pressed_node_ = nullptr;
    // Nodes the operator collapsed, by kind and index, kept over rebuilds.
    std::set<std::pair<int, int>> collapsed_;
    QPoint press_position_;
    bool left_down_ = false;
    bool dragged_ = false;
    bool ctrl_at_press_ = false;
};
