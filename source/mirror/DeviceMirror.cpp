// The mirrored-variable table, the reader loop that finds a line's variable by name, and the
// change notifications and window refresh that follow a block.
#include "source/mirror/DeviceMirror.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <optional>
#include <type_traits>

#include "source/link/CommandSink.h"
#include "zir_345/internal_error.h"

// One row of the table: where a key's value lives, how it is read, and what follows it.
struct mirror_variable_t {
    // A scalar is one "<name=value>" line. A section is a "[name]" header followed by one row per
    // element, and section_2d is the same with two indexes per row. The two container shapes have
    // their own readers and no target.
    enum class shape_t : std::uint8_t {
        scalar,
        section,
        section_2d,
        destination_container,
        resource_manager,
    };
    // Each value picks the observer call, or helper, that Notify runs after the variable is read.
    // none leaves only the VariableRead call.
    enum class notification_t : std::uint8_t {
        none,
        port_active,
        tones_active,
        group_name,
        network_config,
        programming_codes,
        installed_ports,
        destination_container,
        resource_manager,
        user_personalities,
        after_page_hang_time,
    };

    // The key exactly as it appears in the text. It is also the lookup key in name_index_t, which
    // checks it is unique within its table.
    std::string_view name;
    shape_t shape = shape_t::scalar;
    // Returns the address of the row's storage inside a given mirror, so the constexpr table holds
    // no object address. It is null for the container rows, whose reads never call it.
    void* (*target)(DeviceMirror&) = nullptr;
    // Bytes per element; for a string row this is the whole char array.
    std::size_t element_size = 0;
    std::size_t count = 1;         // elements of a section, first bound of a 2-D section
    std::size_t second_bound = 0;  // 2-D sections
    // Non-zero only for string rows, where it equals the char array's size.
    std::size_t capacity = 0;      // strings
    // Converts one element's text. It is handed to the line readers together with the target and
    // the sizes.
    persistent_element_converter_t convert = nullptr;
    notification_t notification = notification_t::none;
};

namespace {
using shape_t = mirror_variable_t::shape_t;
using notification_t = mirror_variable_t::notification_t;
}  // namespace

// Builds the table rows from the members' own types, so bounds and capacities cannot drift from
// the declarations.
struct MirrorVariableTable {
    using variable_t = mirror_variable_t;

    // member_type pulls T out of a pointer-to-member type T DeviceMirror::*. For a member declared
    // int x[12], member_t<&M::x> is int[12].
    template <class T>
    struct member_type;
    template <class T>
    struct member_type<T DeviceMirror::*> {
        using type = T;
    };
    template <auto Member>
    using member_t = typename member_type<decltype(Member)>::type;

    // There is one instantiation per member, and its address is what the row's target holds.
    template <auto Member>
    static void* Target(DeviceMirror& mirror) {
        return &(mirror.*Member);
    }

    // "<" name "=" value ">": a number, an enumeration, a structure, or a string of capacity N.
    template <auto Member>
    static constexpr variable_t Scalar(std::string_view name,
                                       notification_t notification = notification_t::none) {
        using T = member_t<Member>;
        if constexpr (std::is_array_v<T>) {
            // An array used as a scalar must be a char array and reads as one string. A char[33]
            // gives element_size 33 and capacity 33.
            static_assert(std::is_same_v<std::remove_extent_t<T>, char>);
            return {.name = name,
                    .target = &Target<Member>,
                    .element_size = sizeof(T),
                    .capacity = sizeof(T),
                    .convert = &ConvertPersistentStringElement,
                    .notification = notification};
        } else {
            // Any other type reads as a single element through ConvertPersistentElement<T>, with
            // capacity left at 0.
            return {.name = name,
                    .target = &Target<Member>,
                    .element_size = sizeof(T),
                    .convert = &ConvertPersistentElement<T>,
                    .notification = notification};
        }
    }

    // "[" name "]" and rows "i[" n "]=" value.
    template <auto Member>
    static constexpr variable_t Section(std::string_view name,
                                        notification_t notification = notification_t::none) {
        using T = member_t<Member>;
        using E = std::remove_extent_t<T>;
        // Only one-dimensional arrays are allowed. A std::uint16_t[24] member gives count 24 and
        // element_size 2.
        static_assert(std::rank_v<T> == 1);
        return {.name = name,
                .shape = shape_t::section,
                .target = &Target<Member>,
                .element_size = sizeof(E),
                .count = std::extent_v<T>,
                .convert = &ConvertPersistentElement<E>,
                .notification = notification};
    }

