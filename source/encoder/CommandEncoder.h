// CommandEncoder (module Zircommands): builds every numbered command the console sends, sends
// only what differs from the mirrored gateway values, and hands the text to the device link.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "source/encoder/CommandText.h"
#include "source/encoder/EncoderHooks.h"
#include "source/encoder/MirroredSettings.h"
#include "source/link/CommandSink.h"
#include "source/link/ConnectionCommands.h"

class PersistenceBuffer;

// Ports are named by what they count: port_number is 1-based (as written in most command fields),
// port_index is 0-based and gets 1 added where the command writes a port. Operator texts that would
// end their field or the command are refused through the EncoderErrorSink; nothing is sent then.
class CommandEncoder final : public ConnectionCommands {
public:
    enum class TimerKind {
        MiniHang,
        Hang,
        TimeOut,
        KeyupDelay,
        InitialId,
        ImpoliteId,
        PendingId,
        HalfDuplex,
    };

    // The persistence buffer is the process's one buffer; destination records are written there.
    CommandEncoder(CommandSink& sink, const MirroredSettings& mirror,
                   PersistenceBuffer& persistence_buffer);

    // Both hooks are optional; without them refusals and redisplay requests go nowhere.
    void SetErrorSink(EncoderErrorSink* error_sink) { error_sink_ = error_sink; }
    void SetNetworkSettingsDisplay(NetworkSettingsDisplay* display) { network_display_ = display; }

    // Link and synchronisation.
    void SetRemoteLogging(unsigned on) override;
    void RequestSynchronization() override;
    void Ping() override;

    // Ports, groups and group sets.
    void Patch(int operation, int second_value, int target_kind, int target_number,
               std::string_view port_text);
    void SetGroupEnabled(int group, bool enabled);
    void SetGroupName(int group, std::string_view name);
    void ResetPortTimeout(int port_index);
    void SelectGroupSet(int group_set_position);
    void RenameGroupSet(int group_set, std::string_view name);

    // Radio port settings.
    void SetRadioName(int port_number, std::string_view name);
    void SetRadioDescription(int port_index, std::string_view description);
    void SetReceiverAccess(int port_number,
                           const zircommands::ReceiverAccessConditions& conditions);
    void SetActiveLevels(int port_number, bool cor_active_high, bool ctcss_active_high);
    // agc_flag is compared with the port's rx_agc_enabled bit as is (bit set = flag 1); the
    // window passes 1 minus its AGC box and shows the box from the same bit.
    void SetRxLevel(int port_number, bool agc_flag, int level);
    void SetTxLevel(int port_number, bool line_level, int level);
    void SetToneLevel(int port_number, int level);
    void SetVoxThreshold(int port_number, int threshold);
    void SetVoiceGain(int port_number, int gain);
    void SetVoxResponse(int port_number, int response);  // 0 slow, 1 medium, 2 fast
    void SetRxAudioDelay(int port_number, double seconds);
    void SetTxAudioDelay(int port_number, double seconds);  // the gateway has no command for it
    void SetTrunking(int port_number, bool on);
    void SetPortType(int port_number, bool repeater);
    void SetHalfDuplex(int port_index, bool on);
    void SetResourceType(int port_number, int resource_type_index);
    void SetPttControl(int port_index, int ptt_control);  // 1 enabled, 0 disabled, 2 E+M loop
    void LoadPersonality(int user_personality, int personality_index, int port_index);
    void SavePersonality(int port_index, int user_slot);

    // Timers: the entered seconds, converted to the timer's ticks.
    void SetTimer(TimerKind kind, int port_index, double seconds);
    void SetMiniHangTimer(int port_index, double seconds);
    void SetHangTimer(int port_index, double seconds);
    void SetTimeOutTimer(int port_index, double seconds);
    void SetKeyupDelayTimer(int port_index, double seconds);
    void SetInitialIdTimer(int port_index, double seconds);
    void SetImpoliteIdTimer(int port_index, double seconds);
    void SetPendingIdTimer(int port_index, double seconds);
    void SetHalfDuplexTimer(int port_index, double seconds);

