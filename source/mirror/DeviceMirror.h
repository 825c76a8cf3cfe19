// The console's copy of the gateway's variables, kept up to date from the remote-logging text the
// gateway streams back. Every window reads the gateway's state from here; only the reader writes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "source/mirror/MirrorObserver.h"
#include "zir_345/RadioDataTypes.h"
#include "zir_345/destination_container.h"
#include "zir_345/macro.h"
#include "zir_345/persist.h"
#include "zir_345/persist_types.h"
#include "zir_345/resource_manager.h"

class CommandSink;
struct mirror_variable_t;  // one row of the table of mirrored variables

// Values the gateway reports but the console has no use for (band_edges, hf_scan_edges): the
// line is recognised and its value passed over.
struct passed_over_value_t {};

// Number of the gateway's command sources; a console whose source is not below this is not yet
// known to the gateway.
constexpr int NUM_COMMAND_SOURCES = 18;

// The mirrored variables are public members named by their persistent keys, with the gateway's
// types and bounds. Some keys are second names for part of another variable; those members are
// references to (or views of) the same storage. The object is large (about 130 KB): keep it on the
// heap, one per process, and hand it by reference to whoever reads it.
class DeviceMirror {
public:
    DeviceMirror();
    DeviceMirror(const DeviceMirror&) = delete;
    DeviceMirror& operator=(const DeviceMirror&) = delete;

    // ---- reading and refreshing -------------------------------------------------------------

    // Reads one remote-logging block (or a settings file) into the mirror and runs each
    // variable's change notification after it. The text ends at length or at a NUL.
    void ReadPersistentText(const char* text, std::size_t length);

    // True when command_source is known (below NUM_COMMAND_SOURCES) and the gateway reports
    // having processed sequence number sequence_counter for it.
    bool CommandsCaughtUp(int command_source, std::uint16_t sequence_counter) const;

    // Run after each block: refreshes the open windows when the remote-logging CRC moved and the
    // gateway has caught up with this console's commands. The first call only remembers the CRC.
    void RefreshOpenWindows(std::uint32_t remote_crc, int command_source,
                            std::uint16_t sequence_counter);
    // The refresh hooks of RefreshOpenWindows without its conditions and without clearing
    // "Updating...": after a refused edit, every open window shows what the gateway holds again.
    void RedrawOpenWindows();

    // Observers are called in the order they were added, hook by hook. Do not add or remove
    // observers from inside a hook.
    void AddObserver(MirrorObserver* observer);
    void RemoveObserver(MirrorObserver* observer);

    // The link whose sending is switched off while the destinations grid is moved to a port's new
    // current destination; may be null (nothing to switch off).
    void SetCommandSink(CommandSink* sink) { command_sink_ = sink; }

    // Set by the first installed_ports line; until then no port may be taken as installed.
    bool InstalledPortsReceived() const { return installed_ports_received_; }

    // The persistent keys the reader recognises (278), and whether a name is one of them.
    static std::size_t VariableCount();
    static std::string_view VariableName(std::size_t index);
    static bool IsMirroredName(std::string_view name);

    // ---- scalars ------------------------------------------------------------------------------

    char BuildDateTimeInitializedWith[80] = {};
    char BuildDateTimeLastSavedWith[80] = {};
    char BuildDateTimeCurrent[80] = {};
    char CVNTypeLastSavedWith[6] = {};

    bool PasswordRequired = false;
    bool voice_active_private = false;
    bool polite_voice_mode = false;
    bool use_voice_not_dvr = true;
    bool dequeued_but_not_started = false;
    bool normal_word_order = true;
    bool patch_off_hook = false;
    bool patch_mute_because_dialing = false;
    bool delayed_do_predial = false;
    bool delayed_dial_ready = false;
    bool tv_invert_readback = false;
    bool sci_case_sensitive = false;
    bool sci_send_lf = true;
    bool suppress_most_serial = true;
    bool hf_ptt_disabled = false;
    bool hf_drop_ptt_while_send_serial = true;
    bool dvr_recording = false;
    bool dvr_playing = false;
    bool dvr_prompt_public_mail_message = false;
    bool voip_enabled = false;
    bool NetworkConfigurationChanged = false;
    bool DSPFailedScreenVisible = false;
    bool enable_cop_watchdog = true;
    bool touchscreen_test_enabled = false;
    bool test_backplane_bus = false;
    bool currently_saving_data_to_flash = false;
    bool EnableSendingZir2GuiSignals = false;

