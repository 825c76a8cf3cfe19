// The lock state of each window opened through a protected action.
#include "source/access/ProtectedWindows.h"

void ProtectedWindows::Add(ProtectedWindow& window, AccessAction action) {
    // The needed level is looked up through the action at each check, so it follows later mask
    // changes. The window starts with nothing granted and unlocked.
    entries_.push_back({&window, action, AccessLevel::Anybody, AccessLevel::Anybody, Lock::None});
}

void ProtectedWindows::AddAtLevel(ProtectedWindow& window, AccessLevel level) {
    // The needed level is fixed and ignores the action masks.
    entries_.push_back({&window, std::nullopt, level, AccessLevel::Anybody, Lock::None});
}

AccessLevel ProtectedWindows::LevelNeeded(const Entry& entry) const {
    return entry.action ? levels_.LevelOf(*entry.action) : entry.fixed_level;
}

void ProtectedWindows::Opened(ProtectedWindow& window) {
    for (Entry& entry : entries_) {
        if (entry.window == &window) {
            // Records the level needed at opening as granted and clears any lock, for every entry
            // of this window.
            entry.granted = LevelNeeded(entry);
            entry.lock = Lock::None;
            window.Unlock();
        }
    }
}

void ProtectedWindows::LockEntry(Entry& entry, Lock lock, std::string_view reason) {
    const bool was_locked = entry.lock != Lock::None;
    entry.lock = lock;
    // Only the move from unlocked to locked calls the window. A lock replacing another changes
    // just the recorded kind.
    if (!was_locked) {
        entry.window->Lock(reason);
    }
}

void ProtectedWindows::GrantsWithdrawn() {
    for (Entry& entry : entries_) {
        // Windows that needed no password stay usable after logout or a gateway change.
        if (entry.window->IsOpen() && entry.granted != AccessLevel::Anybody) {
            // Replaces a link lock too: the next report must not open it again.
            LockEntry(entry, Lock::GrantWithdrawn, kLoggedOutLockMessage);
        }
    }
}

void ProtectedWindows::SettingsLost() {
    for (Entry& entry : entries_) {
        // Only unlocked windows take the link lock, so a withdrawn or raised lock is kept.
        if (entry.window->IsOpen() && entry.lock == Lock::None) {
            LockEntry(entry, Lock::LinkLost, kLinkLostLockMessage);
        }
    }
}

void ProtectedWindows::SettingsRead() {
    for (Entry& entry : entries_) {
        if (!entry.window->IsOpen()) {
            continue;
        }
        // Compares Anybody 0 < User 1 < Admin 2. For example, granted User with Admin now needed
        // locks the window.
        if (static_cast<int>(LevelNeeded(entry)) > static_cast<int>(entry.granted)) {
            if (entry.lock == Lock::None) {
                LockEntry(entry, Lock::LevelRaised, kLevelRaisedLockMessage);
            } else if (entry.lock == Lock::LinkLost) {
                entry.lock = Lock::LevelRaised;
                // LockEntry would skip an already locked window, so the window is told directly to
                // show the new reason.
                entry.window->Lock(kLevelRaisedLockMessage);
            }
        } else if (entry.lock == Lock::LinkLost) {
            entry.lock = Lock::None;
            entry.window->Unlock();
        }
    }
}
