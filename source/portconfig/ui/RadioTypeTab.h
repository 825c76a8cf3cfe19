// Tab "Radio Type": link or repeater, forced half-duplex with its time, PTT control, the transmit
// audio delay and the radio channel control.
#pragma once

#include "source/portconfig/ui/RadioPropsTab.h"

class LineEditFilter;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QRadioButton;

class RadioTypeTab final : public RadioPropsTab {
    Q_OBJECT

public:
    RadioTypeTab(RadioTabContext& context, QWidget* parent);

    void Refresh(bool port_changed) override;
    void WindowShown() override;

    void rbTypeClick(bool repeater);
    void cbHalfDuplexClick(bool checked);
    void eHalfDuplexTimeAccepted(double seconds);
    void rbPttControlClick(int choice);
    void eAudioDelayAccepted(double seconds);
    void drpdwnRadioChannelControlSelect(int index);

private:
    // Shows the time panel while half-duplex is checked, or while the operator is in its edit and
    // the port has not changed since the last redraw.
    void ShowHalfDuplexPanel();

    QRadioButton* rbTypeLink;
    QRadioButton* rbTypeRepeater;
    QGroupBox* gbLinkPortSettings;
    QCheckBox* cbHalfDuplex;
    QWidget* pnlHalfDuplexTime;
    QLineEdit* eHalfDuplexTime;
    // Checks the typed time (0 to 10) and feeds both the arrows and the send.
    LineEditFilter* half_duplex_filter_;
    UpDownButtons* UpDownHalfDuplexTime;
    QRadioButton* rbPttEnabled;
    QRadioButton* rbPttDisabled;
    QRadioButton* rbPttEmLoop;
    QLineEdit* eAudioDelay;
    LineEditFilter* audio_delay_filter_;
    UpDownButtons* UpDownAudioDelay;
    QComboBox* drpdwnRadioChannelControl;
    // Whether the last redraw switched ports. It starts true, so focus alone keeps no panel open
    // before the first redraw.
    bool port_changed_since_refresh_ = true;
};
