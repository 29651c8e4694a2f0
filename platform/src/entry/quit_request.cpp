// `zumpley --quit`: finds the character's window of every Zumpley on the
// display and asks it to close, as a window manager's close box would. The
// X11 backend turns that request into the window's close command, whose
// default handling destroys the window, the same path as the menu's Exit:
// owned dialogs go first, and the program ends with code 0.
#include "entry/command_line.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace platform::entry {
namespace {

// A window may vanish between finding it and asking it: that is no error.
int ignore_x_error(Display*, XErrorEvent*) { return 0; }

bool is_zumpley_class(Display* display, Window window) {
    XClassHint hint{};
    if (!XGetClassHint(display, window, &hint)) return false;
    const bool ours = hint.res_name && hint.res_class && std::strcmp(hint.res_name, "zumpley") == 0 &&
                      std::strcmp(hint.res_class, "Zumpley") == 0;
    if (hint.res_name) XFree(hint.res_name);
    if (hint.res_class) XFree(hint.res_class);
    return ours;
}

// The character's window: Zumpley's class, owned by no other window, titled
// "Zumpley" (menus have no title; dialogs and boxes have an owner).
bool is_character_window(Display* display, Window window) {
    if (!is_zumpley_class(display, window)) return false;
    Window owner = None;
    if (XGetTransientForHint(display, window, &owner) && owner != None) return false;
    char* name = nullptr;
    if (!XFetchName(display, window, &name) || !name) return false;
    const bool titled = std::strcmp(name, "Zumpley") == 0;
    XFree(name);
    return titled;
}

// The process a window says it belongs to (_NET_WM_PID), when it names this
// host (WM_CLIENT_MACHINE) and that process runs this program: any client can
// take our class and title, and the process that made the window shows
// what it really is. 0 otherwise.
pid_t zumpley_process_of(Display* display, Window window) {
    char host[256] = {};
    if (gethostname(host, sizeof host - 1) != 0) return 0;
    XTextProperty machine{};
    if (!XGetWMClientMachine(display, window, &machine) || machine.value == nullptr) return 0;
    const bool here = machine.format == 8 && machine.nitems == std::strlen(host) &&
                      std::memcmp(machine.value, host, machine.nitems) == 0;
    XFree(machine.value);
    if (!here) return 0;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const Atom pid_atom = XInternAtom(display, "_NET_WM_PID", False);
    if (XGetWindowProperty(display, window, pid_atom, 0, 1, False, XA_CARDINAL, &type, &format, &count,
                           &after, &data) != Success ||
        data == nullptr)
        return 0;
    const long pid = format == 32 && count == 1 ? *reinterpret_cast<const long*>(data) : 0;
    XFree(data);
    if (pid <= 0) return 0;
    // The same program file as ours, or a program of our name (another copy
    // or version of Zumpley installed elsewhere).
    const std::string exe = "/proc/" + std::to_string(pid) + "/exe";
    struct stat theirs {
    }, ours{};
    if (stat(exe.c_str(), &theirs) != 0) return 0;
    if (stat("/proc/self/exe", &ours) == 0 && theirs.st_dev == ours.st_dev && theirs.st_ino == ours.st_ino)
        return static_cast<pid_t>(pid);
    char target[4096];
    const ssize_t n = readlink(exe.c_str(), target, sizeof target - 1);
    if (n <= 0) return 0;
    target[n] = '\0';
    const char* name = std::strrchr(target, '/');
    return std::strcmp(name ? name + 1 : target, "zumpley") == 0 ? static_cast<pid_t>(pid) : 0;
}

struct Found {
    Window window;
    pid_t process;
};

// Window managers put frames round managed windows, so the search goes
// down the whole tree.
void find_character_windows(Display* display, Window under, int depth, std::vector<Found>& found) {
    Window root = None, parent = None, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, under, &root, &parent, &children, &count)) return;
    for (unsigned i = 0; i < count; ++i) {
        const pid_t process =
            is_character_window(display, children[i]) ? zumpley_process_of(display, children[i]) : 0;
        if (process != 0)
            found.push_back(Found{children[i], process});
        else if (depth < 4)
            find_character_windows(display, children[i], depth + 1, found);
    }
    if (children) XFree(children);
}

