// Tab "RX Activity": the conditions that make the port's receiver active, their active levels,
// the VOX settings and the six status lights.
#pragma once

#include "source/encoder/CommandText.h"
#include "source/portconfig/ui/RadioPropsTab.h"

class LineEditFilter;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QRadioButton;

class RxActivityTab final : public RadioPropsTab {
    Q_OBJECT

public:
    RxActivityTab(RadioTabContext& context, QWidget* parent);

    void Refresh(bool port_changed) override;
    void WindowShown() override;

    // The copies the controls show and send.
    const zircommands::ReceiverAccessConditions& AccessCopy() const { return access_; }

    // require_all is true for the choice that needs every ticked condition and false for the
    // choice that takes any one of them.
    void rbMultipleConditionsClick(bool require_all);
    void cbConditionClick();
    void rbActiveLevelClick();
    void eVoxThresholdAccepted(int threshold);
    void drpdwnVoxResponseSelect(int index);

private:
    // LoadCopies fills access_ and the two level flags. ShowCopies sets the controls from them, so
    // a refresh that needs fresh values loads before it shows.
    void LoadCopies();
    void ShowCopies();

    // Working copy of the receiver access conditions. AccessCopy returns a reference to it, so the
    // reference is valid only while the tab exists.
    zircommands::ReceiverAccessConditions access_;
    // Active levels of COR and CTCSS, kept beside access_. Both are false until a copy is loaded.
    bool cor_active_high_ = false;
    bool ctcss_active_high_ = false;

    QRadioButton* rbRequireAll;
    QRadioButton* rbAcceptAny;
    QCheckBox* cbCor;
    QCheckBox* cbCtcss;
    QCheckBox* cbVox;
    QCheckBox* cbDtmf;
    QCheckBox* cbVoip;
    QGroupBox* gbCorLevel;
    QRadioButton* rbCorLow;
    QRadioButton* rbCorHigh;
    QGroupBox* gbCtcssLevel;
    QRadioButton* rbCtcssLow;
    QRadioButton* rbCtcssHigh;
    QGroupBox* gbVox;
    QLineEdit* eVoxThreshold;
    // Held beside eVoxThreshold and UpDownVoxThreshold. eVoxThresholdAccepted receives the
    // threshold already as an int.
    LineEditFilter* vox_filter_;
    UpDownButtons* UpDownVoxThreshold;
    QComboBox* drpdwnVoxResponse;
    StatusLight* lightReceiverActive;
    StatusLight* lightCor;
    StatusLight* lightCtcss;
    StatusLight* lightVox;
    StatusLight* lightDtmf;
    StatusLight* lightVoip;
};
