// "About": both versions, the maker's tutorial and support, the update check and the firmware
// update. Items whose address is not set are disabled and say why.
#pragma once

#include <QDialog>
#include <QUrl>
#include <functional>
#include <string>

class QLabel;
class QPushButton;

class TAboutForm final : public QDialog {
    Q_OBJECT
public:
    struct Hooks {
        std::string own_version;
        // The mirrored BuildDateTimeCurrent, read on each showing.
        std::function<std::string()> firmware_version;
        // "Check Online For Latest Version": the update window, modally.
        std::function<void()> check_online;
        // "Update Firmware"; empty: disabled.
        std::function<void()> update_firmware;
    };

    explicit TAboutForm(Hooks hooks, QWidget* parent = nullptr);

    // The maker's addresses from the settings file; the update check needs its folder.
    void SetAddresses(const std::string& tutorial_url, const std::string& support_mail,
                      bool update_folder_set);

    // The firmware update needs a connection; the main window says when there is one.
    void SetUpdateFirmwareEnabled(bool enabled);
    // Fills both versions again (each showing does).
    void Refresh();
    // Centred on its parent, modal.
    int ShowModal();

    QLabel* TovixVersionLabel() const { return lblTovixVersion; }
    QLabel* FirmwareVersionLabel() const { return lblFirmwareVersion; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void lblTutorialClick();
    void lblSupportClick();
    void btnCheckOnlineClick();
    void btnUpdateFirmwareClick();

    Hooks hooks_;
    QUrl tutorial_;
    QUrl support_;
    QLabel* lblTovixVersion;
    QLabel* lblFirmwareVersion;
    QPushButton* btnTutorial;
    QPushButton* btnSupport;
    QPushButton* btnCheckOnline;
    QPushButton* btnUpdateFirmware;
    QPushButton* btnClose;
    bool firmware_allowed_ = false;
};

// A mailto: address for a plain e-mail address, with the subject; invalid otherwise.
QUrl SupportMailAddress(const std::string& mail, const QString& subject);
