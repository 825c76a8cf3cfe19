// Personalities window: the user slot list and the save command.
#include "source/portconfig/ui/RadioPersonalitiesForm.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "source/encoder/CommandEncoder.h"
#include "source/mirror/DeviceMirror.h"
#include "source/portconfig/Personalities.h"
#include "source/ui/common/GatewayText.h"

TRadioPersonalitiesForm::TRadioPersonalitiesForm(const DeviceMirror& mirror,
                                                 CommandEncoder& encoder, QWidget* parent)
    : QDialog(parent), mirror_(mirror), encoder_(encoder) {
    setObjectName("RadioPersonalitiesForm");
    setWindowTitle("Radio Personalities");
    setWindowFlag(Qt::WindowStaysOnTopHint);
    // Modeless and on top, so the properties window stays usable while a slot is chosen.
    setModal(false);

    auto* layout = new QVBoxLayout(this);
    auto* prompt = new QLabel(
        "Select a slot in the User Defined\r\nPersonality List to save your \r\ncurrent settings "
        "to.",
        this);
    prompt->setTextFormat(Qt::PlainText);
    layout->addWidget(prompt);
    lstbxUserPersonalities = new QListWidget(this);
    lstbxUserPersonalities->setObjectName("lstbxUserPersonalities");
    layout->addWidget(lstbxUserPersonalities);
    auto* warning = new QLabel("Warning: Clicking Save will apply all settings", this);
    warning->setTextFormat(Qt::PlainText);
    layout->addWidget(warning);
    auto* buttons = new QHBoxLayout;
    auto* bSave = new QPushButton("Save", this);
    bSave->setObjectName("bSave");
    auto* bCancel = new QPushButton("Cancel", this);
    bCancel->setObjectName("bCancel");
    buttons->addWidget(bSave);
    buttons->addWidget(bCancel);
    layout->addLayout(buttons);
    // The window takes the size of its contents and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(bSave, &QPushButton::clicked, this, &TRadioPersonalitiesForm::bSaveClick);
    connect(bCancel, &QPushButton::clicked, this, &TRadioPersonalitiesForm::bCancelClick);
}

void TRadioPersonalitiesForm::ShowForPort(int port_index) {
    port_index_ = port_index;
    // show() on a visible window raises no showEvent, so the list is rebuilt here to select the
    // new port's slot.
    if (isVisible()) {
        RebuildPersonalitiesList();
    }
    show();
    raise();
}

void TRadioPersonalitiesForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    RebuildPersonalitiesList();
}

void TRadioPersonalitiesForm::RebuildPersonalitiesList() {
    // Rebuilding the list raises no selection signals.
    const QSignalBlocker blocker(lstbxUserPersonalities);
    lstbxUserPersonalities->clear();
    for (const std::string& line : UserPersonalityLines(mirror_)) {
        lstbxUserPersonalities->addItem(FromGatewayText(line));
    }
    // A port outside 0..11 gets no slot. Row -1 and clearSelection then leave nothing selected, so
    // Save asks for a slot.
    const std::optional<int> slot = port_index_ >= 0 && port_index_ < 12
                                        ? CurrentUserSlot(mirror_.personality_index[port_index_])
                                        : std::nullopt;
    lstbxUserPersonalities->setCurrentRow(slot.value_or(-1));
    if (!slot) {
        lstbxUserPersonalities->clearSelection();
    }
}

void TRadioPersonalitiesForm::bSaveClick() {
    const QList<QListWidgetItem*> selected = lstbxUserPersonalities->selectedItems();
    if (selected.isEmpty()) {
        // Without a slot the command would name slot -1; the operator picks one first.
        if (no_slot_box_ == nullptr) {
            no_slot_box_ =
                new QMessageBox(QMessageBox::Information, "Radio Personalities",
                                "Select a slot in the User Defined Personality List first; "
                                "nothing was saved.",
                                QMessageBox::Ok, this);
            no_slot_box_->setObjectName("NoSlotSelectedBox");
        }
        no_slot_box_->open();
        return;
    }
    // The selected row is the slot number; the first selected item is used. The window hides only
    // after a save command is sent.
    encoder_.SavePersonality(port_index_, lstbxUserPersonalities->row(selected.front()));
    hide();
}

void TRadioPersonalitiesForm::bCancelClick() {
    // Cancel only hides. The window and its port stay for the next ShowForPort.
    hide();
}
