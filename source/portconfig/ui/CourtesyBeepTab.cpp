// Courtesy beep tab. A custom beep is sent whole: every shown row, first row marked, on any
// accepted change of the grid.
#include "source/portconfig/ui/CourtesyBeepTab.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "source/encoder/CommandEncoder.h"
#include "source/mirror/DeviceMirror.h"
#include "source/portconfig/IdMessages.h"
#include "source/portconfig/RadioPortRules.h"
#include "source/ui/common/GatewayText.h"
#include "source/ui/common/LineEditFilter.h"

namespace {

// The port index that the Tovix test button tests the macro on; the other test button uses the
// window port.
constexpr int kVoipPortIndex = 4;
// Column indexes into each GridRow's edits and filters arrays, in the grid's left-to-right order.
constexpr int kTone1 = 0;
constexpr int kTone2 = 1;
constexpr int kLength = 2;
constexpr int kPause = 3;
constexpr std::array<const char*, 4> kColumnNames{"Tone1", "Tone2", "Length", "Pause"};
// Largest value each column's filter accepts: 9999 for the tones, 999 for length and pause.
constexpr std::array<long, 4> kColumnMaximum{9999, 9999, 999, 999};

QPushButton* MakeButton(const QString& caption, const QString& name, QWidget* parent) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    return button;
}

int NumberOf(const QLineEdit* edit) {
    // Text that is not an integer reads as 0 (QString::toInt's result on failure).
    return edit->text().toInt();
}

}  // namespace

CourtesyBeepTab::CourtesyBeepTab(RadioTabContext& context, const RadioPropsHooks& hooks,
                                 QWidget* parent)
    : RadioPropsTab(context, parent), hooks_(hooks) {
    auto* layout = new QVBoxLayout(this);
    auto* preset_row = new QHBoxLayout;
    rbPreset = new QRadioButton("Preset", this);
    rbPreset->setObjectName("rbPreset");
    rbPreset->setChecked(true);
    drpdwnPreset = new QComboBox(this);
    drpdwnPreset->setObjectName("drpdwnPreset");
    drpdwnPreset->setMaxVisibleItems(12);
    // The placeholder shows when no line is current, which Refresh causes when the port's beep is
    // not one of the list lines.
    drpdwnPreset->setPlaceholderText(FromGatewayText(kCustomBeep));
    for (std::string_view line : CourtesyBeepListLines()) {
        drpdwnPreset->addItem(FromGatewayText(line));
    }
    preset_row->addWidget(rbPreset);
    preset_row->addWidget(drpdwnPreset, 1);
    layout->addLayout(preset_row);

    rbCustom = new QRadioButton("Custom", this);
    rbCustom->setObjectName("rbCustom");
    layout->addWidget(rbCustom);
    pnlCustom = new QWidget(this);
    pnlCustom->setObjectName("pnlCustom");
    auto* grid = new QGridLayout(pnlCustom);
    const char* const captions[] = {"Tone 1 (Hz)", "Tone 2 (Hz)", "Length (0.01s)",
                                    "Pause (0.01s)"};
    for (int column = 0; column < 4; ++column) {
        auto* caption = new QLabel(captions[column], pnlCustom);
        caption->setMinimumWidth(caption->sizeHint().width());
        grid->addWidget(caption, 0, column);
    }
    for (int row = 0; row < kBeepRows; ++row) {
        AddGridRow(grid, row);
    }
    layout->addWidget(pnlCustom);

    auto* buttons = new QHBoxLayout;
    bBeepAdvanced = MakeButton("Advanced", "bBeepAdvanced", this);
    bBeepTest = MakeButton("TX 1", "bBeepTest", this);
    bBeepTestTovix = MakeButton("Tovix", "bBeepTestTovix", this);
    buttons->addWidget(bBeepAdvanced);
    buttons->addStretch();
    buttons->addWidget(bBeepTest);
    buttons->addWidget(bBeepTestTovix);
    layout->addLayout(buttons);
    layout->addStretch();

    connect(rbPreset, &QRadioButton::clicked, this, &CourtesyBeepTab::rbPresetClick);
    connect(rbCustom, &QRadioButton::clicked, this, &CourtesyBeepTab::rbCustomClick);
    // activated is emitted only by the operator's choice, so Refresh setting the index sends
    // nothing.
    connect(drpdwnPreset, &QComboBox::activated, this, &CourtesyBeepTab::drpdwnPresetSelect);
    // Without a macro editor hook the Advanced button is disabled, and its handler checks the hook
    // again before calling it.
    bBeepAdvanced->setEnabled(static_cast<bool>(hooks_.open_macro_editor));
    connect(bBeepAdvanced, &QPushButton::clicked, this, [this] {
        if (hooks_.open_macro_editor) {
            hooks_.open_macro_editor(kCourtesyBeepMacroBase + PortIndex());
        }
    });
    connect(bBeepTest, &QPushButton::clicked, this,
            [this] { Encoder().TestMacro(PortIndex(), kCourtesyBeepMacroBase + PortIndex()); });
    connect(bBeepTestTovix, &QPushButton::clicked, this,
            [this] { Encoder().TestMacro(kVoipPortIndex, kCourtesyBeepMacroBase + PortIndex()); });
    ShowChoice();
    ShowRows();
}

