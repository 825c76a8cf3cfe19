// Destinations shared with the gateway: the empty destination, radio channels and
// directly tuned frequencies, with description, ports-enabled mask and page, their persistent
// text (command "N229") and the ports-enabled text ("1-3,5").
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "zir_345/RadioDataTypes.h"
#include "zir_345/macro.h"

class PersistentStructParser;
class PersistentStructureWriter;

constexpr std::uint16_t ALL_PORTS_MASK = 0x0FFF;
constexpr std::size_t DESTINATION_DESCRIPTION_SIZE = 20;
constexpr std::size_t DESTINATION_DESCRIPTION_MAX_LENGTH = 18;

class destination_t {
public:
    enum destination_enum_t : std::int32_t {
        DESTINATION_EMPTY_T = 0,          // "empty"
        DESTINATION_RADIO_CHANNEL_T = 1,  // "rad_ch"
        DESTINATION_RADIO_FREQ_T = 2,     // "rad_fr"
    };

    virtual ~destination_t();
    virtual destination_enum_t get_destination_type() const = 0;
    virtual void set_ports_enabled_mask(std::uint16_t mask);
    virtual std::uint16_t get_ports_enabled_mask() const;  // 0 for the empty destination
    virtual const char* get_description() const;           // "[empty]" for the empty one
    virtual void set_description(const char* description);
    // Human-readable summary for the diagnostic log.
    virtual std::string display() const;
    // Writes the fields, base class fields first, through an opened writer.
    virtual void persistent_write(PersistentStructureWriter& writer) const;
    // Recognises the parser's current field, stores it and returns true; false when unknown (or
    // its value refused).
    virtual bool parse_field(const PersistentStructParser& parser);

protected:
    destination_t() = default;
    destination_t(const destination_t&) = default;
    destination_t& operator=(const destination_t&) = default;
};

using destination_enum_t = destination_t::destination_enum_t;

// True for kinds 1 and 2 (derived from destination_with_send_page_macro_t).
bool destination_type_has_send_page_macro(int destination_type);

// Persist strings "empty", "rad_ch", "rad_fr" ("" and an internal error out of range).
const char* ConvertDataToString(destination_t::destination_enum_t value);
bool ConvertStringToData(std::string_view text, destination_t::destination_enum_t* target);

class destination_empty_t final : public destination_t {
public:
    destination_enum_t get_destination_type() const override { return DESTINATION_EMPTY_T; }
    // The shared instance handed out for every free slot.
    static destination_empty_t& shared_instance();
};

class destination_with_ports_enabled_mask_t : public destination_t {
public:
    void set_ports_enabled_mask(std::uint16_t mask) override { ports_enabled_mask_ = mask; }
    std::uint16_t get_ports_enabled_mask() const override { return ports_enabled_mask_; }
    std::string display() const override;
    void persistent_write(PersistentStructureWriter& writer) const override;
    bool parse_field(const PersistentStructParser& parser) override;

protected:
    std::uint16_t ports_enabled_mask_ = ALL_PORTS_MASK;
};

class destination_with_description_t : public destination_with_ports_enabled_mask_t {
public:
    destination_with_description_t();
    const char* get_description() const override { return description_; }
    // Keeps at most 18 characters.
    void set_description(const char* description) override;
    std::string display() const override;
    void persistent_write(PersistentStructureWriter& writer) const override;
    bool parse_field(const PersistentStructParser& parser) override;

    // All 20 bytes, for the copy on a kind change.
    const char (&description_bytes() const)[DESTINATION_DESCRIPTION_SIZE] { return description_; }
    void set_description_bytes(const char (&bytes)[DESTINATION_DESCRIPTION_SIZE]);

protected:
    char description_[DESTINATION_DESCRIPTION_SIZE];
};

class destination_with_send_page_macro_t : public destination_with_description_t {
public:
    const macro_storage_t& get_page() const { return page_; }
    macro_storage_t& page() { return page_; }
    void set_page(const macro_storage_t& page) { page_ = page; }
    std::string display() const override;
    void persistent_write(PersistentStructureWriter& writer) const override;
    bool parse_field(const PersistentStructParser& parser) override;

protected:
    macro_storage_t page_{};
};

