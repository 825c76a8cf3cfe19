// CommandEncoder: one operation per gateway change, each building its command text.
#include "source/encoder/CommandEncoder.h"

#include "zir_345/destinations.h"

#include "source/encoder/DestinationRecord.h"
#include "zir_345/internal_error.h"

using zircommands::FormatCommand;

namespace {

// Port checks accept port numbers 1..12 and port indexes 0..11, so a port number 12 is index 11.
constexpr int kNumPorts = 12;
// Group names are numbered 1..12 by the caller and read from the mirror at group - 1.
constexpr int kNumGroupNames = 12;
// ApplyDestinations lowers a larger last destination to this; nothing here limits the first one.
constexpr int kMaxDestination = 999;

// Each port owns one macro at base + port_index: CW identification uses 380..391, voice
// identification 320..331 and courtesy beeps 392..403.
constexpr int kCwIdMacroBase = 380;
constexpr int kVoiceIdMacroBase = 320;
constexpr int kCourtesyBeepMacroBase = 392;
constexpr int kSendCwCommand = 118;
constexpr int kSendToneCommand = 40;
constexpr int kIdsOnOffCommand = 85;
constexpr int kProgrammingEntryCommand = 557;
// Written as the top of the "01-%02d" block-all range in SetCommandReceivers, which gives "01-12".
constexpr int kPortsInReceiversText = 12;

// Pairs the gateway timer number of port 1 with the length of one tick in seconds.
struct TimerSpec {
    int base;
    double resolution_seconds;
};

// Gateway timer number = base + 0-based port; the value is counted in the resolution's ticks.
TimerSpec SpecOf(CommandEncoder::TimerKind kind) {
    // Example: Hang for port_index 2 is timer 24 + 2 = 26, and 1.5 seconds at 0.01 s per tick is
    // 150 ticks.
    switch (kind) {
        case CommandEncoder::TimerKind::MiniHang:
            return {63, 0.01};
        case CommandEncoder::TimerKind::Hang:
            return {24, 0.01};
        case CommandEncoder::TimerKind::TimeOut:
            return {196, 1.0};
        case CommandEncoder::TimerKind::KeyupDelay:
            return {75, 0.01};
        case CommandEncoder::TimerKind::InitialId:
            return {172, 0.01};
        case CommandEncoder::TimerKind::ImpoliteId:
            return {160, 0.01};
        case CommandEncoder::TimerKind::PendingId:
            return {184, 0.01};
        case CommandEncoder::TimerKind::HalfDuplex:
            return {101, 0.01};
    }
    // Reached only for a value outside the enumerators; such a kind is handled as the half-duplex
    // timer.
    return {101, 0.01};
}

// Port 1 (index 0) is bit 0, so mask 0b101 has ports 1 and 3 set.
bool PortBit(std::uint16_t mask, int port_index) {
    return (mask >> port_index) & 1U;
}

// "053" writes a macro's first line and "056" a following line; each result is three characters,
// which the "%3s" formats rely on.
const char* MacroLineCommand(bool first_line) {
    return first_line ? "053" : "056";
}

}  // namespace

// Holds only references, so the sink, mirror and persistence buffer must outlive the encoder.
CommandEncoder::CommandEncoder(CommandSink& sink, const MirroredSettings& mirror,
                               PersistenceBuffer& persistence_buffer)
    : sink_(sink), mirror_(mirror), persistence_buffer_(persistence_buffer) {}

// An empty reason accepts the text; a reason is reported only when an error sink is set, but the
// text is refused either way, so the caller sends nothing.
bool CommandEncoder::Accepted(std::string_view operation, std::string_view field,
                              const std::optional<std::string>& refusal_reason) {
    if (!refusal_reason) {
        return true;
    }
    if (error_sink_ != nullptr) {
        error_sink_->ReportRefusedText(operation, field, *refusal_reason);
    }
    return false;
}