    // A section of strings: each row's value is one string of the row's capacity.
    template <auto Member>
    static constexpr variable_t StringSection(std::string_view name,
                                              notification_t notification = notification_t::none) {
        using T = member_t<Member>;
        // A two-dimensional char array is a list of strings. A char[5][20] gives count 5, with
        // element_size and capacity both 20.
        static_assert(std::rank_v<T> == 2 && std::is_same_v<std::remove_all_extents_t<T>, char>);
        return {.name = name,
                .shape = shape_t::section,
                .target = &Target<Member>,
                .element_size = std::extent_v<T, 1>,
                .count = std::extent_v<T, 0>,
                .capacity = std::extent_v<T, 1>,
                .convert = &ConvertPersistentStringElement,
                .notification = notification};
    }

    // "[" name "]" and rows "i[" a "][" b "]=" value.
    template <auto Member>
    static constexpr variable_t Section2D(std::string_view name) {
        using T = member_t<Member>;
        using E = std::remove_all_extents_t<T>;
        // count and second_bound come from the two extents. There is no notification parameter, so
        // 2-D rows only ever produce VariableRead.
        static_assert(std::rank_v<T> == 2);
        return {.name = name,
                .shape = shape_t::section_2d,
                .target = &Target<Member>,
                .element_size = sizeof(E),
                .count = std::extent_v<T, 0>,
                .second_bound = std::extent_v<T, 1>,
                .convert = &ConvertPersistentElement<E>};
    }

    // Second names for part of another variable.
    template <class E>
    static constexpr variable_t AliasSection(std::string_view name, void* (*target)(DeviceMirror&),
                                             std::size_t count) {
        // The caller supplies both the target, which may point into the middle of another array,
        // and count. That count is not checked against the array here.
        return {.name = name,
                .shape = shape_t::section,
                .target = target,
                .element_size = sizeof(E),
                .count = count,
                .convert = &ConvertPersistentElement<E>};
    }
    template <class E>
    static constexpr variable_t AliasScalar(std::string_view name, void* (*target)(DeviceMirror&),
                                            notification_t notification = notification_t::none) {
        // Like AliasSection, but for one element at the supplied address.
        return {.name = name,
                .target = target,
                .element_size = sizeof(E),
                .convert = &ConvertPersistentElement<E>,
                .notification = notification};
    }
    // A value the console has no use for (or that has no text form): recognised, never stored.
    template <auto Member>
    static constexpr variable_t PassedOver(std::string_view name,
                                           persistent_element_converter_t convert) {
        // element_size and capacity stay 0, and the given converter decides what happens to the
        // text.
        return {.name = name, .target = &Target<Member>, .convert = convert};
    }

    static constexpr variable_t Container(std::string_view name, shape_t shape,
                                          notification_t notification) {
        // Containers carry only a name, a shape and a notification; ReadVariable hands them to
        // their own readers.
        return {.name = name, .shape = shape, .notification = notification};
    }

    // The 278 here must match kVariables' declared size and the definition below.
    static const std::array<variable_t, 278>& Variables();
};

