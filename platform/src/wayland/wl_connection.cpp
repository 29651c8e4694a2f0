// Connecting, binding the globals, and the wait of the program's thread.
#include "wayland/wl_connection.h"

#include "wayland/wl_clipboard.h"
#include "wayland/wl_blank.h"
#include "wayland/wl_input.h"
#include "wayland/wl_outputs.h"

#include "fractional-scale-v1-client.h"
#include "relative-pointer-unstable-v1-client.h"
#include "viewporter-client.h"
#include "wayland/wl_layer_shell.h"
#include "wlr-screencopy-unstable-v1-client.h"
#include "xdg-output-unstable-v1-client.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace platform::wayland {
namespace {

// Keeps the program's one connection to the compositor, which other files reach through wl().
// wl_open connects and binds the globals as the registry announces them, passing seat, outputs,
// clipboard and blanking on to their own modules; wl_close takes it all down again. In between,
// wl_flush sends queued requests and marks an answer as due, and wl_wait flushes, sleeps and
// dispatches events, clearing that mark. Once `lost` is set, flushing and waiting return at once,
// until wl_close or wl_open resets the state.
WlConnection connection;

// Takes the lower of the two versions, because binding above the offered one is a protocol error:
// offered 7 and wanted 5 binds 5. `T` must be the type that belongs to `interface`, as the cast
// checks nothing.
template <typename T>
T* bind(wl_registry* registry, uint32_t name, const wl_interface* interface, uint32_t offered,
        uint32_t wanted) {
    return static_cast<T*>(wl_registry_bind(registry, name, interface, std::min(offered, wanted)));
}

void on_global(void*, wl_registry* registry, uint32_t name, const char* interface, uint32_t version) {
    WlConnection& c = connection;
    c.flush_due = true;  // the binds
    if (std::strcmp(interface, wl_compositor_interface.name) == 0) {
        c.compositor = bind<wl_compositor>(registry, name, &wl_compositor_interface, version, 4);
    } else if (std::strcmp(interface, wl_shm_interface.name) == 0) {
        c.shm = bind<wl_shm>(registry, name, &wl_shm_interface, version, 1);
    } else if (std::strcmp(interface, wl_seat_interface.name) == 0) {
        // The first seat announced is the one used; later ones are left unbound.
        if (!c.seat) {
            c.seat = bind<wl_seat>(registry, name, &wl_seat_interface, version, 5);
            wl_input_bind_seat(c.seat);
            wl_clipboard_seat_ready(c.seat);
        }
    } else if (std::strcmp(interface, wl_data_device_manager_interface.name) == 0) {
        wl_clipboard_bind_manager(registry, name, version);
    } else if (std::strcmp(interface, wl_output_interface.name) == 0) {
        wl_outputs_add(registry, name, version);
    } else if (std::strcmp(interface, zwlr_layer_shell_v1_interface.name) == 0) {
        // The same minimum that bind takes, so the number kept matches the proxy's version: an
        // offer of 5 gives 4 in both.
        c.layer_shell_version = std::min(version, 4u);
        c.layer_shell = bind<zwlr_layer_shell_v1>(registry, name, &zwlr_layer_shell_v1_interface, version, 4);
    } else if (std::strcmp(interface, zxdg_output_manager_v1_interface.name) == 0) {
        c.xdg_output_manager =
            bind<zxdg_output_manager_v1>(registry, name, &zxdg_output_manager_v1_interface, version, 3);
        wl_outputs_start_xdg();
    } else if (std::strcmp(interface, wp_viewporter_interface.name) == 0) {
        c.viewporter = bind<wp_viewporter>(registry, name, &wp_viewporter_interface, version, 1);
    } else if (std::strcmp(interface, wp_fractional_scale_manager_v1_interface.name) == 0) {
        c.fractional_scale = bind<wp_fractional_scale_manager_v1>(
            registry, name, &wp_fractional_scale_manager_v1_interface, version, 1);
    } else if (std::strcmp(interface, zwp_relative_pointer_manager_v1_interface.name) == 0) {
        c.relative_pointer = bind<zwp_relative_pointer_manager_v1>(
            registry, name, &zwp_relative_pointer_manager_v1_interface, version, 1);
        wl_input_start_relative();
    } else if (std::strcmp(interface, zwlr_screencopy_manager_v1_interface.name) == 0) {
        c.screencopy = bind<zwlr_screencopy_manager_v1>(registry, name, &zwlr_screencopy_manager_v1_interface,
                                                        version, 3);
    } else if (std::strcmp(interface, "ext_idle_notifier_v1") == 0) {
        wl_blank_bind_idle(registry, name, version);
    } else if (std::strcmp(interface, "zwlr_output_power_manager_v1") == 0) {
        wl_blank_bind_power(registry, name, version);
    }
}

// The name may be that of any kind of global, not only an output, so wl_outputs_remove has to put
// up with names it does not know.
void on_global_remove(void*, wl_registry*, uint32_t name) { wl_outputs_remove(name); }

const wl_registry_listener registry_listener = {on_global, on_global_remove};

}  // namespace

