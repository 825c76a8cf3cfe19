// A mirror observer that writes every hook it receives into a log, for comparing call orders.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "source/link/CommandSink.h"
#include "source/mirror/MirrorObserver.h"
#include "tests/support/FakeCommandSink.h"

class RecordingObserver : public MirrorObserver {
public:
    // One entry per hook, with its arguments, in the order received; VariableRead goes only to
    // variables_read.
    std::vector<std::string> calls;
    std::vector<std::string> variables_read;
    // Whether the link could send at the time of each call, when a sink is attached.
    const CommandSink* sink = nullptr;
    // Gets an entry only for calls made while sink is set, so set the sink before the first hook
    // if the indices must line up with calls.
    std::vector<bool> sending_enabled_at_call;

    // Leaves sink attached; only the records are reset.
    void Clear() {
        calls.clear();
        variables_read.clear();
        sending_enabled_at_call.clear();
    }

    // Reads are kept out of calls, so comparing call orders ignores them.
    void VariableRead(std::string_view key) override { variables_read.emplace_back(key); }
    void PortActivityChanged() override { Log("PortActivityChanged"); }
    void TonesChanged() override { Log("TonesChanged"); }
    void GroupNameChanged(int group, std::string_view name) override {
        Log("GroupNameChanged " + std::to_string(group) + " " + std::string(name));
    }
    void RefreshNetworkSettings() override { Log("RefreshNetworkSettings"); }
    void ShowProgrammingEntryCode(std::string_view code) override {
        Log("ShowProgrammingEntryCode " + std::string(code));
    }
    void ShowProgrammingExitCode(std::string_view code) override {
        Log("ShowProgrammingExitCode " + std::string(code));
    }
    void RefreshMainView() override { Log("RefreshMainView"); }
    void RefreshDestinationsGrid() override { Log("RefreshDestinationsGrid"); }
    void RefreshDestinationEditor() override { Log("RefreshDestinationEditor"); }
    void RebuildSelectedPortDestinations() override { Log("RebuildSelectedPortDestinations"); }
    void ResourceTypeChanged(int port) override {
        Log("ResourceTypeChanged " + std::to_string(port));
    }
    void ShowDestinationInGrid(int destination_number) override {
        Log("ShowDestinationInGrid " + std::to_string(destination_number));
    }
    void CurrentDestinationChanged(int port) override {
        Log("CurrentDestinationChanged " + std::to_string(port));
    }
    void RebuildPersonalitiesList() override { Log("RebuildPersonalitiesList"); }
    void ShowAfterPageHangTime(std::string_view text) override {
        Log("ShowAfterPageHangTime " + std::string(text));
    }
    void ClearUpdatingStatus() override { Log("ClearUpdatingStatus"); }
    void RefreshGroupSetsBox() override { Log("RefreshGroupSetsBox"); }
    void RefreshAdvancedRadioProperties() override { Log("RefreshAdvancedRadioProperties"); }
    void RefreshMacroEditor() override { Log("RefreshMacroEditor"); }
    void RefreshCommandSettings() override { Log("RefreshCommandSettings"); }
    void RefreshIOSettings() override { Log("RefreshIOSettings"); }
    void RefreshGroupProperties() override { Log("RefreshGroupProperties"); }
    void RefreshVoIPRouting() override { Log("RefreshVoIPRouting"); }

private:
    // The sink is not owned and must stay alive while hooks may arrive.
    void Log(std::string call) {
        calls.push_back(std::move(call));
        if (sink != nullptr) {
            sending_enabled_at_call.push_back(sink->SendingEnabled());
        }
    }
};
