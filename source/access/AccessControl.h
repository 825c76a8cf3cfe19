// The console's access control: which protected actions need which password, the prompt that asks
// for it, and the logins the operator asked to be remembered for this session.
#pragma once

#include <string>
#include <string_view>

#include "source/access/AccessLevels.h"
#include "source/access/AccessSettings.h"
#include "source/access/Authorizer.h"

class PasswordChecker {
public:
    virtual ~PasswordChecker() = default;

    // USER: the user or the administrator password; ADMIN: the administrator password; any other
    // level: never. Exact, case-sensitive comparison.
    virtual bool CheckPassword(AccessLevel level, std::string_view text) const = 0;
};

struct PasswordPromptOutcome {
    bool accepted = false;
    bool stay_logged_in = false;  // "Stay logged in for this session" was ticked when accepted
};

// The modal prompt; it checks what the operator types through the checker and stays open until
// the password is right or the operator gives up.
class PasswordPrompt {
public:
    virtual ~PasswordPrompt() = default;

    virtual PasswordPromptOutcome Ask(AccessLevel level, const PasswordChecker& checker) = 0;
    // Tells the operator why an action was refused without asking for a password.
    virtual void ShowRefusal(std::string_view reason) = 0;
};

inline constexpr std::string_view kAccessSettingsUnknownMessage =
    "The gateway's access settings have not been read yet. Try again when the console shows "
    "Connected.";

// Told whenever a login starts or stops being remembered: the main window's "Logout" item is
// visible exactly while one is.
class RememberedLoginObserver {
public:
    virtual ~RememberedLoginObserver() = default;

    virtual void RememberedLoginChanged(bool remembered) = 0;
};

// The levels access control currently gives the protected actions.
class ActionLevels {
public:
    virtual ~ActionLevels() = default;
    virtual AccessLevel LevelOf(AccessAction action) const = 0;
};

// Told when what the operator was granted no longer holds: on Logout, and when the console
// connects to another gateway (its passwords were never checked).
class GrantObserver {
public:
    virtual ~GrantObserver() = default;
    virtual void GrantsWithdrawn() = 0;
};

class AccessControl final : public Authorizer, public PasswordChecker, public ActionLevels {
public:
    AccessControl(const AccessSettings& settings, PasswordPrompt& prompt)
        : settings_(settings), prompt_(prompt) {}

    void SetLoginObserver(RememberedLoginObserver* observer) { login_observer_ = observer; }
    void SetGrantObserver(GrantObserver* observer) { grant_observer_ = observer; }

    // Until the current gateway's access settings are read, only the actions that touch nothing
    // but the console itself ("Reconnect", "Edit Main Preferences") run, without a prompt; every
    // other one is refused with kAccessSettingsUnknownMessage.
    bool Authorize(AccessAction action) override;
    // Refused like every gateway action while the settings are unknown.
    bool AuthorizeAdministrator() override;
    bool CheckPassword(AccessLevel level, std::string_view text) const override;
    // Forgets both remembered logins.
    void Logout();

    // A connection to this gateway (its address or serial port) is being opened: until its first
    // full report the settings are unknown. Logins remembered for another gateway are forgotten;
    // a reconnect to the same one keeps them.
    void ConnectingTo(std::string_view gateway);
    // The current connection's first full report is in: the mirrored masks and passwords are
    // this gateway's.
    void AccessSettingsRead();
    // The link was lost: the settings stay unknown until the next report.
    void AccessSettingsLost();
    bool AccessSettingsKnown() const { return settings_known_; }
    // Serial recovery from the boot loader can be checked against access settings read earlier
    // in this run from the same gateway; when none were, whoever holds the serial line may
    // recover the gateway.
    bool SerialRecoveryCheckable() const;
    // "Update Firmware" by those earlier settings; true when they cannot be checked.
    bool AuthorizeSerialRecovery() override;

    AccessLevel LevelOf(AccessAction action) const override;
    bool UserRemembered() const { return user_remembered_; }
    bool AdminRemembered() const { return admin_remembered_; }
    bool LoginRemembered() const { return user_remembered_ || admin_remembered_; }

private:
    bool AuthorizeByLevel(AccessAction action);
    bool AuthorizeLevel(AccessLevel level);
    void Remember(AccessLevel level);
    void TellLoginObserver();

    const AccessSettings& settings_;
    PasswordPrompt& prompt_;
    RememberedLoginObserver* login_observer_ = nullptr;
    GrantObserver* grant_observer_ = nullptr;
    bool user_remembered_ = false;
    bool admin_remembered_ = false;
    bool settings_known_ = false;
    std::string current_gateway_;
    // The gateway whose settings the mirror holds (empty: none read in this run).
    std::string settings_gateway_;
};