// Applies the general field-text rule to any operator text; StoreDestination and SetPassword use
// other rules through Accepted.
bool CommandEncoder::FieldTextAccepted(std::string_view operation, std::string_view field,
                                       std::string_view text) {
    return Accepted(operation, field, zircommands::RefusalReasonForFieldText(text));
}

// Yields the result of ZIR_CHECK on the 1..12 range; callers return without sending when it is
// false.
bool CommandEncoder::PortNumberIsValid(int port_number) const {
    return ZIR_CHECK(port_number >= 1 && port_number <= kNumPorts);
}

bool CommandEncoder::PortIndexIsValid(int port_index) const {
    return ZIR_CHECK(port_index >= 0 && port_index < kNumPorts);
}

// --- Link and synchronisation ---

void CommandEncoder::SetRemoteLogging(unsigned on) {
    // Unlike Send, this and Ping pass false as SendCommand's second argument.
    sink_.SendCommand(FormatCommand("N214 %u", on), false);
}

void CommandEncoder::RequestSynchronization() {
    // The trailing space is part of the command text.
    Send("N215 ");
}

void CommandEncoder::Ping() {
    sink_.SendCommand("N223 ", false);
}

// --- Ports, groups and group sets ---

void CommandEncoder::Patch(int operation, int second_value, int target_kind, int target_number,
                           std::string_view port_text) {
    // When target_kind is 0 and operation is 4, any target number given is replaced by 1, which
    // goes out as "01".
    if (target_kind == 0 && operation == 4) {
        target_number = 1;
    }
    if (!FieldTextAccepted("Patch", "port text", port_text)) {
        return;
    }
    const std::string ports(port_text);
    // The port text goes out unquoted before the closing "!"; only the field-text check stands
    // between it and the command.
    Send(FormatCommand("N017 %d %d %d %02d %s !", operation, second_value, target_kind,
                       target_number, ports.c_str()));
}

void CommandEncoder::SetGroupEnabled(int group, bool enabled) {
    Send(FormatCommand("N018 %03d%d", group, enabled ? 1 : 0));
}

void CommandEncoder::SetGroupName(int group, std::string_view name) {
    // Out-of-range groups are rejected before the mirror is indexed with group - 1.
    if (!ZIR_CHECK(group >= 1 && group <= kNumGroupNames)) {
        return;
    }
    // A name equal to the mirrored one sends nothing and reports nothing; only a changed name is
    // checked and sent.
    if (name == mirror_.GroupName(group - 1) ||
        !FieldTextAccepted("SetGroupName", "group name", name)) {
        return;
    }
    const std::string text(name);
    // The leading 0 and the two-digit group run together: group 5 becomes "N219 005" followed by
    // the quoted name.
    Send(FormatCommand("N219 %d%02d \"%s\"", 0, group, text.c_str()));
}

void CommandEncoder::ResetPortTimeout(int port_index) {
    // Takes a 0-based index: index 0 goes out as port "01".
    Send(FormatCommand("N089 %02d", port_index + 1));
}

void CommandEncoder::SelectGroupSet(int group_set_position) {
    Send(FormatCommand("N239 0 %d", group_set_position));
}

void CommandEncoder::RenameGroupSet(int group_set, std::string_view name) {
    if (!FieldTextAccepted("RenameGroupSet", "group set name", name)) {
        return;
    }
    const std::string text(name);
    Send(FormatCommand("N239 1 %d \"%s\"", group_set, text.c_str()));
}

// --- Radio port settings ---

void CommandEncoder::SetRadioName(int port_number, std::string_view name) {
    // Takes a 1-based number, while SetRadioDescription takes a 0-based index for the same twelve
    // ports.
    if (!PortNumberIsValid(port_number)) {
        return;
    }
    if (name == mirror_.RadioName(port_number - 1) ||
        !FieldTextAccepted("SetRadioName", "radio name", name)) {
        return;
    }
    const std::string text(name);
    Send(FormatCommand("N204 %02d \"%s\"", port_number, text.c_str()));
}

