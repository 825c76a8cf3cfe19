// Tab "Audio Levels": transmit, tone, voice and receive gains, and the receive level meter.
#pragma once

#include <functional>

#include "source/portconfig/ui/RadioPropsTab.h"

class LineEditFilter;
class QCheckBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QProgressBar;

// Each of the four gains is a LevelEdit: a ranged integer edit whose accepted value moves its
// arrows and goes to one of the handlers below.
class AudioLevelsTab final : public RadioPropsTab {
    Q_OBJECT

public:
    AudioLevelsTab(RadioTabContext& context, QWidget* parent);

    void Refresh(bool port_changed) override;
    void WindowShown() override;

    // Called with a value the filter accepted in 0..100; each sends it for the gateway port
    // PortIndex() + 1.
    void eTxGainAccepted(int level);
    void eToneGainAccepted(int level);
    void eVoiceGainAccepted(int level);
    void eRxGainAccepted(int level);

private:
    // The edit's filter callback captures a reference to this struct, so each LevelEdit must stay
    // at a fixed address, which it does as a member of the tab.
    struct LevelEdit {
        QLineEdit* edit = nullptr;
        LineEditFilter* filter = nullptr;
        UpDownButtons* updown = nullptr;
    };
    void AddLevel(LevelEdit& level, QGridLayout* grid, int row, const QString& caption,
                  const char* name, void (AudioLevelsTab::*accepted)(int));
    void ShowLevel(LevelEdit& level, long long value, bool port_changed);

    LevelEdit tx_gain_;
    LevelEdit tone_gain_;
    LevelEdit voice_gain_;
    LevelEdit rx_gain_;
    // The meter runs 0..1000, and Refresh caps the reported level at 1000.
    QLabel* lblRxLevel;
    QCheckBox* cbAgc;
    QProgressBar* pbRxLevel;
    QLabel* lblRxLevelPercent;
};