void ask_to_close(Display* display, Window window) {
    XSelectInput(display, window, StructureNotifyMask);
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = window;
    e.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &e);
}

// Whether process p still runs: gone, or ended and waiting for its parent
// to collect it, it does not.
bool process_running(pid_t p) {
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/stat", static_cast<int>(p));
    FILE* f = std::fopen(path, "r");
    if (!f) return false;
    char text[512] = {};
    const std::size_t n = std::fread(text, 1, sizeof text - 1, f);
    std::fclose(f);
    text[n] = '\0';
    const char* close = std::strrchr(text, ')');
    if (!close || close[1] != ' ') return true;
    return close[2] != 'Z' && close[2] != 'X';
}

// Waits until every copy's process has ended or the time is up. A copy
// that shows a new window meanwhile (a box closed at start-up lets its
// start-up go on) is asked to close that one too. Returns the copies still
// running.
std::size_t wait_until_ended(Display* display, const std::vector<pid_t>& copies, std::vector<Window>& asked,
                             std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        XSync(display, False);
        while (XPending(display)) {
            XEvent e;
            XNextEvent(display, &e);
        }
        std::vector<pid_t> running;
        for (pid_t p : copies)
            if (process_running(p)) running.push_back(p);
        if (running.empty() || std::chrono::steady_clock::now() >= deadline) return running.size();
        std::vector<Found> now;
        find_character_windows(display, DefaultRootWindow(display), 0, now);
        for (const Found& f : now)
            if (std::find(running.begin(), running.end(), f.process) != running.end() &&
                std::find(asked.begin(), asked.end(), f.window) == asked.end()) {
                ask_to_close(display, f.window);
                asked.push_back(f.window);
            }
        pollfd p{ConnectionNumber(display), POLLIN, 0};
        poll(&p, 1, 50);
    }
}

}  // namespace

int quit_running_copies() {
    if (int code = 0; quit_wayland_copies_first(&code)) return code;
    const char* name = std::getenv("DISPLAY");
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr,
                     "zumpley: cannot open display %s, so no Zumpley there can be asked to end; "
                     "run this from the session Zumpley runs in, or set DISPLAY.\n",
                     name && name[0] ? name : "(DISPLAY is not set)");
        return 1;
    }
    XSetErrorHandler(ignore_x_error);
    const std::string shown = DisplayString(display);
    std::vector<Found> found;
    find_character_windows(display, DefaultRootWindow(display), 0, found);
    // A copy is a process: one with a message box of no owner open shows
    // two windows of our class and title.
    std::vector<pid_t> copies;
    for (const Found& f : found)
        if (std::find(copies.begin(), copies.end(), f.process) == copies.end()) copies.push_back(f.process);
    if (found.empty()) {
        std::printf("No Zumpley is running on display %s.\n", shown.c_str());
        XCloseDisplay(display);
        return 1;
    }
    std::vector<Window> asked;
    for (const Found& f : found) {
        ask_to_close(display, f.window);
        asked.push_back(f.window);
    }
    const std::size_t stayed = wait_until_ended(display, copies, asked, std::chrono::seconds(5));
    XCloseDisplay(display);
    if (stayed != 0) {
        std::fprintf(
            stderr,
            "zumpley: %zu of the %zu copies of Zumpley on display %s did not close within 5 seconds; "
            "a message box of theirs may be waiting for an answer.\n",
            stayed, copies.size(), shown.c_str());
        return 1;
    }
    if (copies.size() == 1)
        std::printf("Ended the Zumpley running on display %s.\n", shown.c_str());
    else
        std::printf("Ended the %zu copies of Zumpley running on display %s.\n", copies.size(), shown.c_str());
    return 0;
}

}  // namespace platform::entry
