// Rules of the group properties window: the name edit's key filter and the caption.
#pragma once

#include <cstddef>
#include <string>

namespace group_props {

inline constexpr std::size_t kMaxGroupNameLength = 9;
inline constexpr char kBackspace = '\b';

// A full name takes only Backspace unless text is selected (a key then replaces it); ";" and the
// double quote never go into a name.
bool NameKeyAccepted(char key, std::size_t text_length, bool has_selection);

// "Group 3 Properties".
std::string Caption(int group_number);

}  // namespace group_props