class destination_radio_channel_t : public destination_with_send_page_macro_t {
public:
    destination_enum_t get_destination_type() const override { return DESTINATION_RADIO_CHANNEL_T; }
    std::int32_t get_channel_number() const { return channel_number_; }
    void set_channel_number(std::int32_t channel) { channel_number_ = channel; }
    std::string display() const override;
    void persistent_write(PersistentStructureWriter& writer) const override;
    bool parse_field(const PersistentStructParser& parser) override;

protected:
    std::int32_t channel_number_ = 1;
};

class destination_radio_freq_t : public destination_with_send_page_macro_t {
public:
    destination_enum_t get_destination_type() const override { return DESTINATION_RADIO_FREQ_T; }

    std::uint32_t get_rx_frequency() const { return rx_frequency_; }
    void set_rx_frequency(std::uint32_t hertz) { rx_frequency_ = hertz; }
    std::uint32_t get_tx_frequency() const { return tx_frequency_; }
    void set_tx_frequency(std::uint32_t hertz) { tx_frequency_ = hertz; }
    rf_pwr_t get_rf_pwr() const { return rf_pwr_; }
    void set_rf_pwr(rf_pwr_t value) { rf_pwr_ = value; }
    bandwidth_enum_t get_bandwidth() const { return bandwidth_; }
    void set_bandwidth(bandwidth_enum_t value) { bandwidth_ = value; }
    subaudible_signaling_type_t get_subaudible_signaling_type() const { return signaling_; }
    void set_subaudible_signaling_type(subaudible_signaling_type_t value) { signaling_ = value; }
    subaudible_rx_tx_t get_subaudible_rx_tx() const { return rx_tx_; }
    void set_subaudible_rx_tx(subaudible_rx_tx_t value) { rx_tx_ = value; }
    // Tenths of a hertz (100.0 Hz is 1000).
    std::uint32_t get_ctcss_frequency() const { return ctcss_frequency_; }
    void set_ctcss_frequency(std::uint32_t tenths) { ctcss_frequency_ = tenths; }
    const char* get_dcs_code() const { return dcs_code_.get(); }
    // Three octal digits; false and unchanged when refused.
    bool set_dcs_code(std::string_view text) { return dcs_code_.set(text); }

    std::string display() const override;
    void persistent_write(PersistentStructureWriter& writer) const override;
    bool parse_field(const PersistentStructParser& parser) override;

protected:
    std::uint32_t rx_frequency_ = 0;
    std::uint32_t tx_frequency_ = 0;
    rf_pwr_t rf_pwr_ = RF_PWR_VERY_LOW;
    bandwidth_enum_t bandwidth_ = BANDWIDTH_WIDE;
    subaudible_signaling_type_t signaling_ = SUBAUDIBLE_SIGNALING_NONE;
    subaudible_rx_tx_t rx_tx_ = SUBAUDIBLE_RX_TX;
    std::uint32_t ctcss_frequency_ = 1000;
    dcs_code_t dcs_code_;
};

// The kind used inside a radio resource for the radio's present frequency.
class destination_radio_freq_t_with_update : public destination_radio_freq_t {};

// Reads a structure value ("{...}") field by field into the destination; false when the text is
// not a structure. Fields the destination does not know are skipped.
bool ConvertStringToData(std::string_view text, destination_t* target);

// The persistent text of a destination, as "N229" carries it: clears and selects the buffer,
// opens a writer, lets the destination write itself, closes and terminates. The returned text
// lives in the buffer. The empty destination gives "{}".
class PersistenceBuffer;
const char* WriteDestinationText(const destination_t& destination, PersistenceBuffer& buffer);
// The same into a string, through a private buffer.
std::string DestinationPersistentText(const destination_t& destination);

// Ports-enabled text: mask 0xFFF gives "1-12", 0x15 "1,3,5", 0x807 "1-3,12", 0 "".
constexpr std::size_t PORTS_ENABLED_TEXT_CAPACITY = 41;
void ConvertPortsEnabledMaskToText(std::uint16_t mask, char (&text)[PORTS_ENABLED_TEXT_CAPACITY]);
std::string PortsEnabledMaskToText(std::uint16_t mask);
// The reverse, for texts made of port numbers 1..12, "," and "-" (blanks ignored): "1-3,5" gives
// 0x17. False on anything else (a number outside 1..12, a misplaced "-" or ",").
bool ConvertPortsEnabledTextToMask(std::string_view text, std::uint16_t* mask);
