// The test's pointer and keyboard on a sway: one zwlr_virtual_pointer_v1
// and one zwp_virtual_keyboard_v1 (with a US keymap made through
// xkbcommon), kept for the whole test: the seat loses its pointer or
// keyboard when the last one goes, and a client started before would miss it.
#pragma once

#include "sway_server.h"

#include <string>

struct wl_display;
struct wl_registry;
struct wl_seat;
struct zwlr_virtual_pointer_manager_v1;
struct zwlr_virtual_pointer_v1;
struct zwp_virtual_keyboard_manager_v1;
struct zwp_virtual_keyboard_v1;
struct xkb_context;
struct xkb_keymap;

namespace wltest {

struct VirtualInput {
    wl_display* display = nullptr;
    wl_registry* registry = nullptr;
    wl_seat* seat = nullptr;
    zwlr_virtual_pointer_manager_v1* manager = nullptr;
    zwlr_virtual_pointer_v1* pointer = nullptr;
    zwp_virtual_keyboard_manager_v1* keyboard_manager = nullptr;
    zwp_virtual_keyboard_v1* keyboard = nullptr;
    xkb_context* xkb = nullptr;
    xkb_keymap* keymap = nullptr;
    int width = 0, height = 0;  // the layout in logical pixels, where absolute motion maps
    unsigned time = 0;
};

// Connects to the sway and makes the pointer and the keyboard. False with the reason in `why`.
bool open_virtual_input(VirtualInput& input, const SwayServer& server, int width, int height,
                        std::string& why);
void close_virtual_input(VirtualInput& input);

// Moves the pointer to (x, y) in logical pixels; returns once sway has it.
void pointer_move(VirtualInput& input, int x, int y);
// Button 1 left, 2 middle, 3 right.
void pointer_button(VirtualInput& input, int button, bool down);

// A key by its keysym name ("Tab", "Return", "Escape"; "ctrl+c",
// "shift+Insert" with those held) pressed and released; text typed key by key (Shift held where the keymap needs it).
// False when the keymap has no key for it.
bool keyboard_key(VirtualInput& input, const std::string& name);
bool keyboard_type(VirtualInput& input, const std::string& text);

}  // namespace wltest