    // Port masks and 16-bit values; 0x0FFF means all twelve ports.
    std::uint16_t port_active = 0;
    std::uint16_t cor_active = 0;
    std::uint16_t pl_active = 0;
    std::uint16_t line_current_sense_active = 0;
    std::uint16_t vox_active = 0;
    std::uint16_t switch_active = 0;
    std::uint16_t star_pound_active = 0;
    std::uint16_t voip_active = 0;
    std::uint16_t ptt_active = 0;
    std::uint16_t dial_tone_active = 0;
    std::uint16_t dtmf_mute_enabled_tx_mask = 0;
    std::uint16_t dtmf_mute_covertone_enabled_tx_mask = 0;
    std::uint16_t dtmf_mute_drop_tx_enabled_tx_mask = 0;
    std::uint16_t dtmf_mute_bypass_activated_rx_mask = 0;
    std::uint16_t dtmf_mute_bypass_enabled_rx_mask = 0x0FFF;
    std::uint16_t dtmf_mute_bypass_enabled_tx_mask = 0x0FFF;
    std::uint16_t dtmf_active_rx_mask = 0;
    std::uint16_t dtmf_muted_rx_mask = 0;
    std::uint16_t tones_active = 0;
    std::uint16_t rx_timed_out = 0;
    std::uint16_t tx_cbs_enabled = 0x0FFF;
    std::uint16_t tx_cbs_required = 0;
    std::uint16_t allow_cb_during_patch = 0;
    std::uint16_t allow_cb_during_hf = 0;
    std::uint16_t wait_till_cb_to_reset_tot = 0;
    std::uint16_t port_active_ignoring_time_out = 0;
    std::uint16_t keyup_delay_mask = 0;
    std::uint16_t need_initial_id = 0;
    std::uint16_t initial_id_timer_expired = 0x0FFF;
    std::uint16_t need_rotating_id = 0;
    std::uint16_t rotating_id_timer_expired = 0;
    std::uint16_t conn_rx_act_since_last_id = 0;
    std::uint16_t en_disable_ids = 1;
    std::uint16_t random_not_rotating_ids = 0;
    std::uint16_t installed_ports = 0;
    std::uint16_t cmd_voice_mask = 0;
    std::uint16_t voicexpt_mirror = 0;
    std::uint16_t ten_ms_count = 0;
    std::uint16_t cmd_exe_timed_execution_on = 0;
    std::uint16_t cmd_exe_allow_chaining = 0;
    std::uint16_t preaccess_enabled = 0;
    std::uint16_t preaccess_timer_on_hold = 0;
    std::uint16_t preaccess_stop_on_cmd_exe = 0x0FFF;
    std::uint16_t preaccess_stop_on_cmd_error = 0x0FFF;
    std::uint16_t preaccess_stop_on_unkey = 0;
    std::uint16_t preaccess_stop_on_esc = 0;
    std::uint16_t preaccess_stop_on_eof = 0x0FFF;
    std::uint16_t receiver_isolated = 0;
    std::uint16_t transmitter_isolated = 0;
    std::uint16_t patch_initial_delay = 100;
    std::uint16_t patch_after_predial_delay = 100;
    std::uint16_t reverse_patch_ring_mask = 0;
    std::uint16_t dtmf_entered_since_portact = 0;
    std::uint16_t port_half_duplex = 0x0FFF;
    std::uint16_t last_event_trigger_fired = 0;
    std::uint16_t tx_with_con_active_rx = 0;
    std::uint16_t old_dtmf_valid = 0;
    std::uint16_t old_dtmf_valid_mute = 0;
    std::uint16_t supervisory_ptt_enable = 0x0FFF;
    std::uint16_t cor_ptt_loopback_portmask = 0;
    std::uint16_t hf_tx_enabled_mask = 0;
    std::uint16_t cor_active_high = 0;
    std::uint16_t pl_active_high = 0;
    std::uint16_t dvr_start_delayed_record_mask = 0;
    std::uint16_t dvr_record_mask = 0;
    std::uint16_t tail_msg_needed = 0;
    std::uint16_t d_r_p_route = 0;
    std::uint16_t dtmf_tones_active = 0;
    std::uint16_t port_semi_private = 0;
    std::uint16_t port_semi_private_cover = 0;
    std::uint16_t anxious_id = 0;
    std::uint16_t tx_line_not_mic_level = 0;
    std::uint16_t rx_agc_enabled = 0x0FFF;
    std::uint16_t last_ptt_active = 0;
    std::uint16_t patch_link_answer_enabled = 0;
    std::uint16_t patch_link_answer_handshake_enabled = 0x0FFF;
    std::uint16_t patch_link_dialout_enabled = 0;
    std::uint16_t patch_link_dialout_handshake_enabled = 0x0FFF;
    std::uint16_t patch_link_rx_audio_enabled_mask = 0x0FFF;
    std::uint16_t patch_link_tx_keyed_by_con_rx_enabled_mask = 0x0FFF;
    std::uint16_t patch_link_answer_security_handshake_enabled = 0x0FFF;
    std::uint16_t patch_link_dialout_security_handshake_enabled = 0x0FFF;
    std::uint16_t patch_link_hangup_handshake_detection_enabled = 0x0FFF;
    std::uint16_t zero_to_suppress_ptt_while_update_resource_portmask = 0x0FFF;
    std::uint16_t after_page_hang_time = 2000;  // milliseconds