void CommandEncoder::SetRadioDescription(int port_index, std::string_view description) {
    if (!PortIndexIsValid(port_index)) {
        return;
    }
    // The mirror is read at the index as given; the command writes index + 1.
    if (description == mirror_.RadioDescription(port_index) ||
        !FieldTextAccepted("SetRadioDescription", "radio description", description)) {
        return;
    }
    const std::string text(description);
    Send(FormatCommand("N237 %02d \"%s\"", port_index + 1, text.c_str()));
}

void CommandEncoder::SetReceiverAccess(int port_number,
                                       const zircommands::ReceiverAccessConditions& conditions) {
    Send(zircommands::ReceiverAccessCommand(port_number, conditions));
}

void CommandEncoder::SetActiveLevels(int port_number, bool cor_active_high,
                                     bool ctcss_active_high) {
    Send(zircommands::ActiveLevelsCommand(port_number, cor_active_high, ctcss_active_high));
}

void CommandEncoder::SendLevelIfChanged(int port_number, int which, int flag, int level,
                                        bool changed) {
    // One N200 command carries both the flag and the level, so a change to either resends both.
    // The second field names the setting: 0 receive, 1 transmit, 2 tone, 3 VOX threshold, 4 voice
    // gain.
    if (changed) {
        Send(FormatCommand("N200 %02d %d %d %d", port_number, which, flag, level));
    }
}

void CommandEncoder::SetRxLevel(int port_number, bool agc_flag, int level) {
    if (!PortNumberIsValid(port_number)) {
        return;
    }
    // The level is widened to 64 bits before it is compared with the mirrored value. Example:
    // SetRxLevel(3, true, 40) sends "N200 03 0 1 40" when the level differs from the mirror or bit
    // 2 of the AGC mask is clear.
    const bool changed =
        static_cast<std::int64_t>(level) != mirror_.RxAudioLevel(port_number - 1) ||
        agc_flag != PortBit(mirror_.RxAgcEnabledMask(), port_number - 1);
    SendLevelIfChanged(port_number, 0, agc_flag ? 1 : 0, level, changed);
}

void CommandEncoder::SetTxLevel(int port_number, bool line_level, int level) {
    if (!PortNumberIsValid(port_number)) {
        return;
    }
    const bool changed =
        static_cast<std::int64_t>(level) != mirror_.TxAudioLevel(port_number - 1) ||
        line_level != PortBit(mirror_.TxLineNotMicLevelMask(), port_number - 1);
    SendLevelIfChanged(port_number, 1, line_level ? 1 : 0, level, changed);
}

void CommandEncoder::SetToneLevel(int port_number, int level) {
    if (PortNumberIsValid(port_number)) {
        // Tone level always sends flag 1; only the level is compared with the mirror.
        SendLevelIfChanged(port_number, 2, 1, level, level != mirror_.ToneLevel(port_number - 1));
    }
}

void CommandEncoder::SetVoxThreshold(int port_number, int threshold) {
    if (PortNumberIsValid(port_number)) {
        SendLevelIfChanged(
            port_number, 3, 1, threshold,
            static_cast<std::int64_t>(threshold) != mirror_.VoxThreshold(port_number - 1));
    }
}

void CommandEncoder::SetVoiceGain(int port_number, int gain) {
    if (PortNumberIsValid(port_number)) {
        SendLevelIfChanged(port_number, 4, 1, gain, gain != mirror_.VoiceGain(port_number - 1));
    }
}

void CommandEncoder::SetVoxResponse(int port_number, int response) {
    // Unlike the levels, VOX response has its own command and no flag field.
    if (PortNumberIsValid(port_number) && response != mirror_.VoxResponse(port_number - 1)) {
        Send(FormatCommand("N203 %02d %d", port_number, response));
    }
}

