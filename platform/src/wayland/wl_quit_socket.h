// `zumpley --quit` on Wayland, where no window of another program can be
// found or asked to close. Each running copy listens on a socket of its
// own, $XDG_RUNTIME_DIR/zumpley/<WAYLAND_DISPLAY>-<pid>.sock, in a folder
// only the user can enter. A connection from the same user is a request to
// end: the copy closes its character's window as its menu's Exit does, and
// the connection stays open until it has ended (the backend closed), which
// is how the asking side learns that it did.
#pragma once

namespace platform::wayland {

// The running copy's side: the listening socket (-1 when it cannot be made;
// --quit then cannot reach this copy, which is said once on standard error).
int quit_socket_open();
// Takes the connections waiting on the socket; true when one came from our
// own user.
bool quit_socket_take();
int quit_socket_fd();
void quit_socket_close();

// The asking side: asks every copy on this Wayland display to end and waits
// up to 5 seconds for them. *found is how many were asked. 0 when all
// ended, 1 when none was running or one did not end (said on stderr).
int quit_wayland_copies(int* found);

}  // namespace platform::wayland
