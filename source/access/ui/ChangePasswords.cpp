// Manage Passwords window: the checks live in PasswordChange; the window gathers the three texts,
// shows the outcome and empties every box, whatever the outcome.
#include "source/access/ui/ChangePasswords.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "source/access/PasswordChange.h"

namespace {

// A character Latin-1 cannot hold becomes a control character, which no stored password holds and
// the new-password check refuses; the length stays as typed.
std::string PasswordBytes(const QString& text) {
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(text.size()));
    for (const QChar c : text) {
        // Each UTF-16 unit becomes one byte. For example, é (U+00E9) becomes 0xE9 and € (U+20AC)
        // becomes 0x01. A character outside the BMP is two units, so it becomes two 0x01 bytes.
        bytes += c.unicode() > 0xFF ? '\x01' : static_cast<char>(c.unicode());
    }
    return bytes;
}

QLineEdit* PasswordBox(QWidget* parent, const QString& name) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    // Echo mode Password hides the typed text on screen.
    box->setEchoMode(QLineEdit::Password);
    return box;
}

}  // namespace

TChangePasswords::TChangePasswords(const PasswordChecker& checker, CommandEncoder& encoder,
                                   std::function<bool()> gateway_connected, QWidget* parent)
    : QDialog(parent),
      checker_(checker),
      encoder_(encoder),
      gateway_connected_(std::move(gateway_connected)) {
    setObjectName("ChangePasswords");
    setWindowTitle("Manage Passwords");
    setModal(true);

    auto* groups = new QHBoxLayout;
    // MakeLevelGroup fills user_, admin_ and the two Change buttons through its reference
    // parameters. It must run before the connect calls below, which use those button pointers.
    groups->addWidget(MakeLevelGroup("User Level", "User", user_, bUserChange));
    groups->addWidget(MakeLevelGroup("Admin Level", "Admin", admin_, bAdminChange));
    auto* note = new QLabel("*Note: Must click Change for changes to take affect.", this);
    note->setObjectName("lblNote");
    bDone = new QPushButton("Done", this);
    bDone->setObjectName("bDone");

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(note);
    bottom->addStretch();
    bottom->addWidget(bDone);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(groups);
    layout->addLayout(bottom);

    connect(bUserChange, &QPushButton::clicked, this, &TChangePasswords::bUserChangeClick);
    connect(bAdminChange, &QPushButton::clicked, this, &TChangePasswords::bAdminChangeClick);
    connect(bDone, &QPushButton::clicked, this, &TChangePasswords::bDoneClick);
}

QWidget* TChangePasswords::MakeLevelGroup(const QString& title, const QString& prefix,
                                          LevelBoxes& boxes, QPushButton*& change_button) {
    auto* group = new QGroupBox(title, this);
    // Object names are built from the prefix, so the User group yields gbUserLevel,
    // eUserOldPassword and bUserChange.
    group->setObjectName("gb" + prefix + "Level");
    boxes.old_password = PasswordBox(group, "e" + prefix + "OldPassword");
    boxes.new_password = PasswordBox(group, "e" + prefix + "NewPassword");
    boxes.retyped_password = PasswordBox(group, "e" + prefix + "RetypePassword");
    change_button = new QPushButton("Change", group);
    change_button->setObjectName("b" + prefix + "Change");
    // Not auto-default, so pressing Enter in a password box does not click a Change button.
    change_button->setAutoDefault(false);

    auto* form = new QFormLayout(group);
    form->addRow("Old Password :", boxes.old_password);
    form->addRow("New Password :", boxes.new_password);
    form->addRow("Retype New Password :", boxes.retyped_password);
    form->addRow(change_button);
    return group;
}

void TChangePasswords::bUserChangeClick() {
    Change(AccessLevel::User, user_);
}

void TChangePasswords::bAdminChangeClick() {
    Change(AccessLevel::Admin, admin_);
}

void TChangePasswords::bDoneClick() {
    accept();
}

void TChangePasswords::Change(AccessLevel level, const LevelBoxes& boxes) {
    // An empty std::function is treated as not connected; it is never called, so no
    // bad_function_call is thrown. The result is passed to ChangePassword together with the three
    // texts converted to bytes.
    const std::string message = ChangePassword(
        checker_, encoder_, gateway_connected_ && gateway_connected_(), level,
        PasswordBytes(boxes.old_password->text()), PasswordBytes(boxes.new_password->text()),
        PasswordBytes(boxes.retyped_password->text()));
    // The boxes are emptied before the message box opens. The typed passwords are therefore gone
    // while the outcome is on screen, whether the change succeeded or failed.
    EmptyAllBoxes();
    QMessageBox box(QMessageBox::Information, windowTitle(), QString::fromStdString(message),
                    QMessageBox::Ok, this);
    // The message is shown as plain text, so any markup-like characters in it are displayed
    // literally.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

void TChangePasswords::EmptyAllBoxes() {
    // Both groups are emptied, including the one whose Change button was not clicked.
    for (const LevelBoxes* boxes : {&user_, &admin_}) {
        boxes->old_password->clear();
        boxes->new_password->clear();
        boxes->retyped_password->clear();
    }
}

void TChangePasswords::done(int result) {
    // Every close path goes through done, so no typed password remains in the boxes once the
    // window closes.
    EmptyAllBoxes();
    QDialog::done(result);
}
