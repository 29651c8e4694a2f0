// The backend table for Wayland, and the wait that ties the pieces
// together: queued input, surfaces owed a present, key repeats, the quit
// socket and the compositor's socket.
#include "wayland/wl_backend.h"

#include "scale/scaled_picture.h"
#include "wayland/wl_blank.h"
#include "wayland/wl_capture.h"
#include "wayland/wl_clipboard.h"
#include "wayland/wl_connection.h"
#include "wayland/wl_cursor.h"
#include "wayland/wl_input.h"
#include "wayland/wl_outputs.h"
#include "wayland/wl_quit_socket.h"
#include "wayland/wl_surfaces.h"

#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>

namespace platform::wayland {
namespace {

using platform::backend::Event;
using platform::backend::EventKind;

bool lost_reported = false;

void screen_size(int* width, int* height) { wl_screen_size(width, height); }

// Without a way to read the screen the character's background shows black.
// Said once, with the display mode that needs no screen read.
void note_blind_screen_read() {
    static bool said = false;
    if (said) return;
    said = true;
    std::fputs(
        "Zumpley: this Wayland compositor does not let programs read the screen, so the character's "
        "background shows black. Choose display mode 1 (\"Better, require more memory\") in Options for a "
        "window cut to the character's outline.\n",
        stderr);
}

bool read_screen(int x, int y, int width, int height, uint32_t* out, int stride) {
    if (!out || wl().lost) return false;
    if (!wl_capture_offered()) {
        note_blind_screen_read();
        return false;
    }
    return wl_capture_read(x, y, width, height, out, stride);
}

void focus_surface(platform::backend::SurfaceId id) {
    wl_focus_surface(id);
    wl_flush();
}

uint64_t now_ms() { return wl_now_ms(); }

void on_shutdown_overdue(int) {
    static const char text[] =
        "Zumpley: the program did not end after the Wayland compositor was lost; stopping it.\n";
    ssize_t ignored = write(2, text, sizeof text - 1);
    (void)ignored;
    _exit(1);
}

bool report_loss(Event* out) {
    lost_reported = true;
    *out = Event{};
    out->kind = EventKind::ConnectionLost;
    out->time_ms = now_ms();
    std::signal(SIGALRM, on_shutdown_overdue);
    alarm(2);
    return true;
}

// A quit request closes the character's windows: the top-level ones of ours
// with the program's title and no owner.
void queue_close_requests() {
    for (WlSurface* s : wl_stack()) {
        if (s->owner || s->menu || s->dialog || s->title != "Zumpley") continue;
        Event e{};
        e.kind = EventKind::CloseRequest;
        e.surface = s->id;
        e.time_ms = now_ms();
        wl_input_push(e);
    }
}

bool wait_event(uint64_t deadline_ms, Event* out) {
    if (lost_reported) return false;
    for (;;) {
        if (wl().lost) return report_loss(out);
        wl_blank_follow_screen();
        if (wl_input_pop(out)) return true;
        const uint64_t now = now_ms();
        wl_input_repeat(now);
        if (wl_input_pop(out)) return true;
        if (const platform::backend::SurfaceId id = wl_surfaces_settle(deadline_ms > now)) {
            *out = Event{};
            out->kind = EventKind::Exposed;
            out->surface = id;
            out->time_ms = now;
            return true;
        }
        const uint64_t until = std::min(deadline_ms, wl_input_next_repeat());
        // After a commit, while nobody is at our surfaces, the compositor's
        // answer waits for the next tick's wake (at most 200 ms): one wake a
        // tick instead of two. Input that comes meanwhile (a pointer moving
        // onto the character) is taken then.
        const uint64_t deaf_until =
            wl().answer_due && !wl_input_engaged() && until > now ? std::min(until, now + 200) : 0;
        bool quit_asked = false;
        const bool handled = wl_wait(until, quit_socket_fd(), &quit_asked, deaf_until);
        if (quit_asked && quit_socket_take()) queue_close_requests();
        if (!handled && !quit_asked && now_ms() >= deadline_ms) return false;
    }
}

void grab_pointer(platform::backend::SurfaceId id) {
    wl_input_grab(id);
    wl_flush();
}

void ungrab_pointer() {
    wl_input_ungrab();
    wl_flush();
}

void set_cursor(const platform::backend::CursorImage* cursor) {
    wl_set_cursor(cursor);
    wl_flush();
}

void set_visible(platform::backend::SurfaceId id, bool visible) {
    wl_set_visible(id, visible);
    wl_flush();
}

const platform::backend::Backend backend_table = {
    "wayland",         screen_size,      wl_create_surface, wl_destroy_surface, wl_set_title, set_visible,
    wl_set_rect,       wl_set_topmost,   wl_raise,          wl_set_shape,       wl_present,   read_screen,
    set_cursor,        grab_pointer,     ungrab_pointer,    focus_surface,      now_ms,       wait_event,
    nullptr,  // message boxes are answered by the user
    wl_clipboard_set,  wl_clipboard_get,
    nullptr,  // the top layer already goes below a fullscreen window
    wl_screen_blanked,
};

}  // namespace

const platform::backend::Backend* open_wayland_backend(const char** why) {
    const char* reason = "";
    if (!wl_open(&reason)) {
        if (why) *why = reason;
        return nullptr;
    }
    lost_reported = false;
    quit_socket_open();
    wl_surfaces_settle(false);  // the scale of the outputs as they are now
    // A compositor that tells neither idleness nor the output's power has a
    // screen that is never blanked, as far as the program can know.
    static platform::backend::Backend table;
    table = backend_table;
    if (!wl_blank_idle_offered() && !wl_blank_power_offered()) table.screen_blanked = nullptr;
    return &table;
}

bool wayland_connection_lost() { return wl().lost; }

void close_wayland_backend() {
    if (!wl().display) return;
    quit_socket_close();
    wl_release_surfaces();
    wl_capture_release();
    wl_cursor_release();
    platform::scale::scale_watch_text(1);
    wl_close();
    alarm(0);
}

}  // namespace platform::wayland