void CommandEncoder::SetRxAudioDelay(int port_number, double seconds) {
    if (!PortNumberIsValid(port_number)) {
        return;
    }
    // Example: 0.2 seconds is 20 hundredths, sent for port 3 as "N202 1 03 20" when the mirror
    // holds another delay.
    const int hundredths = zircommands::SecondsToTicks(seconds, 0.01);
    if (static_cast<std::uint32_t>(hundredths) != mirror_.RxAudioDelay(port_number - 1)) {
        Send(FormatCommand("N202 1 %02d %d", port_number, hundredths));
    }
}

void CommandEncoder::SetTxAudioDelay(int /*port_number*/, double /*seconds*/) {}

void CommandEncoder::SetTrunking(int port_number, bool on) {
    SetTxAudioDelay(port_number, on ? 1.5 : 0.0);
}

void CommandEncoder::SetPortType(int port_number, bool repeater) {
    // Repeater selects N000 and otherwise N002; the port is written twice, so port 7 as repeater
    // gives "N000 07 07".
    Send(FormatCommand(repeater ? "N000 %02d %02d" : "N002 %02d %02d", port_number, port_number));
}

void CommandEncoder::SetHalfDuplex(int port_index, bool on) {
    // On is a quarter second, 25 ticks on timer 101 + port_index; off is 0. Like every timer, it
    // is sent only when it differs from the mirror.
    SetHalfDuplexTimer(port_index, on ? 0.25 : 0.0);
}

void CommandEncoder::SetResourceType(int port_number, int resource_type_index) {
    // Shares the N224 command and its double space with SelectDestination; 0 in the third field
    // selects a resource type, 1 a destination.
    Send(FormatCommand("N224  %02d 0 %d", port_number, resource_type_index));
}

void CommandEncoder::SetPttControl(int port_index, int ptt_control) {
    Send(FormatCommand("N155 %02d %01d", port_index + 1, ptt_control));
}

void CommandEncoder::LoadPersonality(int user_personality, int personality_index, int port_index) {
    // The personality index goes out as two digits and the 0-based port as port_index + 1.
    Send(FormatCommand("N205 %d %02d %02d", user_personality, personality_index, port_index + 1));
}

void CommandEncoder::SavePersonality(int port_index, int user_slot) {
    Send(FormatCommand("N206 %02d %02d", port_index + 1, user_slot));
}

// --- Timers ---

void CommandEncoder::SetTimer(TimerKind kind, int port_index, double seconds) {
    if (!PortIndexIsValid(port_index)) {
        return;
    }
    // Timer number and tick count are both derived here, and the unchanged-value test uses the
    // same timer number as the mirror key.
    const TimerSpec timer = SpecOf(kind);
    const int timer_number = timer.base + port_index;
    const std::uint16_t ticks = zircommands::SecondsToTicks(seconds, timer.resolution_seconds);
    // Seconds that round to the mirrored tick count send nothing.
    if (ticks != mirror_.TimerSetting(timer_number)) {
        Send(FormatCommand("N020 %03d %d", timer_number, ticks));
    }
}

void CommandEncoder::SetMiniHangTimer(int port_index, double seconds) {
    SetTimer(TimerKind::MiniHang, port_index, seconds);
}
void CommandEncoder::SetHangTimer(int port_index, double seconds) {
    SetTimer(TimerKind::Hang, port_index, seconds);
}
void CommandEncoder::SetTimeOutTimer(int port_index, double seconds) {
    SetTimer(TimerKind::TimeOut, port_index, seconds);
}
void CommandEncoder::SetKeyupDelayTimer(int port_index, double seconds) {
    SetTimer(TimerKind::KeyupDelay, port_index, seconds);
}
void CommandEncoder::SetInitialIdTimer(int port_index, double seconds) {
    SetTimer(TimerKind::InitialId, port_index, seconds);
}
void CommandEncoder::SetImpoliteIdTimer(int port_index, double seconds) {
    SetTimer(TimerKind::ImpoliteId, port_index, seconds);
}
void CommandEncoder::SetPendingIdTimer(int port_index, double seconds) {
    SetTimer(TimerKind::PendingId, port_index, seconds);
}
void CommandEncoder::SetHalfDuplexTimer(int port_index, double seconds) {
    SetTimer(TimerKind::HalfDuplex, port_index, seconds);
}

