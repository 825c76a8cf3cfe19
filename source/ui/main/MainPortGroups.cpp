// The port/group side of the main window: rebuilds of the tree, the button panel and the
// group-set box from the mirror, and the gestures that patch ports into groups.
#include "source/ui/main/Main.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QSessionManager>
#include <QSplitter>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <optional>
#include <utility>

#include "source/encoder/CommandEncoder.h"
#include "source/link/CommandSink.h"
#include "source/ui/common/GatewayText.h"
#include "source/ui/common/RefusedTextNotice.h"
#include "source/ui/main/DestinationsSidePanel.h"
#include "source/ui/main/MainViewSource.h"
#include "source/ui/main/PatchButton.h"
#include "source/ui/main/ResourceTreeWidget.h"

using port_groups::NodeKind;
#include "source/ui/main/MainWindowDetail.h"

using main_window::kConsoleMateColour;
using main_window::kConsolePortColour;
using main_window::Place;

// ---- refresh ----------------------------------------------------------------------------------

void TForm1::RefreshMainView() {
    // Each region is redrawn only while it is on screen, so a hidden tree or button panel is not
    // rebuilt on every mirror change.
    if (!side_panel_->isHidden()) {
        side_panel_->UpdateSelection(console_port_);
    }
    if (!btn_panel_->isHidden()) {
        RebuildButtonPanel();
    }
    // The tree needs both its panel and the tree widget itself visible; either one hidden skips
    // the rebuild.
    if (!tree_panel_->isHidden() && !tree_->isHidden()) {
        RebuildTree();
    }
}

void TForm1::RebuildTree() {
    // Until the installed-port mask has arrived, there is nothing to draw, and the tree keeps its
    // last content.
    if (!source_.InstalledPortsReceived()) {
        return;
    }
    // The snapshot keeps the inputs of the last drawing; when a fresh capture equals it, the tree
    // is left untouched, which avoids rebuilds on changes that do not affect it.
    if (!tree_snapshot_.UpdateAndCheckChanged(
            port_groups::CaptureInputs(source_, console_port_, port_groups::ViewKind::Tree))) {
        return;
    }
    // Sending is off for the whole scope, and the tree's signals are blocked, so selection or item
    // changes made by the redraw are not taken as operator gestures and sent as commands.
    const DisableSendingZirCommandsUntilExitScope_t redisplay(sink_);
    const QSignalBlocker blocker(tree_);
    // Painting is suspended while Show replaces the items, and turned back on afterwards so the
    // finished tree is painted.
    tree_->setUpdatesEnabled(false);
    tree_->Show(port_groups::BuildTree(source_, console_port_));
    tree_->setUpdatesEnabled(true);
}

