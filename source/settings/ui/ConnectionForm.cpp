// The connection settings window: builds the controls, forwards their events to the model and
// redraws from what the model holds.
#include "source/settings/ui/ConnectionForm.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSerialPortInfo>
#include <QSignalBlocker>
#include <QStyle>
#include <QThread>
#include <QToolButton>
#include <QVBoxLayout>

#include "source/ui/common/GatewayText.h"
#include "source/ui/common/RefusedTextNotice.h"

namespace {

// The fixed client size; setFixedSize in the constructor keeps the operator from resizing the
// window.
constexpr int kClientWidth = 250;
constexpr int kClientHeight = 378;

// The settings file and the gateway both hold 8-bit text.
QString Text(const std::string& text) {
    return FromGatewayText(text);
}

enum class Secret { No, Yes };

// The operator's text as 8-bit text; nothing, and the operator told why, when a character does
// not fit (the caller redraws, so the control shows the stored value again). For a secret the
// character is not named: the message is also logged.
std::optional<std::string> Typed(QWidget* parent, const char* field, const QString& text,
                                 Secret secret = Secret::No) {
    // ToGatewayText gives nothing when a character has no 8-bit form. Only then is the notice
    // shown, naming the first such character for fields that are not secret.
    auto bytes = ToGatewayText(text);
    if (!bytes) {
        ShowRefusedText(parent, QString::fromLatin1(field),
                        secret == Secret::Yes
                            ? QStringLiteral("it contains a character the gateway's 8-bit text "
                                             "cannot hold")
                            : NotLatin1Reason(*FirstNonLatin1Character(text)));
    }
    return bytes;
}

// Lists each port Qt reports by its system path. Nothing here can fail, so the result is true.
bool ListSystemSerialPorts(std::vector<std::string>& devices) {
    for (const QSerialPortInfo& port : QSerialPortInfo::availablePorts()) {
        devices.push_back(port.systemLocation().toStdString());
    }
    return true;
}

// The combo is rebuilt only when its texts differ, because clear() drops the selection. The caller
// sets the index afterwards either way.
void SetItems(QComboBox* combo, const QStringList& items) {
    QStringList current;
    for (int i = 0; i < combo->count(); ++i) {
        current << combo->itemText(i);
    }
    if (current != items) {
        combo->clear();
        combo->addItems(items);
    }
}

}  // namespace

TConnectionForm::TConnectionForm(ConnectionFormConsole& console, QWidget* parent)
    : QDialog(parent), model_(console, *this), serial_port_lister_(ListSystemSerialPorts) {
    setObjectName(QStringLiteral("ConnectionForm"));
    setWindowTitle(QStringLiteral("Communications Settings"));
    // The window stays above other windows while it is open.
    setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint);
    setFixedSize(kClientWidth, kClientHeight);
    BuildControls();
    ConnectHandlers();
    Render();
}

