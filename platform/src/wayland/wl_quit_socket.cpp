// The quit sockets. A socket left behind by a copy that crashed refuses
// connections; the asking side removes it.
#include "wayland/wl_quit_socket.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace platform::wayland {
namespace {

// Carries a request to quit from one process to another over a Unix socket on which no data is
// sent: the connection is the request, and its closing is the answer. A running copy calls
// quit_socket_open, then quit_socket_take whenever connections may be waiting, and
// quit_socket_close at its end. The accepted connections stay in requests until then. The asking
// side, quit_wayland_copies, finds the sockets by their file names, connects to each, and polls
// until the connections close or 5 seconds have passed.
int listener = -1;
std::string listener_path;
std::vector<int> requests;  // kept open until this copy ends

// The folder of the sockets; empty when XDG_RUNTIME_DIR is not usable.
std::string socket_folder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    // A relative path is refused too, because the socket's place would then depend on the working
    // folder.
    if (!runtime || runtime[0] != '/') return "";
    return std::string(runtime) + "/zumpley";
}

// WAYLAND_DISPLAY may be a path; only its last part names the display.
std::string display_tag() {
    const char* display = std::getenv("WAYLAND_DISPLAY");
    std::string name = display && display[0] ? display : "wayland-0";
    // "/tmp/wayland-1" gives "wayland-1". A slash left in would turn the socket's file name into a
    // path through another folder.
    const size_t slash = name.rfind('/');
    if (slash != std::string::npos) name = name.substr(slash + 1);
    return name;
}

// The kernel reports who is at the other end, so both sides can use this: on an accepted
// connection and on one just made. A failed query counts as another user.
bool same_user(int fd) {
    ucred cred{};
    socklen_t length = sizeof cred;
    return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &length) == 0 && cred.uid == getuid();
}

bool fill_address(sockaddr_un& address, const std::string& path) {
    address = sockaddr_un{};
    address.sun_family = AF_UNIX;
    // The terminating null must fit as well. A path cut short would name a different socket, so a
    // long one is refused.
    if (path.size() >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

// The folder exists, is a folder of ours and no one else's.
bool folder_ready(const std::string& folder) {
    // A folder made by an earlier copy is fine, but it has to pass the checks below like a new
    // one. lstat does not follow a symbolic link, so a link fails S_ISDIR. Mode 0700 passes, while
    // 0750 fails on the group bits.
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
    struct stat st {};
    return lstat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == getuid() &&
           (st.st_mode & 077) == 0;
}

}  // namespace

int quit_socket_open() {
    const std::string folder = socket_folder();
    // Set anew ahead of each step, so that the message at the end names the step that failed.
    const char* why = "XDG_RUNTIME_DIR is not set";
    sockaddr_un address{};
    if (!folder.empty()) {
        why = "its folder could not be made private";
        if (folder_ready(folder)) {
            listener_path = folder + "/" + display_tag() + "-" + std::to_string(getpid()) + ".sock";
            why = "the path is too long";
            if (fill_address(address, listener_path)) {
                unlink(listener_path.c_str());  // a crashed copy's, with our pid
                listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
                if (listener >= 0 &&
                    bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                    listen(listener, 4) == 0)
                    return listener;
                // Read before close, which may change errno.
                why = std::strerror(errno);
                if (listener >= 0) close(listener);
                listener = -1;
            }
        }
    }
    std::fprintf(stderr, "Zumpley: no socket for \"zumpley --quit\" (%s); end this copy from its menu.\n",
                 why);
    listener_path.clear();
    return -1;
}

bool quit_socket_take() {
    bool asked = false;
    // The listener does not block, so accept4 fails once the queue is empty and ends the loop.
    // Several requests waiting together give one true.
    for (;;) {
        const int fd = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) break;
        if (same_user(fd)) {
            asked = true;
            requests.push_back(fd);
        } else {
            close(fd);
        }
    }
    return asked;
}

int quit_socket_fd() { return listener; }

void quit_socket_close() {
    // The name goes before the held connections close, so whoever sees this copy end no longer
    // finds its socket.
    if (listener >= 0) {
        close(listener);
        unlink(listener_path.c_str());
    }
    listener = -1;
    listener_path.clear();
    // The asking side waits for these to close: this copy is ending.
    for (int fd : requests) close(fd);
    requests.clear();
}

int quit_wayland_copies(int* found) {
    *found = 0;
    const std::string folder = socket_folder();
    // The dash keeps displays apart: "wayland-1-" does not match "wayland-10-4242.sock".
    const std::string prefix = display_tag() + "-";
    DIR* dir = folder.empty() ? nullptr : opendir(folder.c_str());
    if (!dir) return 1;
    std::vector<int> asked;
    while (dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        // The length is tested before the ending is compared, since size() - 5 would wrap around
        // for a shorter name.
        if (name.compare(0, prefix.size(), prefix) != 0 || name.size() < 5 ||
            name.compare(name.size() - 5, 5, ".sock") != 0)
            continue;
        const std::string path = folder + "/" + name;
        sockaddr_un address{};
        if (!fill_address(address, path)) continue;
        const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) continue;
        if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || !same_user(fd)) {
            if (errno == ECONNREFUSED) unlink(path.c_str());  // left by a copy that is gone
            close(fd);
            continue;
        }
        asked.push_back(fd);
    }
    closedir(dir);
    *found = static_cast<int>(asked.size());
    if (asked.empty()) return 1;
    // Each copy ends through its own Exit; its end closes the connection.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    std::vector<pollfd> left;
    for (int fd : asked) left.push_back(pollfd{fd, POLLIN, 0});
    while (!left.empty()) {
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline) break;
        // The time left, not a fresh 5 seconds: when the first copy ends after 2 seconds, the next
        // poll waits at most about 3000 ms.
        const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count();
        if (poll(left.data(), left.size(), static_cast<int>(wait)) < 0 && errno != EINTR) break;
        // Erasing moves the next entry into place i, so i advances only when nothing was erased.
        for (size_t i = 0; i < left.size();) {
            char byte;
            // Zero is the end of the connection and a negative result a broken one; both count as
            // ended. A byte that arrives is dropped and the wait goes on.
            if (left[i].revents && read(left[i].fd, &byte, 1) <= 0) {
                close(left[i].fd);
                left.erase(left.begin() + static_cast<std::ptrdiff_t>(i));
            } else {
                ++i;
            }
        }
    }
    const size_t stuck = left.size();
    for (const pollfd& p : left) close(p.fd);
    if (stuck) {
        std::fprintf(stderr,
                     "zumpley: %zu of the %zu copies of Zumpley on Wayland display %s did not end within 5 "
                     "seconds; a message box of theirs may be waiting for an answer.\n",
                     stuck, asked.size(), display_tag().c_str());
        return 1;
    }
    return 0;
}

}  // namespace platform::wayland
