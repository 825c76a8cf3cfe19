// Device mirror behind the link's block handling.
#include "source/app/MirrorLinkAdaptor.h"

#include <cstring>

void MirrorLinkAdaptor::ReadPersistentText(const char* text, std::size_t length) {
    mirror_.ReadPersistentText(text, length);
}

// Passes the remote CRC and the command source's sequence counter on unchanged for the mirror to
// compare with its own state.
void MirrorLinkAdaptor::RefreshOpenWindows(std::uint32_t remote_crc, int command_source,
                                           std::uint16_t sequence_counter) {
    mirror_.RefreshOpenWindows(remote_crc, command_source, sequence_counter);
}

bool MirrorLinkAdaptor::CommandsCaughtUp(int command_source, std::uint16_t sequence_counter) {
    return mirror_.CommandsCaughtUp(command_source, sequence_counter);
}

// Does nothing until SetFrequencyImportStep has supplied a step.
void MirrorLinkAdaptor::FrequencyImportCaughtUp() {
    if (import_step_) {
        import_step_();
    }
}

// The build text is a fixed array that may fill every byte with no terminator; strnlen stops at
// the array size, so a full array yields all its bytes.
std::string MirrorLinkAdaptor::GatewayFirmwareVersion() const {
    const char* text = mirror_.BuildDateTimeCurrent;
    return std::string(text, strnlen(text, sizeof(mirror_.BuildDateTimeCurrent)));
}