void TForm1::RebuildButtonPanel() {
    if (!source_.InstalledPortsReceived()) {
        return;
    }
    // This uses the same skip-when-unchanged check as the tree, with a separate snapshot, because
    // the button panel depends on other inputs.
    if (!button_snapshot_.UpdateAndCheckChanged(port_groups::CaptureInputs(
            source_, console_port_, port_groups::ViewKind::ButtonPanel))) {
        return;
    }
    const DisableSendingZirCommandsUntilExitScope_t redisplay(sink_);
    const port_groups::Memberships m = port_groups::ComputeMemberships(source_, console_port_);
    const std::uint16_t installed = source_.InstalledPorts();
    // The layout is sized by how many bits are set in the installed mask; for example, a mask with
    // bits 0 and 2 set gives a two-port layout.
    const port_groups::ButtonPanelLayout layout(port_groups::PopCount(installed));
    port_frame_->resize(layout.FrameWidth(), layout.FrameHeight());
    group_frame_->show();
    port_frame_->show();
    UpdateSendPageVisibility(side_panel_->Logic().SendPageVisible());

    // The list holds 1-based port numbers of installed ports, while i counts only installed ports,
    // so buttons are packed without gaps. With ports 1 and 3 installed, they take slots 0 and 1,
    // and the list is {1, 3}.
    std::vector<int> installed_list;
    int i = 0;
    for (int port_index = 0; port_index < kNumPorts; ++port_index) {
        PatchButton* button = port_buttons_[port_index];
        PatchButton* timeout = timeout_buttons_[port_index];
        if (!port_groups::HasPort(installed, port_index)) {
            button->hide();
            timeout->hide();
            continue;
        }
        installed_list.push_back(port_index + 1);
        // console_port_ is 1-based and port_index is 0-based, hence the + 1.
        const bool is_console = port_index + 1 == console_port_;
        // A mate shares a group with the console port; the console port itself is excluded so that
        // it keeps its own colour.
        const bool mate = port_groups::HasPort(m.console_mates, port_index) && !is_console;
        button->SetSlot(i);
        button->SetImageIndex(port_groups::PortButtonImageFor(
            port_groups::ActivityOf(source_, port_index), is_console));
        button->setText(LiteralButtonCaption(FromGatewayText(source_.RadioName(port_index))));
        Place(button, layout.PortButton(i));
        button->SetBackground(is_console ? kConsolePortColour
                                         : (mate ? kConsoleMateColour : QColor()));
        button->show();
        Place(timeout, layout.TimeoutButton(i));
        timeout->SetBackground(mate ? kConsoleMateColour : QColor());
        // The timeout button shows only while the port's bit is set in RxTimedOut.
        timeout->setVisible(port_groups::HasPort(source_.RxTimedOut(), port_index));
        timeout->raise();
        ++i;
    }
    // The host is told about the installed-port list only when it differs from the last one sent.
    if (installed_list != installed_port_list_) {
        installed_port_list_ = installed_list;
        host_.SetAdvancedRadioPortList(installed_list);
    }
    // A group button shows busy when any of its members is active or was last keyed: with members
    // 0b0101 and busy 0b0100, the AND is non-zero.
    const std::uint16_t busy = source_.PortActive() | source_.LastPttActive();
    for (int g = 0; g < kShownGroups; ++g) {
        PatchButton* button = group_buttons_[g];
        // Group slots continue after the last installed port, so with two ports installed, group 0
        // takes slot 2.
        button->SetSlot(i + g);
        button->SetImageIndex(port_groups::GroupButtonImageFor(
            source_.GroupEnabled(g), (source_.GroupMembers(g) & busy) != 0));
        button->setText(LiteralButtonCaption(FromGatewayText(source_.GroupName(g))));
        // Bit g of console_groups marks a group that holds the console port.
        button->SetBackground((m.console_groups >> g) & 1u ? kConsoleMateColour : QColor());
    }
    CentreButtonPanel();
}

void TForm1::CentreButtonPanel() {
    const QSize view = btn_panel_->viewport()->size();
    const port_groups::ButtonPanelLayout layout(
        source_.InstalledPortsReceived() ? port_groups::PopCount(source_.InstalledPorts()) : 0);
    const port_groups::PanelPlacement p =
        port_groups::PlaceFrames(layout, view.width(), view.height());
    Place(group_frame_, p.group_frame);
    port_frame_->move(p.port_frame.left, p.port_frame.top);
    Place(use_multiple_, p.check_box);
    Place(ptt_panel_, p.push_to_talk);
    // The contents widget is kept at least the viewport's size and grows to the rightmost frame
    // and 10 pixels below the push-to-talk panel, so the scroll area scrolls only when the frames
    // do not fit.
    const int right =
        std::max({p.group_frame.Right(), p.port_frame.Right(), p.push_to_talk.Right()});
    btn_panel_contents_->resize(std::max(view.width(), right),
                                std::max(view.height(), p.push_to_talk.Bottom() + 10));
}

