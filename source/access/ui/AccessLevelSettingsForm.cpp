// Access Level Settings window: three lists of action names, moved between neighbouring lists.
#include "source/access/ui/AccessLevelSettingsForm.h"

#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <array>

#include "source/access/AccessLevels.h"
#include "source/access/ui/ChangePasswords.h"
#include "source/encoder/CommandEncoder.h"

namespace {

// Each item keeps its action's number under this role. SaveLevels reads the action back from the
// item itself, whichever list it has been moved into, and never from its displayed name.
constexpr int kActionRole = Qt::UserRole;

// Single selection means one click of an arrow moves at most one name. OnlySelectionIn also keeps
// at most one of the three lists holding a selection.
QListWidget* MakeList(QWidget* parent, const char* name) {
    auto* list = new QListWidget(parent);
    list->setObjectName(name);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    return list;
}

QPushButton* MakeButton(QWidget* parent, const QString& caption, const char* name) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    // Inside a QDialog a push button is auto-default unless told otherwise. Without this line,
    // pressing Enter could click whichever arrow button last had focus.
    button->setAutoDefault(false);
    return button;
}

// The selected name of from goes to the end of to; nothing without a selection.
void MoveSelected(QListWidget* from, QListWidget* to) {
    const auto selected = from->selectedItems();
    if (selected.isEmpty()) {
        return;
    }
    // takeItem removes the item from its list without deleting it. The same item, still carrying
    // its action number, is then added to the target list.
    QListWidgetItem* item = from->takeItem(from->row(selected.first()));
    to->addItem(item);
    // Both selections are cleared, so clicking the arrow again moves nothing until the operator
    // picks another name.
    to->clearSelection();
    from->clearSelection();
}

}  // namespace

TAccessLevelSettingsForm::TAccessLevelSettingsForm(AccessSettings& settings,
                                                   CommandEncoder& encoder,
                                                   TChangePasswords& change_passwords,
                                                   QWidget* parent)
    : QDialog(parent), settings_(settings), encoder_(encoder), change_passwords_(change_passwords) {
    setObjectName("AccessLevelSettingsForm");
    setWindowTitle("Access Level Settings");
    // The window is modal, so the lists cannot change underneath it while it is open.
    setModal(true);

    lstAnybody = MakeList(this, "lstAnybody");
    lstUsers = MakeList(this, "lstUsers");
    lstAdministrator = MakeList(this, "lstAdministrator");
    auto* bAnybodyToUsers = MakeButton(this, ">>", "bAnybodyToUsers");
    auto* bUsersToAnybody = MakeButton(this, "<<", "bUsersToAnybody");
    auto* bUsersToAdministrator = MakeButton(this, ">>", "bUsersToAdministrator");
    auto* bAdministratorToUsers = MakeButton(this, "<<", "bAdministratorToUsers");
    auto* bChangePasswords = MakeButton(this, "Change Passwords", "bChangePasswords");
    auto* bDone = MakeButton(this, "Done", "bDone");

    auto* first_pair = new QVBoxLayout;
    first_pair->addStretch();
    first_pair->addWidget(bAnybodyToUsers);
    first_pair->addWidget(bUsersToAnybody);
    first_pair->addStretch();
    auto* second_pair = new QVBoxLayout;
    second_pair->addStretch();
    second_pair->addWidget(bUsersToAdministrator);
    second_pair->addWidget(bAdministratorToUsers);
    second_pair->addStretch();

    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel("Anybody", this), 0, 0);
    grid->addWidget(new QLabel("Users", this), 0, 2);
    grid->addWidget(new QLabel("Administrator", this), 0, 4);
    grid->addWidget(lstAnybody, 1, 0);
    grid->addLayout(first_pair, 1, 1);
    grid->addWidget(lstUsers, 1, 2);
    grid->addLayout(second_pair, 1, 3);
    grid->addWidget(lstAdministrator, 1, 4);
    grid->addWidget(bChangePasswords, 2, 0);
    grid->addWidget(bDone, 2, 4);

    connect(bAnybodyToUsers, &QPushButton::clicked, this,
            &TAccessLevelSettingsForm::bAnybodyToUsersClick);
    connect(bUsersToAnybody, &QPushButton::clicked, this,
            &TAccessLevelSettingsForm::bUsersToAnybodyClick);
    connect(bUsersToAdministrator, &QPushButton::clicked, this,
            &TAccessLevelSettingsForm::bUsersToAdministratorClick);
    connect(bAdministratorToUsers, &QPushButton::clicked, this,
            &TAccessLevelSettingsForm::bAdministratorToUsersClick);
    connect(bChangePasswords, &QPushButton::clicked, this,
            &TAccessLevelSettingsForm::bChangePasswordsClick);
    connect(bDone, &QPushButton::clicked, this, &TAccessLevelSettingsForm::bDoneClick);
    // Pressing an item in one list clears the selection in the other two. Otherwise an arrow could
    // move a name the operator selected earlier in another list.
    for (QListWidget* list : {lstAnybody, lstUsers, lstAdministrator}) {
        connect(list, &QListWidget::itemPressed, this, [this, list] { OnlySelectionIn(list); });
    }
}

