// What the main window reads from the device state mirror: ports, groups, group sets and the
// destinations of the selected radio. The mirror adaptor implements it; tests use a plain fake.
#pragma once

#include <cstdint>
#include <string>

constexpr int kNumPorts = 12;
constexpr int kShownGroups = 5;
constexpr int kGroupSlots = 24;
constexpr int kNumGroupSets = 10;
constexpr int kMaxDestinations = 999;

// Resource kinds of a port: only these two make a radio controllable from the console.
enum class PortResourceKind { NotControllable = 0, TaitRadio = 1, EiaToneControlled = 2 };

class MainViewSource {
public:
    virtual ~MainViewSource() = default;

    // installed_ports must not be asked before the gateway has reported it once.
    virtual bool InstalledPortsReceived() const = 0;
    virtual std::uint16_t InstalledPorts() const = 0;
    virtual std::uint16_t PortActive() const = 0;
    virtual std::uint16_t LastPttActive() const = 0;
    virtual std::uint16_t RxTimedOut() const = 0;
    virtual std::uint16_t TonesActive() const = 0;

    // ports_monitoring_port_group / port_group_enabled, slot 0..23.
    virtual std::uint16_t GroupMembers(int group_slot) const = 0;
    virtual bool GroupEnabled(int group_slot) const = 0;

    virtual std::string RadioName(int port_index) const = 0;                 // port_index 0..11
    virtual std::string GroupName(int group) const = 0;                // group 0..11
    virtual std::string GroupSetDescription(int group_set) const = 0;  // 0..9
    virtual int ActiveGroupSet() const = 0;

    // Resource manager, per 0-based port.
    virtual PortResourceKind ResourceKind(int port_index) const = 0;
    virtual int CurrentDestination(int port_index) const = 0;  // 0..998

    // Destination container, index 0..998.
    virtual std::string DestinationDescription(int index) const = 0;
    virtual std::uint16_t DestinationPortsMask(int index) const = 0;
    // The destination's kind carries a send-page macro and that macro holds at least one command.
    virtual bool DestinationHasSendPage(int index) const = 0;
};
