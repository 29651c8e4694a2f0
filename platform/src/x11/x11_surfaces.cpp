// Surfaces as X windows: making them with the right kind (override-redirect
// or managed) and hints, moving, stacking, shaping and presenting them.
#include "x11/x11_surfaces.h"
#include "x11/x11_stack_guard.h"

#include "x11/x11_cursor.h"
#include "x11/x11_display.h"
#include "x11/x11_palette.h"
#include "x11/x11_screen_map.h"

#include <X11/Xatom.h>
#include <X11/extensions/shape.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace platform::x11 {
namespace {

std::vector<X11Surface*> stack;  // bottom to top
std::vector<std::unique_ptr<X11Surface>> owned;
platform::backend::SurfaceId next_id = 1;

bool usable() { return x11().display && !x11().lost; }

unsigned clamp_size(int value) { return static_cast<unsigned>(std::clamp(value, 1, 32767)); }

// Titles come as UTF-8 or Latin-1; _NET_WM_NAME wants UTF-8.
bool valid_utf8(const unsigned char* s) {
    while (*s) {
        int extra = *s < 0x80 ? 0 : (*s >> 5) == 6 ? 1 : (*s >> 4) == 14 ? 2 : (*s >> 3) == 30 ? 3 : -1;
        if (extra < 0) return false;
        ++s;
        for (int i = 0; i < extra; ++i, ++s)
            if ((*s >> 6) != 2) return false;
    }
    return true;
}

std::string as_utf8(const char* title) {
    const auto* s = reinterpret_cast<const unsigned char*>(title);
    if (valid_utf8(s)) return title;
    std::string out;
    for (; *s; ++s) {
        if (*s < 0x80) {
            out += static_cast<char>(*s);
        } else {
            out += static_cast<char>(0xC0 | (*s >> 6));
            out += static_cast<char>(0x80 | (*s & 0x3F));
        }
    }
    return out;
}

void write_title(const X11Surface& s, const char* title) {
    X11Connection& c = x11();
    XStoreName(c.display, s.window, title);
    const std::string utf8 = as_utf8(title);
    XChangeProperty(c.display, s.window, c.atoms.net_wm_name, c.atoms.utf8_string, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(utf8.data()), static_cast<int>(utf8.size()));
}

// The fixed size and the program's own position for a managed window.
void write_size_hints(const X11Surface& s) {
    XSizeHints* hints = XAllocSizeHints();
    if (!hints) return;
    const int w = static_cast<int>(clamp_size(x11_to_x(s.rect.right - s.rect.left)));
    const int h = static_cast<int>(clamp_size(x11_to_x(s.rect.bottom - s.rect.top)));
    hints->flags = USPosition | PPosition | PSize | PMinSize | PMaxSize;
    hints->x = x11_to_root_x(s.rect.left);
    hints->y = x11_to_root_y(s.rect.top);
    hints->width = hints->min_width = hints->max_width = w;
    hints->height = hints->min_height = hints->max_height = h;
    XSetWMNormalHints(x11().display, s.window, hints);
    XFree(hints);
}

// _NET_WM_STATE_ABOVE for a managed window: as a property before it is
// mapped, as a request to the window manager afterwards.
void write_above(const X11Surface& s) {
    X11Connection& c = x11();
    if (!s.visible) {
        if (s.topmost)
            XChangeProperty(c.display, s.window, c.atoms.net_wm_state, XA_ATOM, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(&c.atoms.net_wm_state_above), 1);
        else
            XDeleteProperty(c.display, s.window, c.atoms.net_wm_state);
        return;
    }
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = s.window;
    e.xclient.message_type = c.atoms.net_wm_state;
    e.xclient.format = 32;
    e.xclient.data.l[0] = s.topmost ? 1 : 0;  // add : remove
    e.xclient.data.l[1] = static_cast<long>(c.atoms.net_wm_state_above);
    e.xclient.data.l[3] = 1;  // from an application
    XSendEvent(c.display, c.root, False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
}

void set_common_properties(const X11Surface& s) {
    X11Connection& c = x11();
    XClassHint class_hint{};
    char res_name[] = "zumpley";
    char res_class[] = "Zumpley";
    class_hint.res_name = res_name;
    class_hint.res_class = res_class;
    XSetClassHint(c.display, s.window, &class_hint);
    // The process id names a process on this host only: say which host.
    char host[256] = {};
    if (gethostname(host, sizeof host - 1) == 0) {
        XTextProperty machine{};
        machine.value = reinterpret_cast<unsigned char*>(host);
        machine.encoding = XA_STRING;
        machine.format = 8;
        machine.nitems = std::strlen(host);
        XSetWMClientMachine(c.display, s.window, &machine);
    }
    const long pid = static_cast<long>(getpid());
    XChangeProperty(c.display, s.window, c.atoms.net_wm_pid, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&pid), 1);
}

// The override-redirect windows (the character's) take WM_DELETE_WINDOW as
// the managed ones do: that is how `zumpley --quit` and other tools ask
// a running copy to close.
void accept_close_requests(const X11Surface& s) {
    Atom protocols[] = {x11().atoms.wm_delete_window};
    XSetWMProtocols(x11().display, s.window, protocols, 1);
}

void set_managed_properties(const X11Surface& s, const platform::backend::SurfaceDesc& desc) {
    X11Connection& c = x11();
    XWMHints* wm_hints = XAllocWMHints();
    if (wm_hints) {
        wm_hints->flags = InputHint | StateHint;
        wm_hints->input = True;
        wm_hints->initial_state = NormalState;
        XSetWMHints(c.display, s.window, wm_hints);
        XFree(wm_hints);
    }
    // The window layer draws the frame, caption and close box itself; a
    // second frame from the window manager would show the caption twice. The
    // window may still be moved (by its own caption) and closed, not resized.
    const long motif_flags_functions = 1, motif_flags_decorations = 2;
    const long motif_move = 4, motif_close = 32;
    const long motif_hints[5] = {motif_flags_functions | motif_flags_decorations, motif_move | motif_close, 0,
                                 0, 0};
    XChangeProperty(c.display, s.window, c.atoms.motif_wm_hints, c.atoms.motif_wm_hints, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(motif_hints), 5);
    Atom protocols[] = {c.atoms.wm_delete_window};
    XSetWMProtocols(c.display, s.window, protocols, 1);
    XChangeProperty(c.display, s.window, c.atoms.net_wm_window_type, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&c.atoms.net_wm_window_type_dialog), 1);
    if (X11Surface* owner = x11_surface(desc.owner)) XSetTransientForHint(c.display, s.window, owner->window);
    write_size_hints(s);
    write_above(s);
}

