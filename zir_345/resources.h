// Resources shared with the gateway: what the gateway can control on the radio behind
// a port: nothing, a Tait radio, or an EIA tone controlled radio.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "zir_345/destinations.h"

class PersistentStructParser;

class resource_t {
public:
    enum resource_enum_t : std::int32_t {
        RESOURCE_NOT_CONTROLLABLE_T = 0,           // "nc", "Not Controllable"
        RESOURCE_TAIT_RADIO_T = 1,                 // "tait", "Tait Radio"
        RESOURCE_EIA_TONE_CONTROLLED_RADIO_T = 2,  // "eia_tone", "EIA Tone Controlled Radio"
    };

    virtual ~resource_t();
    virtual resource_enum_t get_resource_type() const = 0;
    virtual const char* get_pretty_string() const;
    virtual void update() {}
    // Accepts every field and ignores its value.
    virtual bool parse_field(const PersistentStructParser& parser);
    virtual bool can_handle_destination(const destination_t& destination) const = 0;

    std::uint8_t get_port() const { return port_; }

protected:
    explicit resource_t(std::uint8_t port) : port_(port) {}

private:
    std::uint8_t port_;
};

using resource_enum_t = resource_t::resource_enum_t;

const char* get_resource_type_pretty_string(int resource_type);
const char* ConvertDataToString(resource_t::resource_enum_t value);
// Exact "nc", "tait", "eia_tone".
bool ConvertStringToData(std::string_view text, resource_t::resource_enum_t* target);
// Reads a structure field by field into the resource (every field accepted and ignored).
bool ConvertStringToData(std::string_view text, resource_t* target);

class resource_not_controllable_t final : public resource_t {
public:
    explicit resource_not_controllable_t(std::uint8_t port) : resource_t(port) {}
    resource_enum_t get_resource_type() const override { return RESOURCE_NOT_CONTROLLABLE_T; }
    bool can_handle_destination(const destination_t&) const override { return false; }
};

class resource_for_radios_t : public resource_t {
protected:
    explicit resource_for_radios_t(std::uint8_t port) : resource_t(port) {}
};

class resource_handling_radio_channel_t : public resource_for_radios_t {
public:
    destination_radio_channel_t& present_channel() { return present_channel_; }
    const destination_radio_channel_t& present_channel() const { return present_channel_; }

protected:
    explicit resource_handling_radio_channel_t(std::uint8_t port) : resource_for_radios_t(port) {}

private:
    destination_radio_channel_t present_channel_;
};

class resource_handling_radio_channel_t_and_radio_freq_t
    : public resource_handling_radio_channel_t {
public:
    destination_radio_freq_t_with_update& present_frequency() { return present_frequency_; }
    const destination_radio_freq_t_with_update& present_frequency() const {
        return present_frequency_;
    }

protected:
    explicit resource_handling_radio_channel_t_and_radio_freq_t(std::uint8_t port)
        : resource_handling_radio_channel_t(port) {}

    std::int32_t reserved_ = 0;  // a 32-bit member of the gateway's layout, 0 at start

private:
    destination_radio_freq_t_with_update present_frequency_;
};

class resource_tait_radio_t final : public resource_handling_radio_channel_t_and_radio_freq_t {
public:
    explicit resource_tait_radio_t(std::uint8_t port)
        : resource_handling_radio_channel_t_and_radio_freq_t(port) {}
    resource_enum_t get_resource_type() const override { return RESOURCE_TAIT_RADIO_T; }
    // Channel (1) and frequency (2) destinations.
    bool can_handle_destination(const destination_t& destination) const override;
};

class resource_eia_tone_controlled_radio_t final : public resource_handling_radio_channel_t {
public:
    explicit resource_eia_tone_controlled_radio_t(std::uint8_t port)
        : resource_handling_radio_channel_t(port) {}
    resource_enum_t get_resource_type() const override {
        return RESOURCE_EIA_TONE_CONTROLLED_RADIO_T;
    }
    // Channel destinations with channel number 1..16.
    bool can_handle_destination(const destination_t& destination) const override;
};
