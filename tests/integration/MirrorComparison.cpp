// The mirror against the simulator's dump, variable by variable.
#include "tests/integration/MirrorComparison.h"

#include <QJsonArray>
#include <algorithm>
#include <cstring>
#include <iterator>
#include <optional>
#include <span>
#include <sstream>
#include <utility>

#include "source/mirror/DeviceMirror.h"
#include "zir_345/macro_parser.h"

namespace integration {
namespace {

// Collects one readable line per mismatch between the mirror and the gateway dump. Nothing is
// recorded for values that agree, so an empty result means every compared value matched.
class Differences {
public:
    // Handles values that may be absent from the dump. An absent value gives its own "missing from
    // the gateway" line instead of being compared as a default. A present value is passed on to
    // the plain overload below.
    template <class Mirrored, class Reported>
    void Check(const std::string& what, const Mirrored& mirrored,
               const std::optional<Reported>& reported) {
        if (!reported) {
            lines_.push_back(what + ": mirror " + Show(mirrored) + ", missing from the gateway");
        } else {
            Check(what, mirrored, *reported);
        }
    }
    // Compares with operator== across the two types, so a mirrored qint64 can be checked against
    // an int or a qsizetype through the usual conversions. For example, if a mirrored text is
    // "ABC" and the reported text is "AB", this records: radio_name[2]: mirror "ABC", gateway
    // "AB".
    template <class Mirrored, class Reported>
    void Check(const std::string& what, const Mirrored& mirrored, const Reported& reported) {
        if (!(mirrored == reported)) {
            std::ostringstream line;
            line << what << ": mirror " << Show(mirrored) << ", gateway " << Show(reported);
            lines_.push_back(line.str());
        }
    }
    // Appends a line exactly as given, with no comparison.
    void Note(const std::string& line) { lines_.push_back(line); }
    // Is rvalue-qualified, so the caller has to std::move the collector, and its lines are moved
    // out rather than copied. After this call the collector should not be used again.
    std::vector<std::string> Lines() && { return std::move(lines_); }

private:
    // Wraps std::string values in double quotes so that empty texts and trailing spaces stay
    // visible in the report. Every other type is written with its own operator<<.
    template <class T>
    static std::string Show(const T& value) {
        std::ostringstream text;
        if constexpr (std::is_same_v<T, std::string>) {
            text << '"' << value << '"';
        } else {
            text << value;
        }
        return text.str();
    }