    access_mask_type rx_access_mask = {};
    access_mask_type dtmf_access_mask = {};

    std::uint8_t voice_error_count = 0;
    std::uint8_t last_voice_error = 0;
    std::uint8_t cmd_calling_source = 21;
    std::uint8_t ten_ms_count_slip = 0;
    std::uint8_t input_high_not_low = 255;
    std::uint8_t output_line_mirror = 0;
    std::uint8_t current_line = 0;
    std::uint8_t autopatch_port = 12;
    std::uint8_t num_predial_digits = 0;
    std::uint8_t delayed_calling_source = 0;
    std::uint8_t delayed_patch_port = 0;
    std::uint8_t delayed_number_length = 0;
    std::uint8_t reverse_patch_ring_count = 0;
    std::uint8_t reverse_patch_num_rings = 1;
    std::uint8_t reverse_patch_mode = 0;
    std::uint8_t tv_offset_format = 0;
    std::uint8_t tv_pl_format = 0;
    std::uint8_t hf_enabled = 0;
    std::uint8_t hf_controlling_source = 25;
    std::uint8_t hf_radio_port = 0;
    std::uint8_t hf_radio_company = 0;
    std::uint8_t hf_address_or_type = 0;
    std::uint8_t dvr_play_track_after_erase_mask = 0;
    std::uint8_t d_r_p_general_rings = 5;
    std::uint8_t d_r_p_directed_rings = 3;
    std::uint8_t active_group_set = 0;
    std::uint8_t ResetFlag = 0;

    // "unsigned long" on the gateway: 32 bits.
    std::uint32_t baud_rate = 9600;
    std::uint32_t ten_ms_to_sec = 100;
    std::uint32_t reverse_patch_ring_frequency = 480;
    std::uint32_t reverse_patch_ring_frequency2 = 440;
    std::uint32_t reverse_patch_ring_length = 2000;
    std::uint32_t current_backlight_timerval = 0;
    std::uint32_t last_time_screen_was_touched = 0;
    std::uint32_t DelayBeforeRead = 5;
    std::uint32_t DelayBeforeWrite = 5;
    std::uint32_t user_actions = 0;
    std::uint32_t admin_actions = 0;

