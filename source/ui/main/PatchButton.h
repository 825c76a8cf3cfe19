// A port, group, "Avail. Resources" or time-out button of the button panel: carries an image
// index and a slot, starts a drag after 6 pixels and takes drops where allowed.
#pragma once

#include <QPoint>
#include <QToolButton>

#include "source/ui/main/PortGroupLogic.h"

class PatchButton final : public QToolButton {
    Q_OBJECT

public:
    enum class Role { Port, Group, AvailResources, Timeout };

    PatchButton(Role role, int index, QWidget* parent);

    Role ButtonRole() const { return role_; }
    int Index() const { return index_; }
    void SetIndex(int index) { index_ = index; }
    int Slot() const { return slot_; }
    void SetSlot(int slot) { slot_ = slot; }
    int ImageIndex() const { return image_index_; }
    void SetImageIndex(int image_index);
    // Empty colour: the normal button colour.
    void SetBackground(const QColor& colour);
    QColor Background() const { return background_; }

    static const char* MimeType();

signals:
    // A click (not the end of a drag); ctrl: Ctrl was held when this click's button went down.
    void released(Qt::MouseButton button, bool ctrl);
    // A port (Port) or group (Group) button was dropped here.
    void dropped(port_groups::NodeKind source_kind, int source_index);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    Role role_;
    int index_;
    int slot_ = -1;
    int image_index_ = -1;
    QColor background_;
    QPoint press_position_;
    bool left_down_ = false;
    bool dragged_ = false;
    bool ctrl_at_press_ = false;
};
