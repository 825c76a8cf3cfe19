// Tab "ID Messages": whether the port identifies itself, and its CW and voice identification
// texts (macros 380 + port and 320 + port).
#pragma once

#include <functional>

#include "source/portconfig/ui/RadioPropsTab.h"

// The tab holds these as pointers only, so forward declarations are enough here.
class QCheckBox;
class QLineEdit;
class QPushButton;

class IdMessagesTab final : public RadioPropsTab {
    Q_OBJECT

public:
    IdMessagesTab(RadioTabContext& context, const RadioPropsHooks& hooks, QWidget* parent);
    ~IdMessagesTab() override;

    void Refresh(bool port_changed) override;

    void cbEnableIdsClick();
    void eCwIdCommit();
    void eVoiceIdCommit();
    void cbCwSameAsPort1Click(bool checked);
    void cbVoiceSameAsPort1Click(bool checked);

private:
    // The widgets of one identification text. AddRow builds one row in a grid, and cw_ and voice_
    // each keep one.
    struct IdRow {
        QLineEdit* edit = nullptr;
        QCheckBox* same_as_port1 = nullptr;
        QPushButton* advanced = nullptr;
        QPushButton* test = nullptr;
        QPushButton* test_tovix = nullptr;
    };
    IdRow AddRow(class QGridLayout* grid, int row, const QString& caption, const char* name);
    // ShowRow receives the port_changed flag that Refresh is given, together with the text to
    // show.
    void ShowRow(IdRow& row, const struct IdText& text, bool port_changed);
    void SendText(const QString& text, bool voice);
    int MacroOf(bool voice) const;

    // A reference, so the hooks object given to the constructor must outlive the tab.
    const RadioPropsHooks& hooks_;
    QCheckBox* cbEnableIds;
    QWidget* pnlIds;
    IdRow cw_;
    IdRow voice_;
};
