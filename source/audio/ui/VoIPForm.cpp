// The VoIP settings window.
#include "source/audio/ui/VoIPForm.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStatusBar>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include "source/audio/VoIPManager.h"
#include "source/audio/ui/Ipv4AddressEdit.h"
#include "source/ui/common/WebPageAddress.h"

namespace {

// Follows the order of the values array in RefreshCounters. Each name also forms a label's object
// name, such as "lblUnderflow".
const char* const kCounterNames[6] = {"Underflow", "Overflow", "Encroach",
                                      "Lock",      "Fragment", "Address"};
const char* const kCursorNames[3] = {"Current", "Last", "Fill"};
// The log keeps at most this many lines; setMaximumBlockCount drops the oldest ones.
constexpr int kMemoLines = 500;

QSpinBox* LatencySpinner(const QString& name) {
    auto* spinner = new QSpinBox;
    spinner->setObjectName(name);
    // The range comes from the voip limits. A count of 5 delays the audio by 5 × 8 = 40 ms.
    spinner->setRange(voip::kMinLatency, voip::kMaxLatency);
    spinner->setToolTip(QStringLiteral("Audio delayed by COUNT X 8 msec"));
    return spinner;
}

}  // namespace

TVoIPForm::TVoIPForm(VoIPManager_t& manager, const VoipLinkInfo& link, QWidget* parent,
                     std::function<void(const QString&)> show_message)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint),
      manager_(manager),
      link_(link),
      show_message_(std::move(show_message)) {
    setObjectName("VoIPForm");
    setWindowTitle("VoIP Settings");
    setModal(false);
    BuildControls();
    // Never smaller than its controls need; the log below may be cut off at the default height.
    layout()->setSizeConstraint(QLayout::SetMinimumSize);
    setMaximumSize(671, 720);
    resize(580, 480);
    counter_timer_ = new QTimer(this);
    counter_timer_->setInterval(250);
    connect(counter_timer_, &QTimer::timeout, this, &TVoIPForm::RefreshCounters);
    // With no callback handed in, messages go to a plain-text warning box that is modal to this
    // dialog.
    if (!show_message_) {
        show_message_ = [this](const QString& text) {
            QMessageBox box(QMessageBox::Warning, windowTitle(), text, QMessageBox::Ok, this);
            box.setTextFormat(Qt::PlainText);
            box.exec();
        };
    }
    // Logged before ShowSettings, so it is the log's first line. ShowSettings also fills the
    // counters.
    Log("Listening");
    ShowSettings();
}

