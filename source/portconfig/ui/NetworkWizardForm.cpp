// Network setup wizard. The page tabs are not shown: pages change only through the buttons, whose
// captions and sizes follow the page.
#include "source/portconfig/ui/NetworkWizardForm.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "source/encoder/CommandEncoder.h"
#include "source/mirror/DeviceMirror.h"
#include "source/portconfig/ui/AddressEdit.h"
#include "source/ui/common/GatewayText.h"

namespace {

using network_settings::WizardPage;

// Plain text keeps the captions from being read as rich text. Bold is set on a copy of the label's
// font.
QLabel* Text(const QString& text, QWidget* parent, bool bold = false) {
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    if (bold) {
        QFont font = label->font();
        font.setBold(true);
        label->setFont(font);
    }
    return label;
}

// The indices follow the order in which the constructor adds the pages. An unlisted value falls
// back to the welcome page.
int PageIndex(WizardPage page) {
    switch (page) {
        case WizardPage::Welcome:
            return 0;
        case WizardPage::StaticAddress:
            return 1;
        case WizardPage::Finished:
            return 2;
    }
    return 0;
}

}  // namespace

TNetworkWizardForm::TNetworkWizardForm(const DeviceMirror& mirror, CommandEncoder& encoder,
                                       Hooks hooks, QWidget* parent)
    : QDialog(parent), mirror_(mirror), encoder_(encoder), hooks_(std::move(hooks)) {
    setObjectName("NetworkWizardForm");
    setWindowTitle("Network Setup Wizard");
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setModal(true);

    // A stacked widget shows one page at a time with no tabs, so only the buttons change the page.
    Pages = new QStackedWidget(this);
    Pages->setObjectName("Pages");
    Pages->addWidget(CreateWelcomePage());
    Pages->addWidget(CreateStaticPage());
    Pages->addWidget(CreateFinishedPage());

    button_bar_ = new QWidget(this);
    bCancel = new QPushButton("Cancel", button_bar_);
    bCancel->setObjectName("bCancel");
    bNext = new QPushButton("Next->", button_bar_);
    bNext->setObjectName("bNext");
    bApplyLater = new QPushButton("Apply and Reset Later", button_bar_);
    bApplyLater->setObjectName("bApplyLater");
    bApplyNow = new QPushButton("Apply and Reset Now", button_bar_);
    bApplyNow->setObjectName("bApplyNow");
    auto* buttons = new QHBoxLayout(button_bar_);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->addStretch(1);
    // The buttons are added after the stretch, so they line up at the right of the bar.
    for (QPushButton* button : {bCancel, bNext, bApplyLater, bApplyNow}) {
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Pages, 1);
    layout->addWidget(button_bar_);
    setFixedSize(460, 300);

    connect(bCancel, &QPushButton::clicked, this, &TNetworkWizardForm::bCancelClick);
    connect(bNext, &QPushButton::clicked, this, &TNetworkWizardForm::bNextClick);
    connect(bApplyLater, &QPushButton::clicked, this, &TNetworkWizardForm::bApplyLaterClick);
    connect(bApplyNow, &QPushButton::clicked, this, &TNetworkWizardForm::bApplyNowClick);
    // This sets page_ and the button set before the first showing.
    ShowPage(WizardPage::Welcome);
}

QWidget* TNetworkWizardForm::CreateWelcomePage() {
    auto* page = new QWidget;
    page->setObjectName("WelcomePage");
    // The two radio buttons share a parent, so they exclude each other. Neither starts checked, so
    // Choice gives None until one is picked.
    rbDynamicIp = new QRadioButton("I want to set up my unit to use a Dynamic IP Address", page);
    rbDynamicIp->setObjectName("rbDynamicIp");
    rbStaticIp = new QRadioButton("I want to set up my unit to use a Static IP Address", page);
    rbStaticIp->setObjectName("rbStaticIp");
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(Text("Welcome to the network configuration setup wizard.", page, true));
    layout->addWidget(
        Text("This wizard sets up how your unit finds its network address: it can "
             "ask a DHCP server on the network for one, or use the static address, "
             "netmask and gateway you enter.",
             page));
    layout->addSpacing(8);
    layout->addWidget(rbDynamicIp);
    layout->addWidget(rbStaticIp);
    layout->addStretch(1);
    return page;
}

QWidget* TNetworkWizardForm::CreateStaticPage() {
    auto* page = new QWidget;
    page->setObjectName("StaticPage");
    eNewIpAddress = MakeAddressEdit(page, "eNewIpAddress");
    eNewIpNetmask = MakeAddressEdit(page, "eNewIpNetmask");
    eNewIpGateway = MakeAddressEdit(page, "eNewIpGateway");
    auto* form = new QFormLayout;
    form->addRow("New IP Address :", eNewIpAddress);
    form->addRow("New IP Netmask :", eNewIpNetmask);
    form->addRow("New IP Gateway :", eNewIpGateway);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(Text("Enter New Static Network Information:", page, true));
    layout->addLayout(form);
    layout->addWidget(Text(
        "Note:  The new network configuration will take effect when the unit is reset.", page));
    layout->addStretch(1);
    return page;
}

