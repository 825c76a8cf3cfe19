// Recording stand-ins for the firmware update's progress window, dialogs and serial line.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "source/maintenance/FirmwareUpdateHooks.h"

// Records every call the firmware update makes to its progress window so tests can inspect them
// afterwards; Reset clears the four lists but keeps maximum, user_value, visibility and the
// counters.
class RecordingFirmwareProgress final : public FirmwareProgressView {
public:
    void SetStatus(const std::string& text) override { statuses.push_back(text); }
    void AddDetail(const std::string& text) override { details.push_back(text); }
    void SetPercent(int value) override { percents.push_back(value); }
    void SetMaximum(int value) override { maximum = value; }
    void SetUserValue(float value) override { user_value = value; }
    void SetColour(ProgressColour value) override { colours.push_back(value); }
    void ShowWindow() override { visible = true; }
    // Each close is counted, so a test can tell one close from several; visible is false after any
    // of them.
    void CloseWindow() override {
        visible = false;
        ++closes;
    }
    void Reset() override {
        statuses.clear();
        details.clear();
        percents.clear();
        colours.clear();
        ++resets;
    }
    // Only the latest handler is kept; a test calls `cancel` to act as the operator clicking
    // Cancel, and cancel_offers counts every offer.
    void OfferCancel(std::function<void()> handler) override {
        cancel = std::move(handler);
        ++cancel_offers;
    }
    // An empty `cancel` afterwards is how tests prove the offer ended.
    void WithdrawCancel() override { cancel = nullptr; }

    std::vector<std::string> statuses;
    std::vector<std::string> details;
    std::vector<int> percents;
    std::vector<ProgressColour> colours;
    int maximum = 100;
    float user_value = 0;
    bool visible = false;
    int closes = 0;
    int resets = 0;
    int cancel_offers = 0;
    std::function<void()> cancel;  // the Cancel on offer, if any
};

// Answers the file dialog with `chosen`, where an empty optional means the operator cancelled; it
// records every folder the dialog opened in, the proposed file name, and each message as "caption:
// text".
class FakeFirmwareDialogs final : public FirmwareDialogs {
public:
    std::optional<std::string> ChooseImage(const std::string& folder,
                                           const std::string& file_name) override {
        dialog_folders.push_back(folder);
        dialog_file_name = file_name;
        return chosen;
    }
    void ShowMessage(const std::string& text, const std::string& caption) override {
        messages.push_back(caption + ": " + text);
    }
    void CloseAboutWindow() override { ++about_closed; }

    std::optional<std::string> chosen;
    std::vector<std::string> dialog_folders;
    std::string dialog_file_name;
    std::vector<std::string> messages;
    int about_closed = 0;
};

// A serial line the test plays the receiver on.
class FakeSerialLine final : public FirmwareSerialLine {
public:
    // The lend is counted before the port check, so failed lends count too; with no port set the
    // transfer never runs and BytePortError is thrown instead.
    void WithLine(const std::function<void(BytePort&)>& transfer) override {
        ++lends;
        if (port == nullptr) {
            throw BytePortError("the serial port is not open");
        }
        transfer(*port);
    }
    BytePort* port = nullptr;
    int lends = 0;
};
