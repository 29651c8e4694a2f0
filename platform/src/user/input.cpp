// Input: backend events turned into mouse and key messages for the window
// under the pointer (through shapes and hit tests) or the capture and focus
// windows; double clicks; capture, focus, cursor and key state.
#include "user/state.h"
#include "user/watch.h"

#include "resources/resource_data.h"

#include <cstdlib>

namespace platform::user {

// Events enter at handle_backend_event, which sends pointer events to mouse_event and key events
// to key_event and handles the other kinds itself. The resulting mouse and key input is queued
// with post_input, while hit tests, activation, cursor and capture notices are sent at once and
// run window procedures in the middle of these functions. A handler may destroy the window being
// worked on, so handles are looked up again with find after a send. The exported functions below
// change the same state() fields, such as capture, focus and the key table, that the event code
// reads.
void post_input(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT frame_hit_test(Window* w, POINT screen);

namespace {

// The limit is inclusive: a second press 500 ms after the first still counts, one at 501 ms does
// not.
constexpr UINT kDoubleClickMs = 500;

// The early return keeps a zero surface from matching a window whose own surface is still zero.
HWND window_of_surface(platform::backend::SurfaceId surface) {
    if (!surface) return nullptr;
    for (HWND h : state().top_levels)
        if (Window* w = find(h))
            if (w->surface == surface) return h;
    return nullptr;
}

// Right and bottom edges are outside: a window spanning x 100 to 200 holds 100 but not 200. Shape
// rectangles are relative to the window's corner, hence the subtraction. A region with no
// rectangles contains no point at all.
bool in_shape(const Window* w, POINT screen) {
    RECT r = window_screen_rect(w);
    if (screen.x < r.left || screen.x >= r.right || screen.y < r.top || screen.y >= r.bottom) return false;
    if (!w->region) return true;
    POINT p{screen.x - r.left, screen.y - r.top};
    for (const RECT& s : w->shape)
        if (p.x >= s.left && p.x < s.right && p.y >= s.top && p.y < s.bottom) return true;
    return false;
}

// The deepest visible, enabled window at the point whose hit test is not
// transparent; null when the point falls through.
HWND hit_window(HWND handle, POINT screen, LRESULT* hit) {
    Window* w = find(handle);
    if (!w || !(w->style & WS_VISIBLE) || !in_shape(w, screen)) return nullptr;
    // A disabled top-level window claims the point with HTERROR, so the caller stops there. A
    // disabled child returns null, and the parent's loop goes on to the next sibling and at last
    // to the parent itself.
    if (w->style & WS_DISABLED) {
        *hit = HTERROR;
        return w->parent ? nullptr : handle;
    }
    RECT c = client_screen_rect(w);
    if (screen.x >= c.left && screen.x < c.right && screen.y >= c.top && screen.y < c.bottom) {
        // Each hit test runs a window procedure that may destroy windows or change the child list,
        // so the loop goes by index and looks the parent up again on every round. The first child
        // to claim the point wins.
        for (size_t i = 0; (w = find(handle)) && i < w->children.size(); ++i)
            if (HWND found = hit_window(w->children[i], screen, hit)) return found;
        if (!w) return nullptr;
    }
    LRESULT h = SendMessageA(handle, WM_NCHITTEST, 0,
                             MAKELPARAM(static_cast<WORD>(screen.x), static_cast<WORD>(screen.y)));
    if (h == HTTRANSPARENT) return nullptr;
    *hit = h;
    return handle;
}

// Reads the key table as it stands now. mouse_event updates the button first, so a left press
// carries MK_LBUTTON and its release does not.
WPARAM key_flags() {
    const State& s = state();
    WPARAM f = 0;
    if (s.keys[VK_LBUTTON]) f |= MK_LBUTTON;
    if (s.keys[VK_RBUTTON]) f |= MK_RBUTTON;
    if (s.keys[VK_MBUTTON]) f |= MK_MBUTTON;
    if (s.keys[VK_SHIFT]) f |= MK_SHIFT;
    if (s.keys[VK_CONTROL]) f |= MK_CONTROL;
    return f;
}

UINT button_vkey(int button) {
    return button == platform::backend::ButtonRight    ? VK_RBUTTON
           : button == platform::backend::ButtonMiddle ? VK_MBUTTON
                                                       : VK_LBUTTON;
}

UINT client_message(platform::backend::EventKind kind, int button) {
    if (kind == platform::backend::EventKind::MouseMove) return WM_MOUSEMOVE;
    bool down = kind == platform::backend::EventKind::ButtonDown;
    switch (button) {
    case platform::backend::ButtonRight: return down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
    case platform::backend::ButtonMiddle: return down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
    default: return down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
    }
}

void mouse_event(const platform::backend::Event& e) {
    State& s = state();
    POINT pt{e.x, e.y};
    bool down = e.kind == platform::backend::EventKind::ButtonDown;
    bool up = e.kind == platform::backend::EventKind::ButtonUp;
    // Recorded before any return below, so the table stays right even when a drag or a missing
    // target swallows the event.
    if (down || up) s.keys[button_vkey(e.button)] = down;

    // While a window is being dragged no event gets past this block. With an offset of (40, 10), a
    // pointer at (300, 200) puts the window at (260, 190).
    if (s.moving) {  // a caption drag
        if (e.kind == platform::backend::EventKind::MouseMove)
            SetWindowPos(s.moving, nullptr, pt.x - s.moving_offset.x, pt.y - s.moving_offset.y, 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        if (up && e.button == platform::backend::ButtonLeft) {
            s.moving = nullptr;
            // A window that holds the capture still needs the grab, so it is ended only when there
            // is none.
            if (!s.capture) platform::backend::current().ungrab_pointer();
        }
        return;
    }

    HWND target = nullptr;
    LRESULT hit = HTCLIENT;
    // Under capture the hit stays HTCLIENT wherever the pointer is, so the owner gets client
    // messages even for points outside it.
    if (s.capture) {
        target = s.capture;
    } else if (s.nc_pressed && up) {
        target = s.nc_pressed;
        Window* w = find(target);
        hit = w ? frame_hit_test(w, pt) : HTNOWHERE;
    } else {
        HWND top = window_of_surface(e.surface);
        if (top) target = hit_window(top, pt, &hit);
    }
    if (!target) return;
    if (hit == HTERROR) {  // a disabled window: input goes nowhere
        if (down) MessageBeep(0);
        return;
    }

    if (down && !s.capture) {
        HWND top = top_level_handle(target);
        Window* t = find(top);
        if (t && !(t->ex_style & WS_EX_NOACTIVATE)) {
            LRESULT how = SendMessageA(target, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(top),
                                       MAKELPARAM(hit, client_message(e.kind, e.button)));
            // The handler may have destroyed the top-level window, so it is looked up again before
            // it is raised and activated.
            if (how != MA_NOACTIVATE && find(top)) {
                raise_top_level(find(top));
                activate_window(top, WA_CLICKACTIVE);
            }
        }
        if (!find(target)) return;
    }
    if (!s.capture && (e.kind == platform::backend::EventKind::MouseMove || down))
        SendMessageA(target, WM_SETCURSOR, reinterpret_cast<WPARAM>(target),
                     MAKELPARAM(hit, client_message(e.kind, e.button)));
    Window* w = find(target);
    if (!w) return;

    if (hit == HTCLIENT) {
        POINT o = client_origin_screen(w);
        // A captured pointer can lie left of or above the client area: origin x 110 and pointer x
        // 100 give -10, stored as the word 0xFFF6, which receivers must read as signed.
        LPARAM lp = MAKELPARAM(static_cast<WORD>(pt.x - o.x), static_cast<WORD>(pt.y - o.y));
        UINT message = client_message(e.kind, e.button);
        if (down) {
            // The distance is half the metric to either side: a metric of 4 accepts a second press
            // up to 2 pixels away.
            bool same = s.click_window == target && s.click_button == e.button &&
                        e.time_ms - s.click_time <= kDoubleClickMs &&
                        std::abs(pt.x - s.click_point.x) <= GetSystemMetrics(SM_CXDOUBLECLK) / 2 &&
                        std::abs(pt.y - s.click_point.y) <= GetSystemMetrics(SM_CYDOUBLECLK) / 2;
            if (same && (w->cls->style & CS_DBLCLKS)) {
                // The step from press to double click is 2 for all three buttons: 0x201 becomes
                // 0x203 for the left, 0x204 becomes 0x206 for the right.
                message += WM_LBUTTONDBLCLK - WM_LBUTTONDOWN;
                s.click_window = nullptr;  // a third press starts a new click
            } else {
                s.click_window = target;
                s.click_button = e.button;
                s.click_time = e.time_ms;
                s.click_point = pt;
            }
        }
        post_input(target, message, key_flags(), lp);
    } else {
        LPARAM lp = MAKELPARAM(static_cast<WORD>(pt.x), static_cast<WORD>(pt.y));
        // Client and non-client mouse messages run in the same order, so a fixed shift converts
        // them: WM_LBUTTONDOWN 0x201 becomes 0xA1. These carry screen coordinates and the hit code
        // instead of key flags.
        UINT message = client_message(e.kind, e.button) - WM_MOUSEMOVE + WM_NCMOUSEMOVE;
        post_input(target, message, static_cast<WPARAM>(hit), lp);
    }
}

void key_event(const platform::backend::Event& e) {
    State& s = state();
    bool down = e.kind == platform::backend::EventKind::KeyDown;
    // Read before the table is overwritten, because it supplies the previous-state bit 30 that
    // marks an auto-repeat.
    bool was_down = s.keys[e.vkey & 0xFF];
    s.keys[e.vkey & 0xFF] = down;
    // Events of other keys bring the modifiers back in step with the backend's flags. A modifier's
    // own event keeps the up or down state just stored.
    if (e.vkey != VK_SHIFT) s.keys[VK_SHIFT] = (e.modifiers & platform::backend::ModShift) != 0;
    if (e.vkey != VK_CONTROL) s.keys[VK_CONTROL] = (e.modifiers & platform::backend::ModControl) != 0;
    if (e.vkey != VK_MENU) s.keys[VK_MENU] = (e.modifiers & platform::backend::ModAlt) != 0;
    HWND target = s.focus ? s.focus : s.active;
    if (!find(target)) return;
    bool alt = (e.modifiers & platform::backend::ModAlt) || e.vkey == VK_MENU || e.vkey == VK_F10;
    UINT message = down ? (alt ? WM_SYSKEYDOWN : WM_KEYDOWN) : (alt ? WM_SYSKEYUP : WM_KEYUP);
    // The scan-code field carries the typed character; TranslateMessage reads it.
    LPARAM lp = 1 | static_cast<LPARAM>((down ? e.ch : 0) & 0xFF) << 16;
    if (e.modifiers & platform::backend::ModAlt) lp |= 1L << 29;
    if (was_down) lp |= 1L << 30;
    // With character 0x61, a first press gives 0x00610001, a repeat 0x40610001 and the release
    // 0xC0000001.
    if (!down) lp |= 1L << 31 | 1L << 30;
    post_input(target, message, e.vkey, lp);
}

}  // namespace

void handle_backend_event(const platform::backend::Event& e) {
    State& s = state();
    using K = platform::backend::EventKind;
    const bool pointer_event = e.kind == K::MouseMove || e.kind == K::ButtonDown || e.kind == K::ButtonUp;
    if (pointer_event || e.kind == K::ConnectionLost || e.kind == K::None) s.pointer = POINT{e.x, e.y};
    switch (e.kind) {
    case K::MouseMove:
    case K::ButtonDown:
    case K::ButtonUp: mouse_event(e); break;
    case K::KeyDown:
    case K::KeyUp: key_event(e); break;
    case K::CloseRequest:
        // The request is queued as a system command, so the window procedure decides whether the
        // window closes.
        if (HWND h = window_of_surface(e.surface)) post_input(h, WM_SYSCOMMAND, SC_CLOSE, 0);
        break;
    case K::Exposed:
        if (Window* w = find(window_of_surface(e.surface))) {
            mark_dirty(w, RECT{0, 0, w->surface_width, w->surface_height});
            // A paint already due presents the whole surface with its new
            // picture; the old pixels sent now would go to the display twice.
            HWND due = nullptr;
            if (!find_paint_target(w->handle, &due)) present_dirty(w);
        }
        break;
    case K::ConnectionLost: {
        // Walks a copy, so that windows leaving the list as they are destroyed cannot upset the
        // loop.
        std::vector<HWND> tops = s.top_levels;
        for (HWND h : tops) DestroyWindow(h);
        PostQuitMessage(0);
        break;
    }
    case K::DisplayChanged:
    case K::ForegroundChanged:
    case K::BlankChanged: handle_watch_event(e); break;
    case K::None: break;
    }
}

}  // namespace platform::user

using namespace platform::user;

// An unknown or null window changes nothing and just returns the current owner. The new owner is
// stored before WM_CAPTURECHANGED is sent, so the handler already sees it.
HWND WINAPI SetCapture(HWND window) {
    State& s = state();
    HWND old = s.capture;
    Window* w = find(window);
    if (!w) return old;
    s.capture = window;
    Window* top = top_level_of(w);
    if (top && top->surface) platform::backend::current().grab_pointer(top->surface);
    if (old && old != window) SendMessageA(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(window));
    return old;
}

BOOL WINAPI ReleaseCapture(void) {
    State& s = state();
    HWND old = s.capture;
    if (!old) return TRUE;
    // Cleared before the message, so a handler that calls ReleaseCapture again returns at once.
    s.capture = nullptr;
    platform::backend::current().ungrab_pointer();
    SendMessageA(old, WM_CAPTURECHANGED, 0, 0);
    return TRUE;
}

HWND WINAPI GetCapture(void) { return state().capture; }

HWND WINAPI SetFocus(HWND window) {
    State& s = state();
    HWND old = s.focus;
    if (window == old) return old;
    Window* w = find(window);
    if (window && (!w || (w->style & WS_DISABLED))) return nullptr;
    if (w) {
        HWND top = top_level_handle(window);
        if (top != s.active) activate_window(top, WA_ACTIVE);
        if (s.focus == window) return old;  // activation already focused it
        // Activation may have moved the focus, so the window to be told of the loss is read again.
        old = s.focus;
    }
    s.focus = window;
    if (find(old)) SendMessageA(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(window), 0);
    // The WM_KILLFOCUS handler may have moved the focus elsewhere or destroyed the window, in
    // which case WM_SETFOCUS is not sent.
    if (window && s.focus == window && find(window))
        SendMessageA(window, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
    return old;
}

HWND WINAPI GetFocus(void) { return state().focus; }

SHORT WINAPI GetKeyState(int virtual_key) {
    if (virtual_key < 0 || virtual_key > 255) return 0;
    // Only the high bit is reported, which makes the result negative while the key is down; the
    // low toggle bit stays zero.
    return state().keys[virtual_key] ? static_cast<SHORT>(-32768) : static_cast<SHORT>(0);
}

HCURSOR WINAPI SetCursor(HCURSOR cursor) {
    State& s = state();
    HCURSOR old = s.cursor;
    if (cursor == old) return old;
    s.cursor = cursor;
    // Static, so the address given to the backend stays valid after the return. The pixel pointer
    // inside still refers to the cursor's own first image.
    static platform::backend::CursorImage image;
    const HICON__* c = cursor;
    if (c && !c->images.empty() && !c->images.front().pixels.empty()) {
        const platform::resources::IconImage& i = c->images.front();
        image = platform::backend::CursorImage{
            reinterpret_cast<std::uintptr_t>(cursor), i.width, i.height, i.hot_x, i.hot_y, i.pixels.data()};
        platform::backend::current().set_cursor(&image);
    } else {
        platform::backend::current().set_cursor(nullptr);
    }
    return old;
}

BOOL WINAPI MessageBeep(UINT) { return TRUE; }