WlConnection& wl() { return connection; }

uint64_t wl_now_ms() {
    timespec ts{};
    // Changes to the wall clock do not move deadlines built on this. 12 s and 345678901 ns give
    // 12345.
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<uint64_t>(ts.tv_sec) * 1000 + static_cast<uint64_t>(ts.tv_nsec) / 1000000;
}

bool wl_open(const char** why) {
    WlConnection& c = connection;
    // A `lost` left from an earlier connection must not carry over.
    c = WlConnection{};
    c.display = wl_display_connect(nullptr);
    if (!c.display) {
        *why = "no Wayland compositor answers at WAYLAND_DISPLAY";
        return false;
    }
    c.registry = wl_display_get_registry(c.display);
    // Has to be in place before the first round trip, which is where the globals are delivered.
    wl_registry_add_listener(c.registry, &registry_listener, nullptr);
    // Two round trips: the globals, then what the bound ones tell at once
    // (outputs' modes and positions, the seat's devices, the keymap).
    bool ok = wl_display_roundtrip(c.display) >= 0;
    // Only these three are required. Any other global that is not offered leaves its pointer null.
    if (ok && (!c.compositor || !c.shm || !c.layer_shell)) {
        *why = !c.layer_shell ? "the compositor offers no layer shell (zwlr_layer_shell_v1)"
                              : "the compositor offers no shared-memory buffers or no compositor global";
        wl_close();
        return false;
    }
    // Handlers may send requests of their own while one round trip runs; the next one brings the
    // answers to those.
    ok = ok && wl_display_roundtrip(c.display) >= 0 && wl_display_roundtrip(c.display) >= 0;
    if (!ok) {
        *why = "the connection to the compositor failed while starting";
        wl_close();
        return false;
    }
    wl_outputs_watch_changes();
    wl_blank_start();
    return true;
}

void wl_close() {
    WlConnection& c = connection;
    // Makes a second call, or one after a failed connect, do nothing.
    if (!c.display) return;
    // The modules go first, since their objects were made from the globals and the display that
    // are freed below.
    wl_clipboard_release();
    wl_blank_release();
    wl_input_release();
    wl_outputs_release();
    // Also after a loss: the proxies are ours to free, and libwayland sends
    // nothing on a connection that failed.
    if (c.screencopy) zwlr_screencopy_manager_v1_destroy(c.screencopy);
    if (c.relative_pointer) zwp_relative_pointer_manager_v1_destroy(c.relative_pointer);
    if (c.fractional_scale) wp_fractional_scale_manager_v1_destroy(c.fractional_scale);
    if (c.viewporter) wp_viewporter_destroy(c.viewporter);
    if (c.xdg_output_manager) zxdg_output_manager_v1_destroy(c.xdg_output_manager);
    if (c.layer_shell) zwlr_layer_shell_v1_destroy(c.layer_shell);
    if (c.seat) {
        // The release request exists only from version 5 of wl_seat. On an older seat just our
        // proxy is freed.
        if (wl_seat_get_version(c.seat) >= WL_SEAT_RELEASE_SINCE_VERSION)
            wl_seat_release(c.seat);
        else
            wl_seat_destroy(c.seat);
    }
    if (c.shm) wl_shm_destroy(c.shm);
    if (c.compositor) wl_compositor_destroy(c.compositor);
    if (c.registry) wl_registry_destroy(c.registry);
    // Disconnecting does not send what is queued, so the destroy requests above go out here.
    if (!c.lost) wl_display_flush(c.display);
    wl_display_disconnect(c.display);
    c = WlConnection{};
}

void wl_note_lost() {
    WlConnection& c = connection;
    if (c.lost) return;
    c.lost = true;
    const int error = c.display ? wl_display_get_error(c.display) : 0;
    std::fprintf(stderr,
                 "Zumpley: the connection to the Wayland compositor was lost (%s); the program ends. "
                 "Start Zumpley again once the desktop is back.\n",
                 error ? std::strerror(error) : "it closed the connection");
}

void wl_flush() {
    WlConnection& c = connection;
    c.flush_due = false;
    if (c.lost || !c.display) return;
    int sent;
    // When the socket takes only part, libwayland keeps the rest queued, and the next round sends
    // it.
    while ((sent = wl_display_flush(c.display)) < 0) {
        if (errno == EAGAIN) {
            // The socket is full: wait for room rather than lose requests.
            pollfd p{wl_display_get_fd(c.display), POLLOUT, 0};
            // No room within a second, or an error or hang-up on the socket, falls through and
            // counts as a loss.
            if (poll(&p, 1, 1000) > 0 && !(p.revents & (POLLERR | POLLHUP))) continue;
        }
        wl_note_lost();
        return;
    }
    // With nothing queued the flush sends 0 bytes, and no answer is to be expected.
    if (sent > 0) c.answer_due = true;
}

