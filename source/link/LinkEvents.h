// The events of the connection: the link's prompt events (0..26) and the connection manager's own
// events (27..36) share one number space and one entry point, ConnectionManager::Dispatch.
#pragma once

#include <array>
#include <string>
#include <string_view>

enum LinkEvent : int {
    LoggedIn100Handle = 0,
    LoggedIn101Handle = 1,
    LoggedOutHandle = 2,
    UserLevelTooLowHandle = 3,
    SerialSourceHandle = 4,
    Telnet1SourceHandle = 5,
    Telnet2SourceHandle = 6,
    Telnet3SourceHandle = 7,
    Telnet4SourceHandle = 8,
    ShouldWeRunHandle = 9,
    BootLoaderPromptHandle = 10,
    SynchHandle = 11,
    PromptHandle = 12,
    ZORAPromptHandle = 13,
    DSPRootPromptHandle = 14,
    BurnSucceeded = 15,
    BurnFailed = 16,
    SaveFinished = 17,
    OldFirmFinished = 18,
    InvalidPromptHandle = 19,
    TelnetIncorrectLoginHandle = 20,
    TelnetUserPromptHandle = 21,
    TelnetPasswordPromptHandle = 22,
    EnabledFmtErr = 23,
    UBootBadMagicNum = 24,
    UBootBadDataCRC = 25,
    UBootBadHeaderChecksum = 26,
};

enum ConnectionEvent : int {
    first_dummy = 27,
    ENTERING_STATE = 28,
    STOP_CONNECTING = 29,
    START_CONNECTING = 30,
    START_FIRMWARE_UPDATE = 31,
    FORCE_RESYNC = 32,
    TIMER_EXPIRED = 33,
    FTP_UPLOAD_COMPLETE = 34,
    CORRECT_CRC_RECEIVED = 35,
    CONNECTION_EVENT_NUM_ENUMS = 36,
};

constexpr int kLinkEventCount = 27;

// A text the link watches for in the incoming stream, and the event it raises.
struct TriggerText {
    std::string_view text;
    LinkEvent event;
};

// The 25 trigger texts, matched case-sensitively. "ZORA>" is raised as PromptHandle; indexes 12
// and 19 have no text of their own.
inline constexpr std::array<TriggerText, 25> kTriggerTexts{{
    {"100 is logged in", LoggedIn100Handle},
    {"101 is logged in", LoggedIn101Handle},
    {"101) logging off", LoggedOutHandle},
    {"User level too low", UserLevelTooLowHandle},
    {"(serial port).", SerialSourceHandle},
    {"(telnet 1).", Telnet1SourceHandle},
    {"(telnet 2).", Telnet2SourceHandle},
    {"(telnet 3).", Telnet3SourceHandle},
    {"(telnet 4).", Telnet4SourceHandle},
    {"o stop autoboot:", ShouldWeRunHandle},
    {"bfin>", BootLoaderPromptHandle},
    {"Clear Remote CRC", SynchHandle},
    {"ZORA>", PromptHandle},
    {"root:", DSPRootPromptHandle},
    {"Burn Complete.", BurnSucceeded},
    {"Burn Failed.", BurnFailed},
    {"Save Complete.", SaveFinished},
    {"+", OldFirmFinished},
    {"Login incorrect", TelnetIncorrectLoginHandle},
    {"blackfin login:", TelnetUserPromptHandle},
    {"Password:", TelnetPasswordPromptHandle},
    {"or - set of ports for", EnabledFmtErr},
    {"Bad Magic Number", UBootBadMagicNum},
    {"Bad Data CRC", UBootBadDataCRC},
    {"Bad Header Checksum", UBootBadHeaderChecksum},
}};

// The name written in the connection log for an event number; numbers without a name read
// "String for Enum Value <n> Not Known".
std::string EventName(int event);