// --- Identification and courtesy beeps ---

void CommandEncoder::SetCwId(int port_index, std::string_view call_sign) {
    // A bad port or a refused call sign sends nothing; the text is not compared with the mirror,
    // so the same call sign is sent again.
    if (!PortIndexIsValid(port_index) || !FieldTextAccepted("SetCwId", "call sign", call_sign)) {
        return;
    }
    const std::string text(call_sign);
    // There is no space between the command number and the quoted text. Example: port_index 2
    // writes macro 382 as "053 382 118\"ABC\"".
    Send(FormatCommand("053 %03d %03d\"%s\"", kCwIdMacroBase + port_index, kSendCwCommand,
                       text.c_str()));
}

void CommandEncoder::SetCwIdSameAsPort1(int port_index) {
    if (!PortIndexIsValid(port_index)) {
        return;
    }
    // Writes port 1's CW macro number, 380, as this port's macro line.
    Send(FormatCommand("053 %03d %03d", kCwIdMacroBase + port_index, kCwIdMacroBase));
}

void CommandEncoder::SetVoiceId(int port_index, std::string_view spoken_text) {
    if (!PortIndexIsValid(port_index) ||
        !FieldTextAccepted("SetVoiceId", "voice identification text", spoken_text)) {
        return;
    }
    const std::string text(spoken_text);
    // The spoken text is prefixed with the port's own CW macro number. Example: port_index 1
    // writes macro 321 with "[polite:381]" before the text.
    Send(FormatCommand("053 %03d 066 \"[polite:%d]%s\"", kVoiceIdMacroBase + port_index,
                       kCwIdMacroBase + port_index, text.c_str()));
}

void CommandEncoder::SetVoiceIdSameAsPort1(int port_index) {
    if (!PortIndexIsValid(port_index)) {
        return;
    }
    // Mirrors SetCwIdSameAsPort1 with the voice macros, pointing this port's macro at 320.
    Send(FormatCommand("053 %03d %03d", kVoiceIdMacroBase + port_index, kVoiceIdMacroBase));
}

void CommandEncoder::SetIdsEnabled(int port_index) {
    if (!PortIndexIsValid(port_index)) {
        return;
    }
    // The gateway toggles on each command; the flag names the state it should end in.
    const int flag = PortBit(mirror_.IdsDisabledMask(), port_index) ? 0 : 1;
    Send(FormatCommand("%03d %02d %01d", kIdsOnOffCommand, port_index + 1, flag));
}

// first_row picks the "053" first line or the "056" following line; tones go out as four digits
// and the other values as three.
void CommandEncoder::SetCourtesyBeepTone(int port_index, bool first_row, int duration, int pause,
                                         int tone1, int tone2) {
    if (!PortIndexIsValid(port_index)) {
        return;
    }
    // "%3s": the line command is always three characters, so no padding happens.
    Send(FormatCommand("%3s %03d %03d %03d %03d %04d %04d", MacroLineCommand(first_row),
                       kCourtesyBeepMacroBase + port_index, kSendToneCommand, duration, pause,
                       tone1, tone2));
}

void CommandEncoder::SetCourtesyBeepText(int port_index, bool first_line,
                                         std::string_view tone_text) {
    if (!PortIndexIsValid(port_index) ||
        !FieldTextAccepted("SetCourtesyBeepText", "courtesy beep tone", tone_text)) {
        return;
    }
    const std::string text(tone_text);
    // The tone text goes out unquoted after the tone command number.
    Send(FormatCommand("%3s %03d %03d %s", MacroLineCommand(first_line),
                       kCourtesyBeepMacroBase + port_index, kSendToneCommand, text.c_str()));
}

