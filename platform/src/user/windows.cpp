// Windows: creation, destruction (owned windows first), the parent and
// owner tree, window long values and text, enabling and z-order.
#include "user/classes.h"
#include "user/state.h"
#include "user/watch.h"

#include <algorithm>
#include <cstring>

namespace platform::user {

// The one record the whole layer shares, built on the first call. drop_all empties it in place, so
// references to it stay good and the vectors keep their room.
State& state() {
    // Room for the usual bursts of messages from the start, so that even the
    // first ones allocate nothing.
    static State s = [] {
        State fresh;
        fresh.posted.reserve(64);
        fresh.input.reserve(64);
        return fresh;
    }();
    return s;
}

// The record stays at its address while the map grows, but it is freed when the window is
// released. Any message sent may lead to that, so code that has run a window procedure must call
// this again before it touches the window. Null and unknown handles give null.
Window* find(HWND window) {
    auto& map = state().windows;
    auto it = map.find(reinterpret_cast<std::uintptr_t>(window));
    return it == map.end() ? nullptr : it->second.get();
}

namespace {

platform::backend::Rect to_backend(const RECT& r) {
    return platform::backend::Rect{r.left, r.top, r.right, r.bottom};
}

// False for a handle that is no window, whichever layer is asked for.
bool in_layer(HWND h, bool topmost) {
    Window* w = find(h);
    return w && layer_topmost(w) == topmost;
}

// Appends the windows owned by `owner` in its layer, each after its own
// owned windows, keeping their present order (topmost first), then `owner`.
void collect_group(HWND owner, bool topmost, std::vector<HWND>& out, int depth) {
    // The depth limit and the searches of `out` keep the recursion finite and each window listed
    // once. For example, A owns B and C, and B owns D: with the list B, D, C, A the result is D,
    // B, C, A, so D has moved above its owner.
    if (depth < 64) {
        for (HWND h : state().top_levels) {
            Window* o = find(h);
            if (!o || o->owner != owner || h == owner || layer_topmost(o) != topmost) continue;
            if (std::find(out.begin(), out.end(), h) == out.end()) collect_group(h, topmost, out, depth + 1);
        }
    }
    if (std::find(out.begin(), out.end(), owner) == out.end()) out.push_back(owner);
}

// Moves a top-level window to the top of its layer in the z-order list,
// its owned windows of that layer just above it, as in Win32. The group
// is left in restack_group, topmost first. The list keeps its size, so
// nothing is allocated once it and the scratch have grown.
void place_group(Window* w) {
    State& s = state();
    auto& group = s.restack_group;
    group.clear();
    // The layer is settled once for the group. An owned window that is topmost while its owner is
    // not stays out of the group and keeps its place.
    bool topmost = layer_topmost(w);
    collect_group(w->handle, topmost, group, 0);
    auto& list = s.top_levels;
    // A window just being created is not in the list yet; then this removes nothing of it and the
    // insertion below adds it.
    list.erase(
        std::remove_if(list.begin(), list.end(),
                       [&](HWND h) { return std::find(group.begin(), group.end(), h) != group.end(); }),
        list.end());
    // A topmost group goes to the very front, another one behind the leading run of topmost
    // windows. With T1, T2, N1, N2 and N2 raised, the list becomes T1, T2, N2, N1.
    auto pos = list.begin();
    if (!topmost)
        while (pos != list.end() && in_layer(*pos, true)) ++pos;
    list.insert(pos, group.begin(), group.end());
}

// Whether `candidate` is `w` or owned by it at any depth.
bool owned_by(HWND candidate, HWND w) {
    // The limit of 64 steps ends the walk even if the owners formed a ring. A null candidate is
    // owned by nobody.
    for (int depth = 0; candidate && depth < 64; ++depth) {
        if (candidate == w) return true;
        Window* c = find(candidate);
        candidate = c ? c->owner : nullptr;
    }
    return false;
}

// WM_DESTROY goes from the parent down, so a procedure can still reach its children when it gets
// the message. After the call the window is looked up again, and the children are copied, since
// the procedure may have changed either.
void send_destroy(HWND handle) {
    Window* w = find(handle);
    if (!w) return;
    SendMessageA(handle, WM_DESTROY, 0, 0);
    w = find(handle);
    if (!w) return;
    std::vector<HWND> kids = w->children;
    for (HWND k : kids) send_destroy(k);
}

// Lists children before their parent. A window P with children A and B, where A has a child A1,
// gives A1, A, B, P; DestroyWindow releases in that order.
void collect_tree(HWND handle, std::vector<HWND>& out) {
    Window* w = find(handle);
    if (!w) return;
    for (HWND k : w->children) collect_tree(k, out);
    out.push_back(handle);
}

// Removes every trace of a window from the shared state, then frees its record. A handle that is
// already gone is ignored, so DestroyWindow may call this without asking first.
void release_window(HWND handle) {
    State& s = state();
    Window* w = find(handle);
    if (!w) return;
    remove_window_timers(handle);
    forget_watch(handle);
    remove_window_messages(handle);
    // No messages go out here. DestroyWindow has already dealt with capture, focus and activation;
    // these lines catch what a procedure has set again since then.
    if (s.capture == handle) s.capture = nullptr;
    if (s.focus == handle) s.focus = nullptr;
    if (s.active == handle) s.active = nullptr;
    if (s.click_window == handle) s.click_window = nullptr;
    if (s.moving == handle) s.moving = nullptr;
    if (s.nc_pressed == handle) s.nc_pressed = nullptr;
    free_window_dcs(w);
    if (w->region) DeleteObject(w->region);
    if (w->surface) platform::backend::current().destroy_surface(w->surface);
    // Top-level windows have no parent, and find() then gives null.
    if (Window* p = find(w->parent)) {
        auto& c = p->children;
        c.erase(std::remove(c.begin(), c.end(), handle), c.end());
    }
    auto& list = s.top_levels;
    list.erase(std::remove(list.begin(), list.end(), handle), list.end());
    // This frees the record `w` points to, so it has to come after everything that reads it.
    s.windows.erase(reinterpret_cast<std::uintptr_t>(handle));
}

}  // namespace

// The backend surface is made when the window is first shown, with the
// styles it has then: a window made with a caption and stripped of it
// before it shows (the sprite window) is a plain tool surface.
void ensure_surface(Window* w) {
    // Children draw into their top-level's pixels and never get a surface. A second call for the
    // same window does nothing.
    if (w->parent || w->surface) return;
    platform::backend::SurfaceDesc desc{};
    desc.rect = to_backend(w->rect);
    desc.topmost = layer_topmost(w);
    // WS_CAPTION is made of two bits, one of which is WS_BORDER. Comparing with the whole value
    // keeps a window with only a border from counting as captioned.
    desc.has_caption = (w->style & WS_CAPTION) == WS_CAPTION;
    desc.tool = (w->ex_style & WS_EX_TOOLWINDOW) || !desc.has_caption;
    Window* owner = find(w->owner);
    // An owner that has not been shown yet has no surface, and 0 is passed for it.
    desc.owner = owner ? owner->surface : 0;
    // Points into the window's own text, so the description must not outlive this call.
    desc.title = w->text.c_str();
    w->surface = platform::backend::current().create_surface(desc);
    w->surface_topmost = desc.topmost;
    update_backend_shape(w);
    // The pixels exist since creation and may have been drawn into already; marking all of them
    // makes the next present carry them over.
    mark_dirty(w, RECT{0, 0, w->surface_width, w->surface_height});
}

bool layer_topmost(const Window* w) {
    // The window's own style counts first, then that of each owner above it. The limit of 64 ends
    // the walk if the owners formed a ring.
    for (int depth = 0; w && depth < 64; ++depth) {
        if (w->ex_style & WS_EX_TOPMOST) return true;
        w = find(w->owner);
    }
    return false;
}

void raise_top_level(Window* w) {
    // Children have no place in the top-level list, so they are left alone.
    if (!w || w->parent) return;
    place_group(w);
    // Bottom first, so that each surface ends above those raised before it.
    const platform::backend::Backend& backend = platform::backend::current();
    auto& group = state().restack_group;
    for (auto it = group.rbegin(); it != group.rend(); ++it) {
        Window* m = find(*it);
        if (!m || !m->surface) continue;
        bool topmost = layer_topmost(m);
        // The backend hears of the layer only when it differs from what it was last told.
        if (m->surface_topmost != topmost) {
            m->surface_topmost = topmost;
            backend.set_topmost(m->surface, topmost);
        }
        // A hidden window has moved in the list, but its surface is not raised.
        if (m->style & WS_VISIBLE) backend.raise(m->surface);
    }
}

void drop_all() {
    State& s = state();
    // Device contexts, regions and surfaces are given back first, because the records that name
    // them go with the clear below.
    for (auto& [h, w] : s.windows) {
        free_window_dcs(w.get());
        if (w->region) DeleteObject(w->region);
        if (w->surface) platform::backend::current().destroy_surface(w->surface);
    }
    // The counters for handles, atoms and timer ids are not set back, so a handle kept from before
    // the reset does not find a window made after it.
    s.windows.clear();
    s.top_levels.clear();
    s.classes.clear();
    s.posted.clear();
    s.input.clear();
    s.timers.clear();
    s.quit_pending = false;
    s.quit_code = 0;
    s.capture = s.focus = s.active = nullptr;
    s.cursor = nullptr;
    s.pointer = POINT{0, 0};
    std::memset(s.keys, 0, sizeof s.keys);
    s.click_window = nullptr;
    s.moving = nullptr;
    s.nc_pressed = nullptr;
    s.cascade = 0;
}

// drop_all does not touch the power registrations or the hooks, so reset_watch has to follow it.
void reset() {
    drop_all();
    clipboard_reset();
    reset_watch();
}

void destroy_all() {
    // Unlike drop_all, this goes through DestroyWindow, so the window procedures get their closing
    // messages.
    State& s = state();
    // Newest first; each call takes at least the window itself away, so the
    // count bounds the loop even if a procedure makes windows while dying.
    for (size_t left = s.top_levels.size(); left > 0 && !s.top_levels.empty(); --left)
        DestroyWindow(s.top_levels.back());
}

// The live list, topmost first. Creating, destroying or raising a window changes it, so a caller
// that does any of these while walking it needs a copy.
const std::vector<HWND>& top_level_windows() { return state().top_levels; }

// For a child window the facts are those of its top-level. The name, text and shape are pointers
// into the live records: they hold only until the window or its text changes. A null shape means
// the plain rectangle.
bool top_level_facts(HWND window, TopLevelFacts* out) {
    Window* w = top_level_of(find(window));
    if (!w || !out) return false;
    *out = TopLevelFacts{w->handle,       w->owner,   w->cls->name.c_str(),
                         w->text.c_str(), w->rect,    w->style,
                         w->ex_style,     w->surface, w->region ? &w->shape : nullptr};
    return true;
}

HCURSOR shown_cursor() { return state().cursor; }

}  // namespace platform::user