    // Holds the mismatch lines in the order the checks ran.
    std::vector<std::string> lines_;
};

// Gateway texts are 8-bit; the control port hands them over as Unicode. A key missing from the
// dump (or an element beyond an array's end) is a difference, never an empty text or a 0.
std::optional<std::string> Latin1(const QJsonValue& value) {
    // A missing key, or an index past the end of a QJsonArray, yields an Undefined value. That
    // becomes nullopt, so it is reported as missing rather than as an empty text.
    if (value.isUndefined()) {
        return std::nullopt;
    }
    // An explicit JSON null or a non-string value converts to an empty text here, not to a missing
    // one.
    return value.toString().toLatin1().toStdString();
}

// Fixed-size char fields may fill their whole capacity with no terminator, so strnlen caps the
// scan. For example, with capacity 6 and the bytes "ABCDEF" and no zero byte, the result is the
// 6-character text.
std::string Text(const char* field, std::size_t capacity) {
    return std::string(field, strnlen(field, capacity));
}

// Builds the label for one element, for example Indexed("timers", 3) gives "timers[3]".
std::string Indexed(const char* name, std::size_t index) {
    return std::string(name) + "[" + std::to_string(index) + "]";
}

// A macro as "cmd:data" lines joined by " | ", from either side.
// The dump writes flags as JSON booleans, everything else as numbers.
std::optional<qint64> Number(const QJsonValue& value) {
    // Absent values become nullopt, so they are reported as missing and never as 0.
    if (value.isUndefined()) {
        return std::nullopt;
    }
    // Booleans map to 1 or 0 so they compare against mirrored flag fields. toInteger returns its
    // default of 0 for strings, nulls and numbers that are not whole.
    return value.isBool() ? (value.toBool() ? 1 : 0) : value.toInteger();
}

// Walks the stored macro with the parser until finished(), writing each command as number:data.
// For example, commands 5 with "AB" and 7 with an empty data text give "5:AB | 7:". An empty macro
// gives "".
std::string MacroLines(const macro_storage_t& macro) {
    std::string text;
    for (macro_parser_t parser(macro); !parser.finished(); parser.next()) {
        text += (text.empty() ? "" : " | ") + std::to_string(parser.command()) + ":" +
                std::string(parser.data_text());
    }
    return text;
}

// Expects an array of [command, data] pairs. Anything that is not an array, including a missing
// key or null, is reported as missing. An empty array gives "", which equals an empty stored
// macro.
std::optional<std::string> MacroLines(const QJsonValue& reported) {
    if (!reported.isArray()) {
        return std::nullopt;
    }
    std::string text;
    for (const QJsonValue& line : reported.toArray()) {
        // An entry that is not an array becomes an empty QJsonArray. Its at(0) and at(1) are then
        // Undefined, so that entry reads as "0:".
        const QJsonArray fields = line.toArray();
        text += (text.empty() ? "" : " | ") + std::to_string(fields.at(0).toInteger()) + ":" +
                fields.at(1).toString().toLatin1().toStdString();
    }
    return text;
}

// Checks the size first, then compares only the indices both sides have. A short dump therefore
// gives one size line plus lines for the shared prefix, not one line per absent element. For
// example, with N = 24 and 20 reported entries, there is a size line and elements 0 to 19 are
// compared.
template <class Element, std::size_t N>
void CheckNumbers(Differences& differences, const char* name, std::span<const Element, N> mirrored,
                  const QJsonArray& reported) {
    // Both sizes are qsizetype, so the size check never reports a type mismatch.
    differences.Check(std::string(name) + " size", static_cast<qsizetype>(N), reported.size());
    for (std::size_t i = 0; i < N && i < static_cast<std::size_t>(reported.size()); ++i) {
        // Each mirrored element is widened to qint64 to match what Number returns.
        differences.Check(Indexed(name, i), static_cast<qint64>(mirrored[i]),
                          Number(reported.at(static_cast<qsizetype>(i))));
    }
}

// Each row is a fixed char array, and Text bounds it to Capacity, so a row without a terminator is
// still read correctly.
template <std::size_t Rows, std::size_t Capacity>
void CheckTexts(Differences& differences, const char* name, const char (&mirrored)[Rows][Capacity],
                const QJsonArray& reported) {
    differences.Check(std::string(name) + " size", static_cast<qsizetype>(Rows), reported.size());
    for (std::size_t i = 0; i < Rows && i < static_cast<std::size_t>(reported.size()); ++i) {
        differences.Check(Indexed(name, i), Text(mirrored[i], Capacity),
                          Latin1(reported.at(static_cast<qsizetype>(i))));
    }
}

// Checks the row count, then checks each row as a numeric array named "name[row]". Element lines
// therefore read "name[row][col]", and each row also gets its own "name[row] size" line.
template <std::size_t Rows, std::size_t Columns>
void CheckTable(Differences& differences, const char* name,
                const std::uint16_t (&mirrored)[Rows][Columns], const QJsonArray& reported) {
    differences.Check(std::string(name) + " rows", static_cast<qsizetype>(Rows), reported.size());
    for (std::size_t row = 0; row < Rows && row < static_cast<std::size_t>(reported.size());
         ++row) {
        // The temporary string from Indexed lives until the end of this full expression, so its
        // c_str() stays valid for the whole CheckNumbers call.
        CheckNumbers(differences, Indexed(name, row).c_str(),
                     std::span<const std::uint16_t, Columns>(mirrored[row]),
                     reported.at(static_cast<qsizetype>(row)).toArray());
    }
}

// Compares the kind of a destination slot first. It goes on to the kind-specific fields only when
// both sides hold the same nonzero kind, because those fields are read through casts chosen by the
// kind.
void CheckDestination(Differences& differences, const destination_t& mirrored,
                      const QJsonValue& reported, std::size_t index) {
    const std::string name = Indexed("destination_container", index);
    const QJsonObject fields = reported.toObject();
    // A JSON null slot, or an object without "kind", counts as kind 0, which is an empty
    // destination.
    const int kind = reported.isNull() ? 0 : fields.value("kind").toInt();
    differences.Check(name + " kind", static_cast<int>(mirrored.get_destination_type()), kind);
    // Stopping here on an empty slot or a kind mismatch keeps the casts below from being applied
    // to an object of another kind. A mismatch is already recorded by the kind check above.
    if (kind == 0 || mirrored.get_destination_type() != kind) {
        return;
    }
    differences.Check(name + " description", std::string(mirrored.get_description()),
                      Latin1(fields.value("de")));
    differences.Check(name + " ports", static_cast<qint64>(mirrored.get_ports_enabled_mask()),
                      Number(fields.value("pt")));
    // Every nonzero kind is read through the send-page base. The casts in this function rely on
    // get_destination_type naming the object's real type.
    const auto& paged = static_cast<const destination_with_send_page_macro_t&>(mirrored);
    differences.Check(name + " page", MacroLines(paged.get_page()), MacroLines(fields.value("pg")));
    // A radio-channel destination has only a channel number beyond the common fields. Any other
    // nonzero kind is read as a frequency destination.
    if (kind == destination_t::DESTINATION_RADIO_CHANNEL_T) {
        const auto& channel = static_cast<const destination_radio_channel_t&>(mirrored);
        differences.Check(name + " channel", static_cast<qint64>(channel.get_channel_number()),
                          Number(fields.value("ch")));
        return;
    }
    // The frequency fields are looked up under two-letter keys in the dump, and each is widened to
    // qint64 before comparison.
    const auto& frequency = static_cast<const destination_radio_freq_t&>(mirrored);
    differences.Check(name + " rx", static_cast<qint64>(frequency.get_rx_frequency()),
                      Number(fields.value("rx")));
    differences.Check(name + " tx", static_cast<qint64>(frequency.get_tx_frequency()),
                      Number(fields.value("tx")));
    differences.Check(name + " power", static_cast<qint64>(frequency.get_rf_pwr()),
                      Number(fields.value("pw")));
    differences.Check(name + " bandwidth", static_cast<qint64>(frequency.get_bandwidth()),
                      Number(fields.value("bw")));
    differences.Check(name + " signalling",
                      static_cast<qint64>(frequency.get_subaudible_signaling_type()),
                      Number(fields.value("st")));
    differences.Check(name + " signalling direction",
                      static_cast<qint64>(frequency.get_subaudible_rx_tx()),
                      Number(fields.value("sr")));
    differences.Check(name + " ctcss", static_cast<qint64>(frequency.get_ctcss_frequency()),
                      Number(fields.value("cf")));
    // The DCS code is compared as text, not as a number.
    differences.Check(name + " dcs", std::string(frequency.get_dcs_code()),
                      Latin1(fields.value("dc")));
}

// The name serves both as the report label and as the JSON key. value reads the field from the
// mirror, widened to qint64.
struct NumericScalar {
    const char* name;
    qint64 (*value)(const DeviceMirror&);
};

// values copies a whole mirrored array into a vector, so arrays of any element type and length
// share one comparison loop.
struct NumericSection {
    const char* name;
    std::vector<qint64> (*values)(const DeviceMirror&);
};

// clang-format off
// Numeric scalars, compared one by one (ten_ms_count moves all the time and is left out).
#define ZT_SCALAR(name) {#name, [](const DeviceMirror& m) { return static_cast<qint64>(m.name); }}
// Each entry stringizes the field name as its key. The captureless lambda converts to the plain
// function pointer in NumericScalar.
const NumericScalar kNumericScalars[] = {
    ZT_SCALAR(PasswordRequired),
    ZT_SCALAR(voice_active_private),
    ZT_SCALAR(polite_voice_mode),
    ZT_SCALAR(use_voice_not_dvr),
    ZT_SCALAR(dequeued_but_not_started),
    ZT_SCALAR(normal_word_order),
    ZT_SCALAR(patch_off_hook),
    ZT_SCALAR(patch_mute_because_dialing),
    ZT_SCALAR(delayed_do_predial),
    ZT_SCALAR(delayed_dial_ready),
    ZT_SCALAR(tv_invert_readback),
    ZT_SCALAR(sci_case_sensitive),
    ZT_SCALAR(sci_send_lf),
    ZT_SCALAR(suppress_most_serial),
    ZT_SCALAR(hf_ptt_disabled),
    ZT_SCALAR(hf_drop_ptt_while_send_serial),
    ZT_SCALAR(dvr_recording),
    ZT_SCALAR(dvr_playing),
    ZT_SCALAR(dvr_prompt_public_mail_message),
    ZT_SCALAR(voip_enabled),
    ZT_SCALAR(NetworkConfigurationChanged),
    ZT_SCALAR(DSPFailedScreenVisible),
    ZT_SCALAR(enable_cop_watchdog),
    ZT_SCALAR(touchscreen_test_enabled),
    ZT_SCALAR(test_backplane_bus),
    ZT_SCALAR(currently_saving_data_to_flash),
    ZT_SCALAR(EnableSendingZir2GuiSignals),
    ZT_SCALAR(port_active),
    ZT_SCALAR(cor_active),
    ZT_SCALAR(pl_active),
    ZT_SCALAR(line_current_sense_active),
    ZT_SCALAR(vox_active),
    ZT_SCALAR(switch_active),
    ZT_SCALAR(star_pound_active),
    ZT_SCALAR(voip_active),
    ZT_SCALAR(ptt_active),
    ZT_SCALAR(dial_tone_active),
    ZT_SCALAR(dtmf_mute_enabled_tx_mask),
    ZT_SCALAR(dtmf_mute_covertone_enabled_tx_mask),
    ZT_SCALAR(dtmf_mute_drop_tx_enabled_tx_mask),
    ZT_SCALAR(dtmf_mute_bypass_activated_rx_mask),
    ZT_SCALAR(dtmf_mute_bypass_enabled_rx_mask),
    ZT_SCALAR(dtmf_mute_bypass_enabled_tx_mask),
    ZT_SCALAR(dtmf_active_rx_mask),
    ZT_SCALAR(dtmf_muted_rx_mask),
    ZT_SCALAR(tones_active),
    ZT_SCALAR(rx_timed_out),
    ZT_SCALAR(tx_cbs_enabled),
    ZT_SCALAR(tx_cbs_required),
    ZT_SCALAR(allow_cb_during_patch),
    ZT_SCALAR(allow_cb_during_hf),
    ZT_SCALAR(wait_till_cb_to_reset_tot),
    ZT_SCALAR(port_active_ignoring_time_out),
    ZT_SCALAR(keyup_delay_mask),
    ZT_SCALAR(need_initial_id),
    ZT_SCALAR(initial_id_timer_expired),
    ZT_SCALAR(need_rotating_id),
    ZT_SCALAR(rotating_id_timer_expired),
    ZT_SCALAR(conn_rx_act_since_last_id),
    ZT_SCALAR(en_disable_ids),
    ZT_SCALAR(random_not_rotating_ids),
    ZT_SCALAR(installed_ports),
    ZT_SCALAR(cmd_voice_mask),
    ZT_SCALAR(voicexpt_mirror),
    ZT_SCALAR(cmd_exe_timed_execution_on),
    ZT_SCALAR(cmd_exe_allow_chaining),
    ZT_SCALAR(preaccess_enabled),
    ZT_SCALAR(preaccess_timer_on_hold),
    ZT_SCALAR(preaccess_stop_on_cmd_exe),
    ZT_SCALAR(preaccess_stop_on_cmd_error),
    ZT_SCALAR(preaccess_stop_on_unkey),
    ZT_SCALAR(preaccess_stop_on_esc),
    ZT_SCALAR(preaccess_stop_on_eof),
    ZT_SCALAR(receiver_isolated),
    ZT_SCALAR(transmitter_isolated),
    ZT_SCALAR(patch_initial_delay),
    ZT_SCALAR(patch_after_predial_delay),
    ZT_SCALAR(reverse_patch_ring_mask),
    ZT_SCALAR(dtmf_entered_since_portact),
    ZT_SCALAR(port_half_duplex),
    ZT_SCALAR(last_event_trigger_fired),
    ZT_SCALAR(tx_with_con_active_rx),
    ZT_SCALAR(old_dtmf_valid),
    ZT_SCALAR(old_dtmf_valid_mute),
    ZT_SCALAR(supervisory_ptt_enable),
    ZT_SCALAR(cor_ptt_loopback_portmask),
    ZT_SCALAR(hf_tx_enabled_mask),
    ZT_SCALAR(cor_active_high),
    ZT_SCALAR(pl_active_high),
    ZT_SCALAR(dvr_start_delayed_record_mask),
    ZT_SCALAR(dvr_record_mask),
    ZT_SCALAR(tail_msg_needed),
    ZT_SCALAR(d_r_p_route),
    ZT_SCALAR(dtmf_tones_active),
    ZT_SCALAR(port_semi_private),
    ZT_SCALAR(port_semi_private_cover),
    ZT_SCALAR(anxious_id),
    ZT_SCALAR(tx_line_not_mic_level),
    ZT_SCALAR(rx_agc_enabled),
    ZT_SCALAR(last_ptt_active),
    ZT_SCALAR(patch_link_answer_enabled),
    ZT_SCALAR(patch_link_answer_handshake_enabled),
    ZT_SCALAR(patch_link_dialout_enabled),
    ZT_SCALAR(patch_link_dialout_handshake_enabled),
    ZT_SCALAR(patch_link_rx_audio_enabled_mask),
    ZT_SCALAR(patch_link_tx_keyed_by_con_rx_enabled_mask),
    ZT_SCALAR(patch_link_answer_security_handshake_enabled),
    ZT_SCALAR(patch_link_dialout_security_handshake_enabled),
    ZT_SCALAR(patch_link_hangup_handshake_detection_enabled),
    ZT_SCALAR(zero_to_suppress_ptt_while_update_resource_portmask),
    ZT_SCALAR(after_page_hang_time),
    ZT_SCALAR(voice_error_count),
    ZT_SCALAR(last_voice_error),
    ZT_SCALAR(cmd_calling_source),
    ZT_SCALAR(ten_ms_count_slip),
    ZT_SCALAR(input_high_not_low),
    ZT_SCALAR(output_line_mirror),
    ZT_SCALAR(current_line),
    ZT_SCALAR(autopatch_port),
    ZT_SCALAR(num_predial_digits),
    ZT_SCALAR(delayed_calling_source),
    ZT_SCALAR(delayed_patch_port),
    ZT_SCALAR(delayed_number_length),
    ZT_SCALAR(reverse_patch_ring_count),
    ZT_SCALAR(reverse_patch_num_rings),
    ZT_SCALAR(reverse_patch_mode),
    ZT_SCALAR(tv_offset_format),
    ZT_SCALAR(tv_pl_format),
    ZT_SCALAR(hf_enabled),
    ZT_SCALAR(hf_controlling_source),
    ZT_SCALAR(hf_radio_port),
    ZT_SCALAR(hf_radio_company),
    ZT_SCALAR(hf_address_or_type),
    ZT_SCALAR(dvr_play_track_after_erase_mask),
    ZT_SCALAR(d_r_p_general_rings),
    ZT_SCALAR(d_r_p_directed_rings),
    ZT_SCALAR(active_group_set),
    ZT_SCALAR(ResetFlag),
    ZT_SCALAR(baud_rate),
    ZT_SCALAR(ten_ms_to_sec),
    ZT_SCALAR(reverse_patch_ring_frequency),
    ZT_SCALAR(reverse_patch_ring_frequency2),
    ZT_SCALAR(reverse_patch_ring_length),
    ZT_SCALAR(current_backlight_timerval),
    ZT_SCALAR(last_time_screen_was_touched),
    ZT_SCALAR(DelayBeforeRead),
    ZT_SCALAR(DelayBeforeWrite),
    ZT_SCALAR(user_actions),
    ZT_SCALAR(admin_actions),
    ZT_SCALAR(execute_macro_recursion_depth),
    ZT_SCALAR(handle_error_recursion_depth),
    ZT_SCALAR(sec_to_min),
    ZT_SCALAR(last_wind_speed_count),
    ZT_SCALAR(hf_scan_step),
    ZT_SCALAR(dvr_prompt_record_track_num),
    ZT_SCALAR(dvr_play_track_after_record),
    ZT_SCALAR(dvr_play_track_after_erase),
    ZT_SCALAR(d_r_p_user),
    ZT_SCALAR(backlight_mode),
    ZT_SCALAR(wind_speed_analog_line),
    ZT_SCALAR(hf_prefix_digit),
    ZT_SCALAR(current_wind_speed_count),
    ZT_SCALAR(reverse_word_order_offset),
};
#undef ZT_SCALAR

// Numeric sections, compared row by row.
#define ZT_SECTION(name) {#name, [](const DeviceMirror& m) { return std::vector<qint64>(std::begin(m.name), std::end(m.name)); }}
// std::begin and std::end copy every element of a one-dimensional array, so the length compared is
// the mirror's declared length.
const NumericSection kNumericSections[] = {
    ZT_SECTION(remote_control_enabled),
    ZT_SECTION(xpt_private),
    ZT_SECTION(need_cb),
    ZT_SECTION(cw_frequency),
    ZT_SECTION(cw_frequency2),
    ZT_SECTION(xpt_mirror),
    ZT_SECTION(tone_timer),
    ZT_SECTION(tone_level0),
    ZT_SECTION(voice_gain),
    ZT_SECTION(current_rx_audio_level),
    ZT_SECTION(last_dtmf_digit_received),
    ZT_SECTION(default_msg_mask),
    ZT_SECTION(cw_speed),
    ZT_SECTION(preaccess_state),
    ZT_SECTION(repeat_dial_calling_source),
    ZT_SECTION(repeat_dial_num_len),
    ZT_SECTION(patch_link_answer_rings),
    ZT_SECTION(cmd_eof_key),
    ZT_SECTION(input_alarms_enabled),
    ZT_SECTION(analog_alarms_enabled),
    ZT_SECTION(analog_line_in_alarm),
    ZT_SECTION(min_value),
    ZT_SECTION(max_value),
    ZT_SECTION(decimal_places),
    ZT_SECTION(calibration),
    ZT_SECTION(analog_high_values),
    ZT_SECTION(analog_low_values),
    ZT_SECTION(current_calibrated_value),
    ZT_SECTION(hysteresis),
    ZT_SECTION(smoothing_factor),
    ZT_SECTION(patch_predial_digits),
    ZT_SECTION(delayed_number),
    ZT_SECTION(cards_baud),
    ZT_SECTION(tx_audio_level),
    ZT_SECTION(rx_audio_level),
    ZT_SECTION(rx_audio_delay),
    ZT_SECTION(vox_threshold),
    ZT_SECTION(cmd_buffer_offset),
    ZT_SECTION(seed_command_number),
    ZT_SECTION(hf_default_offset),
    ZT_SECTION(repeat_dial_do_predial),
    ZT_SECTION(is_group_protected),
    ZT_SECTION(seed_data_length),
    ZT_SECTION(vox_response),
    ZT_SECTION(multi_voip_enabled),
    ZT_SECTION(port_group_enabled),
    ZT_SECTION(user_logged_in),
    ZT_SECTION(per_cmd_source_sync_value),
};
#undef ZT_SECTION
// clang-format on

struct TextField {
    // Gives both the JSON key and the report label.
    const char* name;
    // Sets the most bytes Text will read from the field, which bounds fields that lack a
    // terminator.
    std::size_t capacity;
    // Returns the first character of the mirrored field.
    const char* (*text)(const DeviceMirror&);
};

// The unary plus forces the array-to-pointer decay, so each lambda returns const char* as
// TextField requires.
const TextField kTextScalars[] = {
    {"BuildDateTimeInitializedWith", 80,
     [](const DeviceMirror& m) { return +m.BuildDateTimeInitializedWith; }},
    {"BuildDateTimeLastSavedWith", 80,
     [](const DeviceMirror& m) { return +m.BuildDateTimeLastSavedWith; }},
    {"BuildDateTimeCurrent", 80, [](const DeviceMirror& m) { return +m.BuildDateTimeCurrent; }},
    {"CVNTypeLastSavedWith", 6, [](const DeviceMirror& m) { return +m.CVNTypeLastSavedWith; }},
    {"voip_address_string", 16, [](const DeviceMirror& m) { return +m.voip_address_string; }},
    {"user_password", 16, [](const DeviceMirror& m) { return +m.user_password; }},
    {"admin_password", 16, [](const DeviceMirror& m) { return +m.admin_password; }},
    {"persistent_cause_of_reset", 151,
     [](const DeviceMirror& m) { return +m.persistent_cause_of_reset; }},
};

// Looks up each mirrored value under the same field name in the reported object. The labels read
// "name.field". A field missing from the object, or an object that is missing entirely, gives one
// missing line per field.
void CheckStructFields(Differences& differences, const std::string& name,
                       const std::vector<std::pair<const char*, qint64>>& mirrored,
                       const QJsonObject& reported) {
    for (const auto& [field, value] : mirrored) {
        differences.Check(name + "." + field, value, Number(reported.value(field)));
    }
}

// Compares eight texts, the en and dhcp numbers, and the six bytes of ma for one network
// configuration.
void CheckNetwork(Differences& differences, const char* name,
                  const NetworkConfigStructType& mirrored, const QJsonObject& reported) {
    // These texts are read up to their terminator through std::string, with no capacity bound.
    const std::pair<const char*, const char*> texts[] = {
        {"ipa", mirrored.ipa},   {"ipn", mirrored.ipn},    {"hn", mirrored.hn},
        {"dn", mirrored.dn},     {"gat", mirrored.gat},    {"lh", mirrored.lh},
        {"nms0", mirrored.nms0}, {"ntps0", mirrored.ntps0}};
    // Each line is labelled as, for example, "NetworkConfigStruct.ipa".
    for (const auto& [field, text] : texts) {
        differences.Check(std::string(name) + "." + field, std::string(text),
                          Latin1(reported.value(field)));
    }
    CheckStructFields(differences, name, {{"en", mirrored.en}, {"dhcp", mirrored.dhcp}}, reported);
    // Always checks six ma entries. If "ma" is absent or shorter, each absent byte is reported as
    // missing through the Undefined value from at().
    for (std::size_t i = 0; i < 6; ++i) {
        differences.Check(std::string(name) + Indexed(".ma", i),
                          static_cast<qint64>(mirrored.ma[i]),
                          Number(reported.value("ma").toArray().at(static_cast<qsizetype>(i))));
    }
}

// Settings beyond what the main window shows: every numeric scalar and section, the texts, the
// timers, the command table, the access masks, the network settings and the personalities.
void CheckSettings(Differences& differences, const DeviceMirror& mirror,
                   const QJsonObject& gateway) {
    // Each scalar's name doubles as its top-level key in the dump.
    for (const NumericScalar& scalar : kNumericScalars) {
        differences.Check(scalar.name, scalar.value(mirror), Number(gateway.value(scalar.name)));
    }
    // Follows the same size-then-overlap rule as CheckNumbers, but uses the run-time length of the
    // copied vector.
    for (const NumericSection& section : kNumericSections) {
        const std::vector<qint64> mirrored = section.values(mirror);
        const QJsonArray reported = gateway.value(section.name).toArray();
        differences.Check(std::string(section.name) + " size",
                          static_cast<qsizetype>(mirrored.size()), reported.size());
        for (std::size_t i = 0;
             i < mirrored.size() && i < static_cast<std::size_t>(reported.size()); ++i) {
            differences.Check(Indexed(section.name, i), mirrored[i],
                              Number(reported.at(static_cast<qsizetype>(i))));
        }
    }
    // Each text is bounded by its table capacity before comparison.
    for (const TextField& text : kTextScalars) {
        differences.Check(text.name, Text(text.text(mirror), text.capacity),
                          Latin1(gateway.value(text.name)));
    }
    // These are two-dimensional char arrays, so their row count and capacity come from the array
    // types.
    CheckTexts(differences, "group_desc", mirror.group_desc, gateway.value("group_desc").toArray());
    CheckTexts(differences, "radio_description", mirror.radio_description,
               gateway.value("radio_description").toArray());
    CheckTexts(differences, "multi_voip_address_string", mirror.multi_voip_address_string,
               gateway.value("multi_voip_address_string").toArray());
    CheckTexts(differences, "patch_link_dialout_number", mirror.patch_link_dialout_number,
               gateway.value("patch_link_dialout_number").toArray());

    // There is no size check here. A short or missing timers array reports each absent timer's rst
    // as missing, because the out-of-range at() becomes an empty object and then an Undefined
    // value. Only rst is compared.
    const QJsonArray timers = gateway.value("timers").toArray();
    for (std::size_t i = 0; i < std::size(mirror.timers); ++i) {
        differences.Check(Indexed("timers", i) + ".rst", static_cast<qint64>(mirror.timers[i].rst),
                          Number(timers.at(static_cast<qsizetype>(i)).toObject().value("rst")));
    }
    const QJsonArray commands = gateway.value("commands").toArray();
    // The command's own length nl bounds its name, and the min guards against an nl larger than
    // the buffer. For example, with nl = 3 and stored bytes "ABCDEF", the name compared is "ABC".
    for (std::size_t i = 0; i < std::size(mirror.commands); ++i) {
        const ram_command_info_t& command = mirror.commands[i];
        const QJsonObject reported = commands.at(static_cast<qsizetype>(i)).toObject();
        CheckStructFields(differences, Indexed("commands", i),
                          {{"nl", command.nl}, {"ul", command.ul}, {"eb", command.eb}}, reported);
        differences.Check(
            Indexed("commands", i) + ".nm",
            Text(command.nm, std::min<std::size_t>(command.nl, RAM_COMMAND_NM_CAPACITY)),
            Latin1(reported.value("nm")));
    }
    // Pairs the key with a reference, so each mask is compared in place without copying.
    const std::pair<const char*, const access_mask_type&> access_masks[] = {
        {"rx_access_mask", mirror.rx_access_mask}, {"dtmf_access_mask", mirror.dtmf_access_mask}};
    // Compares the same seven fields, under the same keys, for both access masks.
    for (const auto& [name, mask] : access_masks) {
        CheckStructFields(differences, name,
                          {{"snr", mask.snr},
                           {"cor", mask.cor},
                           {"pl", mask.pl},
                           {"vox", mask.vox},
                           {"sw", mask.sw},
                           {"sp", mask.sp},
                           {"va", mask.va}},
                          gateway.value(name).toObject());
    }
    // Checks the configured and the current network settings with one key set, so a difference
    // between them in the dump shows up under the matching prefix.
    CheckNetwork(differences, "NetworkConfigStruct", mirror.NetworkConfigStruct,
                 gateway.value("NetworkConfigStruct").toObject());
    CheckNetwork(differences, "CurrentNetworkConfig", mirror.CurrentNetworkConfig,
                 gateway.value("CurrentNetworkConfig").toObject());
    // Compares every mirror entry's t and i. Entries beyond the end of the reported array show up
    // as missing fields.
    const QJsonArray personality_index = gateway.value("personality_index").toArray();
    for (std::size_t i = 0; i < std::size(mirror.personality_index); ++i) {
        CheckStructFields(
            differences, Indexed("personality_index", i),
            {{"t", mirror.personality_index[i].t}, {"i", mirror.personality_index[i].i}},
            personality_index.at(static_cast<qsizetype>(i)).toObject());
    }
    // Compares el and vl per macro, following the same missing-entry rule as personality_index.
    const QJsonArray macro_info = gateway.value("macro_info").toArray();
    for (std::size_t i = 0; i < std::size(mirror.macro_info); ++i) {
        CheckStructFields(differences, Indexed("macro_info", i),
                          {{"el", mirror.macro_info[i].el}, {"vl", mirror.macro_info[i].vl}},
                          macro_info.at(static_cast<qsizetype>(i)).toObject());
    }
    // The name is bounded by PERSONALITY_NAME_CAPACITY, and nine numeric fields follow for each
    // personality.
    const QJsonArray personalities = gateway.value("user_personalities").toArray();
    for (std::size_t i = 0; i < std::size(mirror.user_personalities); ++i) {
        const personality_struct_type& personality = mirror.user_personalities[i];
        const QJsonObject reported = personalities.at(static_cast<qsizetype>(i)).toObject();
        const std::string name = Indexed("user_personalities", i);
        differences.Check(name + ".name", Text(personality.name, PERSONALITY_NAME_CAPACITY),
                          Latin1(reported.value("name")));
        CheckStructFields(differences, name,
                          {{"txa", personality.txa},
                           {"tld", personality.tld},
                           {"rxa", personality.rxa},
                           {"agc", personality.agc},
                           {"vxth", personality.vxth},
                           {"vxr", personality.vxr},
                           {"tl", personality.tl},
                           {"cp", personality.cp},
                           {"pp", personality.pp}},
                          reported);
    }
}

}  // namespace

// Runs every comparison in a fixed order and returns the mismatch lines in that order. An empty
// vector means the mirror agrees with the dump on everything compared.
std::vector<std::string> MirrorDifferences(const DeviceMirror& mirror, const QJsonObject& gateway) {
    Differences differences;
    // An empty object means no dump arrived. A single note replaces what would otherwise be a
    // missing line for every field.
    if (gateway.isEmpty()) {
        differences.Note("no state from the simulator");
        return std::move(differences).Lines();
    }
    CheckTexts(differences, "radio_name", mirror.radio_name, gateway.value("radio_name").toArray());
    CheckTexts(differences, "group_name", mirror.group_name, gateway.value("group_name").toArray());
    CheckTexts(differences, "group_set_descriptions", mirror.group_set_descriptions,
               gateway.value("group_set_descriptions").toArray());
    // The fixed extent 24 must equal the mirrored array's length for this span to be constructed
    // from it.
    CheckNumbers(differences, "ports_monitoring_port_group",
                 std::span<const std::uint16_t, 24>(mirror.ports_monitoring_port_group),
                 gateway.value("ports_monitoring_port_group").toArray());
    CheckNumbers(differences, "ports_that_tx_to_port_group",
                 std::span<const std::uint16_t, 24>(mirror.ports_that_tx_to_port_group),
                 gateway.value("ports_that_tx_to_port_group").toArray());
    CheckTable(differences, "ports_monitoring_port_group_in_group_set",
               mirror.ports_monitoring_port_group_in_group_set,
               gateway.value("ports_monitoring_port_group_in_group_set").toArray());
    CheckTable(differences, "ports_that_tx_to_port_group_in_group_set",
               mirror.ports_that_tx_to_port_group_in_group_set,
               gateway.value("ports_that_tx_to_port_group_in_group_set").toArray());

    // Checks the slot count against MAX_DESTINATIONS, then compares only the slots both sides
    // have.
    const QJsonArray destinations = gateway.value("destination_container").toArray();
    differences.Check("destination_container size", static_cast<qsizetype>(MAX_DESTINATIONS),
                      destinations.size());
    for (int i = 0; i < MAX_DESTINATIONS && i < destinations.size(); ++i) {
        // The mirror's slot is dereferenced and compared kind first, as in CheckDestination.
        CheckDestination(differences, *mirror.destination_container.get_destination(i),
                         destinations.at(i), static_cast<std::size_t>(i));
    }

    // Reads the resource types and the selected destination indices for twelve ports from two
    // parallel arrays.
    const QJsonObject resources = gateway.value("resource_manager").toObject();
    const QJsonArray types = resources.value("types").toArray();
    const QJsonArray selected = resources.value("sel").toArray();
    // There is no size check. A short array reports each absent port as missing through the
    // Undefined value from at().
    for (int port = 0; port < 12; ++port) {
        differences.Check(Indexed("resource_manager type", static_cast<std::size_t>(port)),
                          static_cast<qint64>(mirror.resource_manager.get_resource_type(port)),
                          Number(types.at(port)));
        differences.Check(
            Indexed("resource_manager selected", static_cast<std::size_t>(port)),
            static_cast<qint64>(mirror.resource_manager.get_selected_destination_index(port)),
            Number(selected.at(port)));
    }

    // The macro count must equal NUM_MACROS. Only the shared indices are compared.
    const QJsonArray macros = gateway.value("macro_storage").toArray();
    differences.Check("macro_storage size", static_cast<qsizetype>(NUM_MACROS), macros.size());
    for (int i = 0; i < NUM_MACROS && i < macros.size(); ++i) {
        // Labels use the macro number, not the array index, so index 0 is reported as
        // FIRST_MACRO_NUMBER.
        differences.Check("macro " + std::to_string(FIRST_MACRO_NUMBER + i),
                          MacroLines(mirror.macro_storage[i]), MacroLines(macros.at(i)));
    }
    // Runs after the main-window fields, so the lines for those come first in the report.
    CheckSettings(differences, mirror, gateway);
    // Moves the collected lines out, which is required by the rvalue-qualified Lines.
    return std::move(differences).Lines();
}

}  // namespace integration