void CommandEncoder::SetDefaultCourtesyBeep(int port_index) {
    if (!PortIndexIsValid(port_index)) {
        return;
    }
    // Each port gets its own default pitch: index 0 is 500 and index 11 is 1600, so port 1 sends
    // "053 392 040 020 001 0500". It always writes the first line.
    Send(FormatCommand("053 %03d %03d %03d %03d %04d", kCourtesyBeepMacroBase + port_index,
                       kSendToneCommand, 20, 1, 500 + 100 * port_index));
}

void CommandEncoder::TestMacro(int port_index, int macro) {
    if (!PortIndexIsValid(port_index)) {
        return;
    }
    // The empty %s leaves a trailing space after the macro number.
    Send(FormatCommand("N240 1 %02d %03d %s", port_index + 1, macro, ""));
}

// --- Destinations ---

void CommandEncoder::SelectDestination(int port_number, int destination) {
    Send(FormatCommand("N224  %02d 1 %03d", port_number, destination));
}

void CommandEncoder::SetDestinationField(int destination, int field, std::string_view value) {
    // The names only label a refusal; fields 0..2 get their own name, any other field is labelled
    // "destination field" and is still sent if accepted.
    static constexpr const char* kFieldNames[] = {"destination type", "destination description",
                                                  "destination ports"};
    const char* field_name = field >= 0 && field < 3 ? kFieldNames[field] : "destination field";
    if (!FieldTextAccepted("SetDestinationField", field_name, value)) {
        return;
    }
    const std::string text(value);
    // Example: destination 5, field 1 and text "Base" send "N225 005 1 \"Base\"".
    Send(FormatCommand("N225 %03d %d \"%s\"", destination, field, text.c_str()));
}

void CommandEncoder::SetChannelNumber(int destination, int channel) {
    Send(FormatCommand("N226 %03d 0 %d", destination, channel));
}

void CommandEncoder::SetFrequencyField(int destination, int field, std::string_view value) {
    if (!FieldTextAccepted("SetFrequencyField", "frequency field", value)) {
        return;
    }
    // The field and value are joined first, so the value is inserted as a plain %s argument and
    // goes out unquoted.
    const std::string field_and_value = FormatCommand("%d ", field) + std::string(value);
    Send(FormatCommand("N227 %03d %s", destination, field_and_value.c_str()));
}

void CommandEncoder::StoreDestination(int destination, std::span<const std::string> row,
                                      bool apply) {
    // A row that yields no record returns silently, with no refusal reported.
    const auto record = zircommands::DestinationRecordOfRow(row, persistence_buffer_);
    if (!record) {
        return;
    }
    // The gateway cuts a description at a double quote even inside the escaped record.
    if (row.size() > zircommands::kColumnDescription &&
        !FieldTextAccepted("StoreDestination", "destination description",
                           row[zircommands::kColumnDescription])) {
        return;
    }
    if (!Accepted("StoreDestination", "destination",
                  zircommands::RefusalReasonForEscapedText(record->text))) {
        return;
    }
    // The record is escaped only after both checks, and the result is what goes between the
    // quotes.
    const std::string escaped = zircommands::EscapeDestinationText(record->text);
    Send(FormatCommand("N229 0 %03d %d %d \"%s\" !", destination, record->kind, apply ? 1 : 0,
                       escaped.c_str()));
}

void CommandEncoder::ApplyDestinations(int first_destination, int last_destination) {
    // Example: 990 to 1005 sends "N229 1 990 999 !".
    if (last_destination > kMaxDestination) {
        last_destination = kMaxDestination;
    }
    Send(FormatCommand("N229 1 %03d %03d !", first_destination, last_destination));
}

