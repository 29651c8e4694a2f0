/*
 * Runs the one window the character lives in and turns its messages into engine calls. A timer
 * message goes to window_tick, which steps the engine, compares sprite_view before and after, and
 * reshapes or moves the window to match. The left button starts, follows and ends a carry through
 * carry_state and cursor_before_carry. The setup calls have an order: the class is registered,
 * then the window created, then prepare_display_mode shapes it through main_window.
 */
#include "desktop/sprite_window.h"

#include "desktop/background_capture.h"
#include "desktop/desktop_watch.h"
#include "desktop/popup_menu.h"
#include "desktop/screen_change.h"
#include "desktop/sprite_graphics.h"
#include "desktop/window_shape.h"
#include "engine/engine.h"
#include "resources/resource_ids.h"
#include "shell/globals.h"
#include "shell/settings.h"

#include <wtsapi32.h>

namespace {

const char class_name[] = "ZumpleyWClass";

// Means something only while a carry lasts. It is a borrowed handle, put back with SetCursor and
// not destroyed here.
HCURSOR cursor_before_carry = nullptr;

// Mouse positions in client coordinates, each half a signed 16-bit value.
int16_t low_signed(LPARAM lparam) { return static_cast<int16_t>(lparam & 0xFFFF); }
// The sign matters because a captured mouse can be left of or above the window: a high half of
// 0xFFFB is -5, not 65531.
int16_t high_signed(LPARAM lparam) { return static_cast<int16_t>((lparam >> 16) & 0xFFFF); }

void begin_carry(HWND window, LPARAM lparam) {
    // Keeps moves and the release coming when the pointer leaves this small window. It also stops
    // the system from putting the class cursor back over the drag cursor.
    SetCapture(window);
    // A second press while carrying keeps the cursor saved by the first.
    const HCURSOR previous = SetCursor(graphics.drag_cursor);
    // Has to run before engine_pick_up, which sets carrying.
    if (!carry_state.carrying) cursor_before_carry = previous;
    engine_pick_up(low_signed(lparam), high_signed(lparam));
}

// The mouse position is relative to the window, so engine_drag_move adds it to the sprite's place
// and takes off the grab point: a window at x 100, grabbed at 10, with the mouse now at 25 goes to
// 115, within the stage limits.
void follow_carry(HWND window, WPARAM wparam, LPARAM lparam) {
    if (!carry_state.carrying || (wparam & MK_LBUTTON) == 0) return;
    // Read before engine_drag_move overwrites sprite_view.
    const int old_x = sprite_view.x;
    const int old_y = sprite_view.y;
    engine_drag_move(low_signed(lparam), high_signed(lparam));
    move_sprite_window(window, old_x, old_y);
}

void end_carry() {
    if (!carry_state.carrying) return;
    SetCursor(cursor_before_carry);
    // WM_CAPTURECHANGED arrives inside this call, while carrying is still true, so lose_carry does
    // the drop and the engine_drop below returns at once.
    ReleaseCapture();
    engine_drop();
}

// The capture taken away mid-carry (the popup menu's loop takes it and keeps
// the release): the carry ends here as a release would end it. Our own
// ReleaseCapture in end_carry comes through here too, and the drop is
// harmless twice.
void lose_carry() {
    if (!carry_state.carrying) return;
    SetCursor(cursor_before_carry);
    engine_drop();
}

void destroy_sprite_window(HWND window) {
    // The watch and the timer end while the window handle is still valid, and before the graphics
    // go.
    desktop_watch_stop();
    KillTimer(window, main_timer_id);
    graphics_release();
    PostQuitMessage(0);
}

}  // namespace

void sprite_window_reset() {
    cursor_before_carry = nullptr;
    carry_state = CarryState{};
}

void register_sprite_class() {
    WNDCLASSEXA wc = {};
    wc.cbSize = sizeof wc;
    // Without CS_DBLCLKS the window would get no WM_LBUTTONDBLCLK, which opens the menu.
    wc.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
    wc.lpfnWndProc = sprite_window_proc;
    wc.cbClsExtra = 0;
    wc.cbWndExtra = 0;
    wc.hInstance = app_instance;
    wc.hIcon = LoadIconA(app_instance, MAKEINTRESOURCEA(IDI_ZUMPLEY));
    wc.hIconSm = LoadIconA(app_instance, MAKEINTRESOURCEA(IDI_ZUMPLEY));
    wc.hCursor = LoadCursorA(app_instance, MAKEINTRESOURCEA(IDC_POINTER));
    wc.hbrBackground = nullptr;  // never erased: no flicker
    wc.lpszMenuName = nullptr;
    wc.lpszClassName = class_name;
    RegisterClassExA(&wc);
}

