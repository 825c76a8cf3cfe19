// Group properties window rules.
#include "source/portconfig/GroupPropsLogic.h"

namespace group_props {

std::string Caption(int group_number) {
    return "Group " + std::to_string(group_number) + " Properties";
}

}  // namespace group_props