void CommandEncoder::EditPageMacro(int destination_index, int sub_command, std::string_view text) {
    if (!FieldTextAccepted("EditPageMacro", "page text", text)) {
        return;
    }
    const std::string page_text(text);
    // destination_index is 0-based, so index 0 edits destination 001; the page text is unquoted.
    Send(FormatCommand("N235 %03d %01d %s", destination_index + 1, sub_command, page_text.c_str()));
}

// --- Macros ---

void CommandEncoder::WriteMacroLine(bool first_line, int macro, int command,
                                    std::string_view data) {
    if (!FieldTextAccepted("WriteMacroLine", "macro line", data)) {
        return;
    }
    const std::string text(data);
    // The first line goes out as "053" and any later line as "056", with the data quoted.
    Send(FormatCommand("%3s %03d %03d \"%s\"", MacroLineCommand(first_line), macro, command,
                       text.c_str()));
}

void CommandEncoder::EraseMacro(int macro) {
    // The macro number is written as three digits.
    Send(FormatCommand("055 %03d", macro));
}

// --- Network ---

void CommandEncoder::SetNetworkAddress(int field, std::string_view text,
                                       const std::string& mirrored) {
    // An unchanged or malformed address sends nothing and asks the display, if one is set, to show
    // the settings again.
    if (text == mirrored || !zircommands::IsValidDottedAddress(text)) {
        if (network_display_ != nullptr) {
            network_display_->RedisplayNetworkSettings();
        }
        return;
    }
    const std::string address(text);
    // "%0d" prints like "%d"; the wrappers pass 2 for the address, 3 for the netmask and 4 for the
    // gateway.
    Send(FormatCommand("N201 %0d %s", field, address.c_str()));
}

void CommandEncoder::SetIpAddress(std::string_view address) {
    SetNetworkAddress(2, address, mirror_.PendingNetwork().address);
}

void CommandEncoder::SetIpNetmask(std::string_view netmask) {
    SetNetworkAddress(3, netmask, mirror_.PendingNetwork().netmask);
}

void CommandEncoder::SetIpGateway(std::string_view gateway) {
    SetNetworkAddress(4, gateway, mirror_.PendingNetwork().gateway);
}

void CommandEncoder::SetNetworkEnabled(bool enabled) {
    // Compared with the pending network settings, not the active ones; enabling sends "N201 1" and
    // disabling "N201 0".
    if (enabled != mirror_.PendingNetwork().network_enabled) {
        Send(FormatCommand("N201 %d", enabled ? 1 : 0));
    }
}

void CommandEncoder::SetUseDhcp(bool use_dhcp) {
    if (use_dhcp != mirror_.PendingNetwork().use_dhcp) {
        // DHCP on sends code 6 and off code 5, in the same N201 command as the address fields.
        Send(FormatCommand("N201 %d", use_dhcp ? 6 : 5));
    }
}

void CommandEncoder::SetProgrammingCode(std::string_view code) {
    // An unchanged code sends nothing; a changed one goes out unquoted after command 557.
    if (code == mirror_.ProgrammingEntryCode() ||
        !FieldTextAccepted("SetProgrammingCode", "programming code", code)) {
        return;
    }
    const std::string text(code);
    Send(FormatCommand("N010 %d %s", kProgrammingEntryCommand, text.c_str()));
}

void CommandEncoder::RequestNetworkSettings() {
    Send("201!");
}

// --- Access control and command settings ---

void CommandEncoder::SetPassword(int level, std::string_view password) {
    // Passwords pass a password rule through Accepted instead of the field-text check.
    if (!Accepted("SetPassword", "password", zircommands::RefusalReasonForPassword(password))) {
        return;
    }
    const std::string text(password);
    Send(FormatCommand("194 038 %d \"%s\"", level, text.c_str()));
}

void CommandEncoder::SetActionLevels(std::uint32_t user_actions, std::uint32_t admin_actions) {
    // Unsigned: a mask with its top bit set must not go out as a negative number.
    Send(FormatCommand("N238 3 %lu", static_cast<unsigned long>(user_actions)));
    // Two commands: user levels under sub-command 3 first, then administrator levels under 4.
    Send(FormatCommand("N238 4 %lu", static_cast<unsigned long>(admin_actions)));
}

