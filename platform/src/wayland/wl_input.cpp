// Pointer positions are screen coordinates: the surface's position plus the
// local point. While a button is held the compositor keeps sending motion
// to the pressed surface, however far the pointer goes; sway reports it
// relative to where that surface was at the press, others relative to where
// it is now. Which one this compositor does is told apart at each carry
// (see CarryFrame), so the character follows the pointer exactly either way.
#include "wayland/wl_input.h"

#include "wayland/wl_connection.h"
#include "wayland/wl_cursor.h"
#include "wayland/wl_keys.h"
#include "wayland/wl_outputs.h"
#include "wayland/wl_surfaces.h"

#include "relative-pointer-unstable-v1-client.h"

#include <linux/input-event-codes.h>
#include <sys/mman.h>
#include <unistd.h>
#include <xkbcommon/xkbcommon.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace platform::wayland {
namespace {

using platform::backend::Event;
using platform::backend::EventKind;

// Seat events come in through the listeners, update two shared records, `pointer` and `keyboard`,
// and leave as backend events in one ring queue. Pointer handlers store the local point, then call
// locate() to turn it into a screen point, then build the event from that stored state, so the
// order matters. Key handlers need the xkb keymap and state, which exist only once a keymap has
// arrived. Key repeat is polled: the caller asks for the deadline and calls back when it has
// passed. All state is plain globals without locks, so handlers and callers must share one thread.
constexpr int kQueue = 64;
Event queue[kQueue];
// queue_head is the oldest event's slot. With head 62 and count 4 the events sit in 62, 63, 0 and
// 1, and the next goes into 2.
int queue_head = 0, queue_count = 0;

// How the compositor reports motion to the pressed surface during a carry:
// sway relative to where the surface was at the press, others relative to
// where it is now. Told apart by the relative-pointer motion, where offered;
// sway's way without it.
enum class CarryFrame : uint8_t {
    // Not decided yet; locate() reports the AtPress reading meanwhile.
    Unknown,
    AtPress,
    Current
};

// Reset as a whole by assigning Pointer{}, which destroys nothing: the two protocol objects must
// be released first.
struct Pointer {
    wl_pointer* pointer = nullptr;
    zwp_relative_pointer_v1* relative = nullptr;
    wl_surface* focus = nullptr;
    double lx = 0, ly = 0;  // local point on `focus`
    uint32_t enter_serial = 0;
    // Counts every button, also those that give no event. Only the steps 0 to 1 and 1 to 0 start
    // and end a carry.
    int held = 0;  // buttons down
    // An id, not a pointer, so it cannot dangle if the surface goes away mid-carry. 0 when the
    // press was on none of our surfaces.
    platform::backend::SurfaceId pressed = 0;
    int press_x = 0, press_y = 0;  // screen point of the first press
    double press_lx = 0, press_ly = 0;
    double moved_x = 0, moved_y = 0;  // relative motion since the press
    CarryFrame frame = CarryFrame::Unknown;
    int x = 0, y = 0;  // the last screen point reported
} pointer;

struct Keyboard {
    wl_keyboard* keyboard = nullptr;
    wl_surface* focus = nullptr;
    xkb_context* context = nullptr;
    xkb_keymap* keymap = nullptr;
    xkb_state* state = nullptr;
    uint8_t modifiers = 0;
    // Presses per second and milliseconds, used until the compositor sends its own. A rate of 0
    // means no repeat.
    int32_t rate = 25, delay = 600;
    uint32_t repeat_code = 0;  // xkb keycode repeating, 0: none
    uint64_t next_repeat = UINT64_MAX;
} keyboard;

// Rounds down on both sides of zero. During a carry local points can be negative, and a cast would
// turn both -0.5 and 0.5 into 0.
int floor_of(double v) { return static_cast<int>(std::floor(v)); }

// Where the pointer is on the program's screen now.
void locate() {
    Pointer& p = pointer;
    WlSurface* s = wl_surface_of(p.focus);
    // The carry reading holds only while the pressed surface still has the focus; otherwise the
    // point is worked out as for plain motion.
    if (p.held > 0 && p.pressed && s && s->id == p.pressed) {
        // Relative to the surface where it was at the press, or where it is now.
        const int at_press_x = p.press_x + floor_of(p.lx) - floor_of(p.press_lx);
        // Each local point is floored before subtracting, so only whole pixels are compared.
        // Pressed at screen 100, local 10.7, now local 15.2: 100 + 15 - 10 = 105.
        const int at_press_y = p.press_y + floor_of(p.ly) - floor_of(p.press_ly);
        const int current_x = s->committed.left + floor_of(p.lx),
                  current_y = s->committed.top + floor_of(p.ly);
        // Up to 4 pixels apart, both axes summed, the readings are too close to judge by, and the
        // choice waits for a later motion.
        if (p.frame == CarryFrame::Unknown && p.relative &&
            std::abs(at_press_x - current_x) + std::abs(at_press_y - current_y) > 4) {
            // The two differ once the surface has moved: the relative motion says which is right.
            const int rx = p.press_x + floor_of(p.moved_x), ry = p.press_y + floor_of(p.moved_y);
            // Example on x: pressed at screen 500, local 20, with the surface at 480. It is now at
            // 510, local is still 20, and the relative motion adds up to 30. The expected point is
            // 530; the press reading gives 500 (off by 30), the current one 530 (off by 0), so
            // Current is chosen.
            const int off_press = std::abs(at_press_x - rx) + std::abs(at_press_y - ry);
            const int off_current = std::abs(current_x - rx) + std::abs(current_y - ry);
            // A tie goes to AtPress. The answer is kept until the next first press.
            p.frame = off_current < off_press ? CarryFrame::Current : CarryFrame::AtPress;
        }
        if (p.frame == CarryFrame::Current) {
            p.x = current_x;
            p.y = current_y;
        } else {
            p.x = at_press_x;
            p.y = at_press_y;
        }
        return;
    }
    if (s) {
        p.x = s->committed.left + floor_of(p.lx);
        p.y = s->committed.top + floor_of(p.ly);
    } else if (wl_is_catcher(p.focus)) {
        // The catcher's local point is taken as the screen point, with no offset added. On a focus
        // that is neither ours nor the catcher, x and y keep their last values.
        p.x = floor_of(p.lx);
        p.y = floor_of(p.ly);
    }
}

// Takes the position from `pointer` as it stands, so locate() must have run for the current local
// point.
Event pointer_event(EventKind kind) {
    Event e{};
    e.kind = kind;
    e.x = pointer.x;
    e.y = pointer.y;
    e.modifiers = keyboard.modifiers;
    e.time_ms = wl_now_ms();
    WlSurface* s = wl_surface_of(pointer.focus);
    // The focused surface is named only if it is visible and holds the point. During a carry the
    // pointer can be outside it, and then the surface at that screen point is looked up instead.
    e.surface = s && s->visible && wl_surface_contains(*s, e.x, e.y) ? s->id : wl_surface_at(e.x, e.y);
    return e;
}

void on_enter(void*, wl_pointer*, uint32_t serial, wl_surface* surface, wl_fixed_t x, wl_fixed_t y) {
    pointer.focus = surface;
    // Must be stored before wl_cursor_apply(), which passes this serial on; the compositor ignores
    // a cursor set with an outdated one.
    pointer.enter_serial = serial;
    pointer.lx = wl_fixed_to_double(x);
    pointer.ly = wl_fixed_to_double(y);
    wl_cursor_apply();
    locate();
    // Entering has no event kind of its own here; its position is reported as a motion.
    wl_input_push(pointer_event(EventKind::MouseMove));
}

void on_leave(void*, wl_pointer*, uint32_t, wl_surface* surface) {
    // A leave for a surface that is no longer the focus must not clear the newer one. The held
    // count stays as it is.
    if (pointer.focus == surface) pointer.focus = nullptr;
}

// The latest key or button press on our surfaces: what taking the
// clipboard is answered to.
uint32_t press_serial = 0;

void on_motion(void*, wl_pointer*, uint32_t, wl_fixed_t x, wl_fixed_t y) {
    pointer.lx = wl_fixed_to_double(x);
    pointer.ly = wl_fixed_to_double(y);
    locate();
    wl_input_push(pointer_event(EventKind::MouseMove));
}

void on_button(void*, wl_pointer*, uint32_t serial, uint32_t, uint32_t button, uint32_t state) {
    // Noted before any filtering, so a press of a button without an event counts too.
    if (state == WL_POINTER_BUTTON_STATE_PRESSED) press_serial = serial;
    uint8_t which = 0;
    if (button == BTN_LEFT)
        which = platform::backend::ButtonLeft;
    else if (button == BTN_RIGHT)
        which = platform::backend::ButtonRight;
    else if (button == BTN_MIDDLE)
        which = platform::backend::ButtonMiddle;
    const bool down = state == WL_POINTER_BUTTON_STATE_PRESSED;
    Pointer& p = pointer;
    // Runs before the held count changes. A press is thus placed by the surface's committed
    // position, which becomes the anchor, and the final release is still placed by the carry's
    // frame.
    locate();
    if (down) {
        // Only the first button down sets the anchor. A second one pressed during the carry must
        // not move it, or the reported position would jump.
        if (p.held++ == 0) {
            WlSurface* s = wl_surface_of(p.focus);
            p.pressed = s ? s->id : 0;
            p.press_x = p.x;
            p.press_y = p.y;
            p.press_lx = p.lx;
            p.press_ly = p.ly;
            p.moved_x = p.moved_y = 0;
            p.frame = CarryFrame::Unknown;
        }
    } else if (p.held > 0 && --p.held == 0) {
        // The last button is up, so the carry ends. A release without a counted press never gets
        // here, and the count cannot go below 0.
        p.pressed = 0;
    }
    // Other buttons have been counted above, as they hold the pointer too, but are not reported.
    if (!which) return;
    Event e = pointer_event(down ? EventKind::ButtonDown : EventKind::ButtonUp);
    e.button = which;
    wl_input_push(e);
}

// Scrolling is not reported. The handlers must still exist: libwayland aborts when an event
// arrives for an empty listener slot.
void on_axis(void*, wl_pointer*, uint32_t, uint32_t, wl_fixed_t) {}
void on_frame(void*, wl_pointer*) {}
void on_axis_source(void*, wl_pointer*, uint32_t) {}
void on_axis_stop(void*, wl_pointer*, uint32_t, uint32_t) {}
void on_axis_discrete(void*, wl_pointer*, uint32_t, int32_t) {}
void on_axis_value120(void*, wl_pointer*, uint32_t, int32_t) {}

const wl_pointer_listener pointer_listener = {
    .enter = on_enter,
    .leave = on_leave,
    .motion = on_motion,
    .button = on_button,
    .axis = on_axis,
    .frame = on_frame,
    .axis_source = on_axis_source,
    .axis_stop = on_axis_stop,
    .axis_discrete = on_axis_discrete,
    .axis_value120 = on_axis_value120,  // never sent: the seat is bound at version 5
};

// Uses the accelerated deltas, the ones the visible pointer follows; the unaccelerated pair is
// ignored. The sum runs on outside a carry as well and is zeroed at each first press.
void on_relative(void*, zwp_relative_pointer_v1*, uint32_t, uint32_t, wl_fixed_t dx, wl_fixed_t dy,
                 wl_fixed_t, wl_fixed_t) {
    pointer.moved_x += wl_fixed_to_double(dx);
    pointer.moved_y += wl_fixed_to_double(dy);
}

const zwp_relative_pointer_v1_listener relative_listener = {on_relative};

// The pointer and the manager can turn up in either order, so this is tried on both occasions and
// does nothing until both are there, or once the object exists.
void start_relative() {
    if (pointer.relative || !pointer.pointer || !wl().relative_pointer) return;
    pointer.relative =
        zwp_relative_pointer_manager_v1_get_relative_pointer(wl().relative_pointer, pointer.pointer);
    zwp_relative_pointer_v1_add_listener(pointer.relative, &relative_listener, nullptr);
}

void on_keymap(void*, wl_keyboard*, uint32_t format, int32_t fd, uint32_t size) {
    Keyboard& k = keyboard;
    // The descriptor belongs to us whatever the format, so it is closed on this path too.
    if (format != WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1) {
        close(fd);
        return;
    }
    void* text = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    // The mapping stays valid after the close.
    close(fd);
    if (text == MAP_FAILED) return;
    // The text ends in a null that size includes; xkb wants the length without it.
    xkb_keymap* keymap = xkb_keymap_new_from_buffer(k.context, static_cast<const char*>(text), size - 1,
                                                    XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS);
    munmap(text, size);
    // A keymap that does not compile leaves the previous one and its state in use.
    if (!keymap) return;
    if (k.state) xkb_state_unref(k.state);
    if (k.keymap) xkb_keymap_unref(k.keymap);
    k.keymap = keymap;
    // A fresh state has no modifiers set; on_modifiers fills them in.
    k.state = xkb_state_new(keymap);
}

// The array of keys already held at this moment is ignored: they give no KeyDown.
void on_key_enter(void*, wl_keyboard*, uint32_t, wl_surface* surface, wl_array*) {
    keyboard.focus = surface;
    wl_keyboard_entered(surface);
}

void on_key_leave(void*, wl_keyboard*, uint32_t, wl_surface* surface) {
    if (keyboard.focus == surface) keyboard.focus = nullptr;
    // The release will go to another client, so a repeat left running would never be stopped.
    keyboard.repeat_code = 0;
    keyboard.next_repeat = UINT64_MAX;
}

// Needs a keymap and state; both callers check k.state first. The position is the pointer's last
// reported one.
Event key_event(uint32_t code, bool down) {
    Keyboard& k = keyboard;
    Event e{};
    e.kind = down ? EventKind::KeyDown : EventKind::KeyUp;
    e.x = pointer.x;
    e.y = pointer.y;
    e.modifiers = k.modifiers;
    e.time_ms = wl_now_ms();
    // Layout 0, level 0 ignores Shift and the active layout. On a US layout Shift+A looks up `a`,
    // which gives vkey 0x41, while the character below follows the real state.
    const xkb_keysym_t* syms = nullptr;
    // The virtual key is the key's unshifted symbol, as on the other backends.
    if (xkb_keymap_key_get_syms_by_level(k.keymap, code, 0, 0, &syms) > 0)
        e.vkey = static_cast<uint16_t>(wl_virtual_key_of(syms[0]));
    if (down) {
        const uint32_t ch = xkb_state_key_get_utf32(k.state, code);
        e.ch = ch < 0x100 && ch != 0x7F ? ch : 0;  // Latin-1; Delete is a key, not a character
    }
    return e;
}

void on_key(void*, wl_keyboard*, uint32_t serial, uint32_t, uint32_t key, uint32_t state) {
    if (state == WL_KEYBOARD_KEY_STATE_PRESSED) press_serial = serial;
    Keyboard& k = keyboard;
    if (!k.state) return;
    const uint32_t code = key + 8;  // evdev to xkb keycodes
    const bool down = state == WL_KEYBOARD_KEY_STATE_PRESSED;
    const Event e = key_event(code, down);
    // The newest repeating key takes over from the one before. Releasing any other key leaves the
    // repeat running.
    if (down && k.rate > 0 && xkb_keymap_key_repeats(k.keymap, code)) {
        k.repeat_code = code;
        // Pressed at 1000 with a delay of 600, the first repeat is due at 1600.
        k.next_repeat = wl_now_ms() + static_cast<uint64_t>(std::max(0, k.delay));
    } else if (!down && code == k.repeat_code) {
        k.repeat_code = 0;
        k.next_repeat = UINT64_MAX;
    }
    // A key with neither a virtual key nor a Latin-1 character says nothing to the program.
    if (e.vkey == 0 && e.ch == 0) return;
    wl_input_push(e);
}

void on_modifiers(void*, wl_keyboard*, uint32_t, uint32_t depressed, uint32_t latched, uint32_t locked,
                  uint32_t group) {
    Keyboard& k = keyboard;
    if (!k.state) return;
    // The compositor sends finished masks, so they replace the state outright; key events are
    // never fed into it. The group goes in as the locked layout.
    xkb_state_update_mask(k.state, depressed, latched, locked, 0, 0, group);
    // Rebuilt from nothing each time, so released modifiers drop out. The tests use > 0 because
    // xkb answers -1 for a name the keymap lacks.
    k.modifiers = 0;
    if (xkb_state_mod_name_is_active(k.state, XKB_MOD_NAME_SHIFT, XKB_STATE_MODS_EFFECTIVE) > 0)
        k.modifiers |= platform::backend::ModShift;
    if (xkb_state_mod_name_is_active(k.state, XKB_MOD_NAME_CTRL, XKB_STATE_MODS_EFFECTIVE) > 0)
        k.modifiers |= platform::backend::ModControl;
    if (xkb_state_mod_name_is_active(k.state, XKB_MOD_NAME_ALT, XKB_STATE_MODS_EFFECTIVE) > 0)
        k.modifiers |= platform::backend::ModAlt;
}

void on_repeat_info(void*, wl_keyboard*, int32_t rate, int32_t delay) {
    keyboard.rate = rate;
    keyboard.delay = delay;
}

const wl_keyboard_listener keyboard_listener = {on_keymap, on_key_enter, on_key_leave,
                                                on_key,    on_modifiers, on_repeat_info};

// `caps` is the full present set, not a change, so each device is compared with what is already
// held.
void on_capabilities(void*, wl_seat* seat, uint32_t caps) {
    wl_flush_soon();  // the devices asked for or released
    if ((caps & WL_SEAT_CAPABILITY_POINTER) && !pointer.pointer) {
        pointer.pointer = wl_seat_get_pointer(seat);
        wl_pointer_add_listener(pointer.pointer, &pointer_listener, nullptr);
        start_relative();
    } else if (!(caps & WL_SEAT_CAPABILITY_POINTER) && pointer.pointer) {
        // The relative object is made from the pointer, so it goes first.
        if (pointer.relative) zwp_relative_pointer_v1_destroy(pointer.relative);
        wl_pointer_release(pointer.pointer);
        // Also drops focus and any held buttons, whose releases can no longer arrive.
        pointer = Pointer{};
    }
    if ((caps & WL_SEAT_CAPABILITY_KEYBOARD) && !keyboard.keyboard) {
        keyboard.keyboard = wl_seat_get_keyboard(seat);
        wl_keyboard_add_listener(keyboard.keyboard, &keyboard_listener, nullptr);
    } else if (!(caps & WL_SEAT_CAPABILITY_KEYBOARD) && keyboard.keyboard) {
        wl_keyboard_release(keyboard.keyboard);
        keyboard.keyboard = nullptr;
        keyboard.repeat_code = 0;
        keyboard.next_repeat = UINT64_MAX;
    }
}

void on_seat_name(void*, wl_seat*, const char*) {}

const wl_seat_listener seat_listener = {on_capabilities, on_seat_name};

}  // namespace

