// The default window procedure: what a window procedure leaves to the
// system. Close destroys, a right release raises the context-menu message,
// paint validates, frames and captions draw themselves, the class cursor
// shows over the client area, a caption drags its window and the close box
// closes it.
#include "user/state.h"

#include <algorithm>
#include <cstring>

namespace platform::user {
// Supplies the behaviour for messages that a window's own procedure passes on. DefWindowProcA
// looks up the handle, returns 0 for an unknown one and otherwise picks a handler by message.
// Several handlers answer by sending a further message, which lets the window's procedure step in
// at each stage: Alt+F4 or a click on the close box becomes WM_SYSCOMMAND, then WM_CLOSE, then
// DestroyWindow. Questions about cursor, activation and context menu climb to the parent the same
// way. A caption drag and a pressed close box are remembered in state() between messages.
LRESULT frame_hit_test(Window* w, POINT screen);
bool erase_background(Window* w, HDC dc);
}  // namespace platform::user

using namespace platform::user;

namespace {

POINT lparam_point(LPARAM lp) {
    // The halves are signed, as a point can lie left of or above the origin: 0xFFF6 means -10 and
    // would read as 65526 without the cast.
    return POINT{static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp))};
}

HCURSOR arrow_cursor() {
    // Loaded on the first call and kept from then on.
    static HCURSOR arrow = LoadCursorA(nullptr, MAKEINTRESOURCEA(32512));
    return arrow;
}

LRESULT set_cursor(Window* w, WPARAM wparam, LPARAM lparam) {
    // The parent is asked first, and its default handling asks its own parent in turn, so an outer
    // window that answers TRUE keeps the child from setting a cursor.
    if (w->parent && SendMessageA(w->parent, WM_SETCURSOR, wparam, lparam)) return TRUE;
    if (!find(w->handle)) return TRUE;
    short hit = static_cast<short>(LOWORD(lparam));
    // A parent asked on behalf of a child leaves the child its own cursor.
    if (reinterpret_cast<HWND>(wparam) != w->handle) return FALSE;
    if (hit == HTCLIENT) {
        if (w->cls->cursor) {
            SetCursor(w->cls->cursor);
            return TRUE;
        }
        // With no class cursor, the present one stays as the window's procedure left it.
        return FALSE;
    }
    if (hit == HTERROR) return FALSE;
    // Over the frame only a top-level window sets the arrow; a child leaves the cursor alone.
    if (!w->parent) SetCursor(arrow_cursor());
    return FALSE;
}

void window_pos_changed(HWND window, const WINDOWPOS* wp) {
    Window* w = find(window);
    if (!w || !wp) return;
    if (!(wp->flags & SWP_NOMOVE)) {
        // WM_MOVE reports the corner of the client area, not of the window, and for a child
        // relative to the parent's client area. A child at 10,20 with a 1-pixel border reports
        // 11,21.
        POINT o = client_origin_screen(w);
        if (Window* p = find(w->parent)) {
            POINT po = client_origin_screen(p);
            o.x -= po.x;
            o.y -= po.y;
        }
        SendMessageA(window, WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(o.x), static_cast<WORD>(o.y)));
    }
    // The WM_MOVE handler may have destroyed the window, so the handle is looked up again before
    // WM_SIZE is sent.
    if (!(wp->flags & SWP_NOSIZE) && (w = find(window))) {
        RECT c;
        GetClientRect(window, &c);
        SendMessageA(window, WM_SIZE, SIZE_RESTORED, MAKELPARAM(c.right, c.bottom));
    }
}

// One handler a message.

LRESULT validate(HWND window) {
    // The pair marks the window as painted although nothing is drawn; without it WM_PAINT would
    // keep coming.
    PAINTSTRUCT ps;
    BeginPaint(window, &ps);
    EndPaint(window, &ps);
    return 0;
}

