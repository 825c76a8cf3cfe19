// A scripted main window for the settings backup and restore: dialog answers in, message boxes,
// questions, window enabling and plain sends recorded.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "source/maintenance/BackupRestoreHost.h"

class ScriptedBackupRestoreHost final : public BackupRestoreHost {
public:
    GatewayFtpAccount account;
    std::optional<std::string> backup_name;   // nothing: the save dialog is cancelled
    std::optional<std::string> restore_file;  // nothing: the open dialog is cancelled
    bool answer_yes = true;

    std::vector<std::string> messages;
    std::vector<std::string> questions;
    std::vector<std::string> question_captions;
    std::vector<std::string> filters;
    std::vector<bool> enabling;
    std::vector<std::string> sent;
    int save_dialogs = 0;

    GatewayFtpAccount FtpAccount() const override { return account; }
    std::optional<std::string> ChooseBackupName() override {
        ++save_dialogs;
        return backup_name;
    }
    std::optional<std::string> ChooseRestoreFile(const std::string& filter) override {
        filters.push_back(filter);
        return restore_file;
    }
    void ShowMessage(const std::string& text) override { messages.push_back(text); }
    bool AskWarningYesNo(const std::string& text, const std::string& caption) override {
        questions.push_back(text);
        question_captions.push_back(caption);
        return answer_yes;
    }
    void SetMainWindowEnabled(bool enabled) override { enabling.push_back(enabled); }
    bool SendPlainText(const std::string& text) override {
        sent.push_back(text);
        return link_up;
    }
    void TransferStarted(const std::string& what, std::function<void()> cancel) override {
        transfers.push_back(what);
        offered_cancel = std::move(cancel);
    }
    void TransferEnded() override { offered_cancel = nullptr; }
    bool link_up = true;
    std::vector<std::string> transfers;
    std::function<void()> offered_cancel;  // the Cancel on offer while a transfer runs
};