    int execute_macro_recursion_depth = 0;
    int handle_error_recursion_depth = 0;
    int sec_to_min = 60;
    int last_wind_speed_count = 0;
    int hf_scan_step = 0;
    int dvr_prompt_record_track_num = -1;
    int dvr_play_track_after_record = -1;
    int dvr_play_track_after_erase = -1;
    int d_r_p_user = 0;
    // "personality_index[1-1].index" and "personality_index[5-1].index" are the i members of
    // personality_index[0] and personality_index[4] (see the sections below).
    int backlight_mode = 1;

    std::int8_t wind_speed_analog_line = -1;
    std::int8_t hf_prefix_digit = '1';
    std::int16_t current_wind_speed_count = 0;
    char reverse_word_order_offset = 0;

    tolvan_info_type tolvan_info = {};                          // set in the constructor
    hf_radio_detailed_state_type hf_radio_detailed_state = {};  // set in the constructor
    passed_over_value_t band_edges;
    passed_over_value_t hf_scan_edges;
    beacon_state_type beacon_state = {};

    char voip_address_string[16] = {};
    char user_password[16] = {};
    char admin_password[16] = {};

    NetworkConfigStructType NetworkConfigStruct = {};   // takes effect at the next reset
    NetworkConfigStructType CurrentNetworkConfig = {};  // in force

    char persistent_cause_of_reset[151] = {};

    // ---- sections -----------------------------------------------------------------------------

    bool remote_control_enabled[5] = {};
    ram_command_info_t commands[1000] = {};
    // The DTMF codes that enter and leave programming mode are gateway commands 557 and 558.
    ram_command_info_t& r_DTMF_ENTER_PROGRAMMING_MACRO = commands[557];
    ram_command_info_t& r_DTMF_EXIT_PROGRAMMING_MACRO = commands[558];

    std::uint16_t xpt_private[12] = {};
    std::uint16_t need_cb[12] = {};
    std::uint16_t cw_frequency[12] = {};
    std::uint16_t cw_frequency2[12] = {};
    std::uint16_t xpt_mirror[12] = {};
    std::uint16_t tone_timer[12] = {};
    std::uint16_t tone_level0[12] = {};
    std::uint16_t voice_gain[12] = {};
    std::uint16_t current_rx_audio_level[12] = {};
    std::int8_t last_dtmf_digit_received[12] = {};
    rx_priority_type rx_priorities[12] = {};
    std::uint16_t default_msg_mask[25] = {};  // set in the constructor

    timer_type timers[307] = {};
    // Per-port views into timers.
    std::span<timer_type, 12> hang_timer_subset{timers + 24, 12};
    std::span<timer_type, 12> mini_hang_timer_subset{timers + 63, 12};
    std::span<timer_type, 12> keyup_delay_timer_subset{timers + 75, 12};
    std::span<timer_type, 12> rx_force_half_duplex_timer_subset{timers + 101, 12};
    std::span<timer_type, 12> impolite_id_timer_subset{timers + 160, 12};
    std::span<timer_type, 12> initial_id_timer_subset{timers + 172, 12};
    std::span<timer_type, 12> pending_id_timer_subset{timers + 184, 12};
    std::span<timer_type, 12> time_out_timer_subset{timers + 196, 12};

