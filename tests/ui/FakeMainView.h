// Plain fakes of the mirror view and the encoder for the main window tests.
#pragma once

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "source/ui/main/MainViewSource.h"
#include "source/ui/main/MainWindowCommands.h"

struct FakeDestination {
    std::string description;
    std::uint16_t ports = 0;
    bool has_page = false;
};

class FakeMainViewSource final : public MainViewSource {
public:
    bool installed_received = true;
    std::uint16_t installed = 0;
    std::uint16_t port_active = 0;
    std::uint16_t last_ptt_active = 0;
    std::uint16_t rx_timed_out = 0;
    std::uint16_t tones_active = 0;
    std::array<std::uint16_t, kGroupSlots> members{};
    std::array<bool, kGroupSlots> enabled{};
    std::array<std::string, 12> radio_names;
    std::array<std::string, 12> group_names;
    std::array<std::string, kNumGroupSets> group_sets;
    int active_group_set = 0;
    std::array<PortResourceKind, kNumPorts> kinds{};
    std::array<int, kNumPorts> current{};
    std::vector<FakeDestination> destinations = std::vector<FakeDestination>(kMaxDestinations);

    bool InstalledPortsReceived() const override { return installed_received; }
    std::uint16_t InstalledPorts() const override { return installed; }
    std::uint16_t PortActive() const override { return port_active; }
    std::uint16_t LastPttActive() const override { return last_ptt_active; }
    std::uint16_t RxTimedOut() const override { return rx_timed_out; }
    std::uint16_t TonesActive() const override { return tones_active; }
    std::uint16_t GroupMembers(int g) const override { return members[g]; }
    bool GroupEnabled(int g) const override { return enabled[g]; }
    std::string RadioName(int p) const override { return radio_names[p]; }
    std::string GroupName(int g) const override { return group_names[g]; }
    std::string GroupSetDescription(int s) const override { return group_sets[s]; }
    int ActiveGroupSet() const override { return active_group_set; }
    PortResourceKind ResourceKind(int p) const override { return kinds[p]; }
    int CurrentDestination(int p) const override { return current[p]; }
    std::string DestinationDescription(int d) const override { return destinations[d].description; }
    std::uint16_t DestinationPortsMask(int d) const override { return destinations[d].ports; }
    bool DestinationHasSendPage(int d) const override { return destinations[d].has_page; }

    // Ports 1..count installed, named "Radio n"; groups "Group n", enabled.
    void Install(int count) {
        installed = static_cast<std::uint16_t>((1u << count) - 1);
        for (int p = 0; p < kNumPorts; ++p) {
            radio_names[p] = "Radio " + std::to_string(p + 1);
        }
        for (int g = 0; g < 12; ++g) {
            group_names[g] = "Group " + std::to_string(g + 1);
            enabled[g] = true;
        }
    }
    static std::uint16_t Ports(std::initializer_list<int> ports1) {
        std::uint16_t mask = 0;
        for (int p : ports1) {
            mask |= static_cast<std::uint16_t>(1u << (p - 1));
        }
        return mask;
    }
};

// Records the command texts as the encoder would format them, only while sending is enabled.
class RecordingCommands final : public MainWindowCommands {
public:
    std::vector<std::string> sent;
    const bool* sending_enabled = nullptr;

    void Patch(int op, int second, int kind, int number, const std::string& text) override {
        Add(Format("N017 %d %d %d %02d %s !", op, second, kind, number, text.c_str()));
    }
    void SelectGroupSet(int position) override { Add(Format("N239 0 %d", position)); }
    void RenameGroupSet(int set, const std::string& name) override {
        Add(Format("N239 1 %d \"%s\"", set, name.c_str()));
    }
    void ResetPortTimeout(int port0) override { Add(Format("N089 %02d", port0 + 1)); }
    void SelectDestination(int port, int number) override {
        Add(Format("N224  %02d 1 %03d", port, number));
    }
    void PttOn(int port, int seconds) override {
        Add(Format("N208 %02d 1 %d", port, seconds * 100));
    }
    void PttOff(int port) override { Add(Format("N208 %02d 0", port)); }
    void EditPageMacro(int index, int sub, const std::string& text) override {
        Add(Format("N235 %03d %01d %s", index + 1, sub, text.c_str()));
    }
    void SaveSettings() override { Add("N207  1"); }
    void ResetGateway() override { Add("035!"); }

private:
    template <class... A>
    static std::string Format(const char* format, A... args) {
        char text[256];
        std::snprintf(text, sizeof text, format, args...);
        return text;
    }
    void Add(std::string text) {
        if (sending_enabled == nullptr || *sending_enabled) {
            sent.push_back(std::move(text));
        }
    }
};
