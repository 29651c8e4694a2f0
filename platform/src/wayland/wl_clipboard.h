// The desktop's clipboard through the core data device: the text we copied
// is offered by a data source of ours and written to each program that asks,
// from the event loop; a paste receives the latest selection's offer through
// a pipe, with a bounded wait.
#pragma once

#include <wayland-client.h>

#include <cstddef>
#include <cstdint>
#include <string>

struct pollfd;

namespace platform::wayland {

// The registry's data device manager, and the seat it serves once both are
// bound (either may come first).
void wl_clipboard_bind_manager(wl_registry* registry, uint32_t name, uint32_t version);
void wl_clipboard_seat_ready(wl_seat* seat);
void wl_clipboard_release();

// The backend's clipboard hooks.
bool wl_clipboard_set(const char* text, std::size_t size);
bool wl_clipboard_get(std::string* out);

// Programs still being written our text: their pipes, to be waited on for
// room (at most `room` of them into `fds`), and the writes once there is.
int wl_clipboard_poll_fds(pollfd* fds, int room);
void wl_clipboard_write_ready();
bool wl_clipboard_sending();

}  // namespace platform::wayland
