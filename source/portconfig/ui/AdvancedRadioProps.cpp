// Advanced radio properties window: the tab frame, the port selector and the redraw.
#include "source/portconfig/ui/AdvancedRadioProps.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "source/link/CommandSink.h"
#include "source/portconfig/RadioPortRules.h"
#include "source/portconfig/ui/AudioLevelsTab.h"
#include "source/portconfig/ui/CourtesyBeepTab.h"
#include "source/portconfig/ui/IdMessagesTab.h"
#include "source/portconfig/ui/PersonalitiesTab.h"
#include "source/portconfig/ui/RadioNameTab.h"
#include "source/portconfig/ui/RadioPersonalitiesForm.h"
#include "source/portconfig/ui/RadioTypeTab.h"
#include "source/portconfig/ui/RxActivityTab.h"
#include "source/portconfig/ui/TimerEntryForm.h"
#include "source/portconfig/ui/TimersTab.h"

// context_ carries a lambda that calls PortIndex, so every tab reads the selector's port at the
// moment it acts rather than a port fixed at construction.
TAdvancedRadioProps::TAdvancedRadioProps(const DeviceMirror& mirror, CommandEncoder& encoder,
                                         CommandSink& sink, RadioPropsHooks hooks, QWidget* parent)
    : QWidget(parent, Qt::Window),
      mirror_(mirror),
      sink_(sink),
      hooks_(std::move(hooks)),
      context_{mirror, encoder, sink, [this] { return PortIndex(); }} {
    setObjectName("AdvancedRadioProps");
    setWindowTitle("Advanced Radio Properties");
    // Both forms are separate windows owned by this one; the Personalities and Timers tabs reach
    // them only through the lambdas below, which dereference these pointers when a button is used.
    personalities_ = new TRadioPersonalitiesForm(mirror, encoder, this);
    keypad_ = new TTimerEntryForm(mirror, encoder, this);

    auto* layout = new QVBoxLayout(this);
    pcRadioProps = new QTabWidget(this);
    pcRadioProps->setObjectName("pcRadioProps");
    pcRadioProps->setUsesScrollButtons(false);  // all eight tabs in sight
    tabs_[kPersonalitiesTab] = new PersonalitiesTab(
        context_, [this](int port_index) { personalities_->ShowForPort(port_index); },
        pcRadioProps);
    tabs_[kRadioNameTab] = new RadioNameTab(context_, pcRadioProps);
    tabs_[kRadioTypeTab] = new RadioTypeTab(context_, pcRadioProps);
    tabs_[kRxActivityTab] = new RxActivityTab(context_, pcRadioProps);
    tabs_[kAudioLevelsTab] = new AudioLevelsTab(context_, pcRadioProps);
    tabs_[kIdMessagesTab] = new IdMessagesTab(context_, hooks_, pcRadioProps);
    tabs_[kCourtesyBeepTab] = new CourtesyBeepTab(context_, hooks_, pcRadioProps);
    tabs_[kTimersTab] = new TimersTab(
        context_, [this](timervalues::TimerKind kind) { keypad_->ShowModalFor(PortIndex(), kind); },
        pcRadioProps);
    // Captions follow the Tab enum order, which is also the tabs_ order, so the tab widget's index
    // can index tabs_ directly in Refresh.
    const char* const captions[kTabCount] = {"Personalities", "Radio Name",   "Radio Type",
                                             "RX Activity",   "Audio Levels", "ID Messages",
                                             "Courtesy Beep", "Timers"};
    for (int tab = 0; tab < kTabCount; ++tab) {
        pcRadioProps->addTab(tabs_[tab], captions[tab]);
    }
    layout->addWidget(pcRadioProps, 1);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel("Port :", this));
    drpdwnPortBox = new QComboBox(this);
    drpdwnPortBox->setObjectName("drpdwnPortBox");
    drpdwnPortBox->setMaxVisibleItems(12);
    bottom->addWidget(drpdwnPortBox);
    auto* up = new QToolButton(this);
    up->setObjectName("UpDownPortBoxUp");
    up->setArrowType(Qt::UpArrow);
    auto* down = new QToolButton(this);
    down->setObjectName("UpDownPortBoxDown");
    down->setArrowType(Qt::DownArrow);
    bottom->addWidget(up);
    bottom->addWidget(down);
    bottom->addStretch();
    auto* bDone = new QPushButton("Done", this);
    bDone->setObjectName("bDone");
    bottom->addWidget(bDone);
    layout->addLayout(bottom);

    // Each port change, through the list or the arrows, first commits the tabs' pending edits and
    // then redraws.
    connect(drpdwnPortBox, &QComboBox::currentIndexChanged, this,
            &TAdvancedRadioProps::drpdwnPortBoxChange);
    connect(up, &QToolButton::clicked, this, [this] { UpDownPortBoxClick(1); });
    connect(down, &QToolButton::clicked, this, [this] { UpDownPortBoxClick(-1); });
    connect(pcRadioProps, &QTabWidget::currentChanged, this,
            &TAdvancedRadioProps::pcRadioPropsChange);
    connect(bDone, &QPushButton::clicked, this, &TAdvancedRadioProps::bDoneClick);

    // Refresh does nothing while the window is hidden, so selecting the first tab here draws
    // nothing; the first redraw comes from showEvent.
    pcRadioProps->setCurrentIndex(kPersonalitiesTab);
    setMinimumSize(sizeHint());
}

