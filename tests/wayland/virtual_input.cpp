// The virtual pointer through wlr-virtual-pointer, keys through the virtual keyboard.
#include "virtual_input.h"

#include "virtual_keyboard_protocol.h"
#include "wlr-virtual-pointer-unstable-v1-client-protocol.h"

#include <linux/input-event-codes.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace wltest {
namespace {

// Called for each global the compositor announces, during the first roundtrip in
// open_virtual_input; `data` is the VirtualInput handed to wl_registry_add_listener. What is not
// offered stays null, and open_virtual_input tests for that.
void global(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t version) {
    auto* input = static_cast<VirtualInput*>(data);
    if (std::strcmp(interface, wl_seat_interface.name) == 0 && !input->seat)
        input->seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    // Binding a higher version than the one offered is a protocol error, so the smaller of the two
    // is taken: an offer of 1 binds 1, an offer of 3 binds 2.
    if (std::strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0)
        input->manager = static_cast<zwlr_virtual_pointer_manager_v1*>(wl_registry_bind(
            registry, name, &zwlr_virtual_pointer_manager_v1_interface, version < 2 ? version : 2));
    if (std::strcmp(interface, virtual_keyboard_manager_interface.name) == 0)
        input->keyboard_manager = static_cast<zwp_virtual_keyboard_manager_v1*>(
            wl_registry_bind(registry, name, &virtual_keyboard_manager_interface, 1));
}
// libwayland aborts when an event arrives for a listener slot that is null, so the slot is filled
// although there is nothing to do.
void global_remove(void*, wl_registry*, uint32_t) {}
// libwayland keeps the address of the listener, not a copy, so it must outlive the registry.
const wl_registry_listener registry_listener{global, global_remove};

}  // namespace

bool open_virtual_input(VirtualInput& input, const SwayServer& server, int width, int height,
                        std::string& why) {
    input.width = width;
    input.height = height;
    // An absolute path is used as it stands, so the tests' own XDG_RUNTIME_DIR need not point to
    // this sway.
    const std::string path = server.runtime_dir + "/" + server.socket;
    input.display = wl_display_connect(path.c_str());
    if (!input.display) {
        why = "cannot connect to " + path;
        return false;
    }
    input.registry = wl_display_get_registry(input.display);
    wl_registry_add_listener(input.registry, &registry_listener, &input);
    // The roundtrip's reply comes after the announcements that the registry request caused, so one
    // is enough to have seen the globals offered at this moment.
    wl_display_roundtrip(input.display);
    if (!input.manager || !input.seat) {
        why = "the compositor offers no zwlr_virtual_pointer_manager_v1";
        close_virtual_input(input);
        return false;
    }
    input.pointer = zwlr_virtual_pointer_manager_v1_create_virtual_pointer(input.manager, input.seat);
    if (!input.keyboard_manager) {
        why = "the compositor offers no zwp_virtual_keyboard_manager_v1";
        close_virtual_input(input);
        return false;
    }
    input.xkb = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    const xkb_rule_names us{"evdev", "pc105", "us", "", ""};
    input.keymap =
        input.xkb ? xkb_keymap_new_from_names(input.xkb, &us, XKB_KEYMAP_COMPILE_NO_FLAGS) : nullptr;
    // The string is allocated for the caller, who frees it with free, whether or not the write
    // below succeeds.
    char* text = input.keymap ? xkb_keymap_get_as_string(input.keymap, XKB_KEYMAP_FORMAT_TEXT_V1) : nullptr;
    if (!text) {
        why = "xkbcommon made no US keymap (is xkb-data installed?)";
        close_virtual_input(input);
        return false;
    }
    // The closing zero byte counts as part of the keymap, both in the file and in the size sent.
    const size_t size = std::strlen(text) + 1;
    const int fd = memfd_create("keymap", MFD_CLOEXEC);
    const bool written = fd >= 0 && write(fd, text, size) == ssize_t(size);
    std::free(text);
    if (!written) {
        if (fd >= 0) close(fd);
        why = "the keymap could not be written for the compositor";
        close_virtual_input(input);
        return false;
    }
    input.keyboard = create_virtual_keyboard(input.keyboard_manager, input.seat);
    // libwayland duplicates a descriptor when it queues a request, so ours can be closed right
    // after, before anything is sent.
    virtual_keyboard_keymap(input.keyboard, XKB_KEYMAP_FORMAT_TEXT_V1, fd, uint32_t(size));
    close(fd);
    // Waits until the compositor has handled the keymap, so that the first key is not sent ahead
    // of it.
    wl_display_roundtrip(input.display);
    return true;
}

