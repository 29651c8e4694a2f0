// Moving, sizing, showing, hiding and stacking windows, and activation.
#include "user/state.h"

#include <algorithm>

namespace platform::user {
namespace {

platform::backend::Rect to_backend(const RECT& r) {
    return platform::backend::Rect{r.left, r.top, r.right, r.bottom};
}

// Changes the z-order only. A child moves within its parent's children list, topmost first; a
// top-level window moves within top_levels. Children have no topmost layer, so HWND_TOPMOST and
// HWND_NOTOPMOST just put a child in front of its siblings.
void restack(Window* w, HWND after) {
    State& s = state();
    if (w->parent) {
        Window* p = find(w->parent);
        if (!p) return;
        auto& c = p->children;
        c.erase(std::remove(c.begin(), c.end(), w->handle), c.end());
        if (after == HWND_BOTTOM) {
            c.push_back(w->handle);
        } else if (after == HWND_TOP || after == HWND_TOPMOST || after == HWND_NOTOPMOST) {
            c.insert(c.begin(), w->handle);
        } else {
            // With children {A, B, C}, placing C after A first erases C, then inserts behind A:
            // {A, C, B}. A handle that is not a sibling puts the window in front.
            auto it = std::find(c.begin(), c.end(), after);
            c.insert(it == c.end() ? c.begin() : it + 1, w->handle);
        }
        return;
    }
    if (after == HWND_TOPMOST || after == HWND_NOTOPMOST) {
        // The backend learns the new layer as the window is raised into it.
        bool topmost = after == HWND_TOPMOST;
        // The style bit must change before the raise: raise_top_level works out the layer from it,
        // both for the place in the list and for what the backend is told.
        w->ex_style = topmost ? (w->ex_style | WS_EX_TOPMOST) : (w->ex_style & ~WS_EX_TOPMOST);
        raise_top_level(w);
        return;
    }
    if (after == HWND_BOTTOM) {
        auto& list = s.top_levels;
        list.erase(std::remove(list.begin(), list.end(), w->handle), list.end());
        list.push_back(w->handle);
        return;
    }
    raise_top_level(w);
}

}  // namespace

// Children and WS_EX_NOACTIVATE windows are turned away. A null handle passes, which leaves no
// window active and only tells the old one.
void activate_window(HWND window, WPARAM how) {
    State& s = state();
    Window* w = find(window);
    if (w && (w->parent || (w->ex_style & WS_EX_NOACTIVATE))) return;
    if (s.active == window) return;
    HWND old = s.active;
    // Set before any message goes out, so a procedure that asks GetActiveWindow sees the new
    // window, and a nested call for the same window ends at the test above.
    s.active = window;
    if (find(old)) {
        SendMessageA(old, WM_NCACTIVATE, FALSE, 0);
        SendMessageA(old, WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(window));
    }
    // Looked up again because the old window's procedure may have destroyed this one.
    if ((w = find(window))) {
        if (w->surface && (w->style & WS_CAPTION) == WS_CAPTION)
            platform::backend::current().focus_surface(w->surface);
        SendMessageA(window, WM_NCACTIVATE, TRUE, 0);
        SendMessageA(window, WM_ACTIVATE, how, reinterpret_cast<LPARAM>(old));
    }
}

}  // namespace platform::user

using namespace platform::user;