void CourtesyBeepTab::AddGridRow(QGridLayout* grid, int row_index) {
    GridRow& row = rows_[row_index];
    // New edits start with the default BeepRow texts, the same ones TextsOf would read back.
    const BeepRow zeros;
    const std::array<std::string, 4> texts{zeros.tone1, zeros.tone2, zeros.length, zeros.pause};
    for (int column = 0; column < 4; ++column) {
        auto* edit = new QLineEdit(QString::fromStdString(texts[column]), pnlCustom);
        edit->setObjectName(QString("e%1Row%2").arg(kColumnNames[column]).arg(row_index + 1));
        edit->setMaximumWidth(60);
        row.edits[column] = edit;
        // Any accepted change in any cell resends the whole grid, not just that cell.
        row.filters[column] = LineEditFilter::Integer(
            edit, 0, kColumnMaximum[column],
            [this](const editfilters::ChangeResult&) { GridEditAccepted(); });
        grid->addWidget(edit, row_index + 1, column);
    }
    // Row 0 has no Add or Delete buttons, so it can only be shown or hidden by Refresh; the later
    // rows get buttons that ShowRows shows or hides.
    if (row_index > 0) {
        row.add = MakeButton("Add", QString("bAddRow%1").arg(row_index + 1), pnlCustom);
        row.remove = MakeButton("Delete", QString("bDeleteRow%1").arg(row_index + 1), pnlCustom);
        row.add->setMaximumWidth(80);
        row.remove->setMaximumWidth(80);
        grid->addWidget(row.add, row_index + 1, 4);
        grid->addWidget(row.remove, row_index + 1, 5);
        connect(row.add, &QPushButton::clicked, this,
                [this, row_index] { bAddRowClick(row_index); });
        connect(row.remove, &QPushButton::clicked, this,
                [this, row_index] { bDeleteRowClick(row_index); });
    }
}

BeepRow CourtesyBeepTab::TextsOf(int row_index) const {
    const GridRow& row = rows_[row_index];
    return {row.edits[kTone1]->text().toStdString(), row.edits[kTone2]->text().toStdString(),
            row.edits[kLength]->text().toStdString(), row.edits[kPause]->text().toStdString()};
}

// Edits that already show the text, and edits the operator is typing in, are left as they are;
// port_changed lets OperatorIsTyping make that decision.
void CourtesyBeepTab::ShowTexts(int row_index, const BeepRow& texts, bool port_changed) {
    GridRow& row = rows_[row_index];
    const std::array<std::string, 4> values{texts.tone1, texts.tone2, texts.length, texts.pause};
    for (int column = 0; column < 4; ++column) {
        QLineEdit* edit = row.edits[column];
        const QString text = QString::fromStdString(values[column]);
        if (edit->text() != text && !OperatorIsTyping(edit, port_changed)) {
            row.filters[column]->ShowText(text);
        }
    }
}

