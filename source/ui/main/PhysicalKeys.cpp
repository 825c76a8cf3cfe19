// The X11 keymap query behind the talk key's physical state.
#include "source/ui/main/PhysicalKeys.h"

#include <QGuiApplication>
#include <cstdlib>
#include <memory>

#ifdef ZT_HAVE_XCB
#include <xcb/xcb.h>
#endif

namespace physical_keys {

#ifdef ZT_HAVE_XCB
namespace {

constexpr xcb_keysym_t kSpaceKeysym = 0x20;

struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};

// The keycode that types a space in the current keyboard mapping; 0 when none does.
xcb_keycode_t SpaceKeycode(xcb_connection_t* connection) {
    const xcb_setup_t* setup = xcb_get_setup(connection);
    const int count = setup->max_keycode - setup->min_keycode + 1;
    const std::unique_ptr<xcb_get_keyboard_mapping_reply_t, FreeReply> mapping(
        xcb_get_keyboard_mapping_reply(
            connection, xcb_get_keyboard_mapping(connection, setup->min_keycode, count), nullptr));
    if (!mapping || mapping->keysyms_per_keycode == 0) {
        return 0;
    }
    const xcb_keysym_t* keysyms = xcb_get_keyboard_mapping_keysyms(mapping.get());
    const int length = xcb_get_keyboard_mapping_keysyms_length(mapping.get());
    for (int i = 0; i < length; ++i) {
        if (keysyms[i] == kSpaceKeysym) {
            return static_cast<xcb_keycode_t>(setup->min_keycode +
                                              i / mapping->keysyms_per_keycode);
        }
    }
    return 0;
}

}  // namespace

std::optional<bool> SpaceDown() {
    auto* x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>()
                                   : nullptr;
    if (x11 == nullptr || x11->connection() == nullptr) {
        return std::nullopt;
    }
    xcb_connection_t* connection = x11->connection();
    // One lookup per run: the keyboard mapping of a console session does not change its Space.
    static const xcb_keycode_t space = SpaceKeycode(connection);
    if (space == 0) {
        return std::nullopt;
    }
    const std::unique_ptr<xcb_query_keymap_reply_t, FreeReply> keymap(
        xcb_query_keymap_reply(connection, xcb_query_keymap(connection), nullptr));
    if (!keymap) {
        return std::nullopt;
    }
    return ((keymap->keys[space / 8] >> (space % 8)) & 1) != 0;
}
#else
std::optional<bool> SpaceDown() {
    return std::nullopt;
}
#endif

}  // namespace physical_keys