using namespace platform::user;

namespace {

// The record of a new window, not yet known to the layer.
std::unique_ptr<Window> new_window(const std::shared_ptr<WindowClass>& cls, DWORD ex_style,
                                   LPCSTR window_name, DWORD style, HWND parent, HMENU menu,
                                   HINSTANCE instance) {
    State& s = state();
    auto w = std::make_unique<Window>();
    // Handles go up in steps of 4, from 0x10010 to 0x10014 and so on. A later window therefore has
    // a larger handle, which DestroyWindow uses to sort by age.
    w->handle = reinterpret_cast<HWND>(s.next_handle);
    s.next_handle += 4;
    w->cls = cls;
    w->proc = cls->proc;
    // The window stays hidden while it handles its creation messages. announce reads the caller's
    // style from the CREATESTRUCT and shows it at the end.
    w->style = style & ~WS_VISIBLE;
    w->ex_style = ex_style;
    // The name may be a resource number in place of a pointer, which must not be read as text.
    w->text = window_name && !IS_INTRESOURCE(window_name) ? window_name : "";
    w->instance = instance;
    w->extra.assign(static_cast<size_t>(cls->window_extra), 0);
    // As in Win32, the menu argument of a child is its id. For other windows `parent` names the
    // owner, and a child given there is replaced by its top-level.
    if (style & WS_CHILD) {
        w->parent = parent;
        w->id = reinterpret_cast<LONG_PTR>(menu);
    } else {
        w->owner = top_level_handle(parent);
    }
    return w;
}

// CW_USEDEFAULT: children at the parent's origin and empty, top-level
// windows cascaded and three quarters of the screen.
void default_placement(bool child, int* x, int* y, int* width, int* height) {
    // The horizontal position decides for both: with the default there, any y passed is
    // overwritten. The cascade takes eight places, from 26 to 208 in steps of 26, and then begins
    // again.
    if (*x == CW_USEDEFAULT) {
        if (child) {
            *x = *y = 0;
        } else {
            int step = 26 * (state().cascade++ % 8);
            *x = 26 + step;
            *y = 26 + step;
        }
    }
    // The width likewise decides for both. A height of CW_USEDEFAULT beside a real width is a
    // negative number and ends up as 0 below.
    if (*width == CW_USEDEFAULT) {
        *width = child ? 0 : GetSystemMetrics(SM_CXSCREEN) * 3 / 4;
        *height = child ? 0 : GetSystemMetrics(SM_CYSCREEN) * 3 / 4;
    }
    if (*width < 0) *width = 0;
    if (*height < 0) *height = 0;
}

// WM_NCCREATE, WM_CREATE and the first WM_SIZE, the parent told, shown if
// asked: false when the procedure refused or destroyed the window.
bool announce(HWND handle, const CREATESTRUCTA& cs, HWND parent) {
    // The window is already in the map, so a refusal must take it out again through DestroyWindow.
    // After each message the window is looked up anew, since its procedure may have destroyed it.
    if (!SendMessageA(handle, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
        DestroyWindow(handle);
        return false;
    }
    if (!find(handle)) return false;
    // Only -1 refuses here, whereas WM_NCCREATE refuses with 0.
    if (SendMessageA(handle, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        DestroyWindow(handle);
        return false;
    }
    Window* w = find(handle);
    if (!w) return false;
    w->created = true;
    // The message carries the client size: 300 wide with a frame of 4 on each side is told as 292.
    SendMessageA(handle, WM_SIZE, SIZE_RESTORED,
                 MAKELPARAM(cs.cx - w->frame.left - w->frame.right, cs.cy - w->frame.top - w->frame.bottom));
    const bool child = (cs.style & WS_CHILD) != 0;
    if (child && !(cs.dwExStyle & WS_EX_NOPARENTNOTIFY))
        SendMessageA(parent, WM_PARENTNOTIFY, MAKEWPARAM(WM_CREATE, w->id), reinterpret_cast<LPARAM>(handle));
    // cs.style still has the WS_VISIBLE that new_window took out of the record.
    if ((cs.style & WS_VISIBLE) && find(handle)) ShowWindow(handle, SW_SHOW);
    return find(handle) != nullptr;
}

}  // namespace

HWND WINAPI CreateWindowExA(DWORD ex_style, LPCSTR class_name, LPCSTR window_name, DWORD style, int x, int y,
                            int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                            LPVOID param) {
    State& s = state();
    auto cls = find_class(class_name);
    if (!cls) return nullptr;
    bool child = (style & WS_CHILD) != 0;
    Window* parent_window = find(parent);
    // Both refusals come before a record or handle is made, so a failed call leaves nothing
    // behind.
    if (child && !parent_window) return nullptr;

    // An overlapped window always has a caption, as in Win32.
    if (!child && !(style & WS_POPUP)) style |= WS_CAPTION | WS_CLIPSIBLINGS;

    auto owned = new_window(cls, ex_style, window_name, style, parent, menu, instance);
    // Stays valid after the move below: the pointer's owner changes, the window's address does
    // not.
    Window* w = owned.get();
    default_placement(child, &x, &y, &width, &height);
    w->rect = RECT{x, y, x + width, y + height};
    w->frame = frame_metrics(w->style, w->ex_style);

    HWND handle = w->handle;
    // Must happen before the first message, because SendMessageA looks the handle up and returns 0
    // for one it does not know.
    s.windows.emplace(reinterpret_cast<std::uintptr_t>(handle), std::move(owned));
    if (child) {
        // New children go to the end of the list, which is the bottom of the z-order; a new
        // top-level window goes to the top of its layer.
        parent_window->children.push_back(handle);
    } else {
        place_group(w);
        resize_surface(w);  // the pixels exist at once; the backend surface at the first show
    }

    CREATESTRUCTA cs{};
    cs.lpCreateParams = param;
    cs.hInstance = instance;
    cs.hMenu = menu;
    cs.hwndParent = parent;
    cs.cx = width;
    cs.cy = height;
    cs.x = x;
    cs.y = y;
    // The style as completed above, with the added caption bits, and with WS_VISIBLE if the caller
    // asked for it.
    cs.style = static_cast<LONG>(style);
    cs.lpszName = window_name;
    cs.lpszClass = class_name;
    cs.dwExStyle = ex_style;
    return announce(handle, cs, parent) ? handle : nullptr;
}

BOOL WINAPI DestroyWindow(HWND handle) {
    State& s = state();
    Window* w = find(handle);
    // A procedure that calls DestroyWindow on its own window while it is being destroyed gets
    // FALSE here, which ends the recursion.
    if (!w || w->destroying) return FALSE;
    w->destroying = true;

    // Owned windows go first: dialogs and boxes of the window being destroyed.
    std::vector<HWND> owned;
    // Only the handles are gathered in this walk, since destroying a window changes the map being
    // walked.
    for (auto& [h, other] : s.windows)
        if (other->owner == handle && !other->destroying) owned.push_back(other->handle);
    // The map has no useful order. Sorting by handle destroys the owned windows oldest first.
    std::sort(owned.begin(), owned.end());
    for (HWND o : owned) DestroyWindow(o);

    w = find(handle);
    if (!w) return TRUE;
    if (w->style & WS_VISIBLE)
        SetWindowPos(handle, nullptr, 0, 0, 0, 0,
                     SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);

    std::vector<HWND> tree;
    // Taken while the tree is whole; the capture and focus tests and the release loop below all
    // use this one list.
    collect_tree(handle, tree);  // children first, the window itself last
    auto in_tree = [&](HWND h) { return std::find(tree.begin(), tree.end(), h) != tree.end(); };
    if (s.capture && in_tree(s.capture)) ReleaseCapture();
    if (s.focus && in_tree(s.focus)) {
        HWND old = s.focus;
        // Cleared before the message is sent, so a procedure that looks at the focus no longer
        // finds the dying window there.
        s.focus = nullptr;
        SendMessageA(old, WM_KILLFOCUS, 0, 0);
    }
    if (s.active == handle) {
        s.active = nullptr;
        Window* owner = find(w->owner);
        // Activation falls back to the owner only if it is visible and not on its way out itself;
        // otherwise no window is active.
        if (owner && (owner->style & WS_VISIBLE) && !owner->destroying)
            activate_window(owner->handle, WA_ACTIVE);
    }

    w = find(handle);
    // The parent is told while the child still exists and can be asked about.
    if (w && w->parent && !(w->ex_style & WS_EX_NOPARENTNOTIFY))
        SendMessageA(w->parent, WM_PARENTNOTIFY, MAKEWPARAM(WM_DESTROY, w->id),
                     reinterpret_cast<LPARAM>(handle));

    // Marks the whole tree, so that a procedure calling DestroyWindow on a child from WM_DESTROY
    // gets FALSE and cannot release it in the middle of this walk.
    for (HWND h : tree)
        if (Window* t = find(h)) t->destroying = true;
    send_destroy(handle);
    // The second pass runs from the children up. For P with a child A the order is WM_DESTROY to
    // P, then to A, WM_NCDESTROY to A, A released, WM_NCDESTROY to P, P released.
    for (HWND h : tree) {
        if (find(h)) SendMessageA(h, WM_NCDESTROY, 0, 0);
        release_window(h);
    }
    return TRUE;
}

BOOL WINAPI IsWindow(HWND window) { return find(window) != nullptr; }

// A child is visible only if every window above it is too. Owners do not count.
BOOL WINAPI IsWindowVisible(HWND window) {
    for (Window* w = find(window); w; w = find(w->parent)) {
        if (!(w->style & WS_VISIBLE)) return FALSE;
        if (!w->parent) return TRUE;
    }
    return FALSE;
}

// Looks at the window's own style only; a disabled parent does not change the answer.
BOOL WINAPI IsWindowEnabled(HWND window) {
    Window* w = find(window);
    return w && !(w->style & WS_DISABLED);
}

// Returns whether the window was disabled before, not whether the call worked. If nothing changes,
// no message is sent and nothing is redrawn.
BOOL WINAPI EnableWindow(HWND window, BOOL enable) {
    Window* w = find(window);
    if (!w) return FALSE;
    BOOL was_disabled = (w->style & WS_DISABLED) != 0;
    if (enable == !was_disabled) return was_disabled;
    if (enable) {
        w->style &= ~WS_DISABLED;
    } else {
        w->style |= WS_DISABLED;
        State& s = state();
        // A disabled window must not keep the keyboard, nor may a child inside it.
        if (s.focus == window || IsChild(window, s.focus)) SetFocus(nullptr);
        if (s.capture == window) ReleaseCapture();
    }
    SendMessageA(window, WM_ENABLE, enable ? TRUE : FALSE, 0);
    // Looked up again because the WM_ENABLE handler may have destroyed the window. The frame is
    // redrawn along with the client area.
    if ((w = find(window))) invalidate_window(w, nullptr, true, true);
    return was_disabled;
}

// Follows parents only, so an owned window is no child of its owner, and a window is not its own
// child.
BOOL WINAPI IsChild(HWND parent, HWND window) {
    for (Window* w = find(window); w && w->parent; w = find(w->parent))
        if (w->parent == parent) return TRUE;
    return FALSE;
}

HWND WINAPI GetParent(HWND window) {
    Window* w = find(window);
    if (!w) return nullptr;
    if (w->style & WS_CHILD) return w->parent;
    // The owner is given for popups only; an owned overlapped window gets null.
    return (w->style & WS_POPUP) ? w->owner : nullptr;
}

HWND WINAPI GetAncestor(HWND window, UINT flags) {
    Window* w = find(window);
    if (!w) return nullptr;
    switch (flags) {
    case GA_PARENT: return w->parent;
    case GA_ROOT: return top_level_handle(window);
    case GA_ROOTOWNER: {
        HWND h = top_level_handle(window);
        // Goes up until a window has no owner. The loop has no step limit and relies on
        // SetWindowLongPtrA refusing an owner that would close a ring.
        while (Window* t = find(h)) {
            if (!t->owner) break;
            h = t->owner;
        }
        return h;
    }
    default: return nullptr;
    }
}

HWND WINAPI GetWindow(HWND window, UINT relation) {
    Window* w = find(window);
    if (!w) return nullptr;
    if (relation == GW_OWNER) return w->owner;
    if (relation == GW_CHILD) return w->children.empty() ? nullptr : w->children.front();
    // Children are searched among their parent's children, all others among the top-level windows.
    // Both lists run topmost first, so in A, B, C the next after B is C, one lower, and the
    // previous is A.
    const std::vector<HWND>* siblings = &state().top_levels;
    if (Window* p = find(w->parent)) siblings = &p->children;
    auto it = std::find(siblings->begin(), siblings->end(), window);
    if (it == siblings->end()) return nullptr;
    switch (relation) {
    case GW_HWNDFIRST: return siblings->front();
    case GW_HWNDLAST: return siblings->back();
    case GW_HWNDNEXT: return it + 1 == siblings->end() ? nullptr : *(it + 1);
    case GW_HWNDPREV: return it == siblings->begin() ? nullptr : *(it - 1);
    default: return nullptr;
    }
}

HWND WINAPI FindWindowA(LPCSTR class_name, LPCSTR window_name) {
    auto cls = class_name ? find_class(class_name) : nullptr;
    // A class that was named but is not known means no match; only a null name stands for any
    // class.
    if (class_name && !cls) return nullptr;
    for (HWND h : state().top_levels) {
        Window* w = find(h);
        if (cls && w->cls != cls) continue;
        // The text must match exactly, including upper and lower case. The first hit is the
        // topmost window that fits.
        if (window_name && w->text != window_name) continue;
        return h;
    }
    return nullptr;
}

int WINAPI GetClassNameA(HWND window, LPSTR buffer, int size) {
    Window* w = find(window);
    if (!w || !buffer || size <= 0) return 0;
    // Leaves room for the closing zero: "Button" with a size of 5 gives "Butt" and returns 4.
    int n = static_cast<int>(std::min<size_t>(w->cls->name.size(), static_cast<size_t>(size - 1)));
    std::memcpy(buffer, w->cls->name.data(), static_cast<size_t>(n));
    buffer[n] = 0;
    return n;
}

LONG_PTR WINAPI GetWindowLongPtrA(HWND window, int index) {
    Window* w = find(window);
    if (!w) return 0;
    switch (index) {
    case GWLP_WNDPROC: return reinterpret_cast<LONG_PTR>(w->proc);
    case GWLP_HINSTANCE: return reinterpret_cast<LONG_PTR>(w->instance);
    case GWLP_HWNDPARENT: return reinterpret_cast<LONG_PTR>(w->parent ? w->parent : w->owner);
    case GWLP_ID: return w->id;
    // Goes through LONG so that the sign is carried: a style with the top bit set, such as
    // WS_POPUP, reads as a negative number, as in Win32.
    case GWL_STYLE: return static_cast<LONG_PTR>(static_cast<LONG>(w->style));
    case GWL_EXSTYLE: return static_cast<LONG_PTR>(static_cast<LONG>(w->ex_style));
    case GWLP_USERDATA: return w->user_data;
    default:
        // Indexes from 0 up are byte offsets into the class's extra window bytes, and the whole
        // value has to fit. memcpy is used because the offset need not be aligned.
        if (index >= 0 && static_cast<size_t>(index) + sizeof(LONG_PTR) <= w->extra.size()) {
            LONG_PTR v;
            std::memcpy(&v, w->extra.data() + index, sizeof v);
            return v;
        }
        return 0;
    }
}

LONG_PTR WINAPI SetWindowLongPtrA(HWND window, int index, LONG_PTR value) {
    Window* w = find(window);
    if (!w) return 0;
    // Read before any change, as the old value is what the caller gets back.
    LONG_PTR old = GetWindowLongPtrA(window, index);
    switch (index) {
    case GWLP_WNDPROC: w->proc = reinterpret_cast<WNDPROC>(value); break;
    case GWLP_HINSTANCE: w->instance = reinterpret_cast<HINSTANCE>(value); break;
    case GWLP_HWNDPARENT:
        // Sets the owner of a top-level window; a child's parent is not changed this way.
        if (!w->parent) {
            // An owner never becomes owned by its own windows: the chain stays a tree.
            HWND owner = top_level_handle(reinterpret_cast<HWND>(value));
            if (owned_by(owner, window)) break;
            // A new owner can move the window into or out of the topmost layer without its own
            // style changing. It is raised only in that case.
            bool was_topmost = layer_topmost(w);
            w->owner = owner;
            if (layer_topmost(w) != was_topmost) raise_top_level(w);
        }
        break;
    case GWLP_ID: w->id = value; break;
    case GWLP_USERDATA: w->user_data = value; break;
    case GWL_STYLE:
    case GWL_EXSTYLE: {
        STYLESTRUCT ss{static_cast<DWORD>(old), static_cast<DWORD>(value)};
        // The procedure may alter ss.styleNew, and the altered value is the one stored below.
        SendMessageA(window, WM_STYLECHANGING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&ss));
        if (!(w = find(window))) return old;
        if (index == GWL_STYLE) {
            // Visibility changes through ShowWindow only.
            w->style = (ss.styleNew & ~WS_VISIBLE) | (w->style & WS_VISIBLE);
        } else {
            bool was_topmost = (w->ex_style & WS_EX_TOPMOST) != 0;
            w->ex_style = ss.styleNew;
            bool topmost = (w->ex_style & WS_EX_TOPMOST) != 0;
            // Into or out of the topmost layer, with the windows it owns.
            if (!w->parent && was_topmost != topmost) raise_top_level(w);
        }
        SendMessageA(window, WM_STYLECHANGED, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&ss));
        break;
    }
    default:
        if (index >= 0 && static_cast<size_t>(index) + sizeof(LONG_PTR) <= w->extra.size())
            std::memcpy(w->extra.data() + index, &value, sizeof value);
        else
            return 0;
    }
    return old;
}

