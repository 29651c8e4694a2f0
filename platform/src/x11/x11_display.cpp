// Opening and watching the X connection. A server that goes away ends the
// process from Xlib's I/O error handler with a message, never a hang; protocol
// errors about windows that are already gone are expected and stay quiet.
#include "x11/x11_display.h"

#include "x11/x11_screen_map.h"

#include <X11/Xproto.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xrandr.h>
#include <X11/extensions/shape.h>
#include <poll.h>
#include <time.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace platform::x11 {
namespace {

X11Connection connection;
char display_name[256] = "";

int on_io_error(Display*) {
    if (!connection.lost)
        std::fprintf(stderr,
                     "Zumpley: the connection to the X display %s was lost (the X server ended or "
                     "closed it); Zumpley ends.\n",
                     display_name);
    connection.lost = true;
    return 0;
}

// Returning from here keeps the process alive: the window layer learns of
// the loss from the next wait and closes down in order. Xlib must not be
// called on this display again.
void on_io_error_exit(Display*, void*) { connection.lost = true; }

int on_x_error(Display* display, XErrorEvent* error) {
    // A window can vanish between our request and the server's reply (a
    // destroyed popup, a menu closed while its grab is asked for); such
    // errors carry no news. Anything else is a bug worth seeing.
    switch (error->error_code) {
    case BadWindow:
    case BadDrawable: return 0;
    case BadMatch:
        if (error->request_code == X_SetInputFocus) return 0;  // focus on a window not yet viewable
        // Stacked against a window the window manager framed just before we
        // heard of it; the next restack uses the frame.
        if (error->request_code == X_ConfigureWindow) return 0;
        break;
    default: break;
    }
    char text[256] = "";
    XGetErrorText(display, error->error_code, text, sizeof text);
    std::fprintf(stderr, "Zumpley: X error \"%s\" (request %d.%d, resource 0x%lx)\n", text,
                 error->request_code, error->minor_code, error->resourceid);
    return 0;
}

Atom atom(Display* display, const char* name) { return XInternAtom(display, name, False); }

// XWayland announces itself by an extension of its name (from release 23)
// and, before that, by the names of its RandR outputs ("XWAYLAND0", ...).
bool is_xwayland(Display* display, bool has_randr) {
    int opcode = 0, event_base = 0, error_base = 0;
    if (XQueryExtension(display, "XWAYLAND", &opcode, &event_base, &error_base)) return true;
    if (!has_randr) return false;
    XRRScreenResources* resources = XRRGetScreenResourcesCurrent(display, DefaultRootWindow(display));
    if (!resources) return false;
    bool found = false;
    for (int i = 0; i < resources->noutput && !found; ++i) {
        XRROutputInfo* output = XRRGetOutputInfo(display, resources, resources->outputs[i]);
        if (!output) continue;
        found = output->name && std::strncmp(output->name, "XWAYLAND", 8) == 0;
        XRRFreeOutputInfo(output);
    }
    XRRFreeScreenResources(resources);
    return found;
}

}  // namespace

X11Connection& x11() { return connection; }

int64_t x11_now_ns() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

bool x11_open(const char* name, const char*& why) {
    const char* shown = name ? name : std::getenv("DISPLAY");
    std::snprintf(display_name, sizeof display_name, "\"%s\"", shown && *shown ? shown : "(none)");
    if (!shown || !*shown) {
        why = "no X display is set (DISPLAY is empty)";
        return false;
    }
    Display* display = XOpenDisplay(name);
    if (!display) {
        why = "the X display cannot be opened";
        return false;
    }
    XSetIOErrorHandler(on_io_error);
    XSetIOErrorExitHandler(display, on_io_error_exit, nullptr);
    XSetErrorHandler(on_x_error);
    // A write to a server that went away must end in the I/O error handler,
    // not in a signal that kills the process without a word.
    std::signal(SIGPIPE, SIG_IGN);

    X11Connection& c = connection;
    c = X11Connection{};
    c.display = display;
    c.screen = DefaultScreen(display);
    c.root = RootWindow(display, c.screen);
    c.visual = DefaultVisual(display, c.screen);
    c.depth = DefaultDepth(display, c.screen);
    c.colormap = DefaultColormap(display, c.screen);
    c.gc = XCreateGC(display, c.root, 0, nullptr);

    // Our surfaces hold 0x00RRGGBB pixels; a 24- or 32-bit TrueColor visual
    // with those masks takes them as they are (a ZPixmap of 32 bits per pixel).
    c.direct_pixels = false;
    if (c.visual->c_class == TrueColor && (c.depth == 24 || c.depth == 32) &&
        c.visual->red_mask == 0xff0000 && c.visual->green_mask == 0x00ff00 &&
        c.visual->blue_mask == 0x0000ff) {
        int count = 0;
        XPixmapFormatValues* formats = XListPixmapFormats(display, &count);
        for (int i = 0; i < count; ++i)
            if (formats[i].depth == c.depth && formats[i].bits_per_pixel == 32) c.direct_pixels = true;
        if (formats) XFree(formats);
    }

    int event_base = 0, error_base = 0;
    c.has_shape = XShapeQueryExtension(display, &event_base, &error_base);
    c.shape_event_base = event_base;
    c.has_randr = XRRQueryExtension(display, &event_base, &error_base);
    c.randr_event_base = event_base;

    // Every atom in one request and one reply, not a round trip each.
    X11Atoms& a = c.atoms;
    struct Named {
        Atom* atom;
        const char* name;
    };
    const Named named[] = {
        {&a.wm_protocols, "WM_PROTOCOLS"},
        {&a.wm_delete_window, "WM_DELETE_WINDOW"},
        {&a.net_wm_name, "_NET_WM_NAME"},
        {&a.net_wm_window_type, "_NET_WM_WINDOW_TYPE"},
        {&a.net_wm_window_type_dialog, "_NET_WM_WINDOW_TYPE_DIALOG"},
        {&a.net_wm_state, "_NET_WM_STATE"},
        {&a.net_wm_state_above, "_NET_WM_STATE_ABOVE"},
        {&a.net_wm_state_modal, "_NET_WM_STATE_MODAL"},
        {&a.net_wm_pid, "_NET_WM_PID"},
        {&a.motif_wm_hints, "_MOTIF_WM_HINTS"},
        {&a.utf8_string, "UTF8_STRING"},
        {&a.net_wm_window_type_dock, "_NET_WM_WINDOW_TYPE_DOCK"},
        {&a.net_wm_window_type_popup_menu, "_NET_WM_WINDOW_TYPE_POPUP_MENU"},
        {&a.compton_shadow, "_COMPTON_SHADOW"},
    };
    constexpr int count = static_cast<int>(sizeof named / sizeof named[0]);
    char* names[count];
    Atom atoms[count] = {};
    for (int i = 0; i < count; ++i) names[i] = const_cast<char*>(named[i].name);
    if (XInternAtoms(display, names, count, False, atoms) == 0)
        for (int i = 0; i < count; ++i) atoms[i] = atom(display, named[i].name);
    for (int i = 0; i < count; ++i) *named[i].atom = atoms[i];
    c.xwayland = is_xwayland(display, c.has_randr);
    return true;
}

