// The backend table for X11, with the parts that tie the others together:
// turning X events into the window layer's events, the pointer and keyboard
// grab, and the wait for the next event or timer deadline.
#include "x11/x11_backend.h"

#include "scale/scaled_picture.h"
#include "x11/x11_capture.h"
#include "x11/x11_clipboard.h"
#include "x11/x11_cursor.h"
#include "x11/x11_display.h"
#include "x11/x11_keys.h"
#include "x11/x11_palette.h"
#include "x11/x11_screen_map.h"
#include "x11/x11_shared_image.h"
#include "x11/x11_surfaces.h"
#include "x11/x11_watch.h"

#include <X11/XKBlib.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstdint>
#include <cstdio>
#include <limits>

namespace platform::x11 {
namespace {

bool lost_reported = false;
bool pointer_grabbed = false;
bool keyboard_grabbed = false;
int screen_w = 0, screen_h = 0;

uint64_t now_ms() { return static_cast<uint64_t>(x11_now_ns() / 1000000); }

void screen_size(int* width, int* height) {
    if (!x11().lost) x11_screen_size(screen_w, screen_h);
    *width = screen_w;
    *height = screen_h;
}

// Under XWayland the root window holds the X windows only, not the desktop
// behind them: a picture copied from the screen shows black there. Said
// once, with the display mode that needs no screen read.
void note_blind_screen_read() {
    static bool said = false;
    if (said || !x11().xwayland) return;
    said = true;
    std::fputs(
        "Zumpley: this is a Wayland session (XWayland), where the screen read shows only X windows, "
        "not the desktop behind them, so the character's background shows black. Choose display "
        "mode 1 (\"Better, require more memory\") in Options for a window cut to the character's "
        "outline.\n",
        stderr);
}

bool read_screen(int x, int y, int width, int height, uint32_t* out, int stride) {
    if (x11().lost || !out) return false;
    note_blind_screen_read();
    x11_read_program_screen(x, y, width, height, out, stride);
    return !x11().lost;
}

uint8_t modifiers_of(unsigned state) {
    uint8_t m = 0;
    if (state & ShiftMask) m |= platform::backend::ModShift;
    if (state & ControlMask) m |= platform::backend::ModControl;
    if (state & Mod1Mask) m |= platform::backend::ModAlt;
    return m;
}

// Screen position of a pointer event: the window's own coordinates over the
// rectangle the window layer gave it (a window manager may have put a
// managed window elsewhere; the layer's idea of the rectangle is what its
// hit tests use).
void pointer_position(Window window, int x, int y, int x_root, int y_root, platform::backend::Event& e) {
    if (X11Surface* s = x11_surface_of_window(window)) {
        e.x = s->rect.left + x11_from_x(x);
        e.y = s->rect.top + x11_from_x(y);
        e.surface = x11_surface_contains(*s, e.x, e.y) ? s->id : x11_surface_at(e.x, e.y);
    } else {
        e.x = x11_from_root_x(x_root);
        e.y = x11_from_root_y(y_root);
        e.surface = x11_surface_at(e.x, e.y);
    }
}

// The newest of a run of queued motion events: the window layer needs only
// where the pointer is now.
void coalesce_motion(XEvent& ev) {
    Display* d = x11().display;
    while (XEventsQueued(d, QueuedAlready) > 0) {
        XEvent next;
        XPeekEvent(d, &next);
        if (next.type != MotionNotify || next.xmotion.window != ev.xmotion.window) break;
        XNextEvent(d, &ev);
    }
}

bool translate(XEvent& ev, platform::backend::Event& e) {
    X11Connection& c = x11();
    e = platform::backend::Event{};
    e.time_ms = now_ms();
    switch (ev.type) {
    case MotionNotify:
        coalesce_motion(ev);
        e.kind = platform::backend::EventKind::MouseMove;
        e.modifiers = modifiers_of(ev.xmotion.state);
        pointer_position(ev.xmotion.window, ev.xmotion.x, ev.xmotion.y, ev.xmotion.x_root, ev.xmotion.y_root,
                         e);
        return true;
    case ButtonPress:
    case ButtonRelease: {
        const unsigned b = ev.xbutton.button;
        if (b == Button1)
            e.button = platform::backend::ButtonLeft;
        else if (b == Button2)
            e.button = platform::backend::ButtonMiddle;
        else if (b == Button3)
            e.button = platform::backend::ButtonRight;
        else
            return false;  // wheel steps: the program has no use for them
        e.kind = ev.type == ButtonPress ? platform::backend::EventKind::ButtonDown
                                        : platform::backend::EventKind::ButtonUp;
        e.modifiers = modifiers_of(ev.xbutton.state);
        pointer_position(ev.xbutton.window, ev.xbutton.x, ev.xbutton.y, ev.xbutton.x_root, ev.xbutton.y_root,
                         e);
        return true;
    }
    case KeyPress:
    case KeyRelease: {
        const KeySym base = XLookupKeysym(&ev.xkey, 0);
        e.vkey = static_cast<uint16_t>(virtual_key_of(base));
        e.modifiers = modifiers_of(ev.xkey.state);
        e.x = x11_from_root_x(ev.xkey.x_root);
        e.y = x11_from_root_y(ev.xkey.y_root);
        if (ev.type == KeyPress) {
            e.kind = platform::backend::EventKind::KeyDown;
            char text[8] = "";
            KeySym typed = NoSymbol;
            const int n = XLookupString(&ev.xkey, text, sizeof text, &typed, nullptr);
            if (n == 1) e.ch = static_cast<unsigned char>(text[0]);  // Latin-1, control codes included
            if (e.ch == 0x7F) e.ch = 0;  // Delete is a key, not a character to type
            if (e.vkey == 0 && e.ch == 0) return false;
        } else {
            e.kind = platform::backend::EventKind::KeyUp;
            if (e.vkey == 0) return false;
        }
        return true;
    }
    case Expose:
        x11_note_exposed(ev.xexpose.window, ev.xexpose.x, ev.xexpose.y, ev.xexpose.width, ev.xexpose.height);
        if (ev.xexpose.count != 0) return false;  // the last of a series stands for all
        if (X11Surface* s = x11_surface_of_window(ev.xexpose.window)) {
            e.kind = platform::backend::EventKind::Exposed;
            e.surface = s->id;
            return true;
        }
        return false;
    case ClientMessage:
        if (ev.xclient.message_type == c.atoms.wm_protocols &&
            static_cast<Atom>(ev.xclient.data.l[0]) == c.atoms.wm_delete_window) {
            if (X11Surface* s = x11_surface_of_window(ev.xclient.window)) {
                e.kind = platform::backend::EventKind::CloseRequest;
                e.surface = s->id;
                return true;
            }
        }
        return false;
    case MappingNotify: XRefreshKeyboardMapping(&ev.xmapping); return false;
    case ReparentNotify: x11_note_reparent(ev.xreparent.window, ev.xreparent.parent); return false;
    default: return x11_watch_note_event(ev, e);
    }
}

// After the loss is reported the window layer closes down; should anything
// in it still wait for a display that is gone, this ends the process.
void on_shutdown_overdue(int) {
    static const char text[] =
        "Zumpley: the program did not end after the X display was lost; stopping it.\n";
    ssize_t ignored = write(2, text, sizeof text - 1);
    (void)ignored;
    _exit(1);
}

bool report_loss(platform::backend::Event* out) {
    lost_reported = true;
    *out = platform::backend::Event{};
    out->kind = platform::backend::EventKind::ConnectionLost;
    out->time_ms = now_ms();
    std::signal(SIGALRM, on_shutdown_overdue);
    alarm(2);
    return true;
}

bool wait_event(uint64_t deadline_ms, platform::backend::Event* out) {
    if (lost_reported) return false;
    X11Connection& c = x11();
    const int64_t deadline_ns =
        deadline_ms >= static_cast<uint64_t>(std::numeric_limits<int64_t>::max() / 1000000)
            ? -1
            : static_cast<int64_t>(deadline_ms) * 1000000;
    for (;;) {
        if (c.lost) return report_loss(out);
        if (const platform::backend::SurfaceId id = x11_take_shape_exposure()) {
            *out = platform::backend::Event{};
            out->time_ms = now_ms();
            out->kind = platform::backend::EventKind::Exposed;
            out->surface = id;
            return true;
        }
        // Take the events already read; the connection is read only in the
        // wait, and only when it has data.
        while (XEventsQueued(c.display, QueuedAlready) > 0 && !c.lost) {
            XEvent ev;
            XNextEvent(c.display, &ev);
            if (c.lost) break;
            if (x11_clipboard_event(ev)) continue;
            if (translate(ev, *out)) return true;
        }
        if (c.lost) return report_loss(out);
        if (!x11_wait(deadline_ns) && !c.lost) return false;
    }
}

void grab_pointer(platform::backend::SurfaceId id) {
    X11Connection& c = x11();
    X11Surface* s = x11_surface(id);
    if (!s || c.lost) return;
    // Owner events: a press on another window of ours still reaches it
    // (a menu's submenu, a dialog), everything else comes to the grab window.
    const int result =
        XGrabPointer(c.display, s->window, True, ButtonPressMask | ButtonReleaseMask | PointerMotionMask,
                     GrabModeAsync, GrabModeAsync, None, x11_current_cursor(), CurrentTime);
    pointer_grabbed = result == GrabSuccess;
    x11_note_grab(pointer_grabbed);
    // A menu (an override-redirect window) gets no keyboard focus from the
    // window manager; its arrow keys, Enter and Esc come through the grab.
    // Asked again for each grab: a grab ends by itself with its window.
    if (s->override_redirect)
        keyboard_grabbed = XGrabKeyboard(c.display, s->window, True, GrabModeAsync, GrabModeAsync,
                                         CurrentTime) == GrabSuccess;
    XFlush(c.display);
}

void ungrab_pointer() {
    X11Connection& c = x11();
    if (c.lost) return;
    XUngrabPointer(c.display, CurrentTime);
    if (keyboard_grabbed) XUngrabKeyboard(c.display, CurrentTime);
    pointer_grabbed = keyboard_grabbed = false;
    x11_note_grab(false);
    XFlush(c.display);
}

const platform::backend::Backend backend_table = {
    "x11",
    screen_size,
    x11_create_surface,
    x11_destroy_surface,
    x11_set_title,
    x11_set_visible,
    x11_set_rect,
    x11_set_topmost,
    x11_raise,
    x11_set_shape,
    x11_present,
    read_screen,
    x11_set_cursor,
    grab_pointer,
    ungrab_pointer,
    x11_focus_surface,
    now_ms,
    wait_event,
    nullptr,  // message boxes are answered by the user
    x11_clipboard_set,
    x11_clipboard_get,
    x11_foreign_active,
    x11_screen_blanked,
};

}  // namespace

const platform::backend::Backend* open_x11_backend(const char* display_name, const char** why) {
    const char* reason = "";
    if (!x11_open(display_name, reason)) {
        if (why) *why = reason;
        return nullptr;
    }
    // Held keys repeat as presses only, the way the window layer expects them.
    XkbSetDetectableAutoRepeat(x11().display, True, nullptr);
    x11_screen_map_init(x11_scale_from(std::getenv("ZUMPLEY_SCALE"), std::getenv("GDK_SCALE"),
                                       XResourceManagerString(x11().display)));
    platform::scale::scale_watch_text(x11_screen_map().scale);
    x11_screen_size(screen_w, screen_h);
    x11_watch_init();
    lost_reported = false;
    return &backend_table;
}

bool x11_connection_lost() { return x11().lost; }

void close_x11_backend() {
    if (!x11().display) return;
    // After a loss too: the surfaces' images and the shared capture image are
    // freed without a word to the server.
    x11_clipboard_release();
    x11_release_surfaces();
    x11_capture_release();
    shared_image_forget_server();
    x11_cursor_release();
    x11_palette_reset();
    platform::scale::scale_watch_text(1);
    x11_watch_release();
    x11_close();
    alarm(0);
}

}  // namespace platform::x11
