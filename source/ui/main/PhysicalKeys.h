// Whether the talk key is physically held, asked of the windowing system where it can tell (X11):
// a release the console never received (it went to a popup or to another program) shows there at
// the next push-to-talk event.
#pragma once

#include <optional>

namespace physical_keys {

// Nothing where the windowing system cannot tell (Wayland, the offscreen platform).
std::optional<bool> SpaceDown();

}  // namespace physical_keys