namespace {

using V = MirrorVariableTable;
using M = DeviceMirror;
using N = notification_t;

// #name makes the key text identical to the member name. __VA_OPT__ adds the comma only when a
// notification is passed.
#define ZT_SCALAR(name, ...) V::Scalar<&M::name>(#name __VA_OPT__(, ) __VA_ARGS__)
#define ZT_SECTION(name, ...) V::Section<&M::name>(#name __VA_OPT__(, ) __VA_ARGS__)
#define ZT_STRINGS(name, ...) V::StringSection<&M::name>(#name __VA_OPT__(, ) __VA_ARGS__)
#define ZT_SECTION_2D(name) V::Section2D<&M::name>(#name)
// A section of 12 consecutive timers starting at index first, under its own name.
#define ZT_TIMER_SUBSET(name, first) \
    V::AliasSection<timer_type>(     \
        #name, [](DeviceMirror& m) -> void* { return m.timers + (first); }, 12)

// Row order has no effect on lookup; a row's position is the index stored in name_index_t. Keys
// such as "personality_index[1-1].index" are plain literal text that must match exactly; they
// reach field i of elements 0 and 4.
constexpr std::array<mirror_variable_t, 278> kVariables = {{
    ZT_SCALAR(BuildDateTimeInitializedWith),
    ZT_SCALAR(BuildDateTimeLastSavedWith),
    ZT_SCALAR(BuildDateTimeCurrent),
    ZT_SCALAR(CVNTypeLastSavedWith),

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

    ZT_SCALAR(port_active, N::port_active),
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
    ZT_SCALAR(tones_active, N::tones_active),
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
    ZT_SCALAR(installed_ports, N::installed_ports),
    ZT_SCALAR(cmd_voice_mask),
    ZT_SCALAR(voicexpt_mirror),
    ZT_SCALAR(ten_ms_count),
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
    ZT_SCALAR(after_page_hang_time, N::after_page_hang_time),

    ZT_SCALAR(rx_access_mask),
    ZT_SCALAR(dtmf_access_mask),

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
    V::AliasScalar<int>("personality_index[1-1].index",
                        [](DeviceMirror& m) -> void* { return &m.personality_index[0].i; }),
    V::AliasScalar<int>("personality_index[5-1].index",
                        [](DeviceMirror& m) -> void* { return &m.personality_index[4].i; }),
    ZT_SCALAR(backlight_mode),

    ZT_SCALAR(wind_speed_analog_line),
    ZT_SCALAR(hf_prefix_digit),
    ZT_SCALAR(current_wind_speed_count),
    ZT_SCALAR(reverse_word_order_offset),
    ZT_SCALAR(tolvan_info),
    ZT_SCALAR(hf_radio_detailed_state),
    V::PassedOver<&M::band_edges>("band_edges", &PassOverPersistentElement),
    V::PassedOver<&M::hf_scan_edges>("hf_scan_edges", &PassOverPersistentElement),
    ZT_SCALAR(beacon_state),
    ZT_SCALAR(voip_address_string),
    ZT_SCALAR(user_password),
    ZT_SCALAR(admin_password),
    ZT_SCALAR(NetworkConfigStruct, N::network_config),
    ZT_SCALAR(CurrentNetworkConfig),
    ZT_SCALAR(persistent_cause_of_reset),
    V::AliasScalar<ram_command_info_t>(
        "r_DTMF_ENTER_PROGRAMMING_MACRO",
        [](DeviceMirror& m) -> void* { return &m.r_DTMF_ENTER_PROGRAMMING_MACRO; },
        N::programming_codes),
    V::AliasScalar<ram_command_info_t>(
        "r_DTMF_EXIT_PROGRAMMING_MACRO",
        [](DeviceMirror& m) -> void* { return &m.r_DTMF_EXIT_PROGRAMMING_MACRO; },
        N::programming_codes),

    ZT_SECTION(remote_control_enabled),
    ZT_SECTION(commands),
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
    ZT_SECTION(rx_priorities),
    ZT_SECTION(default_msg_mask),
    ZT_SECTION(timers),
    ZT_SECTION(cw_speed),
    ZT_SECTION(preaccess_state),
    ZT_SECTION(repeat_dial_calling_source),
    ZT_SECTION(repeat_dial_num_len),
    ZT_SECTION(patch_link_answer_rings),
    ZT_SECTION(cmd_eof_key),
    ZT_SECTION(scheduler_slots),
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
    ZT_SECTION(analog_high_times),
    ZT_SECTION(analog_low_times),
    ZT_SECTION(smoothing_factor),
    ZT_SECTION(reverse_word_order_stack),
    ZT_SECTION(patch_predial_digits),
    ZT_SECTION(autodial_numbers),
    ZT_SECTION(delayed_number),
    ZT_SECTION(cards_baud),
    ZT_SECTION(tx_audio_level),
    ZT_SECTION(rx_audio_level),
    ZT_SECTION(rx_audio_delay),
    ZT_SECTION(vox_threshold),
    ZT_SECTION(cmd_buffer_offset),
    ZT_SECTION(seed_command_number),
    ZT_SECTION(hf_default_offset),
    ZT_SECTION(beacon_slot),
    ZT_SECTION(repeat_dial_do_predial),
    ZT_SECTION(is_group_protected),
    ZT_SECTION(macro_info),
    ZT_SECTION(seed_data_length),
    ZT_SECTION(vox_response),
    ZT_STRINGS(radio_name),
    ZT_STRINGS(group_name, N::group_name),
    ZT_STRINGS(group_desc),
    ZT_STRINGS(radio_description),
    ZT_SECTION(personality_index),
    ZT_SECTION(user_personalities, N::user_personalities),
    ZT_STRINGS(multi_voip_address_string),
    ZT_SECTION(multi_voip_enabled),
    V::AliasSection<std::uint16_t>(
        "ports_that_tx_to_port_group",
        [](DeviceMirror& m) -> void* { return m.ports_that_tx_to_port_group; }, 24),
    V::AliasSection<std::uint16_t>(
        "ports_monitoring_port_group",
        [](DeviceMirror& m) -> void* { return m.ports_monitoring_port_group; }, 24),
    ZT_STRINGS(group_set_descriptions),
    ZT_SECTION(port_group_enabled),
    ZT_SECTION(user_info),
    ZT_SECTION(user_logged_in),
    ZT_SECTION(macro_storage),
    V::AliasSection<macro_storage_t>(
        "all_macros", [](DeviceMirror& m) -> void* { return m.all_macros; }, NUM_MACROS),
    ZT_TIMER_SUBSET(hang_timer_subset, 24),
    ZT_TIMER_SUBSET(mini_hang_timer_subset, 63),
    ZT_TIMER_SUBSET(time_out_timer_subset, 196),
    ZT_TIMER_SUBSET(keyup_delay_timer_subset, 75),
    ZT_TIMER_SUBSET(initial_id_timer_subset, 172),
    ZT_TIMER_SUBSET(pending_id_timer_subset, 184),
    ZT_TIMER_SUBSET(impolite_id_timer_subset, 160),
    ZT_TIMER_SUBSET(rx_force_half_duplex_timer_subset, 101),
    ZT_STRINGS(patch_link_dialout_number),
    ZT_STRINGS(patch_link_connect_handshake),
    ZT_STRINGS(patch_link_hangup_handshake),
    ZT_SECTION(patch_link_hangup_handshake_sending_mode),
    ZT_SECTION(patch_link_dialout_state),
    ZT_SECTION(patch_link_answer_state),
    ZT_SECTION(per_cmd_source_sync_value),

    ZT_SECTION_2D(alarm_points),
    ZT_SECTION_2D(cmd_buffers),
    ZT_SECTION_2D(repeat_dial_string),
    ZT_SECTION_2D(seed_data),
    ZT_SECTION_2D(ports_that_tx_to_port_group_in_group_set),
    ZT_SECTION_2D(ports_monitoring_port_group_in_group_set),

    V::Container("destination_container", shape_t::destination_container, N::destination_container),
    V::Container("resource_manager", shape_t::resource_manager, N::resource_manager),
}};

#undef ZT_SCALAR
#undef ZT_SECTION
#undef ZT_STRINGS
#undef ZT_SECTION_2D
#undef ZT_TIMER_SUBSET

// Name lookup: open addressing over a power-of-two table of indexes into kVariables, built once.
// Scalars and containers ("<" lines) and sections ("[" lines) live in separate tables, so a line
// can only find a variable of its own kind.
class name_index_t {
public:
    // With 1024 slots and 278 rows, each table is at most about 27% full. That guarantees empty
    // slots, which is what ends every probe loop.
    static constexpr std::size_t kSlots = 1024;
    // 0xFFFF marks an empty slot; it can never be a row index, since all indexes are below 278.
    static constexpr std::uint16_t kEmpty = 0xFFFF;

    name_index_t() {
        scalar_slots_.fill(kEmpty);
        section_slots_.fill(kEmpty);
        for (std::size_t i = 0; i < kVariables.size(); ++i) {
            // Sections and 2-D sections go into the section table. Scalars and both container
            // shapes go into the scalar table.
            const bool is_section = kVariables[i].shape == shape_t::section ||
                                    kVariables[i].shape == shape_t::section_2d;
            Insert(is_section ? section_slots_ : scalar_slots_, static_cast<std::uint16_t>(i));
        }
    }

    const mirror_variable_t* Find(persistent_line_kind_t kind, std::string_view name) const {
        // Only section_header searches the section table, and every other kind searches the scalar
        // table. ReadPersistentText filters out the other kind before calling.
        const auto& slots =
            kind == persistent_line_kind_t::section_header ? section_slots_ : scalar_slots_;
        // Linear probing from the hash slot. A hit returns the row; reaching an empty slot means
        // the name is absent.
        for (std::size_t slot = Hash(name) & (kSlots - 1);; slot = (slot + 1) & (kSlots - 1)) {
            const std::uint16_t index = slots[slot];
            if (index == kEmpty) {
                return nullptr;
            }
            if (kVariables[index].name == name) {
                return &kVariables[index];
            }
        }
    }

private:
    static std::size_t Hash(std::string_view name) {
        // 32-bit FNV-1a with its standard offset basis and prime. Only the low 10 bits choose the
        // slot, through the kSlots - 1 mask.
        std::uint32_t hash = 2166136261u;  // FNV-1a
        for (const char c : name) {
            hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
        }
        return hash;
    }

    static void Insert(std::array<std::uint16_t, kSlots>& slots, std::uint16_t index) {
        // Insert probes in the same order as Find, so Find reaches every inserted name. A
        // duplicate in the same table is reported by ZIR_CHECK but still inserted further along,
        // and Find returns the first one.
        std::size_t slot = Hash(kVariables[index].name) & (kSlots - 1);
        while (slots[slot] != kEmpty) {
            ZIR_CHECK(kVariables[slots[slot]].name != kVariables[index].name);
            slot = (slot + 1) & (kSlots - 1);
        }
        slots[slot] = index;
    }

    std::array<std::uint16_t, kSlots> scalar_slots_;
    std::array<std::uint16_t, kSlots> section_slots_;
};

const name_index_t& NameIndex() {
    // A function-local static, built once on first use; C++11 makes its initialisation
    // thread-safe.
    static const name_index_t index;
    return index;
}

std::string_view BoundedText(const char* text, std::size_t capacity) {
    // strnlen stops at the first NUL or at capacity, whichever comes first. With capacity 8 and
    // "ABCDEFGH" and no NUL, the view is 8 characters, never more.
    return std::string_view(text, strnlen(text, capacity));
}

}  // namespace

const std::array<mirror_variable_t, 278>& MirrorVariableTable::Variables() {
    return kVariables;
}

DeviceMirror::DeviceMirror() {
    for (int port = 0; port < 12; ++port) {
        // Ports 0 to 11 each get their own bit; port 3 gets 0x0008.
        default_msg_mask[port] = static_cast<std::uint16_t>(1u << port);
    }
    // Entries 18, 19 and 20 each get mask 1.
    default_msg_mask[18] = default_msg_mask[19] = default_msg_mask[20] = 1;
    // cmd_eof_key entries 0 to 11 become 'D' and entries 12 to 17 become '!'.
    std::fill(cmd_eof_key, cmd_eof_key + 12, std::int8_t{'D'});
    std::fill(cmd_eof_key + 12, cmd_eof_key + 18, std::int8_t{'!'});
    std::fill(std::begin(alarm_points[0]), std::end(alarm_points[0]), -9999);
    std::fill(std::begin(alarm_points[1]), std::end(alarm_points[1]), 9999);
    static constexpr int kHfOffsets[] = {-100000, 500000,   600000,  1200000,
                                         5000000, 13000000, 20000000};
    // The seven values fill hf_default_offset entries 9 to 15.
    std::copy(std::begin(kHfOffsets), std::end(kHfOffsets), hf_default_offset + 9);

    hf_radio_detailed_state.rxf = -1;
    hf_radio_detailed_state.txf = -1;
    hf_radio_detailed_state.vfo = 67;
    hf_radio_detailed_state.spl = 2;
    hf_radio_detailed_state.mod = 99;
    hf_radio_detailed_state.utd = true;

    static constexpr std::uint8_t kTolvanBytes[8] = {0x00, 0xC2, 0xA6, 0x52, 0, 0, 0, 0};
    TolvanInfoFromBytes(kTolvanBytes, &tolvan_info);

    // The baselines are taken from the default resource_manager. The first NotifyResourceManager
    // then reports only ports whose type or destination differs from those defaults.
    for (int port = 0; port < NUM_PORTS; ++port) {
        last_seen_resource_type_[port] = resource_manager.get_resource_type(port);
        last_seen_current_destination_[port] =
            resource_manager.get_selected_destination_index(port);
    }
}

std::size_t DeviceMirror::VariableCount() {
    return kVariables.size();
}

std::string_view DeviceMirror::VariableName(std::size_t index) {
    // ZIR_CHECK's result is used as the condition, so an out-of-range index is reported and gives
    // an empty name.
    return ZIR_CHECK(index < kVariables.size()) ? kVariables[index].name : std::string_view();
}

bool DeviceMirror::IsMirroredName(std::string_view name) {
    // A name counts as mirrored if it is known in either table.
    return NameIndex().Find(persistent_line_kind_t::scalar, name) != nullptr ||
           NameIndex().Find(persistent_line_kind_t::section_header, name) != nullptr;
}

void DeviceMirror::AddObserver(MirrorObserver* observer) {
    if (ZIR_CHECK(observer != nullptr)) {
        // Only null is rejected. The same observer can be added twice and is then called twice;
        // RemoveObserver's std::remove drops every copy.
        observers_.push_back(observer);
    }
}

void DeviceMirror::RemoveObserver(MirrorObserver* observer) {
    observers_.erase(std::remove(observers_.begin(), observers_.end(), observer), observers_.end());
}

// ---- reading
// -------------------------------------------------------------------------------------

void DeviceMirror::ReadPersistentText(const char* text, std::size_t length) {
    // A null text is accepted only with length 0, and is then read as empty.
    if (!ZIR_CHECK(text != nullptr || length == 0)) {
        return;
    }
    const name_index_t& names = NameIndex();
    persistent_line_reader_t reader(text == nullptr ? "" : text, length);
    // The reader is primed with the first line. An unknown line is skipped one line at a time. A
    // known variable's reader consumes its own lines and must move past at least the current one,
    // or this loop would never end; that is also why ReadVariable's fallback reads a line.
    reader.read_line();
    while (reader.has_line()) {
        const persistent_line_name_t line_name = ExtractPersistentLineName(reader.line());
        const mirror_variable_t* variable = line_name.kind == persistent_line_kind_t::other
                                                ? nullptr
                                                : names.Find(line_name.kind, line_name.name);
        if (variable == nullptr) {
            reader.read_line();
            continue;
        }
        ReadVariable(*variable, reader);
        const std::string_view key = variable->name;
        // The key is captured by value. VariableRead goes to every observer for each variable
        // read, before that variable's own notification.
        ForEachObserver([key](MirrorObserver& o) { o.VariableRead(key); });
        // This runs once per occurrence, so a block that carries a variable twice notifies twice.
        Notify(static_cast<int>(variable->notification));
    }
}

void DeviceMirror::ReadVariable(const mirror_variable_t& variable,
                                persistent_line_reader_t& reader) {
    switch (variable.shape) {
        case shape_t::scalar:
            ReadScalarLine(reader, variable.name.size(), variable.target(*this), variable.capacity,
                           variable.convert);
            return;
        case shape_t::section:
            ReadSectionRows(reader, variable.target(*this), variable.element_size, variable.count,
                            variable.capacity, variable.convert);
            return;
        case shape_t::section_2d:
            ReadSection2DRows(reader, variable.target(*this), variable.element_size, variable.count,
                              variable.second_bound, variable.capacity, variable.convert);
            return;
        case shape_t::destination_container:
            ReadDestinationContainer(reader, &destination_container);
            return;
        case shape_t::resource_manager:
            ReadResourceManager(reader, &resource_manager);
            return;
    }
    // Reached only for a shape outside the enum. The line is reported and skipped, which keeps the
    // reader loop moving.
    ZIR_CHECK(!"known variable shape");
    reader.read_line();
}

// ---- change notifications
// ------------------------------------------------------------------------

void DeviceMirror::Notify(int notification) {
    // The int is cast back to notification_t; a value outside the enum falls past the switch to
    // the ZIR_CHECK.
    switch (static_cast<notification_t>(notification)) {
        case notification_t::none:
            return;
        case notification_t::port_active:
            ForEachObserver([](MirrorObserver& o) { o.PortActivityChanged(); });
            return;
        case notification_t::tones_active:
            ForEachObserver([](MirrorObserver& o) { o.TonesChanged(); });
            return;
        case notification_t::group_name:
            NotifyGroupNames();
            return;
        case notification_t::network_config:
            ForEachObserver([](MirrorObserver& o) { o.RefreshNetworkSettings(); });
            return;
        case notification_t::programming_codes:
            NotifyProgrammingCodes();
            return;
        case notification_t::installed_ports:
            NotifyInstalledPorts();
            return;
        case notification_t::destination_container:
            NotifyDestinationContainer();
            return;
        case notification_t::resource_manager:
            NotifyResourceManager();
            return;
        case notification_t::user_personalities:
            ForEachObserver([](MirrorObserver& o) { o.RebuildPersonalitiesList(); });
            return;
        case notification_t::after_page_hang_time:
            NotifyAfterPageHangTime();
            return;
    }
    ZIR_CHECK(!"known notification");
}

// Only groups 1..5 are shown; each caption is touched only when its name really changed.
void DeviceMirror::NotifyGroupNames() {
    // kCapacity is the size of one group_name row. The same size is used to compare, clear and
    // fill the matching last_seen_group_name_ row.
    constexpr std::size_t kCapacity = sizeof(group_name[0]);
    for (int group = 0; group < 5; ++group) {
        const std::string_view name = BoundedText(group_name[group], kCapacity);
        // Bounded views are compared, so bytes after the first NUL do not count: "Net\0x" equals
        // "Net\0y".
        if (name == BoundedText(last_seen_group_name_[group], kCapacity)) {
            continue;
        }
        // The row is cleared before the copy, so last_seen keeps a NUL-padded copy of the name.
        // name.size() is at most kCapacity.
        std::memset(last_seen_group_name_[group], 0, kCapacity);
        std::memcpy(last_seen_group_name_[group], name.data(), name.size());
        // name views group_name directly and is valid only during the observer calls.
        ForEachObserver([&](MirrorObserver& o) { o.GroupNameChanged(group, name); });
    }
}

// A code is its first nl characters; a code of length 0 is not set and is not shown.
void DeviceMirror::NotifyProgrammingCodes() {
    // The stored text is first bounded by the nm array, then cut to nl characters. substr clamps,
    // so with stored "1234", nl 3 gives "123" and nl 9 gives "1234".
    const auto code_of = [](const ram_command_info_t& command) {
        const std::string_view stored = BoundedText(command.nm, sizeof(command.nm));
        return stored.substr(0, command.nl);
    };
    // When nl is 0 no call is made, so observers keep whatever code they showed before.
    if (r_DTMF_ENTER_PROGRAMMING_MACRO.nl != 0) {
        const std::string_view code = code_of(r_DTMF_ENTER_PROGRAMMING_MACRO);
        ForEachObserver([&](MirrorObserver& o) { o.ShowProgrammingEntryCode(code); });
    }
    if (r_DTMF_EXIT_PROGRAMMING_MACRO.nl != 0) {
        const std::string_view code = code_of(r_DTMF_EXIT_PROGRAMMING_MACRO);
        ForEachObserver([&](MirrorObserver& o) { o.ShowProgrammingExitCode(code); });
    }
}

void DeviceMirror::NotifyInstalledPorts() {
    // The flag is set on the first read of installed_ports and never cleared here.
    installed_ports_received_ = true;
    ForEachObserver([](MirrorObserver& o) { o.RefreshMainView(); });
}

void DeviceMirror::NotifyDestinationContainer() {
    // Each refresh reaches every observer before the next one starts, in this fixed order.
    ForEachObserver([](MirrorObserver& o) { o.RefreshDestinationsGrid(); });
    ForEachObserver([](MirrorObserver& o) { o.RefreshDestinationEditor(); });
    ForEachObserver([](MirrorObserver& o) { o.RebuildSelectedPortDestinations(); });
    ForEachObserver([](MirrorObserver& o) { o.RefreshMainView(); });
}

void DeviceMirror::NotifyResourceManager() {
    for (int port = 0; port < NUM_PORTS; ++port) {
        const int type = resource_manager.get_resource_type(port);
        // A port is reported only when its value differs from the last one seen, and the baseline
        // is updated first.
        if (type != last_seen_resource_type_[port]) {
            last_seen_resource_type_[port] = type;
            ForEachObserver([&](MirrorObserver& o) { o.ResourceTypeChanged(port); });
        }
        const int destination = resource_manager.get_selected_destination_index(port);
        if (destination != last_seen_current_destination_[port]) {
            last_seen_current_destination_[port] = destination;
            // Moving the grid raises its change events; they must not go out as commands.
            std::optional<DisableSendingZirCommandsUntilExitScope_t> no_sending;
            if (command_sink_ != nullptr) {
                no_sending.emplace(*command_sink_);
            }
            // The grid is given destination + 1; index 0 shows as 1.
            ForEachObserver([&](MirrorObserver& o) { o.ShowDestinationInGrid(destination + 1); });
            ForEachObserver([&](MirrorObserver& o) { o.CurrentDestinationChanged(port); });
        }
    }
}

void DeviceMirror::NotifyAfterPageHangTime() {
    char text[32];
    // Milliseconds are shown as seconds to one decimal: 2500 gives "2.5" and 1234 gives "1.2". A
    // negative snprintf result gives an empty text.
    const int length = std::snprintf(text, sizeof(text), "%0.1f", after_page_hang_time / 1000.0);
    const std::string_view shown(text, static_cast<std::size_t>(std::max(length, 0)));
    ForEachObserver([&](MirrorObserver& o) { o.ShowAfterPageHangTime(shown); });
}

// ---- caught up and refresh ----------------------------------------------------------------------

bool DeviceMirror::CommandsCaughtUp(int command_source, std::uint16_t sequence_counter) const {
    // An out-of-range source never counts as caught up, so RefreshOpenWindows waits.
    if (command_source < 0 || command_source >= NUM_COMMAND_SOURCES) {
        return false;  // not yet known to the gateway
    }
    // Caught up means the gateway's stored sync value for this source equals the counter passed
    // in.
    return per_cmd_source_sync_value[command_source] == sequence_counter;
}

void DeviceMirror::RefreshOpenWindows(std::uint32_t remote_crc, int command_source,
                                      std::uint16_t sequence_counter) {
    // The first CRC is only recorded; there is no redraw for it.
    if (!have_refresh_crc_) {
        have_refresh_crc_ = true;
        last_refresh_crc_ = remote_crc;
        return;
    }
    if (remote_crc == last_refresh_crc_) {
        return;  // nothing new arrived
    }
    // The CRC is recorded before the caught-up test. A change that arrives while commands are
    // pending is therefore not redrawn when the same CRC comes again; the redraw waits for the
    // next different CRC.
    last_refresh_crc_ = remote_crc;
    // While our own commands are on their way, a window being edited must not be overwritten
    // with values the gateway has not updated yet.
    if (!CommandsCaughtUp(command_source, sequence_counter)) {
        return;
    }
    // The updating status is cleared before anything is redrawn.
    ForEachObserver([](MirrorObserver& o) { o.ClearUpdatingStatus(); });
    RedrawOpenWindows();
}

void DeviceMirror::RedrawOpenWindows() {
    // Every open window is refreshed in this fixed order. The programming codes come through
    // NotifyProgrammingCodes, which skips codes that are not set.
    ForEachObserver([](MirrorObserver& o) { o.RefreshGroupSetsBox(); });
    ForEachObserver([](MirrorObserver& o) { o.RefreshAdvancedRadioProperties(); });
    ForEachObserver([](MirrorObserver& o) { o.RefreshDestinationEditor(); });
    ForEachObserver([](MirrorObserver& o) { o.RefreshDestinationsGrid(); });
    ForEachObserver([](MirrorObserver& o) { o.RefreshMacroEditor(); });
    ForEachObserver([](MirrorObserver& o) { o.RefreshCommandSettings(); });
    ForEachObserver([](MirrorObserver& o) { o.RefreshIOSettings(); });
    ForEachObserver([](MirrorObserver& o) { o.RefreshGroupProperties(); });
    ForEachObserver([](MirrorObserver& o) { o.RefreshNetworkSettings(); });
    NotifyProgrammingCodes();
    ForEachObserver([](MirrorObserver& o) { o.RefreshVoIPRouting(); });
    ForEachObserver([](MirrorObserver& o) { o.RefreshMainView(); });
}