void CommandEncoder::SetCommandCode(int command, std::string_view code) {
    // An empty code sends nothing and reports nothing.
    if (code.empty() || !FieldTextAccepted("SetCommandCode", "command code", code)) {
        return;
    }
    const std::string text(code);
    Send(FormatCommand("N010 %03d \"%s\"", command, text.c_str()));
}

void CommandEncoder::SetCommandSecurityLevel(int command, int level) {
    // The level goes out as a single digit after the three-digit command.
    Send(FormatCommand("N190 %03d %01d", command, level));
}

// The block-all and the unblock only work as a pair: both go only when the gateway will take the
// list, or the command would be left blocked for every receiver.
bool CommandEncoder::SetCommandReceivers(int command, std::string_view receivers) {
    std::uint16_t mask = 0;
    // The mask is filled only to prove the list parses; the text itself is what goes out.
    if (!ConvertPortsEnabledTextToMask(receivers, &mask) ||
        !FieldTextAccepted("SetCommandReceivers", "command receivers", receivers)) {
        return false;
    }
    const std::string text(receivers);
    // Example: command 42 with "1,3-5" sends "N130 00 042 042 \"01-12\"" then "N131 00 042 042
    // \"1,3-5\"".
    Send(FormatCommand("N130 00 %03d %03d \"01-%02d\"", command, command, kPortsInReceiversText));
    Send(FormatCommand("N131 00 %03d %03d \"%s\"", command, command, text.c_str()));
    return true;
}

// --- IO ---

void CommandEncoder::SetOutputOn(int output_index) {
    // Takes a 0-based output index; index 0 switches output 1 on with N094, and SetOutputOff uses
    // N093.
    Send(FormatCommand("N094 %d", output_index + 1));
}

void CommandEncoder::SetOutputOff(int output_index) {
    Send(FormatCommand("N093 %d", output_index + 1));
}

// --- Audio ---

void CommandEncoder::PttOn(int console_port, int ptt_timeout_seconds) {
    // The timeout goes out in hundredths: 30 seconds is sent as 3000.
    Send(FormatCommand("N208 %02d 1 %d", console_port, ptt_timeout_seconds * 100));
}

void CommandEncoder::PttOff(int console_port) {
    Send(FormatCommand("N208 %02d 0", console_port));
}

void CommandEncoder::SetVoipStream(bool streaming, std::string_view address) {
    // Route 0 is this stream; streaming appends " 2 " and the unquoted address, and stopping
    // appends " 0".
    std::string text = FormatCommand("N222 %i", 0);
    if (streaming) {
        if (!FieldTextAccepted("SetVoipStream", "VoIP address", address)) {
            return;
        }
        text += " 2 ";
        text += address;
    } else {
        text += " 0";
    }
    Send(text);
}

void CommandEncoder::SetVoipRoute(int route, bool on) {
    // Route and state go out as plain integers: route 3 on is "N222 3 1".
    Send(FormatCommand("N222 %i %i", route, on ? 1 : 0));
}

void CommandEncoder::SetVoipRouteAddress(int route, std::string_view address) {
    if (!FieldTextAccepted("SetVoipRouteAddress", "VoIP route address", address)) {
        return;
    }
    // The address follows "N222 route 2 " unquoted, the same form SetVoipStream uses for route 0.
    std::string text = FormatCommand("N222 %i 2 ", route);
    text += address;
    Send(text);
}

// --- Gateway-wide ---

void CommandEncoder::SaveSettings() {
    // The joined text is "N207  1", with two spaces.
    Send(std::string("N207 ") + " 1");
}

void CommandEncoder::ResetGateway() {
    // Sent unconditionally, with no check against the mirror.
    Send("035!");
}
