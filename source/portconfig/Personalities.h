// Radio personalities: the gateway's five factory personalities and twenty user slots, the list
// lines the selectors show, and which line shows a port's current personality.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "zir_345/persist_types.h"

class DeviceMirror;

struct FactoryPersonality {
    std::string_view name;
    std::string_view description;
};

inline constexpr int kNumFactoryPersonalities = 5;
inline constexpr int kNumUserPersonalities = 20;
inline constexpr std::string_view kFactoryPersonalitySelected = "Factory Personality Selected";
inline constexpr std::string_view kUserPersonalitySelected = "User Personality Selected";

std::span<const FactoryPersonality> FactoryPersonalities();

// "2. Repeater": the 1-based number, ". ", the name.
std::string PersonalityListLine(int index, std::string_view name);
std::vector<std::string> FactoryPersonalityLines();
std::vector<std::string> UserPersonalityLines(const DeviceMirror& mirror);

// What the two selectors show for a port's current personality. A line to select, or a text to
// show instead of a line; nothing for a selector that stays as it is.
struct PersonalitySelectors {
    std::optional<int> factory_line;
    std::optional<std::string_view> factory_text;
    std::optional<int> user_line;
    std::optional<std::string_view> user_text;

    bool operator==(const PersonalitySelectors&) const = default;
};

// Kind 0 selects the factory line and writes "Factory Personality Selected" in the user
// selector; kind 1 the other way round; any other kind leaves both selectors alone.
PersonalitySelectors CurrentPersonalitySelectors(const personality_index_type& current);

// The user slot a port's current personality is in, if it is a user personality.
std::optional<int> CurrentUserSlot(const personality_index_type& current);
