// A window of the tests' own on a Wayland desktop: an xdg-shell toplevel of
// one colour, tiled or fullscreen, that says on standard output when it
// shows and what input it gets:
//   shown W H | press B X Y | release B X Y | key CODE pressed|released
// (B: 1 left, 2 middle, 3 right; X, Y in the surface's own pixels).
//   zumpley_wl_solid_client RRGGBB [fullscreen]
#include "xdg-shell-client-protocol.h"

#include <linux/input-event-codes.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Connects to the compositor, maps one single-coloured toplevel and prints a line for each
// showing, button and key event until the window is closed or the connection fails. The Client in
// main is the user data of the listeners, so the callbacks share it without locks on the one
// dispatching thread. Globals must be bound before the surface is made. The compositor's configure
// events then drive the drawing: the toplevel's event stores a size, and the surface's event
// acknowledges it and draws. Pointer events keep the last position for the button lines.
struct Client {
    wl_display* display = nullptr;
    wl_compositor* compositor = nullptr;
    wl_shm* shm = nullptr;
    wl_seat* seat = nullptr;
    xdg_wm_base* wm_base = nullptr;
    wl_surface* surface = nullptr;
    xdg_surface* shell_surface = nullptr;
    xdg_toplevel* toplevel = nullptr;
    wl_buffer* buffer = nullptr;
    uint32_t colour = 0;
    // Zero means the compositor leaves that dimension to the client.
    int width = 0, height = 0;       // asked by the last configure
    // -1 matches no real size, so the first configure always draws.
    int drawn_w = -1, drawn_h = -1;  // of the buffer attached
    double x = 0, y = 0;             // the pointer on the surface
    bool closed = false;
};

// Fills an anonymous memory file with the colour and wraps it as a buffer the compositor can read.
// At 4 bytes a pixel, 640 by 480 gives a stride of 2560 and a size of 1228800 bytes. Returns null
// if the memory cannot be had; the caller owns the buffer.
wl_buffer* make_buffer(Client& c, int w, int h) {
    const int stride = w * 4, size = stride * h;
    const int fd = memfd_create("solid", MFD_CLOEXEC);
    if (fd < 0 || ftruncate(fd, size) != 0) return nullptr;
    auto* pixels =
        static_cast<uint32_t*>(mmap(nullptr, size_t(size), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0));
    if (pixels == MAP_FAILED) return nullptr;
    // XRGB8888 ignores the top byte; colour 204080 is stored as ff204080.
    for (int i = 0; i < w * h; ++i) pixels[i] = 0xff000000u | c.colour;
    // The mapping is shared, so the pixels stay in the file after it is unmapped.
    munmap(pixels, size_t(size));
    wl_shm_pool* pool = wl_shm_create_pool(c.shm, fd, size);
    wl_buffer* buffer = wl_shm_pool_create_buffer(pool, 0, w, h, stride, WL_SHM_FORMAT_XRGB8888);
    // The buffer keeps the pool's memory alive on the compositor's side, and libwayland duplicated
    // the descriptor when it queued the request, so both can go now.
    wl_shm_pool_destroy(pool);
    close(fd);
    return buffer;
}

// The reply must carry the ping's own serial; a client that does not answer may be treated as
// hung.
void wm_ping(void*, xdg_wm_base* base, uint32_t serial) { xdg_wm_base_pong(base, serial); }
const xdg_wm_base_listener wm_listener{wm_ping};

// Closes a configure sequence, after toplevel_configure has stored the size. The acknowledgement
// must come before the commit that answers it.
void surface_configure(void* data, xdg_surface* surface, uint32_t serial) {
    auto& c = *static_cast<Client*>(data);
    xdg_surface_ack_configure(surface, serial);
    // Each dimension falls back by itself: a configure of 0 by 300 draws 640 by 300.
    const int w = c.width > 0 ? c.width : 640, h = c.height > 0 ? c.height : 480;
    if (w != c.drawn_w || h != c.drawn_h) {
        if (c.buffer) wl_buffer_destroy(c.buffer);
        c.buffer = make_buffer(c, w, h);
        if (!c.buffer) std::exit(1);
        // Recorded before the roundtrip below, which dispatches events and can re-enter this
        // function; a repeated configure of the same size then finds nothing to redraw.
        c.drawn_w = w;
        c.drawn_h = h;
        wl_surface_attach(c.surface, c.buffer, 0, 0);
        wl_surface_damage(c.surface, 0, 0, w, h);
        wl_surface_commit(c.surface);
        // Waits until the compositor has processed the commit, so the line is not printed ahead of
        // it.
        wl_display_roundtrip(c.display);
        std::printf("shown %d %d\n", w, h);
    } else {
        // The size is unchanged and the buffer stays; the commit only puts the acknowledged state
        // into effect.
        wl_surface_commit(c.surface);
    }
}
const xdg_surface_listener surface_listener{surface_configure};

