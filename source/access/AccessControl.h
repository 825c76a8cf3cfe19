// The console's access control: which protected actions need which password, the prompt that asks
// for it, and the logins the operator asked to be remembered for this session.
#pragma once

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
};

// Told whenever a login starts or stops being remembered: the main window's "Logout" item is
// visible exactly while one is.
class RememberedLoginObserver {
public:
    virtual ~RememberedLoginObserver() = default;

    virtual void RememberedLoginChanged(bool remembered) = 0;
};

class AccessControl final : public Authorizer, public PasswordChecker {
public:
    AccessControl(const AccessSettings& settings, PasswordPrompt& prompt)
        : settings_(settings), prompt_(prompt) {}

    void SetLoginObserver(RememberedLoginObserver* observer) { login_observer_ = observer; }

    bool Authorize(AccessAction action) override;
    bool CheckPassword(AccessLevel level, std::string_view text) const override;
    // Forgets both remembered logins.
    void Logout();

    AccessLevel LevelOf(AccessAction action) const;
    bool UserRemembered() const { return user_remembered_; }
    bool AdminRemembered() const { return admin_remembered_; }
    bool LoginRemembered() const { return user_remembered_ || admin_remembered_; }

private:
    void Remember(AccessLevel level);
    void TellLoginObserver();

    const AccessSettings& settings_;
    PasswordPrompt& prompt_;
    RememberedLoginObserver* login_observer_ = nullptr;
    bool user_remembered_ = false;
    bool admin_remembered_ = false;
};