QWidget* TNetworkWizardForm::CreateFinishedPage() {
    auto* page = new QWidget;
    page->setObjectName("FinishedPage");
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(Text("Setup Complete.", page, true));
    layout->addWidget(
        Text("The network configuration of your unit is complete, and the new "
             "settings will take effect when the unit is reset.",
             page));
    layout->addStretch(1);
    return page;
}

void TNetworkWizardForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Every opening starts again at the welcome page, while the radio choice and typed addresses
    // stay as they were.
    ShowPage(WizardPage::Welcome);
}

void TNetworkWizardForm::ShowPage(WizardPage page) {
    page_ = page;
    Pages->setCurrentIndex(PageIndex(page));
    // Only the static page reads the mirror. It does so each time the page is reached, so it shows
    // the unit's current addresses.
    if (page == WizardPage::StaticAddress) {
        const auto current = network_settings::SettingsViewOf(mirror_.CurrentNetworkConfig,
                                                              mirror_.NetworkConfigStruct, false)
                                 .current;
        const std::pair<QLineEdit*, const std::optional<std::string>*> fields[] = {
            {eNewIpAddress, &current.address},
            {eNewIpNetmask, &current.netmask},
            {eNewIpGateway, &current.gateway}};
        for (const auto& [edit, text] : fields) {
            // A field the settings view has no value for keeps whatever its edit holds.
            if (*text) {
                ShowAddressIfDifferent(edit, FromGatewayText(**text));
            }
        }
    }
    PlaceButtons();
}

// The buttons sit at the right of the bar, each page showing its own. A caption wider than its
// button in the platform's font widens the button, so it stays readable.
void TNetworkWizardForm::PlaceButtons() {
    // Cancel is never hidden here; ButtonsOf decides only the other three.
    const network_settings::WizardButtons shown = network_settings::ButtonsOf(page_);
    bNext->setVisible(shown.next);
    bApplyLater->setVisible(shown.apply_later);
    bApplyNow->setVisible(shown.apply_now);
    const std::pair<QPushButton*, int> widths[] = {
        {bCancel, network_settings::kNarrowButtonWidth},
        {bNext, network_settings::kNarrowButtonWidth},
        {bApplyLater, network_settings::kApplyButtonWidth},
        {bApplyNow, network_settings::kApplyButtonWidth}};
    for (const auto& [button, width] : widths) {
        // Hidden buttons are sized too. A sizeHint wider than the set width wins, so the width
        // never drops below the caption's needs.
        button->setFixedWidth(std::max(width, button->sizeHint().width()));
    }
}

network_settings::AddressChoice TNetworkWizardForm::Choice() const {
    // Dynamic is checked first; the two buttons exclude each other, so at most one can be checked.
    if (rbDynamicIp->isChecked()) {
        return network_settings::AddressChoice::Dynamic;
    }
    return rbStaticIp->isChecked() ? network_settings::AddressChoice::Static
                                   : network_settings::AddressChoice::None;
}

void TNetworkWizardForm::bNextClick() {
    // The next page depends on the current page and on which radio button is checked.
    ShowPage(network_settings::NextPage(page_, Choice()));
}

void TNetworkWizardForm::bCancelClick() {
    reject();
}

void TNetworkWizardForm::Apply() {
    // A text that ToGatewayText refuses reaches ApplyWizard as an empty string.
    const auto bytes = [](const QLineEdit* edit) {
        return ToGatewayText(edit->text()).value_or(std::string());
    };
    const std::vector<std::string> not_sent = network_settings::ApplyWizard(
        encoder_, Choice(), {bytes(eNewIpAddress), bytes(eNewIpNetmask), bytes(eNewIpGateway)});
    // ApplyWizard returns the names of the fields it did not send. They are joined with ", " into
    // one warning, and the window still closes afterwards.
    if (!not_sent.empty()) {
        QStringList fields;
        for (const std::string& field : not_sent) {
            fields << QString::fromStdString(field);
        }
        QMessageBox::warning(
            this, windowTitle(),
            QString("Not sent, because they are not valid addresses: %1.").arg(fields.join(", ")));
    }
}

void TNetworkWizardForm::bApplyLaterClick() {
    Apply();
    accept();
}

void TNetworkWizardForm::bApplyNowClick() {
    Apply();
    // The settings are sent before the reset, so the unit has them when it resets.
    encoder_.ResetGateway();
    accept();
    // Each hook is an std::function that may be empty, so it is called only when it is set.
    if (hooks_.hide_settings_window) {
        hooks_.hide_settings_window();
    }
    if (hooks_.show_connection_status) {
        hooks_.show_connection_status();
    }
}
