// Group properties window. Redraws run under the sending scope guard and signal blockers, so
// they send nothing.
#include "source/portconfig/ui/GroupProps.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <cstring>
#include <utility>

#include "source/encoder/CommandEncoder.h"
#include "source/link/CommandSink.h"
#include "source/mirror/DeviceMirror.h"
#include "source/portconfig/GroupPropsLogic.h"
#include "source/ui/common/GatewayText.h"
#include "source/ui/common/LineEditFilter.h"
#include "source/ui/common/RefusedTextNotice.h"

namespace {

constexpr int kNamedGroups = 12;  // group_name slots the gateway keeps

}  // namespace

TGroupProps::TGroupProps(const DeviceMirror& mirror, CommandEncoder& encoder, CommandSink& sink,
                         QWidget* parent)
    : QDialog(parent), mirror_(mirror), encoder_(encoder), sink_(sink) {
    setObjectName("GroupProps");
    setWindowTitle("Group Properties");
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setModal(true);

    eGroupName = new QLineEdit(this);
    eGroupName->setObjectName("eGroupName");
    eGroupName->setAlignment(Qt::AlignCenter);
    QFont bold = eGroupName->font();
    bold.setBold(true);
    eGroupName->setFont(bold);
    // Names stay short and keep out the characters that would end their field on the gateway.
    // Keystrokes only edit the name (a Space still held from talking never renames the group);
    // Enter or leaving the field sends it.
    LineEditFilter::Name(eGroupName, editfilters::kMaxNameLength,
                         [this](const editfilters::ChangeResult&) { name_typed_ = true; });
    // editingFinished fires on Enter and on focus loss; if both fire, the second finds name_typed_
    // already cleared and sends nothing.
    connect(eGroupName, &QLineEdit::editingFinished, this,
            [this] { eGroupNameChange(eGroupName->text()); });
    cbGroupEnabled = new QCheckBox("Enabled", this);
    cbGroupEnabled->setObjectName("cbGroupEnabled");
    bDone = new QPushButton("Done", this);
    bDone->setObjectName("bDone");
    // Done is the dialog's default button, so Enter presses it.
    bDone->setDefault(true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel("Group Name :", this));
    layout->addWidget(eGroupName);
    layout->addWidget(cbGroupEnabled);
    layout->addWidget(bDone, 0, Qt::AlignHCenter);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(cbGroupEnabled, &QCheckBox::clicked, this, &TGroupProps::cbGroupEnabledClick);
    connect(bDone, &QPushButton::clicked, this, &TGroupProps::bDoneClick);
}

// Every mirror read uses group_ - 1, so a group from 1 to 12 selects slots 0 to 11.
bool TGroupProps::GroupIsValid() const {
    return group_ >= 1 && group_ <= kNamedGroups;
}

void TGroupProps::ShowModal() {
    if (!GroupIsValid()) {
        return;
    }
    // Centres on the parent: adjustSize first so rect() has the final size; e.g. a parent centred
    // at (500, 400) and a dialog rect centred at (100, 50) move the dialog to (400, 350).
    if (parentWidget() != nullptr) {
        adjustSize();
        move(parentWidget()->geometry().center() - rect().center());
    }
    exec();
}

void TGroupProps::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Cleared before Refresh so the stored name replaces any text left from the previous opening.
    name_typed_ = false;
    Refresh();
    // The title is set per group on every show, replacing the constructor's title.
    setWindowTitle(QString::fromStdString(group_props::Caption(group_)));
    // Focus and full selection let the first keystroke replace the whole name.
    eGroupName->setFocus();
    eGroupName->selectAll();
}

void TGroupProps::Refresh() {
    // Notifications while hidden do nothing; showEvent redraws when the window opens.
    if (!isVisible() || !GroupIsValid()) {
        return;
    }
    DisableSendingZirCommandsUntilExitScope_t no_sending(sink_);
    const char* stored = mirror_.group_name[group_ - 1];
    // Reads at most 10 bytes, so a slot without a terminator inside them is cut at 10 characters.
    const QString name = FromGatewayText(std::string_view(stored, strnlen(stored, 10)));
    // A name the operator is typing is never overwritten by a redraw.
    if (eGroupName->text() != name && !name_typed_) {
        // The blocker keeps setText's signals from reaching any listener, so a redraw is not taken
        // for typing.
        const QSignalBlocker blocker(eGroupName);
        eGroupName->setText(name);
    }
    const bool enabled = mirror_.port_group_enabled[group_ - 1];
    if (cbGroupEnabled->isChecked() != enabled) {
        const QSignalBlocker blocker(cbGroupEnabled);
        cbGroupEnabled->setChecked(enabled);
    }
}

void TGroupProps::eGroupNameChange(const QString& text) {
    // std::exchange clears the flag while testing it, so a commit without typing sends nothing and
    // each typed name is sent at most once.
    if (!std::exchange(name_typed_, false) || !GroupIsValid()) {
        return;
    }
    const auto name = ToGatewayText(text);
    // Text outside Latin-1 is refused; as the flag is already cleared, Refresh puts the stored
    // name back in the field.
    if (!name) {
        ShowRefusedText(this, "group name", NotLatin1Reason(*FirstNonLatin1Character(text)));
        Refresh();
        return;
    }
    encoder_.SetGroupName(group_, *name);
}

// clicked fires only on the operator's action, not on the setChecked in Refresh, so redraws send
// nothing.
void TGroupProps::cbGroupEnabledClick(bool checked) {
    if (GroupIsValid()) {
        encoder_.SetGroupEnabled(group_, checked);
    }
}

void TGroupProps::bDoneClick() {
    accept();
}
