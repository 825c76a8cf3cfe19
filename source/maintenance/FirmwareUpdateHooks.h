// What the firmware update needs from windows and from the serial port, each as a small interface
// so the update's steps run in tests with fakes.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "source/link/ConnectionManagerHooks.h"

class BytePort;

// TFirmwareUpdateProgressForm.
class FirmwareProgressView {
public:
    virtual ~FirmwareProgressView() = default;

    virtual void SetStatus(const std::string& text) = 0;
    virtual void AddDetail(const std::string& text) = 0;
    virtual void SetPercent(int percent) = 0;
    virtual void SetMaximum(int maximum) = 0;
    virtual void SetUserValue(float value) = 0;
    virtual void SetColour(ProgressColour colour) = 0;
    virtual void ShowWindow() = 0;
    virtual void CloseWindow() = 0;
    // Back to its first look: status "Starting Firmware Update...", bar empty and blue, memo
    // empty, Cancel hidden.
    virtual void Reset() = 0;
    // Offers Cancel while a transfer can still be stopped without harm; the handler runs on a
    // click (from inside the transfer's event processing).
    virtual void OfferCancel(std::function<void()> cancel) = 0;
    virtual void WithdrawCancel() = 0;
};

// The file dialog, message boxes and the About window.
class FirmwareDialogs {
public:
    virtual ~FirmwareDialogs() = default;

    // Runs the firmware file dialog in the folder given; the chosen path, nothing when cancelled.
    virtual std::optional<std::string> ChooseImage(const std::string& folder,
                                                   const std::string& file_name) = 0;
    // Modal message box with an OK button.
    virtual void ShowMessage(const std::string& text, const std::string& caption) = 0;
    virtual void CloseAboutWindow() = 0;
};

// The device link's serial port, lent to the YMODEM sender: while the transfer runs the link's
// reader stands aside, so the receiver's answers reach the sender; afterwards the link reads
// whatever the boot loader wrote next.
class FirmwareSerialLine {
public:
    virtual ~FirmwareSerialLine() = default;

    // Runs transfer over the line; throws BytePortError when the line is not open.
    virtual void WithLine(const std::function<void(BytePort&)>& transfer) = 0;
};