// Also cleans up after an open that failed halfway, which is why each member is tested. The
// objects go before the display, since destroying them still uses the connection.
void close_virtual_input(VirtualInput& input) {
    if (!input.display) return;
    // After the compositor went, nothing here can be sent: only the memory is freed.
    if (input.pointer) zwlr_virtual_pointer_v1_destroy(input.pointer);
    if (input.keyboard) virtual_keyboard_destroy(input.keyboard);
    if (input.keyboard_manager) virtual_keyboard_manager_destroy(input.keyboard_manager);
    if (input.keymap) xkb_keymap_unref(input.keymap);
    if (input.xkb) xkb_context_unref(input.xkb);
    if (input.manager) zwlr_virtual_pointer_manager_v1_destroy(input.manager);
    if (input.seat) wl_seat_destroy(input.seat);
    if (input.registry) wl_registry_destroy(input.registry);
    // Disconnecting does not send what is still queued, so the destroy requests are flushed first.
    wl_display_flush(input.display);
    wl_display_disconnect(input.display);
    // With the pointers null again, a second close, or a move, button or key after it, returns at
    // its first check.
    input = {};
}

void pointer_move(VirtualInput& input, int x, int y) {
    if (!input.pointer) return;
    // Positions run from 0 to the size less 1: at a width of 800, 900 becomes 799 and -5 becomes
    // 0. Unclamped, -5 would turn into a huge number in the cast to unsigned.
    const auto clamp = [](int v, int limit) { return v < 0 ? 0 : (v > limit ? limit : v); };
    zwlr_virtual_pointer_v1_motion_absolute(
        input.pointer, input.time += 10, uint32_t(clamp(x, input.width - 1)),
        uint32_t(clamp(y, input.height - 1)), uint32_t(input.width), uint32_t(input.height));
    // The frame marks the events before it as one complete step, and the roundtrip then waits
    // until the compositor has handled it. The time is a made-up clock, 10 ms further with each
    // event.
    zwlr_virtual_pointer_v1_frame(input.pointer);
    wl_display_roundtrip(input.display);
}

void pointer_button(VirtualInput& input, int button, bool down) {
    if (!input.pointer) return;
    // Buttons are numbered as on X11; a number other than 2 or 3 presses the left one.
    const uint32_t code = button == 3 ? BTN_RIGHT : button == 2 ? BTN_MIDDLE : BTN_LEFT;
    zwlr_virtual_pointer_v1_button(input.pointer, input.time += 10, code,
                                   down ? WL_POINTER_BUTTON_STATE_PRESSED : WL_POINTER_BUTTON_STATE_RELEASED);
    zwlr_virtual_pointer_v1_frame(input.pointer);
    wl_display_roundtrip(input.display);
}