void wl_input_bind_seat(wl_seat* seat) {
    // Made before the listener is added, because on_keymap needs it.
    if (!keyboard.context) keyboard.context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    wl_seat_add_listener(seat, &seat_listener, nullptr);
}

void wl_input_start_relative() { start_relative(); }

// Each object is checked, so a seat that was only partly set up can be released. The records are
// reset afterwards, and a later bind starts afresh.
void wl_input_release() {
    Keyboard& k = keyboard;
    if (pointer.relative) zwp_relative_pointer_v1_destroy(pointer.relative);
    if (pointer.pointer) wl_pointer_release(pointer.pointer);
    if (k.keyboard) wl_keyboard_release(k.keyboard);
    pointer = Pointer{};
    if (k.state) xkb_state_unref(k.state);
    if (k.keymap) xkb_keymap_unref(k.keymap);
    if (k.context) xkb_context_unref(k.context);
    k = Keyboard{};
    queue_head = queue_count = 0;
}

void wl_input_push(const Event& e) {
    // Only the newest entry is folded into. Motion, press, motion stays three events, so the press
    // keeps its place between the two positions.
    if (e.kind == EventKind::MouseMove && queue_count > 0) {
        Event& last = queue[(queue_head + queue_count - 1) % kQueue];
        if (last.kind == EventKind::MouseMove) {
            last = e;
            return;
        }
    }
    // Dropping the head keeps the most recent 64 events.
    if (queue_count == kQueue) {  // the oldest goes: the program has stopped taking input
        queue_head = (queue_head + 1) % kQueue;
        --queue_count;
    }
    queue[(queue_head + queue_count) % kQueue] = e;
    ++queue_count;
}

