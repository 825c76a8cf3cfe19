// The destination editor and the new page window without their widgets: what the editor shows for
// a mirrored destination, the command each control sends, the key rules of its edits, and the
// commands of a new two-tone page.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class CommandEncoder;
class DestinationCursor;
class destination_container_t;

namespace destination_editor {

// Everything the editor shows for one destination, and which parts are visible.
struct EditorView {
    std::string caption;           // "Edit Destination #12"
    std::string destination_text;  // "12"
    int kind = 0;                  // 0 empty, 1 channel, 2 direct frequency
    std::string description;
    std::vector<std::string> page_lines;  // {"none"} for an empty page
    std::string ports_text;
    std::string channel_text;
    std::string rx_frequency_text;
    std::string tx_frequency_text;
    std::string ctcss_text;
    std::string dcs_text;
    int signaling = 0;  // 0 off, 1 CTCSS, 2 DCS
    int direction = 2;  // 0 RX only, 1 TX only, 2 both
    int power = 0;      // 0 very low .. 3 high
    int bandwidth = 2;  // 0 narrow, 1 medium, 2 wide
};

EditorView ViewOfDestination(const destination_container_t& container, int destination);

// Layout by kind and by signalling.
struct EditorLayout {
    bool settings_visible = false;  // the settings and paging groups
    bool outer_done_visible = true;
    bool channel_options_visible = false;
    bool frequency_options_visible = false;
    bool ctcss_visible = false;
    bool dcs_visible = false;
    bool direction_visible = false;
};
EditorLayout LayoutOf(int kind, int signaling);

// Key rules, through the shared edit filters. key is the typed character ('\b' for backspace,
// '\r' for Enter, which is always taken).
enum class KeyRule { Decimal, Digits, PortList };
bool KeyAccepted(KeyRule rule, std::string_view text, char key);
// ";" and the double quote are refused; at 18 characters and no selection only backspace is.
bool DescriptionKeyAccepted(std::string_view text, bool has_selection, char key);

// The editor's controls, each sending its command for the cursor's current destination.
class EditorCommands {
public:
    EditorCommands(const destination_container_t& container, CommandEncoder& encoder,
                   DestinationCursor& cursor)
        : container_(container), encoder_(encoder), cursor_(cursor) {}

    int Destination() const;

    void KindChosen(int kind);
    // Sent only while the destination is a channel or a frequency.
    void DescriptionChanged(std::string_view text);
    // Nothing for an empty text; refused (with the reason) for a number the gateway cannot hold.
    std::optional<std::string> ChannelChanged(std::string_view text);
    // receive: edtRXFreq, else edtTXFreq; an empty text sends "0.0".
    void FrequencyCommitted(bool receive, std::string_view text);
    void SignalingChosen(int signaling);
    void CtcssCommitted(std::string_view text);
    void DcsCommitted(std::string_view text);
    void DirectionChosen(int direction);
    void PowerChosen(int power);
    void BandwidthChosen(int bandwidth);
    // Refused (with the reason) when the text is not a list of ports 1..12.
    std::optional<std::string> PortsCommitted(std::string_view text);
    void DeletePage();
    // Previous / Next / the number box: false when the cursor stays where it is.
    bool Previous();
    bool Next();
    bool GoTo(std::string_view number_text);

private:
    const destination_container_t& container_;
    CommandEncoder& encoder_;
    DestinationCursor& cursor_;
};

// The six tone edits and the hang time edit of the new page window, as typed.
struct NewPageInput {
    std::string tone1_frequency, tone1_duration, tone1_pause;
    std::string tone2_frequency, tone2_duration, tone2_pause;
    std::string after_page_hang_time;
};

// "Done" of the new page window for destination (1-based): clears and fills the page when a tone
// is present, and sets the hang time when it differs from the mirrored milliseconds.
void SendNewPage(CommandEncoder& encoder, int destination, const NewPageInput& input,
                 int mirrored_hang_time_ms);

// The hang time as the new page window shows it: milliseconds / 1000 with one decimal.
std::string HangTimeText(int milliseconds);

}  // namespace destination_editor