// Messages sent here run window procedures, which may destroy the window, so w is looked up again
// after WM_WINDOWPOSCHANGING and WM_NCCALCSIZE. The geometry is stored first, then z-order,
// visibility, repainting and activation follow, and WM_WINDOWPOSCHANGED reports the result.
BOOL WINAPI SetWindowPos(HWND window, HWND insert_after, int x, int y, int width, int height, UINT flags) {
    Window* w = find(window);
    if (!w) return FALSE;
    RECT old = w->rect;
    WINDOWPOS wp{window, insert_after, x, y, width, height, flags};
    // With SWP_NOMOVE or SWP_NOSIZE the caller's numbers mean nothing, so the present ones replace
    // them before the procedure sees wp and before the comparison below.
    if (flags & SWP_NOMOVE) {
        wp.x = old.left;
        wp.y = old.top;
    }
    if (flags & SWP_NOSIZE) {
        wp.cx = old.right - old.left;
        wp.cy = old.bottom - old.top;
    }
    if (!(flags & SWP_NOSENDCHANGING))
        SendMessageA(window, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&wp));
    if (!(w = find(window))) return FALSE;
    // Clamped after WM_WINDOWPOSCHANGING, so that sizes the procedure wrote into wp are covered
    // too.
    if (wp.cx < 0) wp.cx = 0;
    if (wp.cy < 0) wp.cy = 0;

    // Must be taken before w->rect changes; the parent's repaint below needs the old place.
    RECT old_screen = window_screen_rect(w);
    if (flags & SWP_FRAMECHANGED) {
        SendMessageA(window, WM_NCCALCSIZE, FALSE, 0);
        if (!(w = find(window))) return FALSE;
        // Style changes reach the stored frame here, not when the style is set.
        w->frame = frame_metrics(w->style, w->ex_style);
    }
    RECT now{wp.x, wp.y, wp.x + wp.cx, wp.y + wp.cy};
    bool moved = now.left != old.left || now.top != old.top;
    bool sized =
        (now.right - now.left) != (old.right - old.left) || (now.bottom - now.top) != (old.bottom - old.top);
    w->rect = now;
    if (!w->parent && w->surface) {
        if (sized) resize_surface(w);
        if (moved || sized) platform::backend::current().set_rect(w->surface, to_backend(now));
    }
    // Uses wp, not the argument, so the procedure can choose another place in the z-order.
    if (!(flags & SWP_NOZORDER)) restack(w, wp.hwndInsertAfter);

    bool was_visible = (w->style & WS_VISIBLE) != 0;
    if ((flags & SWP_SHOWWINDOW) && !was_visible) {
        // Set before raise_top_level, which raises only surfaces of windows marked visible.
        w->style |= WS_VISIBLE;
        if (!w->parent) {
            // Shown first, then raised with the windows it owns, so that they
            // stay above it.
            ensure_surface(w);
            platform::backend::current().set_visible(w->surface, true);
            raise_top_level(w);
        }
        invalidate_window(w, nullptr, true, true);
    } else if ((flags & SWP_HIDEWINDOW) && was_visible) {
        w->style &= ~WS_VISIBLE;
        if (!w->parent && w->surface) platform::backend::current().set_visible(w->surface, false);
    }

    bool visible = (w->style & WS_VISIBLE) != 0;
    if (!(flags & SWP_NOREDRAW) && visible && (sized || (flags & SWP_FRAMECHANGED)))
        invalidate_window(w, nullptr, true, true);
    if (w->parent && (moved || sized || (flags & (SWP_SHOWWINDOW | SWP_HIDEWINDOW)))) {
        // The parent repaints where a child was and now is.
        if (Window* p = find(w->parent)) {
            RECT pc = client_screen_rect(p);
            // The union of both places, moved into the parent's client coordinates. Horizontally,
            // a child going from 10..50 to 30..80 with the client area at 5 invalidates 5..75.
            RECT a = old_screen, b = window_screen_rect(w);
            RECT u{std::min(a.left, b.left) - pc.left, std::min(a.top, b.top) - pc.top,
                   std::max(a.right, b.right) - pc.left, std::max(a.bottom, b.bottom) - pc.top};
            invalidate_window(p, &u, true, false);
        }
    }
    if ((flags & SWP_SHOWWINDOW) && !was_visible && !w->parent && !(flags & SWP_NOACTIVATE))
        activate_window(window, WA_ACTIVE);

    // Activation may have run procedures that destroyed the window, so from here on only the
    // handle and wp are used. The flags tell what really changed: a resize in place reports
    // SWP_NOMOVE even if the caller did not pass it.
    wp.flags = flags | (moved ? 0 : SWP_NOMOVE) | (sized ? 0 : SWP_NOSIZE);
    SendMessageA(window, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&wp));
    return TRUE;
}

BOOL WINAPI MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint) {
    return SetWindowPos(window, nullptr, x, y, width, height,
                        SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

// Returns whether the window was visible before, not whether the call succeeded.
BOOL WINAPI ShowWindow(HWND window, int command) {
    Window* w = find(window);
    if (!w) return FALSE;
    BOOL was_visible = (w->style & WS_VISIBLE) != 0;
    if (command == SW_HIDE) {
        if (!was_visible) return FALSE;
        SendMessageA(window, WM_SHOWWINDOW, FALSE, 0);
        SetWindowPos(window, nullptr, 0, 0, 0, 0,
                     SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        State& s = state();
        if ((w = find(window)) && s.active == window) {
            // Cleared before the owner is activated, so activate_window finds no old window and
            // sends the hidden one no deactivation messages.
            s.active = nullptr;
            if (find(w->owner)) activate_window(w->owner, WA_ACTIVE);
        }
        return TRUE;
    }
    bool activate = command != SW_SHOWNA && command != SW_SHOWNOACTIVATE && command != SW_SHOWMINNOACTIVE &&
                    command != SW_MINIMIZE;
    if (!was_visible) {
        SendMessageA(window, WM_SHOWWINDOW, TRUE, 0);
        // WM_SHOWWINDOW may have destroyed the window; SetWindowPos looks the handle up itself and
        // then does nothing.
        SetWindowPos(
            window, nullptr, 0, 0, 0, 0,
            SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | (activate ? 0 : SWP_NOACTIVATE));
    } else if (activate && !w->parent) {
        activate_window(window, WA_ACTIVE);
    }
    return was_visible;
}

BOOL WINAPI BringWindowToTop(HWND window) {
    // Raises without activating: SetWindowPos activates only when SWP_SHOWWINDOW shows a hidden
    // top-level window.
    return SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

BOOL WINAPI SetForegroundWindow(HWND window) {
    // A child's handle stands for its top-level window, which is raised and activated in its
    // place.
    HWND top = top_level_handle(window);
    if (!top) return FALSE;
    raise_top_level(find(top));
    activate_window(top, WA_ACTIVE);
    return TRUE;
}

HWND WINAPI GetActiveWindow(void) { return state().active; }