LRESULT nc_activate(HWND window, Window* w) {
    if (w->frame.caption) {
        // A hidden window keeps this flag as the record that its caption is out of date; a visible
        // one is repainted at once and the flag is cleared.
        w->frame_dirty = true;
        if (IsWindowVisible(window)) {
            // Repaint the caption in its new colour without touching the client.
            w->frame_dirty = false;
            paint_frame(w);
            present_window(window);
        }
    }
    return TRUE;
}

LRESULT activate(HWND window, const Window* w, WPARAM wparam) {
    // The activation state is in the low word alone; the high word tells whether the window is
    // minimised, so wparam cannot be compared whole.
    if (LOWORD(wparam) != WA_INACTIVE && !w->parent) SetFocus(window);
    return 0;
}

LRESULT set_text(HWND window, Window* w, LPARAM lparam) {
    const char* text = reinterpret_cast<const char*>(lparam);
    // A null pointer sets an empty text.
    w->text = text ? text : "";
    // Only a window with a surface of its own has a title to pass to the backend.
    if (w->surface) platform::backend::current().set_title(w->surface, w->text.c_str());
    if (w->frame.caption && IsWindowVisible(window)) {
        paint_frame(w);
        present_window(window);
    }
    return TRUE;
}

LRESULT get_text(const Window* w, WPARAM wparam, LPARAM lparam) {
    char* buffer = reinterpret_cast<char*>(lparam);
    if (!buffer || wparam == 0) return 0;
    // wparam counts the terminator: a buffer of 4 receives "abc" from "abcdef" and the result is
    // 3. The test for 0 above keeps the subtraction from wrapping round.
    size_t n = std::min(w->text.size(), static_cast<size_t>(wparam) - 1);
    std::memcpy(buffer, w->text.data(), n);
    buffer[n] = 0;
    return static_cast<LRESULT>(n);
}

LRESULT mouse_activate(const Window* w, WPARAM wparam, LPARAM lparam) {
    if (w->parent) {
        LRESULT r = SendMessageA(w->parent, WM_MOUSEACTIVATE, wparam, lparam);
        // Any nonzero answer from the parent wins, so a parent can refuse activation for a click
        // on its child.
        if (r) return r;
    }
    return MA_ACTIVATE;
}

// A right release asks for the context menu, at the pointer on the screen.
LRESULT right_up(HWND window, LPARAM lparam) {
    POINT p = lparam_point(lparam);
    ClientToScreen(window, &p);
    SendMessageA(window, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(window),
                 MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y)));
    return 0;
}

LRESULT context_menu(const Window* w, WPARAM wparam, LPARAM lparam) {
    // wparam goes up unchanged, so the ancestor that handles the message still learns which window
    // was clicked.
    if (w->parent) SendMessageA(w->parent, WM_CONTEXTMENU, wparam, lparam);
    return 0;
}

// A press on the caption starts dragging the window; one on the close box
// closes it if the release comes there too.
LRESULT nc_left_down(HWND window, Window* w, WPARAM wparam, LPARAM lparam) {
    State& s = state();
    if (wparam == HTCAPTION) {
        RECT r;
        GetWindowRect(window, &r);
        POINT p = lparam_point(lparam);
        s.moving = window;
        // The pointer's distance from the window's corner, from which the corner can be found
        // again as the pointer moves: a press at 130,58 on a window at 100,50 gives 30,8.
        s.moving_offset = POINT{p.x - r.left, p.y - r.top};
        Window* top = top_level_of(w);
        if (top && top->surface) platform::backend::current().grab_pointer(top->surface);
    } else if (wparam == HTCLOSE) {
        // Nothing closes yet; nc_left_up compares the place of the release with this.
        s.nc_pressed = window;
        s.nc_pressed_hit = HTCLOSE;
    }
    return 0;
}