// What compositors read of an override-redirect window. A menu owned by
// another window is a popup menu, and gets the compositor's shadow like any
// menu. The character's own window is a dock (xcompmgr spares docks their
// shadow when started with -C) and asks picom for no shadow: a shadow would
// draw a dark box around a cell that shows only the character.
void set_compositor_hints(const X11Surface& s, const platform::backend::SurfaceDesc& desc) {
    X11Connection& c = x11();
    const Atom type = desc.owner ? c.atoms.net_wm_window_type_popup_menu : c.atoms.net_wm_window_type_dock;
    XChangeProperty(c.display, s.window, c.atoms.net_wm_window_type, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&type), 1);
    if (desc.owner) return;
    const long no_shadow = 0;
    XChangeProperty(c.display, s.window, c.atoms.compton_shadow, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&no_shadow), 1);
}

// Puts `from` and every visible surface above it in our order on the
// server, from the top down: the top one is raised, each one below goes
// directly under the one above. A window in a window manager's frame is the
// manager's to stack (we ask it to raise one only when that one is being
// raised); ours go under its frame, so a dialog the character owns stays
// above the walking character, with or without a window manager.
void apply_stacking(const X11Surface& from, bool raise_framed) {
    Display* d = x11().display;
    // A closed dialog's frame shows until the window manager takes it away.
    Window above = x11_lingering_frame();
    bool lowest = false;  // ours from here down go to the very bottom
    for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
        X11Surface& s = **it;
        if (s.visible) {
            if (x11_awaiting_frame(s)) {
                if (&s == &from && raise_framed && s.frame) XRaiseWindow(d, s.window);
                above = x11_waiting_place();
                lowest = above == None;
            } else if (s.frame) {
                if (&s == &from && raise_framed) XRaiseWindow(d, s.window);
                above = s.frame;
                lowest = false;
            } else if (lowest) {
                XLowerWindow(d, s.window);  // each under the one before
            } else if (above != None) {
                x11_put_below(s.window, above);
                above = s.window;
            } else if (const OwnedDialogs owns = x11_owns_shown_dialog(s); owns == OwnsWaitingDialog) {
                // It owns a dialog whose frame is not stacked yet: it waits
                // under the window manager's windows until then.
                above = x11_waiting_place();
                if (above == None) {
                    XLowerWindow(d, s.window);
                    lowest = true;
                } else {
                    x11_put_below(s.window, above);
                    above = s.window;
                }
            } else if (owns == OwnsShownDialog) {
                // Above the windows it owns in our order (the window layer
                // raises a group bottom first): it goes under the lowest of
                // them on the server instead.
                const Window lowest_owned = x11_lowest_owned_dialog(s);
                if (lowest_owned != None) x11_put_below(s.window, lowest_owned);
                above = s.window;
            } else {
                XRaiseWindow(d, s.window);
                above = s.window;
            }
        }
        if (&s == &from) break;
    }
}

