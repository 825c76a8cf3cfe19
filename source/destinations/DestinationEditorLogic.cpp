// Shown values, commands and key rules of the destination editor and the new page window.
#include "source/destinations/DestinationEditorLogic.h"

#include <cstdint>
#include <cstdio>

#include "source/destinations/DestinationCursor.h"
#include "source/encoder/CommandEncoder.h"
#include "source/encoder/DestinationRecord.h"
#include "source/portconfig/EditFilters.h"
#include "zir_345/destination_container.h"
#include "zir_345/macro_parser.h"

namespace destination_editor {

namespace {

// A destination description keeps 18 characters on the gateway.
constexpr std::size_t kDescriptionLength = 18;

std::string Formatted(const char* format, double value) {
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

std::vector<std::string> PageLines(const macro_storage_t& page) {
    std::vector<std::string> lines;
    // One shown line per entry the parser walks; a page without entries shows the single line
    // "none".
    for (macro_parser_t parser(page); !parser.finished(); parser.next()) {
        lines.push_back(parser.render());
    }
    if (lines.empty()) {
        lines.push_back("none");
    }
    return lines;
}

// Seconds as typed, in milliseconds rounded half up; an empty or unreadable text counts as 0.
std::uint32_t Milliseconds(std::string_view seconds) {
    // Three decimals give thousandths, so "1.5" seconds is 1500. A failed parse gives 0, which
    // also makes a tone absent in SendNewPage.
    std::uint32_t value = 0;
    return zircommands::ParseScaledDecimal(seconds, 3, &value) ? value : 0;
}

// Hertz as typed, rounded half up to whole hertz; empty counts as 0.
std::uint32_t WholeHertz(std::string_view hertz) {
    std::uint32_t value = 0;
    return zircommands::ParseScaledDecimal(hertz, 0, &value) ? value : 0;
}

std::string ToneText(std::uint32_t frequency, std::uint32_t duration, std::uint32_t pause) {
    char text[48];
    // Each value is padded to four digits: 800 Hz, 500 ms and 0 ms give "0800 0500 0000".
    std::snprintf(text, sizeof text, "%04u %04u %04u", frequency, duration, pause);
    return text;
}

}  // namespace

EditorView ViewOfDestination(const destination_container_t& container, int destination) {
    EditorView view;
    view.caption = "Edit Destination #" + std::to_string(destination);
    view.destination_text = std::to_string(destination);
    // The editor counts from 1 and the container from 0. Out of range, the view keeps kind 0, so
    // LayoutOf shows no settings.
    if (!destination_container_t::destination_index_is_valid(destination - 1)) {
        return view;
    }
    const destination_t& shown = *container.get_destination(destination - 1);
    view.kind = shown.get_destination_type();
    // Kinds without a send-page macro show only their kind. The casts below rely on this check and
    // on the kind.
    if (!destination_type_has_send_page_macro(view.kind)) {
        return view;
    }
    const auto& with_page = static_cast<const destination_with_send_page_macro_t&>(shown);
    view.description = with_page.get_description();
    view.page_lines = PageLines(with_page.get_page());
    view.ports_text = PortsEnabledMaskToText(with_page.get_ports_enabled_mask());
    if (view.kind == destination_t::DESTINATION_RADIO_CHANNEL_T) {
        view.channel_text = std::to_string(
            static_cast<const destination_radio_channel_t&>(shown).get_channel_number());
        // A channel destination returns here, leaving the frequency texts empty.
        return view;
    }
    const auto& frequency = static_cast<const destination_radio_freq_t&>(shown);
    // Frequencies are held in hertz and shown in MHz with four decimals: 146520000 shows
    // "146.5200". CTCSS is in tenths, so 885 shows "88.5".
    view.rx_frequency_text = Formatted("%.4f", frequency.get_rx_frequency() * 0.000001);
    view.tx_frequency_text = Formatted("%.4f", frequency.get_tx_frequency() * 0.000001);
    view.ctcss_text = Formatted("%.1f", frequency.get_ctcss_frequency() * 0.1);
    view.dcs_text = frequency.get_dcs_code();
    view.signaling = frequency.get_subaudible_signaling_type();
    view.direction = frequency.get_subaudible_rx_tx();
    view.power = frequency.get_rf_pwr();
    view.bandwidth = frequency.get_bandwidth();
    return view;
}

EditorLayout LayoutOf(int kind, int signaling) {
    EditorLayout layout;
    layout.settings_visible = kind == 1 || kind == 2;
    // The outer Done is visible exactly when the settings groups are hidden, so one Done shows for
    // any kind.
    layout.outer_done_visible = !layout.settings_visible;
    layout.channel_options_visible = kind == 1;
    layout.frequency_options_visible = kind == 2;
    layout.ctcss_visible = signaling == 1;
    layout.dcs_visible = signaling == 2;
    layout.direction_visible = signaling == 1 || signaling == 2;
    return layout;
}

bool KeyAccepted(KeyRule rule, std::string_view text, char key) {
    // The filter gets the whole text, its length and a selection of 0, so the key is judged
    // against the text as it stands.
    const editfilters::EditState edit{std::string(text), static_cast<int>(text.size()), 0};
    switch (rule) {
        case KeyRule::Decimal:
            // Only a Refuse verdict rejects the key; any other verdict lets it through.
            return editfilters::DecimalKeyFilter(edit, key) != editfilters::KeyVerdict::Refuse;
        case KeyRule::PortList:
            return editfilters::PortListKeyFilter(edit, key) != editfilters::KeyVerdict::Refuse;
        case KeyRule::Digits:
        // A rule without its own case falls back to the digit filter.
        default:
            return editfilters::DigitKeyFilter(edit, key) != editfilters::KeyVerdict::Refuse;
    }
}

bool DescriptionKeyAccepted(std::string_view text, bool has_selection, char key) {
    const editfilters::EditState edit{std::string(text), static_cast<int>(text.size()),
                                      has_selection ? 1 : 0};
    return editfilters::NameKeyFilter(edit, key, kDescriptionLength) !=
           editfilters::KeyVerdict::Refuse;
}

int EditorCommands::Destination() const {
    // Read on every call, so each control acts on the destination the cursor holds now, even after
    // the grid has moved it.
    return cursor_.CurrentDestination();
}

void EditorCommands::KindChosen(int kind) {
    encoder_.SetDestinationField(Destination(), 0, std::to_string(kind));
}

void EditorCommands::DescriptionChanged(std::string_view text) {
    // An empty destination gets no description command.
    if (container_.get_destination_type(Destination() - 1) == destination_t::DESTINATION_EMPTY_T) {
        return;
    }
    encoder_.SetDestinationField(Destination(), 1, text);
}

std::optional<std::string> EditorCommands::ChannelChanged(std::string_view text) {
    if (text.empty()) {
        return std::nullopt;
    }
    std::uint32_t channel = 0;
    // A text that does not parse, or is above 0xFFFF, is refused before anything is sent.
    if (!zircommands::ParseScaledDecimal(text, 0, &channel) || channel > 0xFFFF) {
        return "the channel number " + std::string(text) + " is above 65535";
    }
    encoder_.SetChannelNumber(Destination(), static_cast<int>(channel));
    return std::nullopt;
}

void EditorCommands::FrequencyCommitted(bool receive, std::string_view text) {
    // Field 0 is receive and 1 is transmit, the same numbers the CSV import uses. An empty edit
    // sends "0.0" rather than an empty value.
    encoder_.SetFrequencyField(Destination(), receive ? 0 : 1, text.empty() ? "0.0" : text);
}

void EditorCommands::SignalingChosen(int signaling) {
    encoder_.SetFrequencyField(Destination(), 5, std::to_string(signaling));
}

void EditorCommands::CtcssCommitted(std::string_view text) {
    encoder_.SetFrequencyField(Destination(), 7, text.empty() ? "0.0" : text);
}

void EditorCommands::DcsCommitted(std::string_view text) {
    // An empty DCS edit sends "023" rather than nothing.
    encoder_.SetFrequencyField(Destination(), 8, text.empty() ? "023" : text);
}

void EditorCommands::DirectionChosen(int direction) {
    encoder_.SetFrequencyField(Destination(), 6, std::to_string(direction));
}

void EditorCommands::PowerChosen(int power) {
    encoder_.SetFrequencyField(Destination(), 4, std::to_string(power));
}

void EditorCommands::BandwidthChosen(int bandwidth) {
    encoder_.SetFrequencyField(Destination(), 3, std::to_string(bandwidth));
}

std::optional<std::string> EditorCommands::PortsCommitted(std::string_view text) {
    std::uint16_t mask = 0;
    // The text is checked by converting it to a port mask, but the typed text is what goes to
    // destination field 2.
    if (!ConvertPortsEnabledTextToMask(text, &mask)) {
        return "\"" + std::string(text) + "\" is not a list of ports 1 to 12 such as 1-3,5";
    }
    encoder_.SetDestinationField(Destination(), 2, text);
    return std::nullopt;
}

void EditorCommands::DeletePage() {
    // Operation 0 with empty text, the same call SendNewPage makes to clear a page before adding
    // tones.
    encoder_.EditPageMacro(Destination() - 1, 0, "");
}

bool EditorCommands::Previous() {
    // At destination 1 the cursor refuses 0 and returns false, and at 999 Next does the same with
    // 1000. No listener is called either way.
    return cursor_.GoToDestination(Destination() - 1);
}

bool EditorCommands::Next() {
    return cursor_.GoToDestination(Destination() + 1);
}

bool EditorCommands::GoTo(std::string_view number_text) {
    std::uint32_t number = 0;
    // Above 999 is refused here. 0 parses but the cursor refuses it, and the current number also
    // gives false.
    if (!zircommands::ParseScaledDecimal(number_text, 0, &number) || number > 999) {
        return false;
    }
    return cursor_.GoToDestination(static_cast<int>(number));
}

void SendNewPage(CommandEncoder& encoder, int destination, const NewPageInput& input,
                 int mirrored_hang_time_ms) {
    struct Tone {
        std::uint32_t frequency, duration, pause;
        // A tone counts only with a duration or a pause; a frequency alone adds nothing.
        bool Present() const { return duration > 0 || pause > 0; }
    };
    const Tone tones[] = {
        {WholeHertz(input.tone1_frequency), Milliseconds(input.tone1_duration),
         Milliseconds(input.tone1_pause)},
        {WholeHertz(input.tone2_frequency), Milliseconds(input.tone2_duration),
         Milliseconds(input.tone2_pause)},
    };
    // The page is cleared only when some tone is present, so empty tone edits leave the existing
    // page untouched.
    if (tones[0].Present() || tones[1].Present()) {
        encoder.EditPageMacro(destination - 1, 0, "");
        for (const Tone& tone : tones) {
            if (tone.Present()) {
                // Present tones are appended with operation 2, tone 1 before tone 2.
                encoder.EditPageMacro(destination - 1, 2,
                                      ToneText(tone.frequency, tone.duration, tone.pause));
            }
        }
    }
    if (!input.after_page_hang_time.empty()) {
        // "1.5" becomes 1500 and is sent as "1500" with operation 7. An unreadable text counts as
        // 0.
        const std::uint32_t hang_time = Milliseconds(input.after_page_hang_time);
        // Both sides are widened to 64 bits before comparing. An unchanged hang time sends no
        // command.
        if (static_cast<std::int64_t>(hang_time) != mirrored_hang_time_ms) {
            char text[16];
            std::snprintf(text, sizeof text, "%04u", hang_time);
            encoder.EditPageMacro(destination - 1, 7, text);
        }
    }
}

std::string HangTimeText(int milliseconds) {
    // 1500 milliseconds shows as "1.5".
    return Formatted("%0.1f", milliseconds / 1000.0);
}

}  // namespace destination_editor
