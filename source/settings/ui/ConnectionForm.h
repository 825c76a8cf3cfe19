// "Communications Settings": how the console reaches the gateway, and the saved connections.
// A thin window over ConnectionFormModel, which holds the behaviour.
#pragma once

#include <QDialog>
#include <functional>
#include <string>
#include <vector>

#include "source/settings/ConnectionFormModel.h"

// Declares a Qt dialog that wraps a ConnectionFormModel, which it holds as a member and exposes
// through Model(). The dialog privately implements ConnectionFormWindow, so serial-port listing,
// error display, the pause before closing the link and closing the window are supplied by these
// overrides. The private handlers, named after the widgets they belong to, take the control edits
// and the Done click. The forward declarations let this header name the widget classes without
// including their Qt headers.
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

// ConnectionFormWindow is inherited privately, so outside code sees only the QDialog interface and
// the methods declared public here.
class TConnectionForm final : public QDialog, private ConnectionFormWindow {
    Q_OBJECT

public:
    explicit TConnectionForm(ConnectionFormConsole& console, QWidget* parent = nullptr);

    // Both overloads return a reference to the dialog's own model, which is valid only as long as
    // the dialog exists.
    ConnectionFormModel& Model() { return model_; }
    const ConnectionFormModel& Model() const { return model_; }

    // Called with the settings file (load at start-up, save at exit).
    void LoadSavedConnections(const SavedConnectionList& list);
    const SavedConnectionList& SavedConnections() const { return model_.SavedConnections(); }

    // The serial devices present; QSerialPortInfo unless replaced (tests).
    using SerialPortLister = std::function<bool(std::vector<std::string>&)>;
    // Takes the lister by value and moves it into the member, so a caller can pass a temporary
    // lambda.
    void SetSerialPortLister(SerialPortLister lister) { serial_port_lister_ = std::move(lister); }
    // The pause between stopping the audio and closing the link.
    void SetCloseLinkPauseMs(int ms) { close_link_pause_ms_ = ms; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void done(int result) override;

private:
    // ConnectionFormWindow
    bool ListSerialPorts(std::vector<std::string>& devices) override;
    void ShowError(const std::string& text) override;
    void WaitBeforeClosingLink() override;
    void CloseWindow() override;

    void BuildControls();
    void ConnectHandlers();
    void Render();

    void drpdwnSavedSettingsSelect(int index);
    void LMDButton1Click();
    void ConnectionTypeComboSelect(int index);
    void ComPortComboSelect(int index);
    void eDescriptionChange(const QString& text);
    void BaudRateComboSelect(int index);
    void BaudRateComboEdit(const QString& text);
    void edtPasswordChange(const QString& text);
    void ConnectionIPAddressEditorChange(const QString& text);
    void cboxRememberPsswdClick(bool checked);
    void DoneButtonClick();

    ConnectionFormModel model_;
    SerialPortLister serial_port_lister_;
    // In milliseconds; it stays 500 unless SetCloseLinkPauseMs changes it.
    int close_link_pause_ms_ = 500;

    // Raw widget pointers that start null; nothing in this header creates them.
    QGroupBox* savedSettingsGroup_ = nullptr;
    QComboBox* drpdwnSavedSettings = nullptr;
    QToolButton* LMDButton1 = nullptr;
    QGroupBox* settingsGroup_ = nullptr;
    QLineEdit* eDescription = nullptr;
    QComboBox* ConnectionTypeCombo = nullptr;
    QLabel* comPortLabel_ = nullptr;
    QComboBox* ComPortCombo = nullptr;
    QLabel* ipAddressLabel_ = nullptr;
    QLineEdit* ConnectionIPAddressEditor = nullptr;
    QLabel* baudRateLabel_ = nullptr;
    QComboBox* BaudRateCombo = nullptr;
    QLabel* passwordLabel_ = nullptr;
    QLineEdit* edtPassword = nullptr;
    QCheckBox* cboxRememberPsswd = nullptr;
    QPushButton* DoneButton = nullptr;
};
