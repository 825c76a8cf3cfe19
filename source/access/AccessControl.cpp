// Authorisation of the protected actions against the gateway's masks and passwords.
#include "source/access/AccessControl.h"

#include <string>

namespace {

// Compares every byte whatever the first difference, so how long a check takes says nothing about
// how much of a guess was right.
bool SamePassword(std::string_view typed, const std::string& stored) {
    unsigned char difference = typed.size() == stored.size() ? 0 : 1;
    for (std::size_t i = 0; i < typed.size(); ++i) {
        const char stored_char = i < stored.size() ? stored[i] : '\0';
        difference |= static_cast<unsigned char>(typed[i] ^ stored_char);
    }
    return difference == 0;
}

// What the console decides on its own: settings it has not read yet must not open anything that
// reaches the gateway, while connecting and the console's own preferences must stay possible.
bool RunsWithoutGatewaySettings(AccessAction action) {
    return action == AccessAction::Reconnect || action == AccessAction::EditMainPreferences;
}

}  // namespace

AccessLevel AccessControl::LevelOf(AccessAction action) const {
    return AccessLevelOf(action, settings_.UserActions(), settings_.AdminActions());
}

bool AccessControl::Authorize(AccessAction action) {
    if (!settings_known_) {
        if (RunsWithoutGatewaySettings(action)) {
            return true;
        }
        prompt_.ShowRefusal(kAccessSettingsUnknownMessage);
        return false;
    }
    return AuthorizeByLevel(action);
}

bool AccessControl::AuthorizeAdministrator() {
    if (!settings_known_) {
        prompt_.ShowRefusal(kAccessSettingsUnknownMessage);
        return false;
    }
    return AuthorizeLevel(AccessLevel::Admin);
}

bool AccessControl::AuthorizeByLevel(AccessAction action) {
    return AuthorizeLevel(LevelOf(action));
}

bool AccessControl::AuthorizeLevel(AccessLevel level) {
    if (level == AccessLevel::Anybody || (level == AccessLevel::User && user_remembered_) ||
        (level == AccessLevel::Admin && admin_remembered_)) {
        return true;
    }
    const PasswordPromptOutcome outcome = prompt_.Ask(level, *this);
    if (outcome.accepted && outcome.stay_logged_in) {
        Remember(level);
    }
    return outcome.accepted;
}

bool AccessControl::CheckPassword(AccessLevel level, std::string_view text) const {
    // Both comparisons always run, so the answer takes as long whichever password matched.
    const bool is_admin = SamePassword(text, settings_.AdminPassword());
    const bool is_user = SamePassword(text, settings_.UserPassword());
    switch (level) {
        case AccessLevel::User:
            return is_user || is_admin;
        case AccessLevel::Admin:
            return is_admin;
        case AccessLevel::Anybody:
            break;
    }
    return false;
}

void AccessControl::Remember(AccessLevel level) {
    // The administrator password also satisfies every USER prompt.
    user_remembered_ = true;
    if (level == AccessLevel::Admin) {
        admin_remembered_ = true;
    }
    TellLoginObserver();
}

void AccessControl::Logout() {
    user_remembered_ = false;
    admin_remembered_ = false;
    TellLoginObserver();
    if (grant_observer_ != nullptr) {
        grant_observer_->GrantsWithdrawn();
    }
}

void AccessControl::TellLoginObserver() {
    if (login_observer_ != nullptr) {
        login_observer_->RememberedLoginChanged(LoginRemembered());
    }
}

void AccessControl::ConnectingTo(std::string_view gateway) {
    settings_known_ = false;
    if (gateway != current_gateway_) {
        current_gateway_ = std::string(gateway);
        if (LoginRemembered()) {
            user_remembered_ = false;
            admin_remembered_ = false;
            TellLoginObserver();
        }
        // Prompts passed on another gateway checked that gateway's passwords.
        if (grant_observer_ != nullptr) {
            grant_observer_->GrantsWithdrawn();
        }
    }
}

void AccessControl::AccessSettingsRead() {
    settings_known_ = true;
    settings_gateway_ = current_gateway_;
}

void AccessControl::AccessSettingsLost() {
    settings_known_ = false;
}

bool AccessControl::SerialRecoveryCheckable() const {
    return !settings_gateway_.empty() && settings_gateway_ == current_gateway_;
}

bool AccessControl::AuthorizeSerialRecovery() {
    return !SerialRecoveryCheckable() || AuthorizeByLevel(AccessAction::UpdateFirmware);
}