// The nearest visible surface below this one in our order, or null.
X11Surface* visible_below(const X11Surface& surface) {
    auto it = std::find(stack.begin(), stack.end(), &surface);
    while (it != stack.begin()) {
        --it;
        if ((*it)->visible) return *it;
    }
    return nullptr;
}

// Keeps the topmost layer above the rest: after a plain surface went to
// the top, the topmost ones go back over it, in their own order.
void restack_after_raise(X11Surface& raised) {
    auto it = std::find(stack.begin(), stack.end(), &raised);
    if (it != stack.end()) stack.erase(it);
    if (raised.topmost) {
        stack.push_back(&raised);
    } else {
        auto first_top = std::find_if(stack.begin(), stack.end(), [](X11Surface* s) { return s->topmost; });
        stack.insert(first_top, &raised);
    }
    apply_stacking(raised, true);
    // Ours below a framed window go under its frame (the character under the
    // dialog it owns).
    if (x11_awaiting_frame(raised)) {
        // All of ours again: its owner may still stand above it in our order.
        if (!stack.empty()) apply_stacking(*stack.front(), false);
    } else if (raised.frame) {
        if (X11Surface* below = visible_below(raised)) apply_stacking(*below, false);
    }
}

// After a move: the surface goes back over other programs' windows, and
// ours that were above it (an open menu or a dialog over the wandering
// character) stay over it, so our own order stays as it was.
void reassert_stacking(X11Surface& moved) { apply_stacking(moved, false); }

void fit_image(X11Surface& s, const platform::backend::PixelView& pixels) {
    X11Connection& c = x11();
    if (c.direct_pixels) {
        if (!s.image) {
            s.image = XCreateImage(c.display, c.visual, static_cast<unsigned>(c.depth), ZPixmap, 0, nullptr,
                                   1, 1, 32, 0);
            if (!s.image) return;
        }
        // One header for every present: only the view changes.
        s.image->data = const_cast<char*>(reinterpret_cast<const char*>(pixels.pixels));
        s.image->width = pixels.width;
        s.image->height = pixels.height;
        s.image->bytes_per_line = pixels.stride * 4;
        return;
    }
    // Other visuals get a converted copy, made again only when the size changes.
    if (s.image && (s.image->width != pixels.width || s.image->height != pixels.height)) {
        XDestroyImage(s.image);
        s.image = nullptr;
    }
    if (!s.image) {
        s.image =
            XCreateImage(c.display, c.visual, static_cast<unsigned>(c.depth), ZPixmap, 0, nullptr,
                         static_cast<unsigned>(pixels.width), static_cast<unsigned>(pixels.height), 32, 0);
        if (!s.image) return;
        s.image->data = static_cast<char*>(
            std::calloc(static_cast<size_t>(s.image->bytes_per_line), static_cast<size_t>(pixels.height)));
        if (!s.image->data) {
            XDestroyImage(s.image);
            s.image = nullptr;
        }
    }
}

