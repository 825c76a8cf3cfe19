// ID messages tab.
#include "source/portconfig/ui/IdMessagesTab.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "source/encoder/CommandEncoder.h"
#include "source/mirror/DeviceMirror.h"
#include "source/portconfig/IdMessages.h"
#include "source/portconfig/RadioPortRules.h"
#include "source/ui/common/GatewayText.h"
#include "source/ui/common/OperatorEdit.h"
#include "source/ui/common/RefusedTextNotice.h"

namespace {

constexpr int kVoipPortIndex = 4;  // the "Tovix" test button plays on port 5

QPushButton* MakeButton(const QString& caption, const QString& name, QWidget* parent) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    return button;
}

}  // namespace

IdMessagesTab::IdMessagesTab(RadioTabContext& context, const RadioPropsHooks& hooks,
                             QWidget* parent)
    : RadioPropsTab(context, parent), hooks_(hooks) {
    auto* layout = new QVBoxLayout(this);
    cbEnableIds = new QCheckBox("Enable IDs", this);
    cbEnableIds->setObjectName("cbEnableIds");
    layout->addWidget(cbEnableIds);
    pnlIds = new QWidget(this);
    pnlIds->setObjectName("pnlIds");
    auto* grid = new QGridLayout(pnlIds);
    cw_ = AddRow(grid, 0, "CW ID :", "Cw");
    voice_ = AddRow(grid, 2, "Voice ID :", "Voice");
    layout->addWidget(pnlIds);
    layout->addStretch();

    connect(cbEnableIds, &QCheckBox::clicked, this, &IdMessagesTab::cbEnableIdsClick);
    // An ID is sent once, when the operator commits it (Enter or leaving the box).
    connect(cw_.edit, &QLineEdit::editingFinished, this, &IdMessagesTab::eCwIdCommit);
    connect(voice_.edit, &QLineEdit::editingFinished, this, &IdMessagesTab::eVoiceIdCommit);
    connect(cw_.same_as_port1, &QCheckBox::clicked, this, &IdMessagesTab::cbCwSameAsPort1Click);
    connect(voice_.same_as_port1, &QCheckBox::clicked, this,
            &IdMessagesTab::cbVoiceSameAsPort1Click);
    // Wires the CW and voice rows alike; the flag is copied into a plain local so the lambdas can
    // capture it.
    for (const auto& [row, voice] : {std::pair{&cw_, false}, std::pair{&voice_, true}}) {
        const bool is_voice = voice;
        // The Advanced button is enabled only when a macro-editor hook is set; the click checks
        // the hook again.
        row->advanced->setEnabled(static_cast<bool>(hooks_.open_macro_editor));
        connect(row->advanced, &QPushButton::clicked, this, [this, is_voice] {
            if (hooks_.open_macro_editor) {
                hooks_.open_macro_editor(MacroOf(is_voice));
            }
        });
        connect(row->test, &QPushButton::clicked, this,
                [this, is_voice] { Encoder().TestMacro(PortIndex(), MacroOf(is_voice)); });
        connect(row->test_tovix, &QPushButton::clicked, this,
                [this, is_voice] { Encoder().TestMacro(kVoipPortIndex, MacroOf(is_voice)); });
    }
}

// The ID edits lose the focus while the tab goes: their commit must not reach it any more.
IdMessagesTab::~IdMessagesTab() {
    // Disconnecting the edits' signals first means an editingFinished caused by the focus loss
    // during destruction no longer calls the commit slots.
    disconnect(cw_.edit, nullptr, this, nullptr);
    disconnect(voice_.edit, nullptr, this, nullptr);
}

// The row's widgets are parented to pnlIds and fill grid lines row and row + 1; the edit spans
// columns 1 to 3.
IdMessagesTab::IdRow IdMessagesTab::AddRow(QGridLayout* grid, int row, const QString& caption,
                                           const char* name) {
    IdRow id;
    const QString base(name);
    id.edit = new QLineEdit(pnlIds);
    id.edit->setObjectName("e" + base + "Id");
    id.same_as_port1 = new QCheckBox("Same as Port 1", pnlIds);
    id.same_as_port1->setObjectName("cb" + base + "SameAsPort1");
    id.advanced = MakeButton("Advanced", "b" + base + "Advanced", pnlIds);
    id.test = MakeButton("TX 1", "b" + base + "Test", pnlIds);
    id.test_tovix = MakeButton("Tovix", "b" + base + "TestTovix", pnlIds);
    grid->addWidget(new QLabel(caption, pnlIds), row, 0);
    grid->addWidget(id.edit, row, 1, 1, 3);
    grid->addWidget(id.same_as_port1, row + 1, 1);
    grid->addWidget(id.advanced, row + 1, 2);
    grid->addWidget(id.test, row + 1, 3);
    grid->addWidget(id.test_tovix, row + 1, 4);
    return id;
}