void TVoIPForm::BuildControls() {
    auto* layout = new QVBoxLayout(this);

    cbEnableBuiltIn = new QCheckBox("Enable VoIP Streaming");
    cbEnableBuiltIn->setObjectName("cbEnableBuiltIn");
    connect(cbEnableBuiltIn, &QCheckBox::clicked, this, &TVoIPForm::cbEnableBuiltInClick);
    layout->addWidget(cbEnableBuiltIn);
    lblUnavailable = new QLabel;
    lblUnavailable->setObjectName("lblUnavailable");
    lblUnavailable->setTextFormat(Qt::PlainText);
    lblUnavailable->setWordWrap(true);
    lblUnavailable->setStyleSheet("color: #a00000;");
    layout->addWidget(lblUnavailable);

    grpboxStreamingVoIP = new QGroupBox("VoIP Settings");
    grpboxStreamingVoIP->setObjectName("grpboxStreamingVoIP");
    auto* group = new QGridLayout(grpboxStreamingVoIP);
    rbLAN = new QRadioButton("Connect via LAN (IP address determined automatically)");
    rbLAN->setObjectName("rbLAN");
    connect(rbLAN, &QRadioButton::clicked, this, &TVoIPForm::rbLANClick);
    lblLocalIPs = new QLabel(
        "Use this option if the unit is on the same LAN (local area network) as your computer.");
    lblLocalIPs->setObjectName("lblLocalIPs");
    lblLocalIPs->setWordWrap(true);
    rbInternet = new QRadioButton("Connect through a firewall");
    rbInternet->setObjectName("rbInternet");
    connect(rbInternet, &QRadioButton::clicked, this, &TVoIPForm::rbInternetClick);
    Label1 = new QLabel(
        "Over the Internet the unit must send its audio to your firewall's public address, "
        "forwarded to this computer. The \"Get Public IP Address\" button may help you find it.");
    Label1->setObjectName("Label1");
    Label1->setWordWrap(true);
    // Room for two wrapped lines plus 4 px, so the wrapped text is not clipped at the minimum
    // size.
    Label1->setMinimumHeight(2 * Label1->fontMetrics().lineSpacing() + 4);
    lblFirewallAddress = new QLabel("Firewall Address :");
    FirewallIPAddressEditor = new Ipv4AddressEdit;
    FirewallIPAddressEditor->setObjectName("FirewallIPAddressEditor");
    // Only a start value; ShowSettings replaces it with the manager's address.
    FirewallIPAddressEditor->setText("0.0.0.0");
    // Only complete, valid addresses reach the manager. Refused or cancelled text is not handled
    // here.
    connect(FirewallIPAddressEditor, &Ipv4AddressEdit::AddressEntered, this,
            &TVoIPForm::FirewallIPAddressEditorChange);
    GetIPButton = new QPushButton("Get Public IP Address");
    GetIPButton->setObjectName("GetIPButton");
    connect(GetIPButton, &QPushButton::clicked, this, &TVoIPForm::GetIPButtonClick);
    // Must follow GetIPButton's creation because it uses the button. With an empty page, the URL
    // is invalid and the button starts disabled.
    SetPublicAddressPage(QString());
    group->addWidget(rbLAN, 0, 0, 1, 3);
    group->addWidget(lblLocalIPs, 1, 0, 1, 3);
    group->addWidget(rbInternet, 2, 0, 1, 3);
    group->addWidget(Label1, 3, 0, 1, 3);
    group->addWidget(lblFirewallAddress, 4, 0);
    group->addWidget(FirewallIPAddressEditor, 4, 1);
    group->addWidget(GetIPButton, 4, 2);
    edtCaptureLatency = LatencySpinner("edtCaptureLatency");
    // Fires on each change, including each digit typed. ShowSettings blocks it so its own updates
    // are not written back.
    connect(edtCaptureLatency, &QSpinBox::valueChanged, this, &TVoIPForm::edtCaptureLatencyChange);
    edtPlaybackLatency = LatencySpinner("edtPlaybackLatency");
    connect(edtPlaybackLatency, &QSpinBox::valueChanged, this,
            &TVoIPForm::edtPlaybackLatencyChange);
    group->addWidget(new QLabel("VoIP Out Latency"), 5, 0);
    group->addWidget(edtCaptureLatency, 5, 1);
    group->addWidget(new QLabel("VoIP In Latency"), 6, 0);
    group->addWidget(edtPlaybackLatency, 6, 1);
    group->addWidget(new QLabel("Audio delayed by COUNT X 8 msec"), 5, 2, 2, 1);
    layout->addWidget(grpboxStreamingVoIP);

    auto* diagnostics = new QGroupBox("Diagnostics");
    auto* grid = new QGridLayout(diagnostics);
    for (int i = 0; i < 6; ++i) {
        // Two rows of three: row i / 3, columns (i % 3) * 2 and one more. For example, i = 4
        // ("Fragment") puts its name at row 1, column 2 and its value at column 3.
        grid->addWidget(new QLabel(kCounterNames[i]), i / 3, (i % 3) * 2);
        counter_labels_[i] = new QLabel("0");
        counter_labels_[i]->setObjectName(QStringLiteral("lbl%1").arg(kCounterNames[i]));
        counter_labels_[i]->setMinimumWidth(60);
        grid->addWidget(counter_labels_[i], i / 3, (i % 3) * 2 + 1);
    }
    ClearCounterButton = new QPushButton("Clear");
    ClearCounterButton->setObjectName("ClearCounterButton");
    connect(ClearCounterButton, &QPushButton::clicked, this, &TVoIPForm::ClearCounterButtonClick);
    grid->addWidget(ClearCounterButton, 0, 6);
    for (int i = 0; i < 3; ++i) {
        grid->addWidget(new QLabel(kCursorNames[i]), 2, i * 2);
        // Shows "-" until the first cursor values arrive in RefreshCounters.
        cursor_labels_[i] = new QLabel("-");
        cursor_labels_[i]->setObjectName(QStringLiteral("lbl%1").arg(kCursorNames[i]));
        grid->addWidget(cursor_labels_[i], 2, i * 2 + 1);
    }
    Button4 = new QPushButton("Update");
    Button4->setObjectName("Button4");
    connect(Button4, &QPushButton::clicked, this, &TVoIPForm::Button4Click);
    grid->addWidget(Button4, 2, 6);
    layout->addWidget(diagnostics);

    lblVoIPConnection = new QLabel;
    lblVoIPConnection->setObjectName("lblVoIPConnection");
    lblVoIPConnection->setTextFormat(Qt::PlainText);
    auto* done_row = new QHBoxLayout;
    done_row->addWidget(lblVoIPConnection, 1);
    Done = new QPushButton("Done");
    Done->setObjectName("Done");
    connect(Done, &QPushButton::clicked, this, &TVoIPForm::DoneClick);
    done_row->addWidget(Done);
    layout->addLayout(done_row);

    auto* log_group = new QGroupBox("Log");
    auto* log_layout = new QVBoxLayout(log_group);
    Memo1 = new QPlainTextEdit;
    Memo1->setObjectName("Memo1");
    Memo1->setReadOnly(true);
    Memo1->setMaximumBlockCount(kMemoLines);
    Memo1->setMinimumHeight(60);
    log_layout->addWidget(Memo1);
    // Stretch 1 gives the log any height the window gains.
    layout->addWidget(log_group, 1);

    StatusBar1 = new QStatusBar;
    StatusBar1->setObjectName("StatusBar1");
    StatusBar1->setSizeGripEnabled(false);
    for (int i = 0; i < 2; ++i) {
        status_panels_[i] = new QLabel;
        status_panels_[i]->setObjectName(QStringLiteral("StatusPanel%1").arg(i + 1));
        status_panels_[i]->setTextFormat(Qt::PlainText);
        status_panels_[i]->setMinimumWidth(150);
        // The first panel keeps its width; the second takes the rest of the bar.
        StatusBar1->addWidget(status_panels_[i], i == 0 ? 0 : 1);
    }
    layout->addWidget(StatusBar1);
}