unsigned long visual_pixel(uint32_t rgb) {
    const Visual* v = x11().visual;
    if (v->c_class != TrueColor) return x11_palette_pixel(rgb);
    auto place = [](unsigned long mask, uint32_t value8) -> unsigned long {
        if (!mask) return 0;
        int shift = 0;
        while (!((mask >> shift) & 1)) ++shift;
        int bits = 0;
        while ((mask >> (shift + bits)) & 1) ++bits;
        const unsigned long scaled = bits >= 8 ? value8 << (bits - 8) : value8 >> (8 - bits);
        return (scaled << shift) & mask;
    };
    return place(v->red_mask, (rgb >> 16) & 0xff) | place(v->green_mask, (rgb >> 8) & 0xff) |
           place(v->blue_mask, rgb & 0xff);
}

// The part joins what is stale: sent again at the next present.
void add_stale(X11Surface& s, const platform::backend::Rect& part) {
    platform::backend::Rect& r = s.stale;
    if (r.right <= r.left || r.bottom <= r.top) {
        r = part;
        return;
    }
    r.left = std::min(r.left, part.left);
    r.top = std::min(r.top, part.top);
    r.right = std::max(r.right, part.right);
    r.bottom = std::max(r.bottom, part.bottom);
}

// Narrows the rows top..bottom of a present to those whose part
// left..right differs from what the server shows, and keeps the new pixels
// as shown. False when nothing differs: nothing need be sent.
bool rows_to_send(X11Surface& s, const platform::backend::PixelView& pixels, int& left, int& right, int& top,
                  int& bottom) {
    if (s.shown_width != pixels.width || s.shown_height != pixels.height) {
        // Shared only where the pixels go to the server as they are. At a
        // scale the shared image holds the enlarged picture, made in place
        // there, and the kept copy of the program's pixels is our own.
        const int k = x11_screen_map().scale;
        if (x11().direct_pixels && k == 1 && shared_image_make(s.shared, pixels.width, pixels.height)) {
            s.shown = std::vector<uint32_t>();
            s.shown_pixels = reinterpret_cast<uint32_t*>(s.shared.image->data);
            s.shown_stride = static_cast<size_t>(s.shared.image->bytes_per_line) / sizeof(uint32_t);
        } else {
            if (x11().direct_pixels && k > 1 &&
                shared_image_make(s.shared, pixels.width * k, pixels.height * k)) {
                s.scaled.target = reinterpret_cast<uint32_t*>(s.shared.image->data);
                s.scaled.target_stride =
                    static_cast<size_t>(s.shared.image->bytes_per_line) / sizeof(uint32_t);
            } else {
                shared_image_drop(s.shared);
                s.scaled.target = nullptr;
                s.scaled.target_stride = 0;
            }
            s.shown.assign(static_cast<size_t>(pixels.width) * static_cast<size_t>(pixels.height), 0);
            s.shown_pixels = s.shown.data();
            s.shown_stride = static_cast<size_t>(pixels.width);
        }
        s.shown_width = pixels.width;
        s.shown_height = pixels.height;
        s.shown_valid = false;
    }
    const size_t count = static_cast<size_t>(right - left);
    // Rows the server lost (exposed, or newly inside the shape) go again.
    const bool meets_stale = left < s.stale.right && right > s.stale.left;
    // At a scale each pixel is enlarged and sent s x s times: the columns
    // that changed are worth finding too.
    const bool narrow = x11_screen_map().scale > 1;
    int from = right, to = left;
    int first = bottom, last = top - 1;
    for (int y = top; y < bottom; ++y) {
        const uint32_t* row =
            pixels.pixels + static_cast<size_t>(y) * static_cast<size_t>(pixels.stride) + left;
        uint32_t* kept = s.shown_pixels + static_cast<size_t>(y) * s.shown_stride + left;
        const bool lost = meets_stale && y >= s.stale.top && y < s.stale.bottom;
        if (s.shown_valid && !lost && std::memcmp(row, kept, count * sizeof(uint32_t)) == 0) continue;
        if (narrow && (from > left || to < right)) {
            if (!s.shown_valid || lost) {
                from = left;
                to = right;
            } else {  // the row differs somewhere: both scans stop
                int a = 0, b = static_cast<int>(count) - 1;
                while (row[a] == kept[a]) ++a;
                while (row[b] == kept[b]) --b;
                from = std::min(from, left + a);
                to = std::max(to, left + b + 1);
            }
        }
        std::memcpy(kept, row, count * sizeof(uint32_t));
        first = std::min(first, y);
        last = y;
    }
    if (left <= s.stale.left && right >= s.stale.right && top <= s.stale.top && bottom >= s.stale.bottom)
        s.stale = platform::backend::Rect{};
    if (!s.shown_valid) {
        // Only this part is known now; the rest stays unknown until presented.
        s.shown_valid = left == 0 && right == pixels.width && top == 0 && bottom == pixels.height;
        if (!s.shown_valid) return true;
    }
    if (last < first) return false;
    top = first;
    bottom = last + 1;
    if (narrow) {
        left = from;
        right = to;
    }
    return true;
}

