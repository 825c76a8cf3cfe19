// Tab "Courtesy Beep": a preset or a custom beep of up to three tones for the port (macro
// 392 + port).
#pragma once

#include <array>

#include "source/portconfig/CourtesyBeep.h"
#include "source/portconfig/ui/RadioPropsTab.h"

class LineEditFilter;
class QComboBox;
class QGridLayout;
class QLineEdit;
class QPushButton;
class QRadioButton;

// Tab whose Refresh receives a port_changed flag from RadioPropsTab; it holds its widgets in
// per-row arrays sized by kBeepRows.
class CourtesyBeepTab final : public RadioPropsTab {
    Q_OBJECT

public:
    CourtesyBeepTab(RadioTabContext& context, const RadioPropsHooks& hooks, QWidget* parent);

    void Refresh(bool port_changed) override;

    void rbPresetClick();
    void rbCustomClick();
    void drpdwnPresetSelect(int index);
    void GridEditAccepted();
    void bAddRowClick(int row_index);
    void bDeleteRowClick(int row_index);

    // Indexes row_shown_ without a bounds check, so row_index must lie in 0..kBeepRows-1.
    bool RowShown(int row_index) const { return row_shown_[row_index]; }

private:
    struct GridRow {
        std::array<QLineEdit*, 4> edits{};  // tone 1, tone 2, length, pause
        // One filter slot per edit, so the array sizes must stay equal.
        std::array<LineEditFilter*, 4> filters{};
        QPushButton* add = nullptr;
        QPushButton* remove = nullptr;
    };
    void AddGridRow(QGridLayout* grid, int row_index);
    // Reads one grid row's edits into a BeepRow; row_index has the same range as in RowShown.
    BeepRow TextsOf(int row_index) const;
    void ShowTexts(int row_index, const BeepRow& row, bool port_changed);
    void ShowRows();
    void SendVisibleRows();
    void ShowChoice();

    const RadioPropsHooks& hooks_;
    QRadioButton* rbPreset;
    QRadioButton* rbCustom;
    QComboBox* drpdwnPreset;
    QWidget* pnlCustom;
    std::array<GridRow, kBeepRows> rows_;
    // At construction only the first row counts as shown; RowShown reports this array.
    std::array<bool, kBeepRows> row_shown_{true, false, false};
    QPushButton* bBeepAdvanced;
    QPushButton* bBeepTest;
    QPushButton* bBeepTestTovix;
};
