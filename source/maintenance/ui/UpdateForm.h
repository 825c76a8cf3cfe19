// "Update": the online update check's window. Its text shows every step; the check runs once,
// one second after it is started, whether or not the window is visible. A checked installer is
// started when the console closes; a checked Debian package is offered to the package installer.
#pragma once

#include <QDialog>
#include <functional>

#include "source/maintenance/PosixInstallerStarter.h"
#include "source/maintenance/UpdateCheck.h"
#include "source/transfer/HttpClient.h"
#include "source/transfer/qt/QtEventPump.h"

class QPlainTextEdit;
class QTimer;

class TUpdateForm final : public QDialog, private UpdateCheckView {
    Q_OBJECT
public:
    struct Hooks {
        // The settings and folders of this run, asked when the check starts.
        std::function<UpdateCheckConfig()> config;
        // Closes the main window (the console exits) once the operator wants the installer run.
        std::function<void()> close_main_window;
        // Starts the installer at exit or opens the package; null: the console's own.
        InstallerStarter* starter = nullptr;
    };

    explicit TUpdateForm(Hooks hooks, QWidget* parent = nullptr);
    // At exit: starts the installer when the operator agreed to run it and it is still the file
    // that was checked.
    ~TUpdateForm() override;

    // Clears the text and starts the one-shot timer.
    void StartCheck();
    // "Check Online For Latest Version": starts the check and shows the window modally.
    void ShowModalCheck();

    bool RunInstaller() const { return run_installer_; }
    // The installer to start at exit; empty unless the operator agreed.
    QString InstallerCommand() const { return QString::fromStdString(installer_.path); }
    UpdateCheckResult LastResult() const { return last_result_; }
    QPlainTextEdit* Memo() const { return Memo1; }
    QTimer* Timer() const { return UpdateTimer; }
    HttpClient& Http() { return http_; }

    void UpdateTimerTimer();

private:
    // UpdateCheckView
    void AddLine(const std::string& line) override;
    void AppendText(const std::string& text) override;
    void MakeVisible() override;
    bool AskYesNo(const std::string& text, const std::string& caption) override;

    void OfferToRun(const PlacedInstaller& placed);
    InstallerStarter& Starter();

    Hooks hooks_;
    PosixInstallerStarter own_starter_;
    QtEventPump pump_;
    HttpClient http_{pump_};
    QPlainTextEdit* Memo1;
    QTimer* UpdateTimer;
    bool running_ = false;
    bool run_installer_ = false;
    PlacedInstaller installer_;
    UpdateCheckResult last_result_ = UpdateCheckResult::kNoUpdateRequired;
};