namespace {

// A code of 0 means that no key was found, and callers test for it before sending anything.
struct KeyFound {
    xkb_keycode_t code = 0;
    bool shifted = false;
};

// The key whose first or second level gives the keysym.
KeyFound key_for(xkb_keymap* keymap, xkb_keysym_t sym) {
    KeyFound found;
    // Both loops stop at the first hit, and level 0 is tried before level 1, so a plain key wins
    // over a shifted one on the same key. On the US keymap 'a' is found as keycode 38 unshifted,
    // and 'A' as the same keycode with shift.
    for (xkb_keycode_t code = xkb_keymap_min_keycode(keymap);
         code <= xkb_keymap_max_keycode(keymap) && !found.code; ++code)
        for (xkb_level_index_t level = 0; level < 2 && !found.code; ++level) {
            const xkb_keysym_t* syms = nullptr;
            const int n = xkb_keymap_key_get_syms_by_level(keymap, code, 0, level, &syms);
            for (int i = 0; i < n; ++i)
                if (syms[i] == sym) found = {code, level == 1};
        }
    return found;
}

void send_key(VirtualInput& input, KeyFound key) {
    // The modifier's index becomes a bit in the mask: Shift has index 0, which gives 1, and
    // Control has index 2, which gives 4.
    const uint32_t shift = 1u << xkb_keymap_mod_get_index(input.keymap, XKB_MOD_NAME_SHIFT);
    if (key.shifted) {
        // Shift is sent both as a key and as a modifier mask, because the protocol carries the
        // modifier state in a request of its own. It must come before the key it is to change.
        virtual_keyboard_key(input.keyboard, input.time += 10, KEY_LEFTSHIFT, WL_KEYBOARD_KEY_STATE_PRESSED);
        virtual_keyboard_modifiers(input.keyboard, shift, 0, 0, 0);
    }
    // Keys are evdev codes: the XKB keycode less 8.
    virtual_keyboard_key(input.keyboard, input.time += 10, key.code - 8, WL_KEYBOARD_KEY_STATE_PRESSED);
    // The press is handled by the compositor before the release is sent.
    wl_display_roundtrip(input.display);
    virtual_keyboard_key(input.keyboard, input.time += 10, key.code - 8, WL_KEYBOARD_KEY_STATE_RELEASED);
    if (key.shifted) {
        virtual_keyboard_key(input.keyboard, input.time += 10, KEY_LEFTSHIFT, WL_KEYBOARD_KEY_STATE_RELEASED);
        virtual_keyboard_modifiers(input.keyboard, 0, 0, 0, 0);
    }
    wl_display_roundtrip(input.display);
}

}  // namespace

bool keyboard_key(VirtualInput& input, const std::string& name) {
    if (!input.keyboard) return false;
    // "ctrl+" and "shift+" before the name hold those keys around it.
    std::string rest = name;
    uint32_t mods = 0;
    std::vector<uint32_t> held;
    // Takes the prefixes off one by one, in whatever order they come: "ctrl+shift+z" leaves "z",
    // with the mask 4 | 1 = 5 and two keys to hold.
    for (;;) {
        if (rest.rfind("ctrl+", 0) == 0) {
            mods |= 1u << xkb_keymap_mod_get_index(input.keymap, XKB_MOD_NAME_CTRL);
            held.push_back(KEY_LEFTCTRL);
            rest.erase(0, 5);
        } else if (rest.rfind("shift+", 0) == 0) {
            mods |= 1u << xkb_keymap_mod_get_index(input.keymap, XKB_MOD_NAME_SHIFT);
            held.push_back(KEY_LEFTSHIFT);
            rest.erase(0, 6);
        } else {
            break;
        }
    }
    // The name is an xkb keysym name and its case matters, as in "Return". The lookup comes before
    // the first press, so an unknown name returns false with no key left held.
    const KeyFound key = key_for(input.keymap, xkb_keysym_from_name(rest.c_str(), XKB_KEYSYM_NO_FLAGS));
    if (!key.code) return false;
    for (uint32_t k : held)
        virtual_keyboard_key(input.keyboard, input.time += 10, k, WL_KEYBOARD_KEY_STATE_PRESSED);
    if (mods) virtual_keyboard_modifiers(input.keyboard, mods, 0, 0, 0);
    send_key(input, key);
    for (uint32_t k : held)
        virtual_keyboard_key(input.keyboard, input.time += 10, k, WL_KEYBOARD_KEY_STATE_RELEASED);
    // The mask is cleared by hand, since releasing the keys does not do it. Without held keys,
    // send_key's own last roundtrip has already waited.
    if (mods) {
        virtual_keyboard_modifiers(input.keyboard, 0, 0, 0, 0);
        wl_display_roundtrip(input.display);
    }
    return true;
}

bool keyboard_type(VirtualInput& input, const std::string& text) {
    if (!input.keyboard) return false;
    // Each byte is looked up as a code point of its own, and unsigned keeps bytes above 127 from
    // turning negative.
    for (unsigned char c : text) {
        const KeyFound key = key_for(input.keymap, xkb_utf32_to_keysym(c));
        // Ends at the first character without a key; those before it have already been typed.
        if (!key.code) return false;
        send_key(input, key);
    }
    return true;
}

}  // namespace wltest
