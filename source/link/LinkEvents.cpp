// Names of the connection events as the connection log writes them.
#include "source/link/LinkEvents.h"

namespace {

// One name for each number from 0 to 36, so it needs CONNECTION_EVENT_NUM_ENUMS + 1 entries in
// enum order, the last naming the count itself. The two enums can share this one table because
// their numbers run on without a gap: 26, then 27.
constexpr std::array<std::string_view, CONNECTION_EVENT_NUM_ENUMS + 1> kEventNames{
    "LoggedIn100Handle",
    "LoggedIn101Handle",
    "LoggedOutHandle",
    "UserLevelTooLowHandle",
    "SerialSourceHandle",
    "Telnet1SourceHandle",
    "Telnet2SourceHandle",
    "Telnet3SourceHandle",
    "Telnet4SourceHandle",
    "ShouldWeRunHandle",
    "BootLoaderPromptHandle",
    "SynchHandle",
    "PromptHandle",
    "ZORAPromptHandle",
    "DSPRootPromptHandle",
    "BurnSucceeded",
    "BurnFailed",
    "SaveFinished",
    "OldFirmFinished",
    "InvalidPromptHandle",
    "TelnetIncorrectLoginHandle",
    "TelnetUserPromptHandle",
    "TelnetPasswordPromptHandle",
    "EnabledFmtErr",
    "UBootBadMagicNum",
    "UBootBadDataCRC",
    "UBootBadHeaderChecksum",
    "first_dummy",
    "ENTERING_STATE",
    "STOP_CONNECTING",
    "START_CONNECTING",
    "START_FIRMWARE_UPDATE",
    "FORCE_RESYNC",
    "TIMER_EXPIRED",
    "FTP_UPLOAD_COMPLETE",
    "CORRECT_CRC_RECEIVED",
    "CONNECTION_EVENT_NUM_ENUMS",
};

}  // namespace

std::string EventName(int event) {
    // The bound comes from the table's own size, so the check and the table cannot disagree. A
    // negative number fails the first test.
    if (event >= 0 && event < static_cast<int>(kEventNames.size())) {
        return std::string(kEventNames[static_cast<std::size_t>(event)]);
    }
    return "String for Enum Value " + std::to_string(event) + " Not Known";
}