void TForm1::RefreshGroupSetsBox() {
    // The box is skipped only when both it and the tree panel are hidden.
    if (group_sets_->isHidden() && tree_panel_->isHidden()) {
        return;
    }
    const DisableSendingZirCommandsUntilExitScope_t redisplay(sink_);
    // Signals from both the combo box and its line edit are blocked, so clearing and refilling
    // does not reach the select and change handlers, which would send a group-set change or mark
    // the name as typed.
    const QSignalBlocker blocker(group_sets_);
    const QSignalBlocker edit_blocker(group_sets_->lineEdit());
    // The typed text is read before clear and setCurrentIndex overwrite the edit field.
    const QString typed = group_sets_->lineEdit()->text();
    group_sets_->clear();
    for (int s = 0; s < kNumGroupSets; ++s) {
        group_sets_->addItem(FromGatewayText(source_.GroupSetDescription(s)));
    }
    group_sets_->setCurrentIndex(source_.ActiveGroupSet());
    if (group_set_name_typed_) {
        // A redraw never replaces a name the operator is typing.
        group_sets_->lineEdit()->setText(typed);
    }
    // The caret goes back to where the operator last left it, as recorded by the change and commit
    // handlers.
    group_sets_->lineEdit()->setCursorPosition(group_set_caret_);
}

void TForm1::PortActivityChanged() {
    push_to_talk_->OnPttEvent(PttEvent::PortActiveChanged);
}

void TForm1::TonesChanged() {
    push_to_talk_->OnPageEvent(PageEvent::TonesChanged);
}

void TForm1::RebuildSelectedPortDestinations() {
    // SelectedPort is 1-based, while the side panel works with 0-based indexes.
    const int port_index = SelectedPort() - 1;
    side_panel_->Logic().RebuildList(port_index);
    side_panel_->UpdatePanel(port_index);
}

void TForm1::ResourceTypeChanged(int port_index) {
    // Only a change to the port the side panel shows needs a redraw of the panel.
    if (port_index + 1 == SelectedPort()) {
        side_panel_->UpdatePanel(port_index);
    }
}

void TForm1::CurrentDestinationChanged(int port_index) {
    if (port_index + 1 == SelectedPort()) {
        side_panel_->UpdatePanel(port_index);
    }
}

// ---- tree, buttons and group-set box -------------------------------------------------------

void TForm1::ClickPatch(NodeKind kind, int index, bool ctrl) {
    port_groups::Send(encoder_, port_groups::ClickCommands(kind, index, ctrl, console_port_));
}

void TForm1::ResourceTreeMouseUp(QTreeWidgetItem* node, Qt::MouseButton button, bool ctrl) {
    const bool had_node = node != nullptr;
    if (had_node) {
        const NodeKind kind = ResourceTreeWidget::KindOf(node);
        const int index = ResourceTreeWidget::IndexOf(node);
        if (button == Qt::RightButton) {
            if (kind == NodeKind::Port) {
                // For a group, the properties target is set before the access check, so a refused
                // right-click still changes which group the host holds; any other node kind sets
                // it to 0.
                if (authorizer_.Authorize(AccessAction::EditPortGroupSettings)) {
                    host_.OpenAdvancedRadioProperties(index);
                }
            } else if (kind == NodeKind::Group) {
                host_.SetGroupPropertiesGroup(index + 1);
                if (authorizer_.Authorize(AccessAction::EditPortGroupSettings)) {
                    host_.ShowGroupPropertiesModal();
                }
            } else {
                host_.SetGroupPropertiesGroup(0);
            }
        } else {
            // Only a left click changes the selection, but any button other than the right one
            // goes on to patch.
            if (button == Qt::LeftButton) {
                if (kind == NodeKind::Port) {
                    // The side panel follows at once, so its rows and a click on them always
                    // belong to the same port.
                    SetSelectedPort(index + 1);
                    RebuildSelectedPortDestinations();
                } else {
                    host_.SetGroupPropertiesGroup(kind == NodeKind::Group ? index + 1 : 0);
                }
            }
            ClickPatch(kind, index, ctrl);
        }
    }
}

void TForm1::ResourceTreeDragDrop(QTreeWidgetItem* source, QTreeWidgetItem* target) {
    const NodeKind source_kind = ResourceTreeWidget::KindOf(source);
    const NodeKind target_kind = ResourceTreeWidget::KindOf(target);
    const int source_index = ResourceTreeWidget::IndexOf(source);
    // The root cannot be dragged. Dropping anything onto the root removes the dragged port or
    // group instead of adding it.
    if (source_kind == NodeKind::Root) {
        return;
    }
    if (target_kind == NodeKind::Root) {
        port_groups::Send(encoder_,
                          port_groups::RemoveCommands(source_, source_kind, source_index));
        return;
    }
    // The target group number is 1-based, and 0 means no group. Dropping onto a port that sits
    // under group index 2 adds the dragged node to group 3 through the port's parent.
    int group_number = 0;
    if (target_kind == NodeKind::Group) {
        group_number = ResourceTreeWidget::IndexOf(target) + 1;
    } else if (target->parent() != nullptr &&
               ResourceTreeWidget::KindOf(target->parent()) == NodeKind::Group) {
        group_number = ResourceTreeWidget::IndexOf(target->parent()) + 1;
    }
    port_groups::Send(encoder_, port_groups::AddToGroupCommands(source_, source_kind, source_index,
                                                                group_number));
}

