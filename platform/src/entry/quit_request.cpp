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

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace zentry {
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

// Window managers put frames round managed windows, so the search goes
// down the whole tree.
void find_character_windows(Display* display, Window under, int depth, std::vector<Window>& found) {
    Window root = None, parent = None, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, under, &root, &parent, &children, &count)) return;
    for (unsigned i = 0; i < count; ++i) {
        if (is_character_window(display, children[i]))
            found.push_back(children[i]);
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

// Waits until every window in `left` is destroyed or the time is up.
void wait_until_gone(Display* display, std::vector<Window>& left, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    XSync(display, False);
    while (!left.empty()) {
        while (XPending(display)) {
            XEvent e;
            XNextEvent(display, &e);
            if (e.type != DestroyNotify) continue;
            for (std::size_t i = 0; i < left.size(); ++i)
                if (left[i] == e.xdestroywindow.window) {
                    left.erase(left.begin() + static_cast<std::ptrdiff_t>(i));
                    break;
                }
        }
        if (left.empty()) break;
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline) break;
        pollfd p{ConnectionNumber(display), POLLIN, 0};
        const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count();
        poll(&p, 1, static_cast<int>(wait < 100 ? wait : 100));
        // A window destroyed before we selected its events reports nothing:
        // look again whether it is still there.
        for (std::size_t i = 0; i < left.size();) {
            XWindowAttributes attributes;
            if (!XGetWindowAttributes(display, left[i], &attributes))
                left.erase(left.begin() + static_cast<std::ptrdiff_t>(i));
            else
                ++i;
        }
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
    std::vector<Window> found;
    find_character_windows(display, DefaultRootWindow(display), 0, found);
    if (found.empty()) {
        std::printf("No Zumpley is running on display %s.\n", shown.c_str());
        XCloseDisplay(display);
        return 1;
    }
    for (Window w : found) ask_to_close(display, w);
    std::vector<Window> left = found;
    wait_until_gone(display, left, std::chrono::seconds(5));
    XCloseDisplay(display);
    if (!left.empty()) {
        std::fprintf(stderr,
                     "zumpley: %zu of the %zu Zumpley windows on display %s did not close within 5 seconds; "
                     "a message box of theirs may be waiting for an answer.\n",
                     left.size(), found.size(), shown.c_str());
        return 1;
    }
    if (found.size() == 1)
        std::printf("Ended the Zumpley running on display %s.\n", shown.c_str());
    else
        std::printf("Ended the %zu copies of Zumpley running on display %s.\n", found.size(), shown.c_str());
    return 0;
}

}  // namespace zentry