namespace {

// Sleeps until the time, or until `fd` (-1: none) becomes readable; true then.
bool sleep_on(int fd, uint64_t until_ms) {
    pollfd p{fd, POLLIN, 0};
    for (;;) {
        const uint64_t now = wl_now_ms();
        if (now >= until_ms) return false;
        // Without an fd this polls nothing and is a plain sleep. The time left is worked out anew
        // each round, so a signal does not lengthen it.
        const int n = poll(fd >= 0 ? &p : nullptr, fd >= 0 ? 1 : 0, static_cast<int>(until_ms - now));
        if (n > 0) return true;
        if (n == 0) return false;
        if (errno != EINTR) return false;
    }
}

}  // namespace

// Follows libwayland's order for reading: dispatch what is queued, prepare the read, flush, poll,
// then read or cancel. Once wl_display_prepare_read has succeeded, each path out must go through
// wl_display_read_events or wl_display_cancel_read, so a new early return below it needs a cancel.
bool wl_wait(uint64_t deadline_ms, int extra_fd, bool* extra_ready, uint64_t deaf_until_ms) {
    WlConnection& c = connection;
    *extra_ready = false;
    // Returns at once, so a caller that loops on this must check `lost` itself, as the capture and
    // clipboard waits do, or it would spin until its deadline.
    if (c.lost) return false;
    // Not while a program is being written our clipboard: its pipe wants us.
    if (deaf_until_ms > wl_now_ms() && !wl_clipboard_sending()) {
        // Requests go out before the socket is left alone; otherwise the compositor would have had
        // nothing to answer by the time we look.
        if (c.flush_due) wl_flush();
        *extra_ready = sleep_on(extra_fd, std::min(deaf_until_ms, deadline_ms));
        c.answer_due = false;
        deadline_ms = 0;  // now a look at what the compositor sent meanwhile
    }
    // Events already taken off the socket no longer make it readable, so they are handled before
    // any sleep.
    if (wl_display_dispatch_pending(c.display) < 0) {
        wl_note_lost();
        return true;
    }
    // Preparing fails while events are still queued, so they are dispatched until it succeeds.
    while (wl_display_prepare_read(c.display) != 0) {
        if (wl_display_dispatch_pending(c.display) < 0) {
            wl_note_lost();
            return true;
        }
    }
    // After the dispatching, because handlers may have queued requests, and before the poll,
    // because the compositor cannot answer what it has not received.
    if (c.flush_due) wl_flush();
    if (c.lost) {
        wl_display_cancel_read(c.display);
        return true;
    }
    // The display, the extra fd (a placeholder when none), and the pipes of
    // programs still being written our clipboard's text.
    pollfd fds[2 + 8] = {{wl_display_get_fd(c.display), POLLIN, 0}, {extra_fd, POLLIN, 0}};
    // The pipes start at slot 2, so three of them make nfds 5. Those beyond eight do not wake this
    // poll. A negative extra_fd is ignored by poll.
    const int nfds = 2 + wl_clipboard_poll_fds(fds + 2, 8);
    int timeout = -1;
    if (deadline_ms != UINT64_MAX) {
        const uint64_t now = wl_now_ms();
        // A deadline already past gives 0, a look without sleeping. The cap of 2^30 ms, about 12
        // days, keeps the value within an int; no deadline leaves -1, which waits without limit.
        timeout = deadline_ms <= now ? 0 : static_cast<int>(std::min<uint64_t>(deadline_ms - now, 1u << 30));
    }
    int n = poll(fds, static_cast<nfds_t>(nfds), timeout);
    while (n < 0 && errno == EINTR) n = poll(fds, static_cast<nfds_t>(nfds), timeout);
    if (n <= 0) {
        wl_display_cancel_read(c.display);
        // The sleep at the top may already have found the extra fd readable, and that must be
        // reported even when this poll finds nothing.
        return *extra_ready;
    }
    if (extra_fd >= 0 && (fds[1].revents & POLLIN)) *extra_ready = true;
    // Checks every pipe again by itself, so those that did not fit in the eight slots get their
    // turn here, and a wake by another fd does no harm.
    if (nfds > 2) wl_clipboard_write_ready();
    // An error or hang-up is sent through the read too, since the failing read is what gets the
    // loss noted.
    if (fds[0].revents & (POLLIN | POLLERR | POLLHUP)) {
        c.answer_due = false;
        if (wl_display_read_events(c.display) < 0 || wl_display_dispatch_pending(c.display) < 0)
            wl_note_lost();
    } else {
        wl_display_cancel_read(c.display);
    }
    return true;
}

}  // namespace platform::wayland