void TForm1::PortButtonMouseUp(PatchButton* button, Qt::MouseButton mouse_button, bool ctrl) {
    if (mouse_button == Qt::RightButton) {
        if (authorizer_.Authorize(AccessAction::EditPortGroupSettings)) {
            host_.OpenAdvancedRadioProperties(button->Index());
        }
    } else {
        ClickPatch(NodeKind::Port, button->Index(), ctrl);
    }
}

void TForm1::GroupButtonMouseUp(PatchButton* button, Qt::MouseButton mouse_button, bool ctrl) {
    // The properties group is set for any mouse button, before the right-click access check.
    host_.SetGroupPropertiesGroup(button->Index() + 1);
    if (mouse_button == Qt::RightButton) {
        if (authorizer_.Authorize(AccessAction::EditPortGroupSettings)) {
            host_.ShowGroupPropertiesModal();
        }
    } else {
        ClickPatch(NodeKind::Group, button->Index(), ctrl);
    }
}

void TForm1::GroupButtonDragDrop(PatchButton* target, NodeKind kind, int index) {
    // Dropping onto a group button adds to the 1-based group behind it.
    port_groups::Send(encoder_,
                      port_groups::AddToGroupCommands(source_, kind, index, target->Index() + 1));
}

void TForm1::AvailResourcesDragDrop(NodeKind kind, int index) {
    // Dropping onto the available-resources button removes the dragged node, the same as a drop
    // onto the tree's root.
    port_groups::Send(encoder_, port_groups::RemoveCommands(source_, kind, index));
}

void TForm1::TimeoutButtonClick(int port_index) {
    encoder_.ResetPortTimeout(port_index);
}

void TForm1::drpdwnGroupSetsSelect(int index) {
    // A line chosen from the list replaces whatever was typed.
    group_set_name_typed_ = false;
    // When access is refused, no command is sent.
    if (authorizer_.Authorize(AccessAction::ChangeGroupSet)) {
        encoder_.SelectGroupSet(index);
    }
}

// Keystrokes only edit the box: a stray key (the talk key among them) never renames the live
// group set; Enter or leaving the box does.
void TForm1::drpdwnGroupSetsChange(const QString&) {
    // The caret is recorded so that a redraw during typing can put it back.
    group_set_caret_ = group_sets_->lineEdit()->cursorPosition();
    group_set_name_typed_ = true;
}

void TForm1::drpdwnGroupSetsCommit() {
    // std::exchange clears the flag while testing it, so a commit without typing sends nothing. A
    // redraw that follows also shows the gateway's name instead of the typed text.
    if (!std::exchange(group_set_name_typed_, false)) {
        return;
    }
    const QString text = group_sets_->lineEdit()->text();
    group_set_caret_ = group_sets_->lineEdit()->cursorPosition();
    if (!authorizer_.Authorize(AccessAction::EditGroupSetName)) {
        RefreshGroupSetsBox();
        return;
    }
    // ToGatewayText gives no value when the text holds a character outside Latin-1, and
    // FirstNonLatin1Character names that character for the notice.
    const auto name = ToGatewayText(text);
    if (!name) {
        // Never a replacement character: the box goes back to what the gateway holds.
        RefreshGroupSetsBox();
        ShowRefusedText(this, QStringLiteral("group set name"),
                        NotLatin1Reason(*FirstNonLatin1Character(text)));
        return;
    }
    // The rename always applies to the currently active group set.
    encoder_.RenameGroupSet(source_.ActiveGroupSet(), *name);
}
