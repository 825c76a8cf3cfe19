// Reads the main window's inputs from the device state mirror.
#pragma once

#include "source/ui/main/MainViewSource.h"

// A forward declaration is enough because the adaptor holds only a reference.
class DeviceMirror;

// Every call reads the mirror's fields afresh, with no caching, so each answer reflects the mirror
// at that moment.
class MirrorMainViewSource final : public MainViewSource {
public:
    explicit MirrorMainViewSource(const DeviceMirror& mirror) : mirror_(mirror) {}

    bool InstalledPortsReceived() const override;
    std::uint16_t InstalledPorts() const override;
    std::uint16_t PortActive() const override;
    std::uint16_t LastPttActive() const override;
    std::uint16_t RxTimedOut() const override;
    std::uint16_t TonesActive() const override;
    std::uint16_t GroupMembers(int group_slot) const override;
    bool GroupEnabled(int group_slot) const override;
    std::string RadioName(int port_index) const override;
    std::string GroupName(int group) const override;
    std::string GroupSetDescription(int group_set) const override;
    int ActiveGroupSet() const override;
    PortResourceKind ResourceKind(int port_index) const override;
    int CurrentDestination(int port_index) const override;
    std::string DestinationDescription(int index) const override;
    std::uint16_t DestinationPortsMask(int index) const override;
    bool DestinationHasSendPage(int index) const override;

private:
    // The mirror is held by reference, so it must outlive this adaptor; it is only read through
    // this reference.
    const DeviceMirror& mirror_;
};