LONG WINAPI GetWindowLongA(HWND window, int index) {
    // Reads four bytes directly. Where LONG_PTR is eight bytes, the call below would refuse a LONG
    // in the last four: with 8 extra bytes, index 4 is valid here but not there.
    if (index >= 0) {
        Window* w = find(window);
        if (!w || static_cast<size_t>(index) + sizeof(LONG) > w->extra.size()) return 0;
        LONG v;
        std::memcpy(&v, w->extra.data() + index, sizeof v);
        return v;
    }
    return static_cast<LONG>(GetWindowLongPtrA(window, index));
}

LONG WINAPI SetWindowLongA(HWND window, int index, LONG value) {
    if (index >= 0) {
        Window* w = find(window);
        if (!w || static_cast<size_t>(index) + sizeof(LONG) > w->extra.size()) return 0;
        LONG old;
        std::memcpy(&old, w->extra.data() + index, sizeof old);
        std::memcpy(w->extra.data() + index, &value, sizeof value);
        return old;
    }
    // Styles are bit patterns and are widened without a sign. Other values, such as an id of -1,
    // keep theirs.
    LONG_PTR v = (index == GWL_STYLE || index == GWL_EXSTYLE)
                     ? static_cast<LONG_PTR>(static_cast<DWORD>(value))
                     : static_cast<LONG_PTR>(value);
    return static_cast<LONG>(SetWindowLongPtrA(window, index, v));
}

BOOL WINAPI SetWindowTextA(HWND window, LPCSTR text) {
    if (!find(window)) return FALSE;
    // The text goes through the window procedure, which can refuse it or keep it in its own way. A
    // null text is sent as an empty one.
    return SendMessageA(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : "")) != 0;
}

int WINAPI GetWindowTextA(HWND window, LPSTR buffer, int size) {
    if (!buffer || size <= 0) return 0;
    // Ends the string first, so the caller has an empty text even if the window is unknown or its
    // procedure writes nothing.
    buffer[0] = 0;
    if (!find(window)) return 0;
    return static_cast<int>(
        SendMessageA(window, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(buffer)));
}

int WINAPI GetWindowTextLengthA(HWND window) {
    if (!find(window)) return 0;
    return static_cast<int>(SendMessageA(window, WM_GETTEXTLENGTH, 0, 0));
}
