// The About window.
#include "source/maintenance/ui/AboutForm.h"

#include <QApplication>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QUrlQuery>
#include <QVBoxLayout>

#include "source/ui/common/WebPageAddress.h"

QUrl SupportMailAddress(const std::string& mail, const QString& subject) {
    // Exactly one "@", with no whitespace, "<", ">", "?", "&", ":" or "/" on either side. Nothing
    // can add query items or headers beyond the subject set below.
    static const QRegularExpression plain(R"(^[^@\s<>?&:/]+@[^@\s<>?&:/]+$)");
    // Surrounding spaces are trimmed, so " a@b " passes.
    const QString address = QString::fromStdString(mail).trimmed();
    if (!plain.match(address).hasMatch()) {
        // An invalid QUrl here leaves the support button disabled.
        return {};
    }
    QUrl url;
    url.setScheme("mailto");
    url.setPath(address);
    QUrlQuery query;
    // QUrlQuery percent-encodes the subject, so its spaces are safe in the URL.
    query.addQueryItem("subject", subject);
    url.setQuery(query);
    return url;
}

namespace {

QPushButton* AddButton(QLayout* layout, const char* name, const QString& caption, QWidget* parent) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    layout->addWidget(button);
    return button;
}

// Enables an item or disables it with the reason as its tooltip.
void Offer(QPushButton* button, bool available, const QString& why_not, const QString& tip = {}) {
    // An enabled button shows `tip`. A disabled one shows why it is disabled.
    button->setEnabled(available);
    button->setToolTip(available ? tip : why_not);
}

}  // namespace

TAboutForm::TAboutForm(Hooks hooks, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint),
      hooks_(std::move(hooks)) {
    setObjectName("AboutForm");
    setWindowTitle("About");
    auto* layout = new QVBoxLayout(this);
    auto* name = new QLabel("ZoraTovix", this);
    name->setObjectName("lblProductName");
    QFont big = name->font();
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    name->setFont(big);
    name->setAlignment(Qt::AlignCenter);
    layout->addWidget(name);
    lblTovixVersion = new QLabel(this);
    lblTovixVersion->setObjectName("lblTovixVersion");
    lblFirmwareVersion = new QLabel(this);
    lblFirmwareVersion->setObjectName("lblFirmwareVersion");
    for (QLabel* label : {lblTovixVersion, lblFirmwareVersion}) {
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignCenter);
        layout->addWidget(label);
    }
    layout->addSpacing(8);
    btnTutorial = AddButton(layout, "lblTutorial", "Click for Online Tutorial", this);
    btnSupport = AddButton(layout, "lblSupport", "Click for Technical Support", this);
    btnCheckOnline = AddButton(layout, "btnCheckOnline", "Check Online For Latest Version", this);
    btnUpdateFirmware = AddButton(layout, "btnUpdateFirmware", "Update Firmware", this);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    btnClose = AddButton(bottom, "btnClose", "Close", this);
    layout->addLayout(bottom);
    for (QPushButton* link : {btnTutorial, btnSupport}) {
        link->setFlat(true);
        link->setCursor(Qt::PointingHandCursor);
    }
    // Every link starts disabled with its reason until the caller passes the settings. The
    // firmware button waits for SetUpdateFirmwareEnabled.
    SetAddresses({}, {}, false);
    SetUpdateFirmwareEnabled(false);
    connect(btnTutorial, &QPushButton::clicked, this, &TAboutForm::lblTutorialClick);
    connect(btnSupport, &QPushButton::clicked, this, &TAboutForm::lblSupportClick);
    connect(btnCheckOnline, &QPushButton::clicked, this, &TAboutForm::btnCheckOnlineClick);
    connect(btnUpdateFirmware, &QPushButton::clicked, this, &TAboutForm::btnUpdateFirmwareClick);
    // Close accepts, so ShowModal then returns QDialog::Accepted.
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
    Refresh();
}

void TAboutForm::SetAddresses(const std::string& tutorial_url, const std::string& support_mail,
                              bool update_folder_set) {
    tutorial_ = WebPageAddress(tutorial_url);
    support_ = SupportMailAddress(support_mail, "ZoraTovix support");
    // The tooltip tells an unset address apart from one WebPageAddress would not accept.
    Offer(btnTutorial, tutorial_.isValid(),
          tutorial_url.empty()
              ? "No tutorial address is set (TutorialUrl in the settings file)."
              : "The tutorial address (TutorialUrl in the settings file) is not an http or https "
                "address.",
          tutorial_.toDisplayString());
    Offer(btnSupport, support_.isValid(),
          support_mail.empty()
              ? "No support address is set (SupportMail in the settings file)."
              : "The support address (SupportMail in the settings file) is not an e-mail address.",
          QString::fromStdString(support_mail));
    // The button needs both the folder and a check_online hook. Its tooltip names only the folder.
    Offer(btnCheckOnline, update_folder_set && static_cast<bool>(hooks_.check_online),
          "No update folder is set (UpdateFolderUrl in the settings file).");
}

void TAboutForm::SetUpdateFirmwareEnabled(bool enabled) {
    // Stored so the click handler can test it again, not just the button's state.
    firmware_allowed_ = enabled;
    const bool offered = static_cast<bool>(hooks_.update_firmware);
    Offer(btnUpdateFirmware, offered && enabled,
          !offered ? "The firmware update is not available in this build."
                   : "Connect to the gateway to update its firmware.");
}

void TAboutForm::Refresh() {
    lblTovixVersion->setText(
        QString("Tovix version : %1").arg(QString::fromStdString(hooks_.own_version)));
    // The leading "V" is dropped, so "V1.2" shows as "1.2".
    std::string firmware = hooks_.firmware_version ? hooks_.firmware_version() : std::string();
    if (!firmware.empty() && firmware.front() == 'V') {
        firmware.erase(0, 1);
    }
    // Gateway text is 8-bit.
    lblFirmwareVersion->setText(
        QString("ZORA firmware version : %1").arg(QString::fromLatin1(firmware.c_str())));
    // The operator cannot resize the window; it takes the size its texts need.
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    setFixedSize(sizeHint().expandedTo(QSize(320, 0)));
}

int TAboutForm::ShowModal() {
    if (parentWidget() != nullptr) {
        // Moves the dialog so its centre lies on the parent's centre before it is shown.
        move(parentWidget()->geometry().center() - rect().center());
    }
    return exec();
}

void TAboutForm::showEvent(QShowEvent* event) {
    // Runs before the base show on every showing, so the firmware version read through the hook is
    // current.
    Refresh();
    QDialog::showEvent(event);
}

void TAboutForm::lblTutorialClick() {
    // Each click handler tests its condition again and does nothing when it fails.
    if (tutorial_.isValid()) {
        QDesktopServices::openUrl(tutorial_);
    }
}

void TAboutForm::lblSupportClick() {
    if (support_.isValid()) {
        QDesktopServices::openUrl(support_);
    }
}

void TAboutForm::btnCheckOnlineClick() {
    if (hooks_.check_online) {
        hooks_.check_online();
    }
}

void TAboutForm::btnUpdateFirmwareClick() {
    // Both the hook and the last SetUpdateFirmwareEnabled value must allow the update.
    if (hooks_.update_firmware && firmware_allowed_) {
        hooks_.update_firmware();
    }
}
