// A recording stand-in for the import window: log, progress, boxes and answers.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "source/destinations/FrequencyCsvImport.h"

// Every call is recorded in a public field for the test to check afterwards; nothing is shown on
// screen.
class RecordingImportHost final : public destinations_csv::FrequencyCsvImportHost {
public:
    // A path with no entry in files reads as unreadable, which is how a test reaches the import's
    // read failure.
    std::optional<std::string> ReadFile(const std::string& path) override {
        const auto found = files.find(path);
        if (found == files.end()) {
            return std::nullopt;
        }
        return found->second;
    }
    // log_clears counts the clears, so a test can tell a cleared log from one never written.
    void ClearLog() override {
        log.clear();
        ++log_clears;
    }
    void AppendLog(const std::string& line) override { log.push_back(line); }
    void SetProgressRange(int minimum, int maximum) override {
        progress_minimum = minimum;
        progress_maximum = maximum;
    }
    void SetProgress(int value) override { progress = value; }
    void ShowErrorPanel() override { error_panel_shown = true; }
    void ShowError(const std::string& text) override { errors.push_back(text); }
    // while_asking runs while the question is still open, letting a test act in the middle of a
    // confirmation; the answer then comes from answers in order, or Yes once they are used up.
    bool Confirm(const std::string& text, bool warning) override {
        questions.push_back(text);
        warnings.push_back(warning);
        if (while_asking) {
            while_asking();
        }
        return answers.empty() ? true : Pop();
    }
    void DestinationImported(int destination) override { imported.push_back(destination); }

    // Takes and removes the first queued answer; answers must not be empty when this is called.
    bool Pop() {
        const bool answer = answers.front();
        answers.erase(answers.begin());
        return answer;
    }

    std::map<std::string, std::string> files;
    std::vector<std::string> log;
    int log_clears = 0;
    // The three progress fields stay -1 until the import sets them.
    int progress_minimum = -1;
    int progress_maximum = -1;
    int progress = -1;
    bool error_panel_shown = false;
    std::vector<std::string> errors;
    std::vector<std::string> questions;
    std::vector<bool> warnings;
    std::vector<bool> answers;  // Yes/No in order; Yes when none left
    std::function<void()> while_asking;
    std::vector<int> imported;
};