LRESULT nc_left_up(HWND window, WPARAM wparam, LPARAM lparam) {
    State& s = state();
    if (s.nc_pressed == window) {
        bool close = static_cast<LRESULT>(wparam) == s.nc_pressed_hit && wparam == HTCLOSE;
        // The press is forgotten before the message goes out, since closing may destroy the
        // window. A release on another part of the frame clears it too, without closing.
        s.nc_pressed = nullptr;
        if (close) SendMessageA(window, WM_SYSCOMMAND, SC_CLOSE, lparam);
    }
    return 0;
}

LRESULT sys_command(HWND window, const Window* w, WPARAM wparam) {
    // The system uses the low four bits of the command itself, so they are masked off: 0xF063
    // still counts as SC_CLOSE, 0xF060.
    if ((wparam & 0xFFF0) == SC_CLOSE) {
        if (!(w->cls->style & CS_NOCLOSE)) SendMessageA(window, WM_CLOSE, 0, 0);
    }
    return 0;
}

LRESULT sys_key_down(HWND window, const Window* w, WPARAM wparam) {
    // Going through SC_CLOSE instead of WM_CLOSE makes the key obey CS_NOCLOSE as well.
    if (wparam == VK_F4 && !w->parent) SendMessageA(window, WM_SYSCOMMAND, SC_CLOSE, 0);
    return 0;
}

LRESULT brush(int colour) { return reinterpret_cast<LRESULT>(GetSysColorBrush(colour)); }

}  // namespace

LRESULT WINAPI DefWindowProcA(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    Window* w = find(window);
    if (!w) return 0;
    switch (message) {
    case WM_NCCREATE: return TRUE;
    // The rectangle is left as it is, because client areas are worked out from the frame widths
    // stored with the window.
    case WM_NCCALCSIZE: return 0;
    case WM_CLOSE: DestroyWindow(window); return 0;
    case WM_PAINT: return validate(window);
    case WM_NCPAINT: paint_frame(w); return 0;
    case WM_ERASEBKGND: return erase_background(w, reinterpret_cast<HDC>(wparam)) ? 1 : 0;
    case WM_NCACTIVATE: return nc_activate(window, w);
    case WM_ACTIVATE: return activate(window, w, wparam);
    case WM_SETTEXT: return set_text(window, w, lparam);
    case WM_GETTEXT: return get_text(w, wparam, lparam);
    // Leaves out the terminator, so a buffer for WM_GETTEXT needs one byte more.
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(w->text.size());
    case WM_NCHITTEST: return frame_hit_test(w, lparam_point(lparam));
    case WM_SETCURSOR: return set_cursor(w, wparam, lparam);
    case WM_MOUSEACTIVATE: return mouse_activate(w, wparam, lparam);
    case WM_RBUTTONUP: return right_up(window, lparam);
    case WM_CONTEXTMENU: return context_menu(w, wparam, lparam);
    case WM_NCLBUTTONDOWN: return nc_left_down(window, w, wparam, lparam);
    case WM_NCLBUTTONUP: return nc_left_up(window, wparam, lparam);
    case WM_SYSCOMMAND: return sys_command(window, w, wparam);
    case WM_SYSKEYDOWN: return sys_key_down(window, w, wparam);
    case WM_WINDOWPOSCHANGED:
        window_pos_changed(window, reinterpret_cast<const WINDOWPOS*>(lparam));
        return 0;
    // For the control colour messages the answer is just the background brush; the DC in wparam
    // keeps its text colours.
    case WM_CTLCOLOREDIT: return brush(COLOR_WINDOW);
    case WM_CTLCOLORLISTBOX: return brush(COLOR_WINDOW);
    case WM_CTLCOLORMSGBOX: return brush(COLOR_BTNFACE);
    case WM_CTLCOLORBTN: return brush(COLOR_BTNFACE);
    case WM_CTLCOLORDLG: return brush(COLOR_BTNFACE);
    case WM_CTLCOLORSCROLLBAR: return brush(COLOR_BTNFACE);
    case WM_CTLCOLORSTATIC: return brush(COLOR_BTNFACE);
    default: return 0;
    }
}
