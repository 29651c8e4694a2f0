// zwp_virtual_keyboard_v1 for the test client: Debian 12 ships no protocol
// file of it to generate from, so its two interfaces and their requests
// (it has no events) are written out here, as the wire protocol names them.
#pragma once

#include <wayland-client.h>

#include <cstdint>

struct zwp_virtual_keyboard_manager_v1;
struct zwp_virtual_keyboard_v1;

namespace wltest {

extern const wl_interface virtual_keyboard_manager_interface;
extern const wl_interface virtual_keyboard_interface;

zwp_virtual_keyboard_v1* create_virtual_keyboard(zwp_virtual_keyboard_manager_v1* manager, wl_seat* seat);
// format 1 is XKB_V1: the fd holds the keymap as text, size bytes with its terminator.
void virtual_keyboard_keymap(zwp_virtual_keyboard_v1* keyboard, uint32_t format, int32_t fd, uint32_t size);
void virtual_keyboard_key(zwp_virtual_keyboard_v1* keyboard, uint32_t time, uint32_t key, uint32_t state);
void virtual_keyboard_modifiers(zwp_virtual_keyboard_v1* keyboard, uint32_t depressed, uint32_t latched,
                                uint32_t locked, uint32_t group);
void virtual_keyboard_destroy(zwp_virtual_keyboard_v1* keyboard);
void virtual_keyboard_manager_destroy(zwp_virtual_keyboard_manager_v1* manager);

}  // namespace wltest
