/*
 * Decides where our override-redirect windows may stand while a window manager frames, restacks or
 * takes away the managed windows they own. Map, configure and unmap notices feed three lists:
 * mapped windows, frames still lingering after a close, and owner links. The stacking code in
 * x11_surfaces.cpp reads them through the queries here and is called back through
 * x11_note_reparent. An owner link must be noted before ownership is asked, and
 * x11_before_dialog_map must run before the map request.
 */
#include "x11/x11_stack_guard.h"

#include "x11/x11_display.h"
#include "x11/x11_watch.h"

#include <algorithm>
#include <vector>

namespace platform::x11 {
namespace {

std::vector<Window> mapped;  // managed windows of ours the server says are mapped

struct Lingering {
    Window frame;
    int64_t since_ns;
};
std::vector<Lingering> lingering;  // oldest first
// A window manager that never takes a frame away (it ended) holds ours down
// no longer than this.
constexpr int64_t linger_limit_ns = 5'000'000'000;

struct Owned {
    platform::backend::SurfaceId id, owner;
};
// Links outlast their surfaces, until x11_stack_guard_release; surface ids count upwards, so an
// old link is not taken for a newer surface's.
std::vector<Owned> owners;

// Gives 0 both for an unknown surface and for one without an owner; ids start at 1, so 0 ends
// every walk up the owners.
platform::backend::SurfaceId owner_of(platform::backend::SurfaceId id) {
    for (const Owned& o : owners)
        if (o.id == id) return o.owner;
    return 0;
}

}  // namespace

void x11_note_owner(platform::backend::SurfaceId id, platform::backend::SurfaceId owner) {
    for (Owned& o : owners)
        if (o.id == id) {
            o.owner = owner;
            return;
        }
    owners.push_back(Owned{id, owner});
}

OwnedDialogs x11_owns_shown_dialog(const X11Surface& surface) {
    OwnedDialogs found = OwnsNoDialog;
    for (const X11Surface* m : x11_stack()) {
        if (!m->visible || m->override_redirect) continue;
        platform::backend::SurfaceId up = owner_of(m->id);
        // Walks up from the dialog: if 3 is owned by 2 and 2 by 1, asking about 1 tries 2, then 1.
        // The limit of 16 steps ends the walk even if the links form a ring.
        for (int depth = 0; up != 0 && depth < 16; ++depth, up = owner_of(up))
            if (up == surface.id) {
                if (x11_awaiting_frame(*m)) return OwnsWaitingDialog;
                found = OwnsShownDialog;
                break;
            }
    }
    return found;
}

// Starts from the dialog's own links, as the dialog is not yet marked visible and
// x11_owns_shown_dialog would pass it over.
void x11_before_dialog_map(const X11Surface& dialog) {
    if (!x11_window_manager_running()) return;
    Display* d = x11().display;
    Window place = None;
    bool asked = false;
    auto& stack = x11_stack();
    for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
        X11Surface& s = **it;
        if (!s.visible || !s.override_redirect) continue;
        bool owns = false;
        platform::backend::SurfaceId up = owner_of(dialog.id);
        for (int depth = 0; up != 0 && depth < 16 && !owns; ++depth, up = owner_of(up)) owns = up == s.id;
        if (!owns) continue;
        // Looked up once, and only when an owner is found, because the answer takes round trips to
        // the server.
        if (!asked) {
            place = x11_waiting_place();
            asked = true;
        }
        if (place == None) {
            XLowerWindow(d, s.window);
        } else {
            x11_put_below(s.window, place);
        }
        place = s.window;  // the next one under this one
    }
}

// The server accepts only a sibling with the same parent, so for a framed window callers pass the
// frame, which is a child of the root like our own windows.
void x11_put_below(Window window, Window sibling) {
    XWindowChanges changes{};
    changes.sibling = sibling;
    changes.stack_mode = Below;
    XConfigureWindow(x11().display, window, CWSibling | CWStackMode, &changes);
}