// Only stores the size. Drawing waits for the xdg_surface configure that ends the sequence.
void toplevel_configure(void* data, xdg_toplevel*, int32_t w, int32_t h, wl_array*) {
    auto& c = *static_cast<Client*>(data);
    c.width = w;
    c.height = h;
}
// Only sets a flag, which main's loop tests after the current dispatch returns.
void toplevel_close(void* data, xdg_toplevel*) { static_cast<Client*>(data)->closed = true; }
void toplevel_bounds(void*, xdg_toplevel*, int32_t, int32_t) {}
void toplevel_capabilities(void*, xdg_toplevel*, wl_array*) {}
const xdg_toplevel_listener toplevel_listener{toplevel_configure, toplevel_close, toplevel_bounds,
                                              toplevel_capabilities};

// Takes the position here too, so a press that comes before any motion still reports the right
// place.
void pointer_enter(void* data, wl_pointer* pointer, uint32_t serial, wl_surface*, wl_fixed_t x,
                   wl_fixed_t y) {
    auto& c = *static_cast<Client*>(data);
    // No cursor over this window: screenshots show the window alone.
    wl_pointer_set_cursor(pointer, serial, nullptr, 0, 0);
    c.x = wl_fixed_to_double(x);
    c.y = wl_fixed_to_double(y);
}
void pointer_leave(void*, wl_pointer*, uint32_t, wl_surface*) {}
// Button events carry no coordinates, so pointer_button prints the ones saved here.
void pointer_motion(void* data, wl_pointer*, uint32_t, wl_fixed_t x, wl_fixed_t y) {
    auto& c = *static_cast<Client*>(data);
    c.x = wl_fixed_to_double(x);
    c.y = wl_fixed_to_double(y);
}
void pointer_button(void* data, wl_pointer*, uint32_t, uint32_t, uint32_t button, uint32_t state) {
    auto& c = *static_cast<Client*>(data);
    // Any other button is reported as 0.
    const int b = button == BTN_LEFT ? 1 : button == BTN_MIDDLE ? 2 : button == BTN_RIGHT ? 3 : 0;
    // The casts drop the fraction: a pointer at 12.75 prints as 12.
    std::printf("%s %d %d %d\n", state == WL_POINTER_BUTTON_STATE_PRESSED ? "press" : "release", b, int(c.x),
                int(c.y));
}
// These stay as empty functions because libwayland aborts when an event arrives for a listener
// slot that is null.
void pointer_axis(void*, wl_pointer*, uint32_t, uint32_t, wl_fixed_t) {}
void pointer_frame(void*, wl_pointer*) {}
void pointer_axis_source(void*, wl_pointer*, uint32_t) {}
void pointer_axis_stop(void*, wl_pointer*, uint32_t, uint32_t) {}
void pointer_axis_discrete(void*, wl_pointer*, uint32_t, int32_t) {}
// Named, so that the members a newer libwayland adds stay empty.
const wl_pointer_listener pointer_listener = [] {
    wl_pointer_listener l{};
    l.enter = pointer_enter;
    l.leave = pointer_leave;
    l.motion = pointer_motion;
    l.button = pointer_button;
    l.axis = pointer_axis;
    l.frame = pointer_frame;
    l.axis_source = pointer_axis_source;
    l.axis_stop = pointer_axis_stop;
    l.axis_discrete = pointer_axis_discrete;
    return l;
}();

// The descriptor belongs to the client and would leak if left open. Keys are printed as raw codes,
// so the keymap itself is not needed.
void keyboard_keymap(void*, wl_keyboard*, uint32_t, int32_t fd, uint32_t) { close(fd); }
void keyboard_enter(void*, wl_keyboard*, uint32_t, wl_surface*, wl_array*) {}
void keyboard_leave(void*, wl_keyboard*, uint32_t, wl_surface*) {}
// The code is the evdev one, independent of layout: the key KEY_A prints as 30.
void keyboard_key(void*, wl_keyboard*, uint32_t, uint32_t, uint32_t key, uint32_t state) {
    std::printf("key %u %s\n", key, state == WL_KEYBOARD_KEY_STATE_PRESSED ? "pressed" : "released");
}
void keyboard_modifiers(void*, wl_keyboard*, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) {}
void keyboard_repeat(void*, wl_keyboard*, int32_t, int32_t) {}
const wl_keyboard_listener keyboard_listener{keyboard_keymap, keyboard_enter,     keyboard_leave,
                                             keyboard_key,    keyboard_modifiers, keyboard_repeat};

