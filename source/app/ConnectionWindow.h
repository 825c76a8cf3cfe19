// The "Communications Settings" window with the console side it talks to, kept behind a small
// interface so link and settings headers need not meet in one file.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "source/access/Authorizer.h"
#include "source/app/AppLinkSettings.h"
#include "source/settings/SavedConnections.h"

class QWidget;

class ConnectionWindow {
public:
    struct Callbacks {
        std::function<void()> close_link;
        std::function<void()> start_connecting;
        std::function<void()> stop_connecting;
        std::function<void(const std::string&)> log_verbose;
    };

    // The authorizer decides whether the operator may reconnect.
    ConnectionWindow(AppLinkSettings& link_settings, Authorizer& authorizer, Callbacks callbacks,
                     QWidget* parent);
    ~ConnectionWindow();

    void Load(const SavedConnectionList& list, const std::string& new_entry_password);
    SavedConnectionList SavedConnections() const;
    void ShowModal();
    // Modal to the main window, without waiting for it to close.
    void Open();
    QWidget& Window();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