// On an empty queue *out is left untouched.
bool wl_input_pop(Event* out) {
    if (queue_count == 0) return false;
    *out = queue[queue_head];
    queue_head = (queue_head + 1) % kQueue;
    --queue_count;
    return true;
}

uint64_t wl_input_next_repeat() { return keyboard.repeat_code ? keyboard.next_repeat : UINT64_MAX; }

// Queues at most one press per call. The next is counted from now_ms, not from the missed
// deadline, so a late call causes no burst.
void wl_input_repeat(uint64_t now_ms) {
    Keyboard& k = keyboard;
    if (!k.repeat_code || now_ms < k.next_repeat || !k.state) return;
    wl_input_push(key_event(k.repeat_code, true));
    // Rate 25 gives 40 ms. A rate above 1000 would divide down to 0, so the step is at least 1 ms.
    k.next_repeat = now_ms + static_cast<uint64_t>(std::max(1, 1000 / std::max(1, k.rate)));
}

void wl_input_grab(platform::backend::SurfaceId id) {
    WlSurface* s = wl_surface_by_id(id);
    // Other surfaces, and ids not found, get no catcher.
    if (s && s->menu) wl_catcher_show(true);
}

void wl_input_ungrab() { wl_catcher_show(false); }

bool wl_input_engaged() {
    return pointer.focus || pointer.held > 0 || keyboard.focus || keyboard.repeat_code;
}

wl_pointer* wl_input_pointer() { return pointer.pointer; }
uint32_t wl_input_enter_serial() { return pointer.enter_serial; }
uint32_t wl_input_serial() { return press_serial; }

wl_surface* wl_keyboard_focus() { return keyboard.focus; }

// Call this as the surface is destroyed, or focus would point at a dead object. A carry's
// `pressed` id may stay: locate() then no longer finds the surface.
void wl_input_forget(wl_surface* surface) {
    if (pointer.focus == surface) pointer.focus = nullptr;
    if (keyboard.focus == surface) keyboard.focus = nullptr;
}

}  // namespace platform::wayland
