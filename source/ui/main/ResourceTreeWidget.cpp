// Tree view of the gateway, its groups and their ports.
#include "source/ui/main/ResourceTreeWidget.h"

#include <QApplication>
#include <QDrag>
#include <QDragMoveEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QTreeWidgetItemIterator>
#include <utility>

#include "source/ui/common/GatewayText.h"
#include "source/ui/main/ImageLists.h"

namespace {
// Custom data roles in column 0 holding the node's kind, index and image number, read back by
// KindOf, IndexOf and ImageOf. They start at Qt::UserRole so they never overwrite Qt's own text or
// icon roles.
constexpr int kKindRole = Qt::UserRole;
constexpr int kIndexRole = Qt::UserRole + 1;
constexpr int kImageRole = Qt::UserRole + 2;
// A private format that marks drags started inside this tree. dragEnterEvent accepts a drag only
// if it comes from this widget and carries this format. The payload is empty because dropEvent
// finds the source node from last_position_.
constexpr const char* kTreeMime = "application/x-zoratovix-tree-node";

// Copies one spec onto the item, then builds one child item per child spec, depth first. Selected
// items are only collected here, and the caller selects them once the whole tree exists.
void Fill(QTreeWidgetItem* item, const port_groups::TreeNodeSpec& node,
          QList<QTreeWidgetItem*>& selected) {
    item->setText(0, FromGatewayText(node.caption));
    item->setIcon(0, image_lists::TreeImage(node.image));
    item->setData(0, kKindRole, static_cast<int>(node.kind));
    item->setData(0, kIndexRole, node.index);
    item->setData(0, kImageRole, node.image);
    if (node.selected) {
        selected.append(item);
    }
    for (const auto& child : node.children) {
        // Constructing the item with a parent appends it to that parent, which then owns and
        // deletes it.
        Fill(new QTreeWidgetItem(item), child, selected);
    }
}
}  // namespace

ResourceTreeWidget::ResourceTreeWidget(QWidget* parent) : QTreeWidget(parent) {
    setObjectName("ResourceTree");
    setHeaderHidden(true);
    setColumnCount(1);
    setIconSize(QSize(32, 32));
    setSelectionMode(QAbstractItemView::MultiSelection);
    // Tracking delivers mouse moves even with no button held, so mouseMoveEvent can keep
    // last_position_ under the pointer for NodeAtLastPosition.
    setMouseTracking(true);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::MoveAction);
    // The one top-level item outlives every rebuild, because Show replaces only its children. Show
    // also fills the spec's root into this item, so the caption, icon and data set here hold only
    // until the first Show.
    auto* root = new QTreeWidgetItem(this);
    root->setText(0, "ZORA");
    root->setIcon(0, image_lists::TreeImage(port_groups::kTreeRoot));
    root->setData(0, kKindRole, static_cast<int>(port_groups::NodeKind::Root));
    root->setData(0, kIndexRole, -1);
}

void ResourceTreeWidget::Show(const port_groups::TreeNodeSpec& tree) {
    QTreeWidgetItem* root = topLevelItem(0);
    // Deletes every old node with its whole subtree. Any pointer to an old item, pressed_node_
    // included, is left dangling after this line.
    qDeleteAll(root->takeChildren());
    clearSelection();
    QList<QTreeWidgetItem*> selected;
    Fill(root, tree, selected);
    for (QTreeWidgetItem* item : selected) {
        item->setSelected(true);
    }
    pressed_node_ = nullptr;  // the rebuild deleted it
    // Expands everything, then collapses each node whose kind and index appear in collapsed_.
    // Because the key is not a pointer, a group the operator collapsed stays collapsed when the
    // rebuild gives it a new item.
    expandAll();
    for (QTreeWidgetItemIterator it(this); *it; ++it) {
        if (collapsed_.count(KeyOf(*it)) > 0) {
            (*it)->setExpanded(false);
        }
    }
}

std::pair<int, int> ResourceTreeWidget::KeyOf(const QTreeWidgetItem* item) {
    return {static_cast<int>(KindOf(item)), IndexOf(item)};
}

// visualItemRect starts where the item's icon and caption begin. A point left of that edge is on
// the branch arrow or in the indentation, so it gives null even though itemAt finds an item there.
QTreeWidgetItem* ResourceTreeWidget::NodeBodyAt(const QPoint& position) const {
    QTreeWidgetItem* item = itemAt(position);
    if (item == nullptr || position.x() < visualItemRect(item).left()) {
        return nullptr;
    }
    return item;
}

// The arrow band is one indentation wide, just left of the item rect. Example: left = 60 and
// indentation = 20, so only x in [40, 60) toggles. A childless item has no arrow and returns
// false.
bool ResourceTreeWidget::ToggleArrowAt(const QPoint& position) {
    QTreeWidgetItem* item = itemAt(position);
    if (item == nullptr || item->childCount() == 0) {
        return false;
    }
    const int left = visualItemRect(item).left();
    if (position.x() >= left || position.x() < left - indentation()) {
        return false;
    }
    item->setExpanded(!item->isExpanded());
    // Keeps collapsed_ in step with the new state, so the next Show restores it.
    if (item->isExpanded()) {
        collapsed_.erase(KeyOf(item));
    } else {
        collapsed_.insert(KeyOf(item));
    }
    return true;
}