void create_sprite_window() {
    main_window =
        CreateWindowExA(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, class_name, "Zumpley", WS_DLGFRAME, CW_USEDEFAULT,
                        CW_USEDEFAULT, cell_width, cell_height, nullptr, nullptr, app_instance, nullptr);
    // The system gives an overlapped window a caption even when none is asked for. The frame bits
    // are stripped here so that the client area is exactly one cell.
    LONG style = GetWindowLongA(main_window, GWL_STYLE);
    LONG ex_style = GetWindowLongA(main_window, GWL_EXSTYLE);
    style &= ~static_cast<LONG>(WS_BORDER | WS_DLGFRAME | WS_THICKFRAME);
    ex_style &= ~static_cast<LONG>(WS_EX_APPWINDOW);
    ex_style |= WS_EX_TOOLWINDOW | WS_EX_TOPMOST;
    SetWindowLongA(main_window, GWL_STYLE, style);
    // The frame follows the new styles only after the SWP_FRAMECHANGED below.
    SetWindowLongA(main_window, GWL_EXSTYLE, ex_style);
    // Hidden, so that the first capture of ModeNormal sees only the desktop.
    SetWindowPos(main_window, nullptr, sprite_view.x, sprite_view.y, cell_width, cell_height,
                 SWP_NOZORDER | SWP_FRAMECHANGED | SWP_HIDEWINDOW);
}

// False only when the region cache cannot be built.
bool prepare_display_mode() {
    switch (settings.mode) {
    case ModeNormal:
        current_region = CreateRectRgn(0, 0, cell_width, cell_height);
        // Once this succeeds the system owns the region, so current_region must not be deleted.
        SetWindowRgn(main_window, current_region, TRUE);
        capture_background();
        return true;
    case ModeRegionCache:
        if (!build_region_cache()) return false;
        apply_window_shape();
        return true;
    case ModeRegionLive: apply_window_shape(); return true;
    default: return true;  // rectangular until the first change of picture
    }
}

void paint_sprite_window(HWND window) {
    PAINTSTRUCT paint;
    if (fatal_flag) {
        // The empty pair validates the window; otherwise WM_PAINT would keep coming back.
        BeginPaint(window, &paint);
        EndPaint(window, &paint);
        return;
    }
    compose_frame();
    HDC dc = BeginPaint(window, &paint);
    if (dc == nullptr) {
        fatal_error(main_window, "Fail to identify the window for painting");
        return;
    }
    BitBlt(dc, 0, 0, cell_width, cell_height, graphics.compose_dc, 0, 0, SRCCOPY);
    EndPaint(window, &paint);
}

void window_tick(HWND window) {
    if (fatal_flag) return;
    // A copy, because the engine calls below change sprite_view in place.
    const SpriteView before = sprite_view;
    if (carry_state.carrying)
        engine_drag_tick();
    else
        engine_step();
    const bool picture_changed = sprite_view.cell != before.cell || sprite_view.mirrored != before.mirrored;
    // The shape goes first, while the window still stands at the old place.
    if (settings.mode != ModeNormal && picture_changed) apply_window_shape();
    // A new picture in the same place comes here too, with equal old and new positions.
    if (picture_changed || sprite_view.x != before.x || sprite_view.y != before.y)
        move_sprite_window(window, before.x, before.y);
}

LRESULT CALLBACK sprite_window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    // clang-format off
    switch (message) {
    // Sent from inside CreateWindowExA, before main_window is assigned, so handlers work on the
    // window they are passed.
    case WM_CREATE:        return 0;
    case WM_SIZE:          return 0;
    case WM_RBUTTONUP:     return 0;  // swallowed: no context-menu message
    case WM_PAINT:         paint_sprite_window(window);              return 0;
    case WM_TIMER:         window_tick(window);                      return 0;
    case WM_LBUTTONDOWN:   begin_carry(window, lparam);              return 0;
    case WM_MOUSEMOVE:     follow_carry(window, wparam, lparam);     return 0;
    case WM_LBUTTONUP:     end_carry();                              return 0;
    case WM_CAPTURECHANGED: lose_carry();                            return 0;
    case WM_RBUTTONDOWN:   open_popup_menu(window, lparam);          return 0;
    case WM_LBUTTONDBLCLK: open_popup_menu(window, lparam);          return 0;
    case WM_COMMAND:       run_menu_command(window, wparam);         return 0;
    case WM_DESTROY:       destroy_sprite_window(window);            return 0;
    case WM_DISPLAYCHANGE: sprite_display_changed(window);           return 0;
    case WM_POWERBROADCAST: desktop_watch_power(wparam, lparam);     return TRUE;
    case WM_WTSSESSION_CHANGE: desktop_watch_session(wparam);        return 0;
    default:               break;
    }
    // clang-format on
    return DefWindowProcA(window, message, wparam, lparam);
}