    std::uint8_t cw_speed[12] = {};
    std::uint8_t preaccess_state[12] = {};
    std::uint8_t repeat_dial_calling_source[12] = {};
    std::uint8_t repeat_dial_num_len[12] = {};
    std::uint8_t patch_link_answer_rings[12] = {};
    std::int8_t cmd_eof_key[18] = {};  // set in the constructor
    scheduler_slot_type scheduler_slots[100] = {};
    std::uint8_t input_alarms_enabled[2] = {};
    std::uint8_t analog_alarms_enabled[2] = {};
    std::uint8_t analog_line_in_alarm[2] = {};
    int min_value[16] = {};
    int max_value[16] = {};
    int decimal_places[16] = {};
    int calibration[16] = {};
    int analog_high_values[16] = {};
    int analog_low_values[16] = {};
    int current_calibrated_value[16] = {};
    std::uint32_t hysteresis[16] = {};
    time_of_day_type analog_high_times[16] = {};
    time_of_day_type analog_low_times[16] = {};
    std::uint8_t smoothing_factor[16] = {};
    word_t reverse_word_order_stack[30] = {};
    std::int8_t patch_predial_digits[10] = {};
    autodial_slot_type autodial_numbers[1000] = {};
    std::int8_t delayed_number[21] = {};
    std::uint32_t cards_baud[12] = {};
    std::uint32_t tx_audio_level[12] = {};
    std::uint32_t rx_audio_level[12] = {};
    std::uint32_t rx_audio_delay[12] = {};
    std::uint32_t vox_threshold[12] = {};
    int cmd_buffer_offset[18] = {};
    int seed_command_number[18] = {};
    int hf_default_offset[17] = {};  // set in the constructor
    beacon_slot_type beacon_slot[50] = {};
    bool repeat_dial_do_predial[12] = {};
    bool is_group_protected[12] = {};
    macro_info_type macro_info[700] = {};
    std::uint8_t seed_data_length[18] = {};
    vox_response_t vox_response[12] = {};
    char radio_name[12][10] = {};
    char group_name[12][10] = {};
    char group_desc[12][10] = {};
    char radio_description[12][101] = {};
    personality_index_type personality_index[12] = {};
    personality_struct_type user_personalities[20] = {};
    char multi_voip_address_string[4][16] = {};
    bool multi_voip_enabled[4] = {};
    char group_set_descriptions[10][101] = {};
    bool port_group_enabled[24] = {};
    user_info_type user_info[102] = {};
    std::int16_t user_logged_in[18] = {};

    // Macros 300..999 at indexes 0..699; all_macros is the same table.
    macro_storage_t macro_storage[700] = {};
    macro_storage_t (&all_macros)[700] = macro_storage;

    char patch_link_dialout_number[12][31] = {};
    char patch_link_connect_handshake[12][7] = {};
    char patch_link_hangup_handshake[12][7] = {};
    patch_link_hangup_handshake_sending_mode_type patch_link_hangup_handshake_sending_mode[12] = {};
    patch_link_dialout_state_type patch_link_dialout_state[12] = {};
    patch_link_answer_state_type patch_link_answer_state[12] = {};
    // Last sequence number each command source's commands were processed up to.
    std::uint16_t per_cmd_source_sync_value[NUM_COMMAND_SOURCES] = {};

    // ---- two-dimensional sections ---------------------------------------------------------------

    int alarm_points[2][16] = {};  // set in the constructor
    std::int8_t cmd_buffers[18][200] = {};
    std::int8_t repeat_dial_string[12][18] = {};
    std::int8_t seed_data[18][80] = {};
    // Group memberships per group set; the short names are group set 0.
    std::uint16_t ports_that_tx_to_port_group_in_group_set[10][24] = {};
    std::uint16_t ports_monitoring_port_group_in_group_set[10][24] = {};
    std::uint16_t (&ports_that_tx_to_port_group)[24] = ports_that_tx_to_port_group_in_group_set[0];
    std::uint16_t (&ports_monitoring_port_group)[24] = ports_monitoring_port_group_in_group_set[0];

    // ---- containers ---------------------------------------------------------------------------

    destination_container_t destination_container;
    resource_manager_t resource_manager;

private:
    friend struct MirrorVariableTable;

    void ReadVariable(const mirror_variable_t& variable, persistent_line_reader_t& reader);
    void Notify(int notification);

    // Change notifications.
    void NotifyGroupNames();
    void NotifyProgrammingCodes();
    void NotifyInstalledPorts();
    void NotifyDestinationContainer();
    void NotifyResourceManager();
    void NotifyAfterPageHangTime();

    template <class Hook>
    void ForEachObserver(Hook hook) {
        for (MirrorObserver* observer : observers_) {
            hook(*observer);
        }
    }

    std::vector<MirrorObserver*> observers_;
    CommandSink* command_sink_ = nullptr;

    bool installed_ports_received_ = false;
    char last_seen_group_name_[5][10] = {};
    int last_seen_resource_type_[12] = {};
    int last_seen_current_destination_[12] = {};
    bool have_refresh_crc_ = false;
    std::uint32_t last_refresh_crc_ = 0;
};
