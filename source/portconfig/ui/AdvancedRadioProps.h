// "Advanced Radio Properties": the editor of one gateway port's settings, eight tabs over the
// port chosen at the bottom. Every control sends at once; the window redraws from the mirror on
// show, tab change, port change and after each remote-logging block while it is visible.
#pragma once

#include <QWidget>
#include <array>
#include <vector>

#include "source/mirror/MirrorObserver.h"
#include "source/portconfig/ui/RadioPropsTab.h"

class CommandEncoder;
class CommandSink;
class DeviceMirror;
class QComboBox;
class QTabWidget;
class TRadioPersonalitiesForm;
class TTimerEntryForm;

class TAdvancedRadioProps final : public QWidget, public MirrorObserver {
    Q_OBJECT

public:
    enum Tab {
        kPersonalitiesTab,
        kRadioNameTab,
        kRadioTypeTab,
        kRxActivityTab,
        kAudioLevelsTab,
        kIdMessagesTab,
        kCourtesyBeepTab,
        kTimersTab,
        kTabCount
    };

    // sink: the link whose sending is switched off while the window redraws.
    TAdvancedRadioProps(const DeviceMirror& mirror, CommandEncoder& encoder, CommandSink& sink,
                        RadioPropsHooks hooks, QWidget* parent = nullptr);
    ~TAdvancedRadioProps() override;

    // The port selector's lines: "Port n" for each installed port (1-based numbers).
    void SetPortList(const std::vector<int>& port_numbers);
    // Selects the line of the 0-based port and shows the window (or redraws it when shown).
    void OpenOnPort(int port_index);
    // The window port, 0-based, as the selector shows it.
    int PortIndex() const;

    // Redraws the current tab from the mirror; nothing while hidden.
    void Refresh();
    // MirrorObserver: after a block in which the gateway caught up.
    void RefreshAdvancedRadioProperties() override { Refresh(); }
    // MirrorObserver: user_personalities was read (the personalities window follows).
    void RebuildPersonalitiesList() override;

    TRadioPersonalitiesForm& PersonalitiesWindow() { return *personalities_; }
    TTimerEntryForm& KeypadWindow() { return *keypad_; }
    QTabWidget* Tabs() const { return pcRadioProps; }
    RadioPropsTab* TabPage(Tab tab) const { return tabs_[tab]; }

    void drpdwnPortBoxChange(int index);
    void UpDownPortBoxClick(int step);
    void pcRadioPropsChange(int index);
    void bDoneClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void CommitPendingEdits();
    const DeviceMirror& mirror_;
    CommandSink& sink_;
    RadioPropsHooks hooks_;
    RadioTabContext context_;
    TRadioPersonalitiesForm* personalities_;
    TTimerEntryForm* keypad_;
    std::array<RadioPropsTab*, kTabCount> tabs_{};
    int last_refreshed_port_ = -1;
    int last_refreshed_tab_ = -1;

    QTabWidget* pcRadioProps;
    QComboBox* drpdwnPortBox;
};
