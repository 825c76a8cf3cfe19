// Tab "Personalities": loads a factory or user personality onto the port and opens the window
// that saves the port's settings into a user slot.
#pragma once

#include <functional>

#include "source/portconfig/ui/RadioPropsTab.h"

class QComboBox;

class PersonalitiesTab final : public RadioPropsTab {
    Q_OBJECT

public:
    // open_save_window: opens the personalities window for a 0-based port.
    PersonalitiesTab(RadioTabContext& context, std::function<void(int)> open_save_window,
                     QWidget* parent);

    void Refresh(bool port_changed) override;
    void WindowShown() override;

    void drpdwnFactoryPersonalitySelect(int index);
    void drpdwnUserPersonalitySelect(int index);
    void bSavePersonalityClick();

private:
    std::function<void(int)> open_save_window_;
    QComboBox* drpdwnFactoryPersonality;
    QComboBox* drpdwnUserPersonality;
};