int IdMessagesTab::MacroOf(bool voice) const {
    // Macro number is the base plus the port index; e.g. port index 2 gives the base + 2.
    return (voice ? kVoiceIdMacroBase : kCwIdMacroBase) + PortIndex();
}

void IdMessagesTab::Refresh(bool port_changed) {
    const int port_index = PortIndex();
    // An out-of-range port leaves the tab as it is.
    if (port_index < 0 || port_index >= kRadioPorts) {
        return;
    }
    // With IDs disabled the whole ID panel is hidden, though both rows are still updated below.
    const bool enabled = PortBitSet(Mirror().en_disable_ids, port_index);
    cbEnableIds->setChecked(enabled);
    pnlIds->setVisible(enabled);
    ShowRow(cw_, CwIdText(Mirror(), port_index), port_changed);
    ShowRow(voice_, VoiceIdText(Mirror(), port_index), port_changed);
}

void IdMessagesTab::ShowRow(IdRow& row, const IdText& text, bool port_changed) {
    const int port_index = PortIndex();
    const bool first_port = port_index == 0;
    // The first port has no "Same as Port 1" box, and same is never true there.
    row.same_as_port1->setVisible(!first_port);
    const bool same = text.same_as_port1 && !first_port;
    row.same_as_port1->setChecked(same);
    // A port that follows port 1 cannot edit its own text or open Advanced.
    row.edit->setEnabled(!same);
    row.advanced->setVisible(!same);
    // "Click here to set." and "Advanced Format" are placeholders, never text that could be
    // sent; an advanced macro is edited through its Advanced button only.
    row.edit->setPlaceholderText(text.placeholder ? FromGatewayText(text.text) : QString());
    // Read-only only when the placeholder is the advanced-format text.
    row.edit->setReadOnly(text.placeholder && text.text == kAdvancedFormat);
    if (port_changed) {
        row.edit->setModified(false);  // what was typed belongs to the previous port
    }
    // A placeholder leaves the edit text empty so the placeholder shows instead.
    ShowUnlessTyped(row.edit, text.placeholder ? QString() : FromGatewayText(text.text));
    row.test->setText(QString("TX %1").arg(port_index + 1));
    // The Tovix button shows only when the hook exists and reports VoIP streaming on.
    row.test_tovix->setVisible(hooks_.voip_streaming_enabled && hooks_.voip_streaming_enabled());
}

void IdMessagesTab::cbEnableIdsClick() {
    // No checked state is passed; the box then shows what the mirror reports on the next Refresh.
    Encoder().SetIdsEnabled(PortIndex());
}

void IdMessagesTab::SendText(const QString& text, bool voice) {
    // Text outside Latin-1 is refused with a notice and nothing is sent.
    const std::optional<std::string> gateway_text = ToGatewayText(text);
    if (!gateway_text) {
        ShowRefusedText(this, voice ? "voice ID" : "CW ID",
                        NotLatin1Reason(*FirstNonLatin1Character(text)));
        return;
    }
    if (voice) {
        Encoder().SetVoiceId(PortIndex(), *gateway_text);
    } else {
        Encoder().SetCwId(PortIndex(), *gateway_text);
    }
}

void IdMessagesTab::eCwIdCommit() {
    // Only text typed since it was last shown is sent, so a commit without typing sends nothing.
    if (TakeTypedText(cw_.edit)) {
        SendText(cw_.edit->text(), false);
    }
}

void IdMessagesTab::eVoiceIdCommit() {
    if (TakeTypedText(voice_.edit)) {
        SendText(voice_.edit->text(), true);
    }
}

// Unticked, the port gets its own ID: port 1's text when there is one to copy; with none, nothing
// is sent until the operator types a call sign and commits it.
void IdMessagesTab::cbCwSameAsPort1Click(bool checked) {
    if (checked) {
        Encoder().SetCwIdSameAsPort1(PortIndex());
    } else if (!cw_.edit->text().trimmed().isEmpty()) {
        // The trimmed text is sent; e.g. "  AB1CD " goes out as "AB1CD".
        SendText(cw_.edit->text().trimmed(), false);
    }
}

void IdMessagesTab::cbVoiceSameAsPort1Click(bool checked) {
    if (checked) {
        Encoder().SetVoiceIdSameAsPort1(PortIndex());
    } else if (!voice_.edit->text().trimmed().isEmpty()) {
        SendText(voice_.edit->text().trimmed(), true);
    }
}
