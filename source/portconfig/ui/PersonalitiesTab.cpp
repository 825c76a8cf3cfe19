// Personalities tab: the two selectors follow the port's current personality.
#include "source/portconfig/ui/PersonalitiesTab.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "source/encoder/CommandEncoder.h"
#include "source/mirror/DeviceMirror.h"
#include "source/portconfig/Personalities.h"
#include "source/portconfig/RadioPortRules.h"
#include "source/ui/common/GatewayText.h"

namespace {

// These are the first argument of LoadPersonality, telling it which list the index belongs to.
constexpr int kFactoryKind = 0;
constexpr int kUserKind = 1;

// A selector shows either one of its lines or, with no line selected, a text of its own.
void ShowLine(QComboBox* selector, int line) {
    // Setting the index only when it differs avoids index-change signals on redraws that change
    // nothing.
    if (selector->currentIndex() != line) {
        selector->setCurrentIndex(line);
    }
}
void ShowText(QComboBox* selector, std::string_view text) {
    // An index of -1 selects no line, so the combo box shows the placeholder as its text.
    selector->setCurrentIndex(-1);
    selector->setPlaceholderText(FromGatewayText(text));
}

}  // namespace

PersonalitiesTab::PersonalitiesTab(RadioTabContext& context,
                                   std::function<void(int)> open_save_window, QWidget* parent)
    : RadioPropsTab(context, parent), open_save_window_(std::move(open_save_window)) {
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    drpdwnFactoryPersonality = new QComboBox(this);
    drpdwnFactoryPersonality->setObjectName("drpdwnFactoryPersonality");
    // The factory list is filled once here, while the user list is filled from the mirror each
    // time the window is shown.
    for (const std::string& line : FactoryPersonalityLines()) {
        drpdwnFactoryPersonality->addItem(FromGatewayText(line));
    }
    drpdwnUserPersonality = new QComboBox(this);
    drpdwnUserPersonality->setObjectName("drpdwnUserPersonality");
    drpdwnUserPersonality->setMaxVisibleItems(20);
    form->addRow("Factory Personalities :", drpdwnFactoryPersonality);
    form->addRow("User Defined Personalities :", drpdwnUserPersonality);
    layout->addLayout(form);
    auto* bSavePersonality =
        new QPushButton("Save Settings to a User Defined Personality Slot", this);
    bSavePersonality->setObjectName("bSavePersonality");
    layout->addWidget(bSavePersonality);
    auto* warning = new QLabel(" Warning: Custom settings will be lost", this);
    warning->setObjectName("lblPersonalityWarning");
    warning->setTextFormat(Qt::PlainText);
    layout->addWidget(warning);
    layout->addStretch();

    // activated fires only on the operator's choice, not on setCurrentIndex, so Refresh never
    // loads a personality.
    connect(drpdwnFactoryPersonality, &QComboBox::activated, this,
            &PersonalitiesTab::drpdwnFactoryPersonalitySelect);
    connect(drpdwnUserPersonality, &QComboBox::activated, this,
            &PersonalitiesTab::drpdwnUserPersonalitySelect);
    connect(bSavePersonality, &QPushButton::clicked, this,
            &PersonalitiesTab::bSavePersonalityClick);
}

void PersonalitiesTab::WindowShown() {
    // clear resets the selection, so the index is saved first and restored after refilling the
    // list.
    const int current = drpdwnUserPersonality->currentIndex();
    drpdwnUserPersonality->clear();
    for (const std::string& line : UserPersonalityLines(Mirror())) {
        drpdwnUserPersonality->addItem(FromGatewayText(line));
    }
    drpdwnUserPersonality->setCurrentIndex(current);
}

void PersonalitiesTab::Refresh(bool /*port_changed*/) {
    const int port_index = PortIndex();
    // An out-of-range port leaves both selectors as they are.
    if (port_index < 0 || port_index >= kRadioPorts) {
        return;
    }
    const PersonalitySelectors shown =
        CurrentPersonalitySelectors(Mirror().personality_index[port_index]);
    // Each part is optional. A text is applied after the line, so if both are set for a selector,
    // the text wins.
    if (shown.factory_line) {
        ShowLine(drpdwnFactoryPersonality, *shown.factory_line);
    }
    if (shown.factory_text) {
        ShowText(drpdwnFactoryPersonality, *shown.factory_text);
    }
    if (shown.user_line) {
        ShowLine(drpdwnUserPersonality, *shown.user_line);
    }
    if (shown.user_text) {
        ShowText(drpdwnUserPersonality, *shown.user_text);
    }
}

void PersonalitiesTab::drpdwnFactoryPersonalitySelect(int index) {
    Encoder().LoadPersonality(kFactoryKind, index, PortIndex());
}

void PersonalitiesTab::drpdwnUserPersonalitySelect(int index) {
    Encoder().LoadPersonality(kUserKind, index, PortIndex());
}

void PersonalitiesTab::bSavePersonalityClick() {
    // The callback may be empty, and the window is only opened when it is set.
    if (open_save_window_) {
        open_save_window_(PortIndex());
    }
}
