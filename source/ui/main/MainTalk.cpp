// The destinations side panel hooks and push-to-talk / page of the main window.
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

#include "source/encoder/CommandEncoder.h"
#include "source/link/CommandSink.h"
#include "source/ui/main/DestinationsSidePanel.h"
#include "source/ui/main/MainViewSource.h"
#include "source/ui/main/PatchButton.h"
#include "source/ui/main/PhysicalKeys.h"
#include "source/ui/main/ResourceTreeWidget.h"

using port_groups::NodeKind;

namespace {

// Any colour not listed here yields a default-constructed, invalid QColor, which Paint turns into
// an empty style sheet so the button drops back to its normal look.
QColor ColourOf(TalkColour colour) {
    switch (colour) {
        case TalkColour::Yellow:
            return Qt::yellow;
        case TalkColour::Red:
            return Qt::red;
        case TalkColour::Shadow:
            return QColor(160, 160, 160);
        default:
            return {};
    }
}

// Replaces the whole style sheet on each call, so an earlier colour is cleared when an invalid one
// arrives; for example, Red gives "QPushButton { background-color: #ff0000; }".
void Paint(QPushButton* button, TalkColour colour) {
    const QColor c = ColourOf(colour);
    button->setStyleSheet(
        c.isValid() ? QStringLiteral("QPushButton { background-color: %1; }").arg(c.name())
                    : QString());
}

}  // namespace

// ---- side panel and push-to-talk ------------------------------------------------------------

void TForm1::DestinationRowClick(int row, Qt::MouseButton button) {
    // SelectedPort() is 1-based and the list holds 0-based destination indices for that port. The
    // row is checked against the list before indexing, and a row outside it only shows a warning.
    const auto& list = side_panel_->Logic().List(SelectedPort() - 1);
    if (row < 0 || row >= static_cast<int>(list.size())) {
        QMessageBox::warning(this, windowTitle(), "Tried to call at() on a vector and failed.");
        return;
    }
    const int destination = list[row];
    // A right click only shows the destination, so it needs no ChangeChannel authorization. The
    // grid takes 1-based numbers, so index 4 is shown as destination 5.
    if (button == Qt::RightButton) {
        host_.ShowDestinationInGrid(destination + 1);
        OpenDestinationEditor();
        return;
    }
    // Selecting a destination counts as a channel change, so a refused authorization ends the
    // click before anything is sent.
    if (!authorizer_.Authorize(AccessAction::ChangeChannel)) {
        return;
    }
    // Both the port and the destination are sent 1-based, and the tree is rebuilt only after the
    // command has been handed to the encoder.
    encoder_.SelectDestination(SelectedPort(), destination + 1);
    RebuildTree();
}

void TForm1::OpenDestinationEditor() {
    if (authorizer_.Authorize(AccessAction::EditDestinationSettings)) {
        host_.ShowDestinationEditor();
    }
}

void TForm1::UpdateSendPageVisibility(bool visible) {
    send_page_button_->setVisible(visible);
}

void TForm1::PTTRepeatTimer() {
    push_to_talk_->OnRepeatTick();
}

// The timer is stopped while the panel follows the scroll and started again afterwards, so the
// next interval counts from the end of this tick.
void TForm1::ScrollBoxTimerTick() {
    scroll_box_timer_->stop();
    side_panel_->FollowScroll();
    scroll_box_timer_->start();
}

// Held as far as the console's own key events go, and, where the windowing system can tell, still
// down on the keyboard: a release that went elsewhere ends the hold at the next event.
bool TForm1::SpaceKeyDown() const {
    // Asked only while held: every push-to-talk event (port activity among them) comes here, and
    // the query is a round trip to the X server.
    return space_down_ && physical_keys::SpaceDown().value_or(true);
}

// The port and tone bit masks are passed straight through from the view source on every call;
// nothing is cached in the window.
std::uint16_t TForm1::PortActive() const {
    return source_.PortActive();
}
std::uint16_t TForm1::TonesActive() const {
    return source_.TonesActive();
}
int TForm1::ConsolePttTimeoutSeconds() const {
    return host_.ConsolePttTimeoutSeconds();
}
void TForm1::StartRepeatTimer() {
    ptt_repeat_->start();
}
void TForm1::StopRepeatTimer() {
    ptt_repeat_->stop();
}
void TForm1::SetTransmitting(bool on) {
    // The flag only latches: an off call leaves it set, so it records whether transmission was
    // ever switched on. The host still receives the current state every time.
    keyed_since_connected_ = keyed_since_connected_ || on;
    host_.SetTransmitting(on);
}
void TForm1::SetPushToTalkColour(TalkColour colour) {
    Paint(ptt_button_, colour);
}
void TForm1::SetPageColour(TalkColour colour) {
    Paint(send_page_button_, colour);
}

void TForm1::SendPage() {
    // SelectedRadio() is 1-based, so 0 gives -1 and ends the call. A radio whose port is not
    // controllable sends nothing either.
    const int radio_port_index = side_panel_->Logic().SelectedRadio() - 1;
    if (radio_port_index < 0 || !side_panel_->Logic().Controllable(radio_port_index)) {
        return;
    }
    const int destination_index = source_.CurrentDestination(radio_port_index);
    const std::string radio_port_number = std::to_string(radio_port_index + 1);
    // Sub-command 9 is written first with "radio port,console port", then sub-command 8 with the
    // radio port alone. For example, radio 3 on console port 5 sends "3,5" to 9 and then "3" to 8
    // for the radio's current destination.
    encoder_.EditPageMacro(destination_index, 9,
                           radio_port_number + "," + std::to_string(console_port_));
    encoder_.EditPageMacro(destination_index, 8, radio_port_number);
}