void TConnectionForm::BuildControls() {
    auto* layout = new QVBoxLayout(this);

    savedSettingsGroup_ = new QGroupBox(QStringLiteral("Saved Settings"), this);
    auto* savedLayout = new QHBoxLayout(savedSettingsGroup_);
    drpdwnSavedSettings = new QComboBox(savedSettingsGroup_);
    drpdwnSavedSettings->setObjectName(QStringLiteral("drpdwnSavedSettings"));
    LMDButton1 = new QToolButton(savedSettingsGroup_);
    LMDButton1->setObjectName(QStringLiteral("LMDButton1"));
    LMDButton1->setIcon(style()->standardIcon(QStyle::SP_TrashIcon));
    LMDButton1->setToolTip(QStringLiteral("Delete"));
    savedLayout->addWidget(drpdwnSavedSettings, 1);
    savedLayout->addWidget(LMDButton1);
    layout->addWidget(savedSettingsGroup_);

    settingsGroup_ = new QGroupBox(QStringLiteral("Settings"), this);
    auto* form = new QFormLayout(settingsGroup_);
    form->setRowWrapPolicy(QFormLayout::WrapLongRows);

    eDescription = new QLineEdit(settingsGroup_);
    eDescription->setObjectName(QStringLiteral("eDescription"));
    form->addRow(QStringLiteral("Description :"), eDescription);

    ConnectionTypeCombo = new QComboBox(settingsGroup_);
    ConnectionTypeCombo->setObjectName(QStringLiteral("ConnectionTypeCombo"));
    // Item order is the index exchanged with the model in both directions: kConnectionTypeTelnet
    // is 0 and kConnectionTypeSerial is 1.
    ConnectionTypeCombo->addItems({kConnectionTypeTelnet, kConnectionTypeSerial});
    form->addRow(QStringLiteral("Connection Type :"), ConnectionTypeCombo);

    comPortLabel_ = new QLabel(QStringLiteral("Com Port :"), settingsGroup_);
    ComPortCombo = new QComboBox(settingsGroup_);
    ComPortCombo->setObjectName(QStringLiteral("ComPortCombo"));
    form->addRow(comPortLabel_, ComPortCombo);

    ipAddressLabel_ = new QLabel(QStringLiteral("IP Address:"), settingsGroup_);
    ConnectionIPAddressEditor = new QLineEdit(settingsGroup_);
    ConnectionIPAddressEditor->setObjectName(QStringLiteral("ConnectionIPAddressEditor"));
    // An IPv4 address or a host name; whether it is complete is checked before it is used.
    ConnectionIPAddressEditor->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[A-Za-z0-9.-]{0,253}")), ConnectionIPAddressEditor));
    form->addRow(ipAddressLabel_, ConnectionIPAddressEditor);

    baudRateLabel_ = new QLabel(QStringLiteral("Baud Rate :"), settingsGroup_);
    BaudRateCombo = new QComboBox(settingsGroup_);
    BaudRateCombo->setObjectName(QStringLiteral("BaudRateCombo"));
    // Editable so that a rate missing from the list can be typed. NoInsert keeps typed rates out
    // of the list, whose items are added below in kBaudRates order, so a combo index is a
    // kBaudRates index.
    BaudRateCombo->setEditable(true);
    BaudRateCombo->setInsertPolicy(QComboBox::NoInsert);
    for (const char* rate : kBaudRates) {
        BaudRateCombo->addItem(rate);
    }
    form->addRow(baudRateLabel_, BaudRateCombo);

    passwordLabel_ = new QLabel(QStringLiteral("Password :"), settingsGroup_);
    edtPassword = new QLineEdit(settingsGroup_);
    edtPassword->setObjectName(QStringLiteral("edtPassword"));
    edtPassword->setEchoMode(QLineEdit::Password);
    form->addRow(passwordLabel_, edtPassword);

    cboxRememberPsswd = new QCheckBox(QStringLiteral("Remember Password"), settingsGroup_);
    cboxRememberPsswd->setObjectName(QStringLiteral("cboxRememberPsswd"));
    form->addRow(cboxRememberPsswd);
    layout->addWidget(settingsGroup_, 1);

    DoneButton = new QPushButton(QStringLiteral("Reconnect"), this);
    DoneButton->setObjectName(QStringLiteral("DoneButton"));
    // As the default button, Reconnect is pressed by Enter in any field.
    DoneButton->setDefault(true);
    layout->addWidget(DoneButton, 0, Qt::AlignRight);
}