    // Identification and courtesy beeps.
    void SetCwId(int port_index, std::string_view call_sign);
    void SetCwIdSameAsPort1(int port_index);
    void SetVoiceId(int port_index, std::string_view spoken_text);
    void SetVoiceIdSameAsPort1(int port_index);
    void SetIdsEnabled(int port_index);
    void SetCourtesyBeepTone(int port_index, bool first_row, int duration, int pause, int tone1,
                             int tone2);
    void SetCourtesyBeepText(int port_index, bool first_line, std::string_view tone_text);
    void SetDefaultCourtesyBeep(int port_index);
    void TestMacro(int port_index, int macro);

    // Destinations (numbered 1..999 unless named destination_index).
    void SelectDestination(int port_number, int destination);
    void SetDestinationField(int destination, int field, std::string_view value);
    void SetChannelNumber(int destination, int channel);
    void SetFrequencyField(int destination, int field, std::string_view value);
    // One grid row (its cells in column order) as a complete destination record; apply false
    // leaves it waiting for ApplyDestinations.
    void StoreDestination(int destination, std::span<const std::string> row, bool apply);
    void ApplyDestinations(int first_destination, int last_destination);
    void EditPageMacro(int destination_index, int sub_command, std::string_view text);

    // Macros.
    void WriteMacroLine(bool first_line, int macro, int command, std::string_view data);
    void EraseMacro(int macro);

    // Network.
    void SetIpAddress(std::string_view address);
    void SetIpNetmask(std::string_view netmask);
    void SetIpGateway(std::string_view gateway);
    void SetNetworkEnabled(bool enabled);
    void SetUseDhcp(bool use_dhcp);
    void SetProgrammingCode(std::string_view code);
    void RequestNetworkSettings();

    // Access control and command settings.
    void SetPassword(int level, std::string_view password);  // 1 user, 2 administrator
    void SetActionLevels(std::uint32_t user_actions, std::uint32_t admin_actions);
    void SetCommandCode(int command, std::string_view code);
    void SetCommandSecurityLevel(int command, int level);
    // False, and nothing sent, for a text that is not a list of ports 1 to 12 ("1,3-5").
    bool SetCommandReceivers(int command, std::string_view receivers);

    // IO.
    void SetOutputOn(int output_index);
    void SetOutputOff(int output_index);

    // Audio.
    void PttOn(int console_port, int ptt_timeout_seconds);
    void PttOff(int console_port);
    void SetVoipStream(bool streaming, std::string_view address);
    // The gateway's other VoIP routes: 1..4 its telnet connections, 5 unit to unit.
    void SetVoipRoute(int route, bool on);
    void SetVoipRouteAddress(int route, std::string_view address);

    // Gateway-wide.
    void SaveSettings();
    void ResetGateway();

private:
    void Send(const std::string& text) { sink_.SendCommand(text, true); }
    // False (and the operator told why) when there is a reason to refuse the text.
    bool Accepted(std::string_view operation, std::string_view field,
                  const std::optional<std::string>& refusal_reason);
    // False (and the operator told why) when the text cannot go into a command field.
    bool FieldTextAccepted(std::string_view operation, std::string_view field,
                           std::string_view text);
    bool PortNumberIsValid(int port_number) const;
    bool PortIndexIsValid(int port_index) const;
    void SendLevelIfChanged(int port_number, int which, int flag, int level, bool changed);
    void SetNetworkAddress(int field, std::string_view text, const std::string& mirrored);

    CommandSink& sink_;
    const MirroredSettings& mirror_;
    PersistenceBuffer& persistence_buffer_;
    EncoderErrorSink* error_sink_ = nullptr;
    NetworkSettingsDisplay* network_display_ = nullptr;
};