void TVoIPForm::SetPublicAddressPage(const QString& address) {
    // A surrounding space does not make a valid page look invalid.
    const QString text = address.trimmed();
    const QUrl url = WebPageAddress(text.toStdString());
    const bool web = url.isValid();
    public_address_page_ = url;
    // Enabled only when the page is valid and the firewall mode is on, the same rule as in
    // ShowUseFirewall.
    GetIPButton->setEnabled(web && manager_.UsesFirewall());
    if (web) {
        GetIPButton->setToolTip(url.toDisplayString());
    } else if (text.isEmpty()) {
        GetIPButton->setToolTip(
            "No public address page is set (PublicAddressUrl in the settings file).");
    } else {
        GetIPButton->setToolTip(
            "The public address page (PublicAddressUrl in the settings file) is not an http or "
            "https address.");
    }
}

void TVoIPForm::ShowSettings() {
    // The blockers stop the setValue and setText calls below from reaching the handlers and
    // writing the shown values back to the manager. They are released when the function returns.
    const QSignalBlocker capture(edtCaptureLatency);
    const QSignalBlocker playback(edtPlaybackLatency);
    const QSignalBlocker address(FirewallIPAddressEditor);
    edtCaptureLatency->setValue(manager_.CaptureLatency());
    edtPlaybackLatency->setValue(manager_.PlaybackLatency());
    FirewallIPAddressEditor->setText(QString::fromStdString(manager_.FirewallAddress()));
    ShowUseFirewall(manager_.UsesFirewall());
    ShowEnabled(manager_.IsEnabled());
    RefreshCounters();
}

void TVoIPForm::RefreshCounters() {
    const VoipCounters& c = manager_.Counters();
    const std::int32_t values[6] = {c.underflow, c.overflow, c.encroach,
                                    c.lock,      c.fragment, c.address};
    for (int i = 0; i < 6; ++i) {
        counter_labels_[i]->setText(QString::number(values[i]));
    }
    // The cursor labels change only when the manager yields values; otherwise they keep the last
    // ones shown.
    if (const auto cursors = manager_.TakeCursors()) {
        cursor_labels_[0]->setText(QString::number(cursors->current));
        cursor_labels_[1]->setText(QString::number(cursors->last));
        cursor_labels_[2]->setText(QString::number(cursors->fill));
    }
}