// The seat's pointer and keyboard, taken when it first has them.
struct Devices {
    wl_pointer* pointer = nullptr;
    wl_keyboard* keyboard = nullptr;
};
Devices devices;

// The compositor may send this again whenever the capabilities change; the null checks keep each
// device to one object and one listener. A device whose capability goes away is kept.
void seat_capabilities(void* data, wl_seat* seat, uint32_t capabilities) {
    if ((capabilities & WL_SEAT_CAPABILITY_POINTER) && !devices.pointer) {
        devices.pointer = wl_seat_get_pointer(seat);
        wl_pointer_add_listener(devices.pointer, &pointer_listener, data);
    }
    if ((capabilities & WL_SEAT_CAPABILITY_KEYBOARD) && !devices.keyboard) {
        devices.keyboard = wl_seat_get_keyboard(seat);
        wl_keyboard_add_listener(devices.keyboard, &keyboard_listener, data);
    }
}
void seat_name(void*, wl_seat*, const char*) {}
const wl_seat_listener seat_listener{seat_capabilities, seat_name};

// Runs once for each global announced. The version given to a bind limits which events can arrive,
// so it must fit the handlers above: the seat's 5 covers the axis and frame events. Only the first
// seat is taken.
void global(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
    auto& c = *static_cast<Client*>(data);
    if (std::strcmp(interface, wl_compositor_interface.name) == 0)
        c.compositor =
            static_cast<wl_compositor*>(wl_registry_bind(registry, name, &wl_compositor_interface, 4));
    else if (std::strcmp(interface, wl_shm_interface.name) == 0)
        c.shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
    else if (std::strcmp(interface, wl_seat_interface.name) == 0 && !c.seat)
        c.seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 5));
    else if (std::strcmp(interface, xdg_wm_base_interface.name) == 0)
        c.wm_base = static_cast<xdg_wm_base*>(wl_registry_bind(registry, name, &xdg_wm_base_interface, 1));
}
void global_remove(void*, wl_registry*, uint32_t) {}
const wl_registry_listener registry_listener{global, global_remove};

}  // namespace

int main(int argc, char** argv) {
    // Output to a pipe is fully buffered by default; line buffering lets a reader see each event
    // as it happens.
    setvbuf(stdout, nullptr, _IOLBF, 0);
    Client c;
    // The mask keeps the low 24 bits, so ff204080 becomes 204080. Text that is not hexadecimal
    // parses as 0, which is black.
    c.colour = argc > 1 ? uint32_t(std::strtoul(argv[1], nullptr, 16)) & 0xffffffu : 0x204080u;
    const bool fullscreen = argc > 2 && std::strcmp(argv[2], "fullscreen") == 0;
    c.display = wl_display_connect(nullptr);
    if (!c.display) {
        std::fprintf(stderr, "zumpley_wl_solid_client: no Wayland display\n");
        return 1;
    }
    wl_registry* registry = wl_display_get_registry(c.display);
    wl_registry_add_listener(registry, &registry_listener, &c);
    // The globals are announced and bound during this roundtrip; the check below relies on it
    // having finished.
    wl_display_roundtrip(c.display);
    if (!c.compositor || !c.shm || !c.wm_base) {
        std::fprintf(stderr, "zumpley_wl_solid_client: the compositor lacks wl_shm or xdg_wm_base\n");
        return 1;
    }
    xdg_wm_base_add_listener(c.wm_base, &wm_listener, &c);
    // A seat is optional: without one the window still shows but reports no input.
    if (c.seat) wl_seat_add_listener(c.seat, &seat_listener, &c);
    // Lets the seat announce its capabilities, so the devices are requested before the window
    // exists.
    wl_display_roundtrip(c.display);
    c.surface = wl_compositor_create_surface(c.compositor);
    c.shell_surface = xdg_wm_base_get_xdg_surface(c.wm_base, c.surface);
    xdg_surface_add_listener(c.shell_surface, &surface_listener, &c);
    c.toplevel = xdg_surface_get_toplevel(c.shell_surface);
    xdg_toplevel_add_listener(c.toplevel, &toplevel_listener, &c);
    xdg_toplevel_set_title(c.toplevel, "solid");
    if (fullscreen) xdg_toplevel_set_fullscreen(c.toplevel, nullptr);
    // This first commit carries no buffer: it asks for the initial configure, and attaching one
    // earlier is a protocol error. Fullscreen is requested before it so that the first configure
    // can already take it into account.
    wl_surface_commit(c.surface);
    // Dispatch blocks until events come and returns -1 when the connection fails; that and a close
    // both end with status 0.
    while (!c.closed && wl_display_dispatch(c.display) >= 0) {}
    return 0;
}
