// Windows opened through a protected action follow the grant that opened them: they lock when the
// operator logs out, when the gateway raises the action's level above what was granted, or while
// the link is down, and take input again only once the action may run again.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "source/access/AccessControl.h"

inline constexpr std::string_view kLoggedOutLockMessage =
    "Logged out. Open this window again from the main window's menu to go on.";
inline constexpr std::string_view kLevelRaisedLockMessage =
    "The gateway now asks for a higher access level for this window. Open it again from the main "
    "window's menu to go on.";
inline constexpr std::string_view kLinkLostLockMessage =
    "The connection to the gateway was lost. This window takes input again once the console "
    "shows Connected.";

class ProtectedWindow {
public:
    virtual ~ProtectedWindow() = default;

    virtual bool IsOpen() const = 0;
    // Takes no more input (or closes) and tells the operator why.
    virtual void Lock(std::string_view reason) = 0;
    virtual void Unlock() = 0;
};

class ProtectedWindows final : public GrantObserver {
public:
    explicit ProtectedWindows(const ActionLevels& levels) : levels_(levels) {}

    void Add(ProtectedWindow& window, AccessAction action);
    // A window that always asks for the same level, whatever the gateway's masks.
    void AddAtLevel(ProtectedWindow& window, AccessLevel level);
    // The window's action was just authorised and the window opened (again).
    void Opened(ProtectedWindow& window);

    // Logout, or a connection to another gateway: every grant that needed a password is gone.
    void GrantsWithdrawn() override;
    void SettingsLost();
    // The new report is in: windows the link locked take input again unless the gateway now asks
    // for more than was granted.
    void SettingsRead();

private:
    enum class Lock { None, GrantWithdrawn, LevelRaised, LinkLost };
    struct Entry {
        ProtectedWindow* window;
        std::optional<AccessAction> action;  // none: fixed_level
        AccessLevel fixed_level;
        AccessLevel granted;
        Lock lock;
    };

    AccessLevel LevelNeeded(const Entry& entry) const;

    void LockEntry(Entry& entry, Lock lock, std::string_view reason);

    const ActionLevels& levels_;
    std::vector<Entry> entries_;
};