void CourtesyBeepTab::Refresh(bool port_changed) {
    const int port_index = PortIndex();
    if (port_index < 0 || port_index >= kRadioPorts) {
        return;
    }
    const std::vector<std::string> lines = BeepToneLines(Mirror(), port_index);
    const std::string_view name = CourtesyBeepName(lines, port_index);
    // findText gives -1 for a name that is not a list line, which clears the selection and shows
    // the custom placeholder.
    drpdwnPreset->setCurrentIndex(drpdwnPreset->findText(FromGatewayText(name)));
    const std::array<BeepRow, kBeepRows> rows = BeepRowsOf(lines);
    for (int k = 0; k < kBeepRows; ++k) {
        ShowTexts(k, rows[k], port_changed);
        // Shown is judged from the texts now in the edits (read back by TextsOf), so a row whose
        // typing was kept counts by its typed text.
        row_shown_[k] = BeepRowShown(TextsOf(k), k);
    }
    ShowRows();
    bBeepTest->setText(QString("TX %1").arg(port_index + 1));
    // The Tovix button is hidden when the hook is missing as well as when it returns false.
    bBeepTestTovix->setVisible(hooks_.voip_streaming_enabled && hooks_.voip_streaming_enabled());
}

void CourtesyBeepTab::ShowRows() {
    for (int k = 0; k < kBeepRows; ++k) {
        for (QLineEdit* edit : rows_[k].edits) {
            edit->setVisible(row_shown_[k]);
        }
    }
    // Only rows 2 and 3 have buttons; which of them appear depends on whether those two rows are
    // shown.
    const BeepRowButtons buttons = BeepRowButtonsFor(row_shown_[1], row_shown_[2]);
    rows_[1].add->setVisible(buttons.add_row2);
    rows_[1].remove->setVisible(buttons.delete_row2);
    rows_[2].add->setVisible(buttons.add_row3);
    rows_[2].remove->setVisible(buttons.delete_row3);
}

void CourtesyBeepTab::ShowChoice() {
    drpdwnPreset->setEnabled(rbPreset->isChecked());
    pnlCustom->setEnabled(rbCustom->isChecked());
}

void CourtesyBeepTab::rbPresetClick() {
    ShowChoice();
}

void CourtesyBeepTab::rbCustomClick() {
    ShowChoice();
}

void CourtesyBeepTab::drpdwnPresetSelect(int index) {
    const int port_index = PortIndex();
    if (index == 0) {
        Encoder().SetDefaultCourtesyBeep(port_index);
        return;
    }
    const std::span<const CourtesyBeepPreset> presets = CourtesyBeepPresets();
    // An index past the preset table sends nothing.
    if (index < 1 || index > static_cast<int>(presets.size())) {
        return;
    }
    bool first = true;
    for (std::string_view line : presets[index - 1].lines) {
        // Only the first line carries the first flag.
        Encoder().SetCourtesyBeepText(port_index, first, line);
        first = false;
    }
}

void CourtesyBeepTab::GridEditAccepted() {
    SendVisibleRows();
}

void CourtesyBeepTab::SendVisibleRows() {
    // Empty cells, in hidden rows too, are shown as "0" before sending, so the grid shows the 0
    // that NumberOf sends for them.
    for (GridRow& row : rows_) {
        for (int column = 0; column < 4; ++column) {
            if (row.edits[column]->text().isEmpty()) {
                row.filters[column]->ShowText("0");
            }
        }
    }
    bool first = true;
    // Hidden rows are skipped and the first shown row is marked first: with rows 1 and 3 shown,
    // row 1 is sent first and row 3 follows it.
    for (int k = 0; k < kBeepRows; ++k) {
        if (!row_shown_[k]) {
            continue;
        }
        const GridRow& row = rows_[k];
        // The tone command takes length and pause before the two tones, unlike the grid's column
        // order.
        Encoder().SetCourtesyBeepTone(PortIndex(), first, NumberOf(row.edits[kLength]),
                                      NumberOf(row.edits[kPause]), NumberOf(row.edits[kTone1]),
                                      NumberOf(row.edits[kTone2]));
        first = false;
    }
}

void CourtesyBeepTab::bAddRowClick(int row_index) {
    // true is passed as port_changed, as Refresh does on a port change, before the row is marked
    // shown and the whole beep is resent with it.
    ShowTexts(row_index, AddedBeepRow(), true);
    row_shown_[row_index] = true;
    ShowRows();
    SendVisibleRows();
}

void CourtesyBeepTab::bDeleteRowClick(int row_index) {
    // The row is hidden before sending, so the resent beep no longer includes it; its texts are
    // reset to "0000".
    row_shown_[row_index] = false;
    ShowTexts(row_index, {"0000", "0000", "0000", "0000"}, true);
    ShowRows();
    SendVisibleRows();
}
