// Fakes for access control: the mirrored masks and passwords as plain fields, and a prompt that
// types a scripted list of passwords the way an operator would.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "source/access/AccessControl.h"

class FakeAccessSettings : public AccessSettings {
public:
    std::uint32_t UserActions() const override { return user_actions; }
    std::uint32_t AdminActions() const override { return admin_actions; }
    std::string UserPassword() const override { return user_password; }
    std::string AdminPassword() const override { return admin_password; }
    void StoreActionLevels(std::uint32_t user, std::uint32_t admin) override {
        user_actions = user;
        admin_actions = admin;
    }

    std::uint32_t user_actions = 0;
    std::uint32_t admin_actions = 0;
    std::string user_password = "user1";
    std::string admin_password = "boss";
};

// Tries each typed text in turn, as the window does (a wrong one keeps it open); cancels when
// none is accepted.
class FakePasswordPrompt : public PasswordPrompt {
public:
    PasswordPromptOutcome Ask(AccessLevel level, const PasswordChecker& checker) override {
        asked.push_back(level);
        for (const std::string& text : typed) {
            if (checker.CheckPassword(level, text)) {
                return {true, stay_logged_in};
            }
        }
        return {false, false};
    }
    void ShowRefusal(std::string_view reason) override { refusals.emplace_back(reason); }

    std::vector<std::string> typed;
    bool stay_logged_in = false;
    std::vector<AccessLevel> asked;
    std::vector<std::string> refusals;
};

class RecordingLoginObserver : public RememberedLoginObserver {
public:
    void RememberedLoginChanged(bool remembered) override { told.push_back(remembered); }
    std::vector<bool> told;
};