Window x11_lowest_owned_dialog(const X11Surface& surface) {
    for (const X11Surface* m : x11_stack()) {  // bottom first
        if (!m->visible || m->override_redirect) continue;
        platform::backend::SurfaceId up = owner_of(m->id);
        for (int depth = 0; up != 0 && depth < 16; ++depth, up = owner_of(up))
            if (up == surface.id) return m->frame != 0 ? m->frame : m->window;
    }
    return None;
}

bool x11_awaiting_frame(const X11Surface& s) {
    // Once a frame is known, only its own entry in the list counts; the window inside being mapped
    // proves nothing about the frame.
    const Window shows = s.frame != 0 ? s.frame : s.window;
    return s.visible && !s.override_redirect && x11_window_manager_running() &&
           std::find(mapped.begin(), mapped.end(), shows) == mapped.end();
}

Window x11_waiting_place() {
    X11Connection& c = x11();
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(c.display, c.root, &root, &parent, &children, &count)) return None;
    Window place = None;
    // XQueryTree lists children bottom to top, so counting down (for 3 children: 2, 1, 0) meets
    // the topmost match first.
    for (unsigned i = count; i-- > 0 && place == None;) {
        XWindowAttributes a;
        if (XGetWindowAttributes(c.display, children[i], &a) && a.map_state == IsViewable &&
            !a.override_redirect && a.c_class == InputOutput)
            place = children[i];
    }
    if (children) XFree(children);
    return place;
}

// Repeated notices leave a single entry, so one unmap is enough to clear it.
void x11_note_mapped(Window window, bool now_mapped) {
    auto it = std::find(mapped.begin(), mapped.end(), window);
    if (now_mapped && it == mapped.end()) mapped.push_back(window);
    if (!now_mapped && it != mapped.end()) mapped.erase(it);
}

void x11_watch_frame(Window frame) {
    // x11_note_reparent passes 0 when the window is back on the root or its frame could not be
    // found.
    if (frame == 0) return;
    Display* d = x11().display;
    XSelectInput(d, frame, StructureNotifyMask);
    // Mapped before the request above took effect, its notice is lost: asked once.
    XWindowAttributes a;
    if (XGetWindowAttributes(d, frame, &a) && a.map_state != IsUnmapped) x11_note_mapped(frame, true);
}

bool x11_note_frame_mapped(Window window, bool now_mapped) {
    for (X11Surface* s : x11_stack())
        if (s->frame != 0 && s->frame == window) {
            // Noted before the restacking below, which asks x11_awaiting_frame and would otherwise
            // still find the frame missing.
            x11_note_mapped(window, now_mapped);
            if (now_mapped) x11_note_reparent(s->window, s->frame);  // ours go under it now
            return true;
        }
    return false;
}

bool x11_note_frame_configured(Window window) {
    for (X11Surface* s : x11_stack())
        if (s->frame != 0 && s->frame == window) {
            // This restacks ours without raising the frame, so it brings no new notice about the
            // frame itself.
            x11_note_reparent(s->window, s->frame);
            return true;
        }
    return false;
}

// Must be called while the surface still knows its frame, before it is unmapped or destroyed.
void x11_note_closing(const X11Surface& s) {
    if (s.override_redirect || s.frame == 0) return;
    lingering.push_back(Lingering{s.frame, x11_now_ns()});
}

Window x11_lingering_frame() {
    if (lingering.empty()) return None;
    const int64_t now = x11_now_ns();
    // Oldest first, so the loop can stop at the first entry young enough: a frame noted at 1 s is
    // kept up to and including 6 s.
    while (!lingering.empty() && now - lingering.front().since_ns > linger_limit_ns)
        lingering.erase(lingering.begin());
    return lingering.empty() ? None : lingering.back().frame;
}

bool x11_note_frame_gone(Window window) {
    const auto before = lingering.size();
    // A dialog closed twice in the same frame may be listed twice; all its entries go together.
    lingering.erase(std::remove_if(lingering.begin(), lingering.end(),
                                   [window](const Lingering& l) { return l.frame == window; }),
                    lingering.end());
    return lingering.size() != before;
}

void x11_stack_guard_release() {
    owners.clear();
    owners.shrink_to_fit();
    lingering.clear();
    lingering.shrink_to_fit();
    mapped.clear();
    mapped.shrink_to_fit();
}

}  // namespace platform::x11