// Pixels sent beyond what rows_to_send chose (a text redrawn whole at a
// scale) are what the server shows now too.
void keep_as_shown(X11Surface& s, const platform::backend::PixelView& pixels,
                   const platform::backend::Rect& part) {
    if (s.shown_width != pixels.width || s.shown_height != pixels.height) return;
    for (int y = part.top; y < part.bottom; ++y)
        std::memcpy(s.shown_pixels + static_cast<size_t>(y) * s.shown_stride + part.left,
                    pixels.pixels + static_cast<size_t>(y) * static_cast<size_t>(pixels.stride) + part.left,
                    static_cast<size_t>(part.right - part.left) * sizeof(uint32_t));
}

// True when the rectangles are the shape the window already has.
bool same_shape(const X11Surface& s, const platform::backend::Rect* rects, int count) {
    if (count < 0) return !s.has_shape;
    if (!s.has_shape || s.shape.size() != static_cast<size_t>(count)) return false;
    for (int i = 0; i < count; ++i) {
        const platform::backend::Rect& a = s.shape[static_cast<size_t>(i)];
        const platform::backend::Rect& b = rects[i];
        if (a.left != b.left || a.top != b.top || a.right != b.right || a.bottom != b.bottom) return false;
    }
    return true;
}

// The outermost ancestor of a window below the root: the frame a window
// manager put it in.
Window frame_of(Window window, Window parent) {
    X11Connection& c = x11();
    while (parent && parent != c.root) {
        window = parent;
        Window root = 0, up = 0;
        Window* children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(c.display, window, &root, &up, &children, &count)) return 0;
        if (children) XFree(children);
        parent = up;
    }
    return parent == c.root ? window : 0;
}

}  // namespace

std::vector<X11Surface*>& x11_stack() { return stack; }

X11Surface* x11_surface(platform::backend::SurfaceId id) {
    if (id == 0) return nullptr;
    for (X11Surface* s : stack)
        if (s->id == id) return s;
    return nullptr;
}

X11Surface* x11_surface_of_window(Window window) {
    for (X11Surface* s : stack)
        if (s->window == window) return s;
    return nullptr;
}

platform::backend::SurfaceId x11_create_surface(const platform::backend::SurfaceDesc& desc) {
    if (!usable()) return 0;
    X11Connection& c = x11();
    auto surface = std::make_unique<X11Surface>();
    X11Surface& s = *surface;
    s.id = next_id++;
    // Tool windows are ours to place and stack. The flag is what counts, not
    // the caption: a tool window made as an overlapped window gets a caption
    // at creation and loses it just after, before it is first shown.
    s.override_redirect = desc.tool;
    s.topmost = desc.topmost;
    s.rect = desc.rect;
    x11_note_owner(s.id, desc.owner);

    XSetWindowAttributes attrs{};
    unsigned long mask = CWBackPixmap | CWBorderPixel | CWBitGravity | CWEventMask | CWColormap |
                         CWOverrideRedirect | CWCursor;
    attrs.background_pixmap = None;  // never cleared by the server: no flicker before a present
    attrs.border_pixel = 0;
    attrs.bit_gravity = NorthWestGravity;
    attrs.colormap = c.colormap;
    attrs.override_redirect = s.override_redirect ? True : False;
    attrs.cursor = x11_cursor_of_new_window();
    attrs.event_mask = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask | KeyPressMask |
                       KeyReleaseMask | FocusChangeMask;
    // A managed window reports its reparenting into a frame; an
    // override-redirect one has nothing to report, and would otherwise send
    // an event back on every move.
    if (!s.override_redirect) attrs.event_mask |= StructureNotifyMask;
    // Without a window manager, a window of another program that comes to
    // cover ours is heard this way (x11_watch.cpp); it changes seldom.
    if (s.override_redirect) attrs.event_mask |= VisibilityChangeMask;
    s.event_mask = attrs.event_mask;
    if (s.override_redirect) {
        // Menus come and go over other windows; let the server keep what they cover.
        attrs.save_under = True;
        mask |= CWSaveUnder;
    }
    s.window = XCreateWindow(c.display, c.root, x11_to_root_x(desc.rect.left), x11_to_root_y(desc.rect.top),
                             clamp_size(x11_to_x(desc.rect.right - desc.rect.left)),
                             clamp_size(x11_to_x(desc.rect.bottom - desc.rect.top)), 0, c.depth, InputOutput,
                             c.visual, mask, &attrs);
    if (!s.window) return 0;
    set_common_properties(s);
    write_title(s, desc.title ? desc.title : "");
    if (s.override_redirect) accept_close_requests(s);
    if (!s.override_redirect)
        set_managed_properties(s, desc);
    else
        set_compositor_hints(s, desc);

    stack.push_back(&s);
    owned.push_back(std::move(surface));
    return s.id;
}

