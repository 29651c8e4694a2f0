// The connection to the Wayland compositor: the display, the globals we
// bind from its registry, and the one wait of the program's thread (the
// display's socket, the quit socket and a deadline).
#pragma once

#include <wayland-client.h>

#include <cstdint>

struct zwlr_layer_shell_v1;
struct zxdg_output_manager_v1;
struct wp_viewporter;
struct wp_fractional_scale_manager_v1;
struct zwp_relative_pointer_manager_v1;
struct zwlr_screencopy_manager_v1;

namespace platform::wayland {

struct WlConnection {
    wl_display* display = nullptr;
    wl_registry* registry = nullptr;
    wl_compositor* compositor = nullptr;
    wl_shm* shm = nullptr;
    wl_seat* seat = nullptr;
    zwlr_layer_shell_v1* layer_shell = nullptr;
    uint32_t layer_shell_version = 0;
    zxdg_output_manager_v1* xdg_output_manager = nullptr;
    wp_viewporter* viewporter = nullptr;
    wp_fractional_scale_manager_v1* fractional_scale = nullptr;
    zwp_relative_pointer_manager_v1* relative_pointer = nullptr;
    zwlr_screencopy_manager_v1* screencopy = nullptr;
    bool lost = false;
    // Requests are queued that should go before the next sleep. An
    // acknowledged configure alone does not count: it rides with the next
    // commit, so that the compositor is not woken for it.
    bool flush_due = false;
    // Something was sent since the compositor's events were last read: its
    // answer (buffer releases, a configure) is on its way.
    bool answer_due = false;
};

WlConnection& wl();

// Connects to $WAYLAND_DISPLAY and binds the globals. False with the reason
// in *why when there is no compositor or it offers no layer shell; then
// nothing stays open.
bool wl_open(const char** why);
void wl_close();

// Sends what is queued. A failure means the compositor is gone: noted once
// with a message on standard error.
void wl_flush();
// Notes that what was queued should be sent before the next sleep.
inline void wl_flush_soon() { wl().flush_due = true; }
void wl_note_lost();

// Reads and handles the compositor's events until `deadline_ms` (the
// monotonic clock; UINT64_MAX: none), returning after the first batch that
// was handled, or when `extra_fd` (-1: none) becomes readable (*extra_ready
// set), or at the deadline. False when the deadline passed with nothing read.
// With `deaf_until_ms` ahead, the compositor's socket is left alone until
// then (only `extra_fd` wakes the wait), and is then read without waiting:
// the answer to a commit is taken in the wake of the next tick, not in a
// wake of its own.
bool wl_wait(uint64_t deadline_ms, int extra_fd, bool* extra_ready, uint64_t deaf_until_ms = 0);

uint64_t wl_now_ms();

}  // namespace platform::wayland
