// Personality lists and the current-personality rule.
#include "source/portconfig/Personalities.h"

#include <array>
#include <cstring>

#include "source/mirror/DeviceMirror.h"

namespace {

// Table order is list order. A factory personality's 0-based index is its selector line, and
// PersonalityListLine numbers it from 1.
constexpr std::array<FactoryPersonality, kNumFactoryPersonalities> kFactory{{
    {"Test", "Used for factory testing."},
    {"Repeater", "Generic duplex repeater setting."},
    {"Splx Link", "Generic half-duplex link setting."},
    {"Dplx Link", "Generic full-duplex link setting."},
    {"Tovix VoIP", "VoIP settings for port 5."},
}};

// These are the values of personality_index_type::t that name the two lists. Any other value
// matches neither branch in CurrentPersonalitySelectors.
constexpr int kFactoryKind = 0;
constexpr int kUserKind = 1;

bool LineIndexIsValid(int index, int count) {
    return index >= 0 && index < count;
}

}  // namespace

std::span<const FactoryPersonality> FactoryPersonalities() {
    return kFactory;
}

std::string PersonalityListLine(int index, std::string_view name) {
    return std::to_string(index + 1) + ". " + std::string(name);
}

std::vector<std::string> FactoryPersonalityLines() {
    std::vector<std::string> lines;
    for (int i = 0; i < kNumFactoryPersonalities; ++i) {
        lines.push_back(PersonalityListLine(i, kFactory[i].name));
    }
    return lines;
}

std::vector<std::string> UserPersonalityLines(const DeviceMirror& mirror) {
    std::vector<std::string> lines;
    for (int i = 0; i < kNumUserPersonalities; ++i) {
        // A stored name may fill its capacity without a terminator, so strnlen bounds it. Each of
        // the 20 slots gives a line even when its name is empty: an empty slot 2 gives "3. ".
        const char* name = mirror.user_personalities[i].name;
        lines.push_back(PersonalityListLine(
            i, std::string_view(name, strnlen(name, PERSONALITY_NAME_CAPACITY))));
    }
    return lines;
}

PersonalitySelectors CurrentPersonalitySelectors(const personality_index_type& current) {
    PersonalitySelectors selectors;
    // An index out of range selects no line but still writes the text into the other selector. So
    // that selector shows which kind is current even when no line can be selected.
    if (current.t == kFactoryKind) {
        if (LineIndexIsValid(current.i, kNumFactoryPersonalities)) {
            selectors.factory_line = current.i;
        }
        selectors.user_text = kFactoryPersonalitySelected;
    } else if (current.t == kUserKind) {
        if (LineIndexIsValid(current.i, kNumUserPersonalities)) {
            selectors.user_line = current.i;
        }
        selectors.factory_text = kUserPersonalitySelected;
    }
    return selectors;
}

// Only a user kind with an index in 0..19 yields a slot. A factory personality or a bad index
// gives nothing.
std::optional<int> CurrentUserSlot(const personality_index_type& current) {
    if (current.t == kUserKind && LineIndexIsValid(current.i, kNumUserPersonalities)) {
        return current.i;
    }
    return std::nullopt;
}