void x11_destroy_surface(platform::backend::SurfaceId id) {
    X11Surface* s = x11_surface(id);
    if (!s) return;
    if (s->visible) x11_note_closing(*s);
    if (usable()) XDestroyWindow(x11().display, s->window);
    if (s->image) {
        if (x11().direct_pixels) s->image->data = nullptr;  // the caller's pixels
        XDestroyImage(s->image);
    }
    shared_image_drop(s->shared);
    platform::scale::scale_forget(s->id);
    stack.erase(std::find(stack.begin(), stack.end(), s));
    owned.erase(std::find_if(owned.begin(), owned.end(), [s](const auto& p) { return p.get() == s; }));
}

void x11_set_title(platform::backend::SurfaceId id, const char* title) {
    X11Surface* s = x11_surface(id);
    if (!s || !usable()) return;
    write_title(*s, title ? title : "");
}

void x11_set_visible(platform::backend::SurfaceId id, bool visible) {
    X11Surface* s = x11_surface(id);
    if (!s || !usable()) return;
    X11Connection& c = x11();
    if (visible == s->visible) {
        if (visible) restack_after_raise(*s);
        return;
    }
    if (visible) {
        if (!s->override_redirect) write_size_hints(*s);  // the window manager places it where we say
        if (!s->override_redirect) x11_before_dialog_map(*s);
        XMapRaised(c.display, s->window);
        s->visible = true;
        s->shown_valid = false;  // a window mapped again shows nothing of ours yet
        restack_after_raise(*s);
    } else {
        x11_note_closing(*s);
        XUnmapWindow(c.display, s->window);
        if (!s->override_redirect) {
            // A managed window is withdrawn only once the window manager knows.
            XEvent e{};
            e.xunmap.type = UnmapNotify;
            e.xunmap.event = c.root;
            e.xunmap.window = s->window;
            XSendEvent(c.display, c.root, False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
        }
        s->visible = false;
    }
    XFlush(c.display);
}

void x11_set_rect(platform::backend::SurfaceId id, const platform::backend::Rect& rect) {
    X11Surface* s = x11_surface(id);
    if (!s || !usable()) return;
    X11Connection& c = x11();
    const bool resized = rect.right - rect.left != s->rect.right - s->rect.left ||
                         rect.bottom - rect.top != s->rect.bottom - s->rect.top;
    s->rect = rect;
    if (!s->override_redirect && resized) write_size_hints(*s);
    if (resized) s->shown_valid = false;
    XMoveResizeWindow(c.display, s->window, x11_to_root_x(rect.left), x11_to_root_y(rect.top),
                      clamp_size(x11_to_x(rect.right - rect.left)),
                      clamp_size(x11_to_x(rect.bottom - rect.top)));
    // A topmost window stays above whatever opened since it last moved.
    if (s->visible && s->topmost) reassert_stacking(*s);
}

void x11_set_topmost(platform::backend::SurfaceId id, bool topmost) {
    X11Surface* s = x11_surface(id);
    if (!s || !usable() || s->topmost == topmost) return;
    s->topmost = topmost;
    if (!s->override_redirect) write_above(*s);
    if (s->visible) restack_after_raise(*s);
    XFlush(x11().display);
}

void x11_raise(platform::backend::SurfaceId id) {
    X11Surface* s = x11_surface(id);
    if (!s || !usable()) return;
    restack_after_raise(*s);
}

void x11_set_shape(platform::backend::SurfaceId id, const platform::backend::Rect* rects, int count) {
    X11Surface* s = x11_surface(id);
    if (!s || !usable() || same_shape(*s, rects, count)) return;
    X11Connection& c = x11();
    if (count < 0) {
        s->has_shape = false;
        s->shape.clear();
    } else {
        s->has_shape = true;
        // Room for half as much again, as the window layer keeps it.
        const size_t n = static_cast<size_t>(count);
        if (s->shape.capacity() < n) s->shape.reserve(n + n / 2);
        s->shape.assign(rects, rects + count);
    }
    if (!c.has_shape) return;
    // Exposures stay unasked for during the shape request alone. One that
    // another client causes meanwhile is inside the whole window, which
    // counts as exposed by the shape.
    const bool quiet = s->visible;
    if (quiet) XSelectInput(c.display, s->window, s->event_mask & ~ExposureMask);
    // The new shape may show parts the server never kept: the whole window
    // is stale until a present sends it.
    add_stale(*s, platform::backend::Rect{0, 0, s->rect.right - s->rect.left, s->rect.bottom - s->rect.top});
    // Only the bounding shape is set: the server takes no input outside it,
    // so a click where the character is not goes to the window beneath, and
    // the input shape (never set) needs no request of its own.
    if (!s->has_shape) {
        XShapeCombineMask(c.display, s->window, ShapeBounding, 0, 0, None, ShapeSet);
    } else {
        static std::vector<XRectangle>
            xr;  // kept between calls: a shape per picture change allocates nothing
        // The window layer's regions come in bands, top down and left to
        // right: said so, the server takes them as they are instead of
        // sorting them (checked here, for any other caller's rectangles).
        bool banded = true;
        const platform::backend::Rect* previous = nullptr;
        const int k = x11_screen_map().scale;
        xr.resize(s->shape.size());
        size_t n = 0;
        for (const platform::backend::Rect& r : s->shape) {
            if (r.right <= r.left || r.bottom <= r.top) continue;
            if (previous != nullptr) {
                const bool same_band = r.top == previous->top && r.bottom == previous->bottom;
                if (same_band ? r.left < previous->right : r.top < previous->bottom) banded = false;
            }
            previous = &r;
            XRectangle& x = xr[n++];
            x.x = static_cast<short>(std::clamp(r.left * k, -32768, 32767));
            x.y = static_cast<short>(std::clamp(r.top * k, -32768, 32767));
            x.width = static_cast<unsigned short>(std::min((r.right - r.left) * k, 65535));
            x.height = static_cast<unsigned short>(std::min((r.bottom - r.top) * k, 65535));
        }
        xr.resize(n);
        XShapeCombineRectangles(c.display, s->window, ShapeBounding, 0, 0, xr.data(),
                                static_cast<int>(xr.size()), ShapeSet, banded ? YXBanded : Unsorted);
    }
    if (quiet) {
        XSelectInput(c.display, s->window, s->event_mask);
        s->shape_exposure_pending = true;
    }
}

platform::backend::SurfaceId x11_take_shape_exposure() {
    for (X11Surface* s : stack) {
        if (!s->shape_exposure_pending) continue;
        s->shape_exposure_pending = false;
        // Nothing to ask for once a present after the shape sent it whole.
        if (!s->visible || s->stale.right <= s->stale.left || s->stale.bottom <= s->stale.top) continue;
        return s->id;
    }
    return 0;
}

void x11_present(platform::backend::SurfaceId id, const platform::backend::PixelView& pixels,
                 const platform::backend::Rect& dirty) {
    X11Surface* s = x11_surface(id);
    if (!s || !usable() || !pixels.pixels || pixels.width <= 0 || pixels.height <= 0) return;
    X11Connection& c = x11();
    int left = std::max(dirty.left, 0), right = std::min(dirty.right, pixels.width);
    int top = std::max(dirty.top, 0), bottom = std::min(dirty.bottom, pixels.height);
    if (right <= left || bottom <= top) return;
    if (!rows_to_send(*s, pixels, left, right, top, bottom)) return;
    const unsigned width = static_cast<unsigned>(right - left), height = static_cast<unsigned>(bottom - top);
    const int k = x11_screen_map().scale;
    if (s->shared.image && k == 1) {
        // The part's rows are in the shared image now. Should the server
        // still be reading it for the last present (150 ms ago at a tick), it
        // may take some of these rows then; this present sends them again.
        XShmPutImage(c.display, s->window, c.gc, s->shared.image, left, top, left, top, width, height, False);
        return;
    }
    // At a scale the window shows the enlarged picture, made for the part sent.
    platform::backend::Rect part{left, top, right, bottom};
    const platform::backend::PixelView shown =
        k > 1 ? platform::scale::scaled_picture(s->scaled, s->id, k, pixels, part) : pixels;
    if (k > 1 && (part.left != left * k || part.top != top * k || part.right != right * k ||
                  part.bottom != bottom * k))
        keep_as_shown(*s, pixels,
                      platform::backend::Rect{part.left / k, part.top / k, part.right / k, part.bottom / k});
    if (k > 1 && s->shared.image) {
        // Enlarged into the shared image: only which part to take goes.
        XShmPutImage(c.display, s->window, c.gc, s->shared.image, part.left, part.top, part.left, part.top,
                     static_cast<unsigned>(part.right - part.left),
                     static_cast<unsigned>(part.bottom - part.top), False);
        return;
    }
    fit_image(*s, shown);
    if (!s->image) return;
    if (!c.direct_pixels) {
        for (int y = part.top; y < part.bottom; ++y)
            for (int x = part.left; x < part.right; ++x)
                XPutPixel(
                    s->image, x, y,
                    visual_pixel(shown.pixels[static_cast<size_t>(y) * static_cast<size_t>(shown.stride) +
                                              static_cast<size_t>(x)]));
    }
    XPutImage(c.display, s->window, c.gc, s->image, part.left, part.top, part.left, part.top,
              static_cast<unsigned>(part.right - part.left), static_cast<unsigned>(part.bottom - part.top));
    if (c.direct_pixels) s->image->data = nullptr;  // the caller may reuse its pixels
}

void x11_focus_surface(platform::backend::SurfaceId id) {
    X11Surface* s = x11_surface(id);
    if (!s || !usable() || !s->visible) return;
    XSetInputFocus(x11().display, s->window, RevertToParent, CurrentTime);
}

void x11_note_reparent(Window window, Window parent) {
    X11Surface* s = x11_surface_of_window(window);
    if (!s || !usable()) return;
    const Window before = s->frame;
    s->frame = parent == x11().root ? 0 : frame_of(window, parent);
    if (s->frame != before) x11_watch_frame(s->frame);
    // Ours below it go under the frame now.
    if (s->visible)
        if (X11Surface* below = visible_below(*s)) apply_stacking(*below, false);
}

void x11_note_exposed(Window window, int x, int y, int width, int height) {
    X11Surface* s = x11_surface_of_window(window);
    if (!s || width <= 0 || height <= 0) return;
    // The server counts window pixels; the kept copy counts the program's.
    const int k = x11_screen_map().scale;
    const int right = x11_from_x(x + width + k - 1), bottom = x11_from_x(y + height + k - 1);
    x = x11_from_x(x);
    y = x11_from_x(y);
    add_stale(*s, platform::backend::Rect{x, y, right, bottom});
}

void x11_release_surfaces() {
    while (!stack.empty()) x11_destroy_surface(stack.back()->id);
}

bool x11_surface_contains(const X11Surface& s, int x, int y) {
    if (x < s.rect.left || x >= s.rect.right || y < s.rect.top || y >= s.rect.bottom) return false;
    if (!s.has_shape) return true;
    const int lx = x - s.rect.left, ly = y - s.rect.top;
    for (const platform::backend::Rect& r : s.shape)
        if (lx >= r.left && lx < r.right && ly >= r.top && ly < r.bottom) return true;
    return false;
}

platform::backend::SurfaceId x11_surface_at(int x, int y) {
    for (auto it = stack.rbegin(); it != stack.rend(); ++it)
        if ((*it)->visible && x11_surface_contains(**it, x, y)) return (*it)->id;
    return 0;
}

}  // namespace platform::x11
