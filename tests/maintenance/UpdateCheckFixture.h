// The update check against update_server.py on loopback: a signed site, the folders of one
// console, and a view that records the window's lines and questions.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sodium.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "PeerProcess.h"
#include "SignedUpdateSite.h"
#include "source/maintenance/UpdateCheck.h"
#include "source/transfer/HttpClient.h"

// Records what the update check shows and asks, returning the preset answer to every question.
// while_asked lets a test act while a question is still open.
class RecordingUpdateView final : public UpdateCheckView {
public:
    std::vector<std::string> lines;
    std::vector<std::string> questions;
    bool answer = true;
    bool visible = false;
    // Runs while a question stands open.
    std::function<void()> while_asked;

    void AddLine(const std::string& line) override { lines.push_back(line); }
    // Extends the last recorded line, so at least one AddLine must have come first.
    void AppendText(const std::string& text) override { lines.back() += text; }
    void MakeVisible() override { visible = true; }
    bool AskYesNo(const std::string& text, const std::string& caption) override {
        // Each question is recorded as "caption: text" so tests can match both parts at once.
        questions.push_back(caption + ": " + text);
        if (while_asked) {
            while_asked();
        }
        return answer;
    }
};

// The names in a folder, sorted; none when it does not exist.
inline std::vector<std::string> Names(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    // The order of directory_iterator is unspecified, so the names are sorted to make comparisons
    // stable.
    if (std::filesystem::exists(folder)) {
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            names.push_back(entry.path().filename().string());
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

inline constexpr const char* kInstaller = "ZoraTovix_Installer";

class UpdateCheckFixture : public ::testing::Test {
protected:
    // sodium_init returns 0 on first success, 1 if already initialised and −1 on failure, hence
    // the check for ≥ 0.
    static void SetUpTestSuite() { ASSERT_GE(sodium_init(), 0); }

    void SetUp() override {
        // 4096 × 9 + 5 = 36869 bytes: nine whole 4096-byte blocks plus five bytes.
        installer_ = PatternBytes(4096 * 9 + 5);
        config_.public_key = key_.PublicBase64();
        config_.installer_name = kInstaller;
        // The own version is 3.18 while the default site publishes 3.19, so without changes the
        // check finds a higher version.
        config_.own_version = "3.18";
        config_.executable_folder = executable_folder_.Path().string();
        config_.executable_name = "ZoraTovix";
        config_.temp_folder = temp_.Path().string();
        config_.cache_folder = (cache_ / "zoratovix").string();
        Publish("3.19", "3.19");
    }

    // Version.txt and a manifest for the installer, signed with the maker's key.
    void Publish(const std::string& version_text, const std::string& signed_version) {
        // The Version.txt text and the version in the signed manifest are passed separately, so a
        // test can make them differ.
        site_.Publish(version_text, ManifestFor(signed_version, config_.installer_name, installer_),
                      installer_, key_);
    }

    // Must run before Check, because it stores the served folder's address in the config.
    std::string Serve(std::vector<std::string> extra = {}, bool tls = false) {
        config_.folder_url = site_.Serve(extra, tls);
        return config_.folder_url;
    }

    UpdateCheckResult Check() {
        // A fresh UpdateCheck per call; the placed installer is copied out before the check goes
        // out of scope.
        UpdateCheck check(http_, view_);
        const UpdateCheckResult result = check.Run(config_);
        placed_ = check.Placed();
        return result;
    }

    SignedUpdateSite site_{kInstaller};
    TempDir executable_folder_;
    TempDir temp_;
    TempDir cache_;
    UpdateKeyPair key_;
    std::vector<std::uint8_t> installer_;
    NoEventPump pump_;
    // pump_ is declared before http_, so it exists when http_ is constructed from it.
    HttpClient http_{pump_};
    RecordingUpdateView view_;
    UpdateCheckConfig config_;
    PlacedInstaller placed_;
};