// The lists are rebuilt from the stored settings each time the window is shown. They are filled
// before the base class handles the show.
void TAccessLevelSettingsForm::showEvent(QShowEvent* event) {
    FillLists();
    QDialog::showEvent(event);
}

void TAccessLevelSettingsForm::FillLists() {
    // Once this flag is set it is never cleared, so every later close of this window saves.
    lists_filled_ = true;
    lstAnybody->clear();
    lstUsers->clear();
    lstAdministrator->clear();
    const std::uint32_t user_actions = settings_.UserActions();
    const std::uint32_t admin_actions = settings_.AdminActions();
    // Each action number from 0 up to kAccessActionCount - 1 goes into exactly the list that
    // AccessLevelOf picks from the two stored masks.
    for (int number = 0; number < kAccessActionCount; ++number) {
        const auto action = static_cast<AccessAction>(number);
        const std::string_view name = AccessActionName(action);
        // The action name is decoded as Latin-1 for display.
        auto* item = new QListWidgetItem(QString::fromLatin1(name.data(), name.size()));
        item->setData(kActionRole, number);
        switch (AccessLevelOf(action, user_actions, admin_actions)) {
            case AccessLevel::Anybody:
                lstAnybody->addItem(item);
                break;
            case AccessLevel::User:
                lstUsers->addItem(item);
                break;
            case AccessLevel::Admin:
                lstAdministrator->addItem(item);
                break;
        }
    }
}

// The list passed in keeps its selection; the other two lists lose theirs.
void TAccessLevelSettingsForm::OnlySelectionIn(QListWidget* list) {
    for (QListWidget* other : {lstAnybody, lstUsers, lstAdministrator}) {
        if (other != list) {
            other->clearSelection();
        }
    }
}

void TAccessLevelSettingsForm::bAnybodyToUsersClick() {
    MoveSelected(lstAnybody, lstUsers);
}

void TAccessLevelSettingsForm::bUsersToAnybodyClick() {
    MoveSelected(lstUsers, lstAnybody);
}

void TAccessLevelSettingsForm::bUsersToAdministratorClick() {
    MoveSelected(lstUsers, lstAdministrator);
}

void TAccessLevelSettingsForm::bAdministratorToUsersClick() {
    MoveSelected(lstAdministrator, lstUsers);
}

void TAccessLevelSettingsForm::bChangePasswordsClick() {
    // exec runs the password window modally on top of this one and returns only when that window
    // closes.
    change_passwords_.exec();
}

void TAccessLevelSettingsForm::bDoneClick() {
    accept();
}

// QDialog routes Done, Escape and the window's close button through done. Every close therefore
// saves, as long as the lists were filled first.
void TAccessLevelSettingsForm::done(int result) {
    // Lists never filled hold no choice; sending them would make every action open to anybody.
    if (lists_filled_) {
        SaveLevels();
    }
    QDialog::done(result);
}

void TAccessLevelSettingsForm::SaveLevels() {
    // Every element starts value-initialised. The loop below overwrites only the actions found in
    // the Users and Administrator lists, so actions left in Anybody keep that initial value.
    std::array<AccessLevel, kAccessActionCount> levels{};
    const std::pair<QListWidget*, AccessLevel> lists[] = {{lstUsers, AccessLevel::User},
                                                          {lstAdministrator, AccessLevel::Admin}};
    for (const auto& [list, level] : lists) {
        for (int row = 0; row < list->count(); ++row) {
            // The stored action number is used directly as the index into levels.
            const int number = list->item(row)->data(kActionRole).toInt();
            levels[static_cast<std::size_t>(number)] = level;
        }
    }
    // Both masks come from one pass over levels. They are stored in the local settings first and
    // then sent through the encoder, so both ends receive the same pair.
    const ActionMasks masks = ActionMasksFor(levels);
    settings_.StoreActionLevels(masks.user_actions, masks.admin_actions);
    encoder_.SetActionLevels(masks.user_actions, masks.admin_actions);
}