void x11_close() {
    X11Connection& c = connection;
    if (!c.display || c.lost) return;
    if (c.gc) XFreeGC(c.display, c.gc);
    XCloseDisplay(c.display);
    c = X11Connection{};
}

void x11_screen_size(int& width, int& height) {
    width = x11_screen_map().width;
    height = x11_screen_map().height;
}

void x11_flush_requests() {
    Display* display = connection.display;
    if (!display || connection.lost) return;
    // Nothing asked since the last flush: nothing to write, and nothing read
    // since (only a request's reply reads), so no look either. The window
    // layer looks several times a tick; the connection is touched once.
    static unsigned long flushed_before = 0;
    if (NextRequest(display) == flushed_before) return;
    // One write, and one look at what has arrived meanwhile: an event read
    // along with an earlier reply would otherwise wait unseen.
    XFlush(display);
    flushed_before = NextRequest(display);
}

namespace {
// When the connection was last found with nothing more to read: a wait that
// timed out, or Xlib's read of what had come (it reads until nothing is
// left). The window layer looks again as soon as it has handled what came;
// a look that soon after needs no call of the kernel, and anything arriving
// meanwhile is read at the next wait, a moment later.
int64_t found_empty_ns = -1;
constexpr int64_t recent_ns = 1000000;
}  // namespace

bool x11_wait(int64_t deadline_ns) {
    Display* display = connection.display;
    for (;;) {
        if (connection.lost) return false;
        // Events already read need no wait.
        if (XEventsQueued(display, QueuedAlready) > 0) return true;
        const int64_t now = x11_now_ns();
        const int64_t left = deadline_ns < 0 ? 1 : deadline_ns - now;
        if (left <= 0 && found_empty_ns >= 0 && now - found_empty_ns < recent_ns) return false;
        // Before a real wait what we asked for goes out, once. A look (the
        // deadline already passed, as the window layer asks several times a
        // tick) only polls the socket: no write, and a read only when data is
        // there. Whatever a write meanwhile read along is taken at the flush.
        if (left > 0) {
            x11_flush_requests();
            if (connection.lost) return false;
            if (XEventsQueued(display, QueuedAlready) > 0) return true;
        }
        timespec timeout{};
        timespec* timeout_ptr = nullptr;
        if (deadline_ns >= 0) {
            const int64_t wait_ns = std::max<int64_t>(deadline_ns - x11_now_ns(), 0);
            timeout.tv_sec = static_cast<time_t>(wait_ns / 1000000000);
            timeout.tv_nsec = static_cast<long>(wait_ns % 1000000000);
            timeout_ptr = &timeout;
        }
        pollfd p{ConnectionNumber(display), POLLIN, 0};
        int r = ppoll(&p, 1, timeout_ptr, nullptr);
        if (r < 0 && errno != EINTR) {
            on_io_error(display);
            return false;
        }
        if (r > 0) {
            // Reading here lets Xlib notice a closed connection (through the I/O
            // error handler) instead of polling a dead socket forever.
            const bool read = XEventsQueued(display, QueuedAfterReading) > 0;
            found_empty_ns = x11_now_ns();
            if (read) return true;
            if (connection.lost) return false;
            continue;
        }
        if (r == 0) {
            found_empty_ns = x11_now_ns();
            return false;
        }
    }
}

}  // namespace platform::x11
