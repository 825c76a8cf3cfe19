// Rules of the group properties window (the name edit takes the shared name filter).
#pragma once

#include <cstddef>
#include <string>

namespace group_props {

// "Group 3 Properties".
std::string Caption(int group_number);

}  // namespace group_props
