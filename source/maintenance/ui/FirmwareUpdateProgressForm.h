// TFirmwareUpdateProgressForm: the firmware update's progress window (status line, progress bar
// and a detail memo below the visible area until the operator enlarges the window). Created once
// and reused; closing only hides it.
#pragma once

#include <QWidget>
#include <functional>

#include "source/maintenance/FirmwareUpdateHooks.h"

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

class TFirmwareUpdateProgressForm final : public QWidget, public FirmwareProgressView {
    Q_OBJECT

public:
    explicit TFirmwareUpdateProgressForm(QWidget* main_window = nullptr);

    // FirmwareProgressView
    void SetStatus(const std::string& text) override;
    void AddDetail(const std::string& text) override;
    void SetPercent(int percent) override;
    void SetMaximum(int maximum) override;
    void SetUserValue(float value) override;
    void SetColour(ProgressColour colour) override;
    void ShowWindow() override;
    void CloseWindow() override;
    void Reset() override;
    void OfferCancel(std::function<void()> cancel) override;
    void WithdrawCancel() override;

    QString StatusText() const;
    ProgressColour Colour() const { return colour_; }

private:
    void CentreOnMainWindow();

    QWidget* main_window_;
    QLabel* StatusLabel;
    QProgressBar* ProgressBar;
    QPlainTextEdit* FirmwareUpdateProgressMemo;
    QPushButton* btnCancel;
    std::function<void()> cancel_;
    ProgressColour colour_ = ProgressColour::Blue;
};