// Only operator actions are connected (activated, textEdited, clicked), so redrawing from the
// model never feeds back into it.
void TConnectionForm::ConnectHandlers() {
    connect(drpdwnSavedSettings, &QComboBox::activated, this,
            &TConnectionForm::drpdwnSavedSettingsSelect);
    connect(LMDButton1, &QToolButton::clicked, this, &TConnectionForm::LMDButton1Click);
    connect(ConnectionTypeCombo, &QComboBox::activated, this,
            &TConnectionForm::ConnectionTypeComboSelect);
    connect(ComPortCombo, &QComboBox::activated, this, &TConnectionForm::ComPortComboSelect);
    connect(eDescription, &QLineEdit::textEdited, this, &TConnectionForm::eDescriptionChange);
    connect(BaudRateCombo, &QComboBox::activated, this, &TConnectionForm::BaudRateComboSelect);
    connect(BaudRateCombo->lineEdit(), &QLineEdit::textEdited, this,
            &TConnectionForm::BaudRateComboEdit);
    connect(edtPassword, &QLineEdit::textEdited, this, &TConnectionForm::edtPasswordChange);
    connect(ConnectionIPAddressEditor, &QLineEdit::textEdited, this,
            &TConnectionForm::ConnectionIPAddressEditorChange);
    connect(cboxRememberPsswd, &QCheckBox::clicked, this, &TConnectionForm::cboxRememberPsswdClick);
    connect(DoneButton, &QPushButton::clicked, this, &TConnectionForm::DoneButtonClick);
}

void TConnectionForm::Render() {
    // Each control is set from the model's snapshot. The blockers keep the combos from emitting
    // change signals while their items and indexes are replaced.
    const ConnectionFormControls& c = model_.Controls();
    const QSignalBlocker blockSaved(drpdwnSavedSettings);
    const QSignalBlocker blockType(ConnectionTypeCombo);
    const QSignalBlocker blockPorts(ComPortCombo);
    const QSignalBlocker blockBaud(BaudRateCombo);

    QStringList saved;
    for (const auto& item : c.SavedSettingsItems) {
        saved << Text(item);
    }
    SetItems(drpdwnSavedSettings, saved);
    // Set after SetItems, so the index refers to the current list.
    drpdwnSavedSettings->setCurrentIndex(c.SavedSettingsIndex);

    // Setting unchanged text would still move the cursor to the end and clear undo, so each field
    // is written only when the model's value differs from what it shows.
    if (eDescription->text() != Text(c.Description)) {
        eDescription->setText(Text(c.Description));
    }
    ConnectionTypeCombo->setCurrentIndex(c.ConnectionTypeIndex);

    QStringList ports;
    for (const auto& port : c.ComPorts) {
        // The model goes by the number; the list also shows the device.
        ports << QString::fromStdString(ComPortLabel(port));  // a system path, UTF-8
    }
    SetItems(ComPortCombo, ports);
    ComPortCombo->setCurrentIndex(c.ComPortIndex);

    if (ConnectionIPAddressEditor->text() != Text(c.IPAddress)) {
        ConnectionIPAddressEditor->setText(Text(c.IPAddress));
    }
    // setCurrentIndex replaces an editable combo's text with its item's text, so the model's own
    // text is put back afterwards when it differs, for example a typed rate the list lacks.
    BaudRateCombo->setCurrentIndex(c.BaudRateIndex);
    if (BaudRateCombo->currentText() != Text(c.BaudRateText)) {
        BaudRateCombo->setEditText(Text(c.BaudRateText));
    }
    if (edtPassword->text() != Text(c.Password)) {
        edtPassword->setText(Text(c.Password));
    }
    cboxRememberPsswd->setChecked(c.RememberPassword);

    // Rows are shown or hidden by the model's flags; a hidden control keeps its value.
    ipAddressLabel_->setVisible(c.AddressVisible);
    ConnectionIPAddressEditor->setVisible(c.AddressVisible);
    comPortLabel_->setVisible(c.SerialFieldsVisible);
    ComPortCombo->setVisible(c.SerialFieldsVisible);
    baudRateLabel_->setVisible(c.SerialFieldsVisible);
    BaudRateCombo->setVisible(c.SerialFieldsVisible);
    passwordLabel_->setVisible(c.PasswordVisible);
    edtPassword->setVisible(c.PasswordVisible);
    cboxRememberPsswd->setVisible(c.PasswordVisible);
}

void TConnectionForm::LoadSavedConnections(const SavedConnectionList& list) {
    model_.LoadSavedConnections(list);
    Render();
}

void TConnectionForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A spontaneous show comes from the window system, for example a window being restored. Only a
    // show the program asks for starts the model's FormShow.
    if (!event->spontaneous()) {
        model_.FormShow();
        Render();
    }
}

// Closing by the frame is an OK: whatever was edited is already stored.
void TConnectionForm::closeEvent(QCloseEvent* event) {
    event->accept();
    // accept() goes through done(), so closing by the frame also runs FormClose.
    accept();
}

void TConnectionForm::done(int result) {
    // Every way the dialog ends passes here (accept, reject, Escape), so the model hears of the
    // closing before the dialog hides.
    model_.FormClose();
    Render();
    QDialog::done(result);
}

bool TConnectionForm::ListSerialPorts(std::vector<std::string>& devices) {
    // Without a lister the list stays empty and the call still reports success.
    return serial_port_lister_ ? serial_port_lister_(devices) : true;
}

void TConnectionForm::ShowError(const std::string& text) {
    QMessageBox box(QMessageBox::Critical, windowTitle(), Text(text), QMessageBox::Ok, this);
    // With plain text format, the message is shown as written and never read as rich-text markup.
    box.setTextFormat(Qt::PlainText);
    // Modal: exec() returns only when the operator dismisses the message.
    box.exec();
}

void TConnectionForm::WaitBeforeClosingLink() {
    // Blocks the calling thread for close_link_pause_ms_; no window events are handled meanwhile.
    QThread::msleep(close_link_pause_ms_);
}

void TConnectionForm::CloseWindow() {
    // Goes through accept() and so done(), which tells the model the form closed.
    accept();
}

void TConnectionForm::drpdwnSavedSettingsSelect(int index) {
    // The handlers below share one pattern: forward the operator's action to the model, then
    // redraw from what it now holds.
    model_.drpdwnSavedSettingsSelect(index);
    Render();
}

void TConnectionForm::LMDButton1Click() {
    model_.LMDButton1Click();
    Render();
}

void TConnectionForm::ConnectionTypeComboSelect(int index) {
    // index is 0 or 1, as fixed by the item order set in BuildControls.
    model_.ConnectionTypeComboSelect(index);
    Render();
}

void TConnectionForm::ComPortComboSelect(int index) {
    model_.ComPortComboSelect(index);
    Render();
}

void TConnectionForm::eDescriptionChange(const QString& text) {
    // A refused text is not forwarded, and the redraw puts the stored description back in the
    // field.
    if (const auto typed = Typed(this, "connection description", text)) {
        model_.eDescriptionChange(*typed);
    }
    Render();
}

void TConnectionForm::BaudRateComboSelect(int index) {
    model_.BaudRateComboSelect(index);
    Render();
}

void TConnectionForm::BaudRateComboEdit(const QString& text) {
    // On success there is no redraw, because Render would reset the combo's index, which replaces
    // the text being typed. On refusal the redraw restores the stored rate.
    if (const auto typed = Typed(this, "baud rate", text)) {
        model_.BaudRateComboTextEdited(*typed);
    } else {
        Render();
    }
}

void TConnectionForm::edtPasswordChange(const QString& text) {
    // A refused password leaves the model's password as it was, and the redraw shows that one
    // again.
    if (const auto typed = Typed(this, "device password", text, Secret::Yes)) {
        model_.edtPasswordChange(*typed);
    }
    Render();
}

void TConnectionForm::ConnectionIPAddressEditorChange(const QString& text) {
    if (const auto typed = Typed(this, "IP address", text)) {
        model_.ConnectionIPAddressEditorChange(*typed);
    }
    Render();
}

void TConnectionForm::cboxRememberPsswdClick(bool checked) {
    // checked is the box's state after the click.
    model_.cboxRememberPsswdClick(checked);
    Render();
}

void TConnectionForm::DoneButtonClick() {
    model_.DoneButtonClick();
    Render();
}
