// Group properties window rules.
#include "source/portconfig/GroupPropsLogic.h"

namespace group_props {

bool NameKeyAccepted(char key, std::size_t text_length, bool has_selection) {
    if (text_length >= kMaxGroupNameLength && !has_selection) {
        return key == kBackspace;
    }
    return key != ';' && key != '"';
}

std::string Caption(int group_number) {
    return "Group " + std::to_string(group_number) + " Properties";
}

}  // namespace group_props
