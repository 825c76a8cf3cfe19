// TImportExportFrequencyCSVForm ("Frequency Table CSV Import/Export"): writes a range of
// destinations to a CSV file and imports such a file (or CHIRP's) line by line, each line only
// once the gateway has processed the one before.
#pragma once

#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "source/destinations/FrequencyCsvImport.h"

class Authorizer;
class CommandEncoder;
class QFrame;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTabWidget;
class destination_container_t;

// The dialogs the window opens; tests hand in stand-ins.
class FrequencyCsvDialogs {
public:
    virtual ~FrequencyCsvDialogs() = default;
    // Empty when cancelled. The save dialog asks before it names an existing file.
    virtual QString OpenFileName(QWidget* parent) = 0;
    virtual QString SaveFileName(QWidget* parent) = 0;
    virtual void ShowMessage(QWidget* parent, const QString& text) = 0;
    // Caption "Confirm Import...", Yes and No; true for Yes.
    virtual bool Confirm(QWidget* parent, const QString& text, bool warning) = 0;
};

class TImportExportFrequencyCSVForm final : public QWidget,
                                            private destinations_csv::FrequencyCsvImportHost {
    Q_OBJECT
public:
    static constexpr int kMinimumWidth = 428;
    static constexpr int kMinimumHeight = 366;
    static constexpr int kLogWidth = 700;
    static constexpr int kLogHeight = 600;

    TImportExportFrequencyCSVForm(CommandEncoder& encoder,
                                  const destination_container_t& destinations,
                                  Authorizer& authorizer, QWidget* parent = nullptr);
    ~TImportExportFrequencyCSVForm() override;

    void SetDialogs(FrequencyCsvDialogs* dialogs) { dialogs_ = dialogs; }
    // The main window's "Save Settings (on ZORA)" with its authorisation and confirmation.
    void SetSaveSettings(std::function<void()> save_settings) {
        save_settings_ = std::move(save_settings);
    }
    // Each destination as it is imported, for the destinations grid while that is shown.
    void SetDestinationImported(std::function<void(int)> imported) {
        destination_imported_ = std::move(imported);
    }
    // True when the gateway has processed every command sent and the link is up.
    void SetCaughtUpProbe(std::function<bool()> probe) {
        import_.SetCaughtUpProbe(std::move(probe));
    }

    // The link's call after a remote-logging block for which the gateway has caught up.
    void CaughtUp() { import_.CaughtUp(); }
    const destinations_csv::FrequencyCsvImport& Import() const { return import_; }

    // Shows the window centred on the main window.
    void ShowCentredOn(const QWidget* main_window);

    // Control handlers.
    void ExportButtonClick();
    void ImportButtonClick();
    void SaveSettingsButtonClick();
    void ShowLogButtonClick();
    void CloseButtonClick() { close(); }
    void RangeEditChange();
    void PageControl1Change();

    QString LogText() const;
    bool ErrorPanelVisible() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // FrequencyCsvImportHost
    std::optional<std::string> ReadFile(const std::string& path) override;
    void ClearLog() override;
    void AppendLog(const std::string& line) override;
    void SetProgressRange(int minimum, int maximum) override;
    void SetProgress(int value) override;
    void ShowErrorPanel() override;
    void ShowError(const std::string& text) override;
    bool Confirm(const std::string& text, bool warning) override;
    void DestinationImported(int destination) override;

    void BuildExportTab(QWidget* tab);
    void BuildImportTab(QWidget* tab);
    FrequencyCsvDialogs& Dialogs();
    void ResetProgress(QProgressBar* bar);

    const destination_container_t& destinations_;
    Authorizer& authorizer_;
    destinations_csv::FrequencyCsvImport import_;
    std::unique_ptr<FrequencyCsvDialogs> default_dialogs_;
    FrequencyCsvDialogs* dialogs_ = nullptr;
    std::function<void()> save_settings_;
    std::function<void(int)> destination_imported_;
    bool shown_before_ = false;

    QTabWidget* PageControl1 = nullptr;
    QSpinBox* FromEdit = nullptr;
    QSpinBox* ToEdit = nullptr;
    QPushButton* ExportButton = nullptr;
    QProgressBar* ExportProgressBar = nullptr;
    QSpinBox* StartEdit = nullptr;
    QPushButton* ImportButton = nullptr;
    QPushButton* SaveSettingsButton = nullptr;
    QPushButton* ShowLogButton = nullptr;
    QPushButton* CloseButton = nullptr;
    QProgressBar* ImportProgressBar = nullptr;
    QFrame* ErrorPanel = nullptr;
    QPushButton* ErrorShowLogButton = nullptr;
    QPlainTextEdit* LogMemo = nullptr;
};