void TVoIPForm::ShowEnabled(bool enabled) {
    // Showing the manager's state must not trigger cbEnableBuiltInClick.
    const QSignalBlocker blocker(cbEnableBuiltIn);
    cbEnableBuiltIn->setChecked(enabled);
    grpboxStreamingVoIP->setEnabled(enabled);
    const std::string reason = manager_.UnavailableReason();
    lblUnavailable->setText(QString::fromStdString(reason));
    // A non-empty reason shows the red label and disables the checkbox, so VoIP cannot be switched
    // on from here.
    lblUnavailable->setVisible(!reason.empty());
    cbEnableBuiltIn->setEnabled(reason.empty());
}

void TVoIPForm::ShowUseFirewall(bool use_firewall) {
    const QSignalBlocker lan(rbLAN);
    const QSignalBlocker internet(rbInternet);
    rbLAN->setChecked(!use_firewall);
    rbInternet->setChecked(use_firewall);
    lblLocalIPs->setEnabled(!use_firewall);
    lblFirewallAddress->setEnabled(use_firewall);
    FirewallIPAddressEditor->setEnabled(use_firewall);
    // Needs both the firewall mode and a valid page set by SetPublicAddressPage.
    GetIPButton->setEnabled(use_firewall && public_address_page_.isValid());
}

void TVoIPForm::ShowConnectionLabel(const std::string& text) {
    const QString label = QString::fromStdString(text);
    lblVoIPConnection->setText(label);
    Log(text);
    // The callback is optional, so it is called only when set.
    if (connection_label_) {
        connection_label_(label);
    }
}

void TVoIPForm::ShowStatusPanel(int panel, const std::string& text) {
    // Only panels 1 and 2 exist; any other number, such as 0 or 3, is ignored.
    if (panel == 1 || panel == 2) {
        status_panels_[panel - 1]->setText(QString::fromStdString(text));
    }
}

void TVoIPForm::ShowMessage(const std::string& text) {
    // Logged first, so the text stays in the log after the message box is closed.
    Log(text);
    show_message_(QString::fromStdString(text));
}

void TVoIPForm::Log(const std::string& line) {
    Memo1->appendPlainText(QString::fromStdString(line));
}

void TVoIPForm::cbEnableBuiltInClick(bool checked) {
    manager_.SetEnabled(checked);
    // The manager may refuse to enable. A refused enable gets a message only when the link is
    // serial or the manager gives a reason; a telnet link with an empty reason shows nothing.
    if (!checked || manager_.IsEnabled()) {
        return;
    }
    const std::string reason = manager_.UnavailableReason();
    if (!link_.IsTelnetLink()) {
        ShowMessage("VoIP not available when using serial port connection");
    } else if (!reason.empty()) {
        ShowMessage(reason);
    }
}

void TVoIPForm::rbLANClick() {
    manager_.SetUseFirewall(false);
}

void TVoIPForm::rbInternetClick() {
    manager_.SetUseFirewall(true);
}

void TVoIPForm::FirewallIPAddressEditorChange(const QString& address) {
    // Calls SetFirewallAddress only when the address differs from the manager's current one.
    if (address.toStdString() != manager_.FirewallAddress()) {
        manager_.SetFirewallAddress(address.toStdString());
    }
}

void TVoIPForm::GetIPButtonClick() {
    if (public_address_page_.isValid()) {
        QDesktopServices::openUrl(public_address_page_);
    }
}

void TVoIPForm::edtCaptureLatencyChange(int value) {
    manager_.SetCaptureLatency(value);
}

void TVoIPForm::edtPlaybackLatencyChange(int value) {
    manager_.SetPlaybackLatency(value);
}

void TVoIPForm::ClearCounterButtonClick() {
    manager_.ClearCounters();
    // Shows the cleared values at once instead of after the next 250 ms tick.
    RefreshCounters();
}

void TVoIPForm::Button4Click() {
    // Only sends the request; the cursor labels update on a later timer tick, when TakeCursors
    // yields values.
    manager_.RequestCursors();
}

void TVoIPForm::DoneClick() {
    // Hides instead of closing, so the dialog can be shown again; hideEvent stops the timer.
    hide();
}

void TVoIPForm::showEvent(QShowEvent* event) {
    // Rereads the settings on each show, since the manager may have changed while the dialog was
    // hidden. It then starts the 250 ms counter refresh.
    ShowSettings();
    counter_timer_->start();
    QDialog::showEvent(event);
}

void TVoIPForm::hideEvent(QHideEvent* event) {
    // No counter refresh while the dialog is hidden.
    counter_timer_->stop();
    QDialog::hideEvent(event);
}