int ResourceTreeWidget::ImageOf(const QTreeWidgetItem* item) {
    return item->data(0, kImageRole).toInt();
}

port_groups::NodeKind ResourceTreeWidget::KindOf(const QTreeWidgetItem* item) {
    return static_cast<port_groups::NodeKind>(item->data(0, kKindRole).toInt());
}

int ResourceTreeWidget::IndexOf(const QTreeWidgetItem* item) {
    return item->data(0, kIndexRole).toInt();
}

QTreeWidgetItem* ResourceTreeWidget::NodeAtLastPosition() const {
    return itemAt(last_position_);
}

// The base class press handler is never called, so clicks never change selection or expansion
// through QTreeWidget. Only Show and ToggleArrowAt do.
void ResourceTreeWidget::mousePressEvent(QMouseEvent* event) {
    dragged_ = false;
    last_position_ = event->position().toPoint();
    pressed_node_ = NodeBodyAt(last_position_);
    if (pressed_node_ == nullptr) {
        // The arrow, the indentation or the empty part: navigation only, never a patch or a drag.
        if (event->button() == Qt::LeftButton) {
            ToggleArrowAt(last_position_);
        }
        left_down_ = false;
        setFocus(Qt::MouseFocusReason);
        return;
    }
    // Only a left press can start a drag. A press with another button still sets pressed_node_, so
    // its release is reported too.
    if (event->button() == Qt::LeftButton) {
        press_position_ = last_position_;
        left_down_ = true;
    }
    // Read afresh for every click, so a Ctrl-drag leaves nothing behind for the next one.
    ctrl_at_press_ = (event->modifiers() & Qt::ControlModifier) != 0;
    setFocus(Qt::MouseFocusReason);
}

// A drag starts once the left button, pressed on a node body, has moved at least startDragDistance
// (Manhattan length) from the press point.
void ResourceTreeWidget::mouseMoveEvent(QMouseEvent* event) {
    const QPoint position = event->position().toPoint();
    if (left_down_ && (event->buttons() & Qt::LeftButton) &&
        (position - press_position_).manhattanLength() >= QApplication::startDragDistance()) {
        // Cleared first, so one press starts at most one drag.
        left_down_ = false;
        if (itemAt(press_position_) == nullptr) {
            return;
        }
        dragged_ = true;
        // The drag's source is the node where the button went down.
        last_position_ = press_position_;
        auto* data = new QMimeData;
        data->setData(kTreeMime, QByteArray());
        auto* drag = new QDrag(this);
        drag->setMimeData(data);
        drag->setPixmap(itemAt(press_position_)->icon(0).pixmap(32, 32));
        // exec runs a nested event loop until the drop or the cancel. dropEvent is called inside
        // this loop.
        drag->exec(Qt::MoveAction);
        return;
    }
    // While the left button is down on a node, last_position_ stays at the press point. Otherwise
    // it follows the pointer.
    if (!left_down_) {
        last_position_ = position;
    }
}

void ResourceTreeWidget::mouseReleaseEvent(QMouseEvent* event) {
    left_down_ = false;
    // A release that ends a drag is not a click.
    if (std::exchange(dragged_, false)) {
        return;
    }
    last_position_ = event->position().toPoint();
    // Taking the pointer out clears it, so each press emits at most one nodeReleased.
    QTreeWidgetItem* pressed = std::exchange(pressed_node_, nullptr);
    // It counts as a click only if the release lands on the body of the same node that was
    // pressed. Sliding off the node cancels the click.
    if (pressed == nullptr || NodeBodyAt(last_position_) != pressed) {
        return;
    }
    emit nodeReleased(pressed, event->button(), ctrl_at_press_);
}

// A double click becomes a second press. The base class's double-click expand never runs, and the
// second release emits nodeReleased again.
void ResourceTreeWidget::mouseDoubleClickEvent(QMouseEvent* event) {
    mousePressEvent(event);
}

void ResourceTreeWidget::dragEnterEvent(QDragEnterEvent* event) {
    if (event->source() == this && event->mimeData()->hasFormat(kTreeMime)) {
        event->acceptProposedAction();
    } else {
        event->ignore();
    }
}

void ResourceTreeWidget::dragMoveEvent(QDragMoveEvent* event) {
    // The drop is refused over empty space, where there is no target node.
    if (event->source() == this && itemAt(event->position().toPoint()) != nullptr) {
        event->acceptProposedAction();
    } else {
        event->ignore();
    }
}

void ResourceTreeWidget::dropEvent(QDropEvent* event) {
    QTreeWidgetItem* target = itemAt(event->position().toPoint());
    // The source is the press node, because mouseMoveEvent pinned last_position_ to
    // press_position_ before exec. The target may be the source itself, and it is still reported.
    QTreeWidgetItem* source = NodeAtLastPosition();
    if (event->source() != this || target == nullptr || source == nullptr) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    emit nodeDropped(source, target);
}

void ResourceTreeWidget::keyPressEvent(QKeyEvent* event) {
    // Space is push-to-talk, never a tree command.
    if (event->key() == Qt::Key_Space) {
        event->accept();
        return;
    }
    QTreeWidget::keyPressEvent(event);
}
