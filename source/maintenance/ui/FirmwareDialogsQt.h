// The firmware update's file dialog and message boxes as Qt dialogs.
#pragma once

#include <functional>

#include "source/maintenance/FirmwareUpdateHooks.h"

class QWidget;

class FirmwareDialogsQt final : public FirmwareDialogs {
public:
    // close_about: hides the About window (when there is one).
    FirmwareDialogsQt(QWidget* owner, std::function<void()> close_about)
        : owner_(owner), close_about_(std::move(close_about)) {}

    std::optional<std::string> ChooseImage(const std::string& folder,
                                           const std::string& file_name) override;
    void ShowMessage(const std::string& text, const std::string& caption) override;
    void CloseAboutWindow() override {
        if (close_about_) {
            close_about_();
        }
    }

private:
    QWidget* owner_;
    std::function<void()> close_about_;
};
