// Connects the device link's block handling to the device mirror and the frequency import.
#pragma once

#include <functional>

#include "source/link/LinkHooks.h"
#include "source/mirror/DeviceMirror.h"

class MirrorLinkAdaptor final : public MirrorHooks {
public:
    explicit MirrorLinkAdaptor(DeviceMirror& mirror) : mirror_(mirror) {}

    // The frequency import window's caught-up step; none until that window is wired.
    void SetFrequencyImportStep(std::function<void()> step) { import_step_ = std::move(step); }

    void ReadPersistentText(const char* text, std::size_t length) override;
    void RefreshOpenWindows(std::uint32_t remote_crc, int command_source,
                            std::uint16_t sequence_counter) override;
    bool CommandsCaughtUp(int command_source, std::uint16_t sequence_counter) override;
    void FrequencyImportCaughtUp() override;
    std::string GatewayFirmwareVersion() const override;

private:
    DeviceMirror& mirror_;
    std::function<void()> import_step_;
};