TAdvancedRadioProps::~TAdvancedRadioProps() = default;

void TAdvancedRadioProps::SetPortList(const std::vector<int>& port_numbers) {
    // The current line is kept by its text so the same port stays selected after the list is
    // rebuilt; rebuilding with signals blocked keeps clear() and addItem() from committing edits
    // and redrawing once per line.
    const QString current = drpdwnPortBox->currentText();
    {
        const QSignalBlocker blocker(drpdwnPortBox);
        drpdwnPortBox->clear();
        for (int number : port_numbers) {
            drpdwnPortBox->addItem(QString::fromStdString(SelectorLineOfPort(number)));
        }
        const int kept = drpdwnPortBox->findText(current);
        drpdwnPortBox->setCurrentIndex(kept >= 0 ? kept : 0);
    }
    if (drpdwnPortBox->currentText() != current) {
        Refresh();
    }
}

int TAdvancedRadioProps::PortIndex() const {
    // The selector text is the only record of the window port; the line is converted back to a
    // 0-based index each time.
    return PortIndexOfSelectorLine(drpdwnPortBox->currentText().toStdString());
}

void TAdvancedRadioProps::OpenOnPort(int port_index) {
    // The selector lines use 1-based port numbers, hence + 1; a port not in the list leaves the
    // selection unchanged.
    const int line =
        drpdwnPortBox->findText(QString::fromStdString(SelectorLineOfPort(port_index + 1)));
    if (line >= 0) {
        // Blocked so that opening on a port does not commit pending edits as a port change by the
        // operator would.
        const QSignalBlocker blocker(drpdwnPortBox);
        drpdwnPortBox->setCurrentIndex(line);
    }
    // A window that is already visible gets no new showEvent, so it is redrawn here; a hidden one
    // is redrawn by showEvent when show() runs.
    if (isVisible()) {
        Refresh();
    }
    show();
    raise();
    activateWindow();
}

void TAdvancedRadioProps::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    {
        // Sending is off and the tab's child signals are blocked, so controls that WindowShown
        // sets do not send commands back to the gateway.
        const DisableSendingZirCommandsUntilExitScope_t no_sending(sink_);
        for (RadioPropsTab* tab : tabs_) {
            const ChildSignalsBlocked blocked(tab);
            tab->WindowShown();
        }
    }
    // Resetting the last port makes the next Refresh count as a port change for whichever tab is
    // current.
    last_refreshed_port_ = -1;
    Refresh();
}

void TAdvancedRadioProps::Refresh() {
    if (!isVisible()) {
        return;
    }
    const DisableSendingZirCommandsUntilExitScope_t no_sending(sink_);
    const int port_index = PortIndex();
    // The index is -1 when there are no tabs; the range check keeps it from indexing tabs_.
    const int tab_index = pcRadioProps->currentIndex();
    if (tab_index < 0 || tab_index >= kTabCount) {
        return;
    }
    RadioPropsTab* tab = tabs_[tab_index];
    // port_changed is true on the first redraw after showing, after a port change, or after a tab
    // change, and each tab decides from it whether to overwrite a field being edited.
    const bool port_changed =
        port_index != last_refreshed_port_ || tab_index != last_refreshed_tab_;
    // Only the current tab is redrawn; the others are redrawn when selected, because a tab change
    // also calls Refresh.
    const ChildSignalsBlocked blocked(tab);
    tab->Refresh(port_changed);
    last_refreshed_port_ = port_index;
    last_refreshed_tab_ = tab_index;
}

void TAdvancedRadioProps::RebuildPersonalitiesList() {
    // The personalities window is rebuilt even while this window is hidden; only the tab redraw
    // waits for visibility.
    personalities_->RebuildPersonalitiesList();
    if (isVisible()) {
        // A slot saved or renamed on the gateway shows its new name in the user selector too.
        const DisableSendingZirCommandsUntilExitScope_t no_sending(sink_);
        const ChildSignalsBlocked blocked(tabs_[kPersonalitiesTab]);
        tabs_[kPersonalitiesTab]->WindowShown();
        // true forces a full redraw, as on a port change, so the renamed slot replaces what the
        // selector showed.
        tabs_[kPersonalitiesTab]->Refresh(true);
    }
}

void TAdvancedRadioProps::drpdwnPortBoxChange(int /*index*/) {
    // Pending edits are committed before the redraw, which would otherwise overwrite them with the
    // mirror's values.
    CommitPendingEdits();
    Refresh();
}

void TAdvancedRadioProps::CommitPendingEdits() {
    for (RadioPropsTab* tab : tabs_) {
        tab->CommitPendingEdits();
    }
}

void TAdvancedRadioProps::UpDownPortBoxClick(int step) {
    // step is +1 for the up arrow and -1 for the down arrow; a step beyond either end does
    // nothing, and a real move emits currentIndexChanged, which runs drpdwnPortBoxChange.
    const int line = drpdwnPortBox->currentIndex() + step;
    if (line >= 0 && line < drpdwnPortBox->count()) {
        drpdwnPortBox->setCurrentIndex(line);
    }
}

void TAdvancedRadioProps::pcRadioPropsChange(int /*index*/) {
    CommitPendingEdits();
    Refresh();
}

void TAdvancedRadioProps::bDoneClick() {
    // Edits are committed before closing so a value still being typed is not lost.
    CommitPendingEdits();
    close();
}
