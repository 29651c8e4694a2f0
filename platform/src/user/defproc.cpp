// The default window procedure: what a window procedure leaves to the
// system. Close destroys, a right release raises the context-menu message,
// paint validates, frames and captions draw themselves, the class cursor
// shows over the client area, a caption drags its window and the close box
// closes it.
#include "user/state.h"

#include <algorithm>
#include <cstring>

namespace zuser {
LRESULT frame_hit_test(Window* w, POINT screen);
bool erase_background(Window* w, HDC dc);
}  // namespace zuser

using namespace zuser;

namespace {

POINT lparam_point(LPARAM lp) {
  return POINT{static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp))};
}

HCURSOR arrow_cursor() {
  static HCURSOR arrow = LoadCursorA(nullptr, MAKEINTRESOURCEA(32512));
  return arrow;
}

LRESULT set_cursor(Window* w, WPARAM wparam, LPARAM lparam) {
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
    return FALSE;
  }
  if (hit == HTERROR) return FALSE;
  if (!w->parent) SetCursor(arrow_cursor());
  return FALSE;
}

void window_pos_changed(HWND window, const WINDOWPOS* wp) {
  Window* w = find(window);
  if (!w || !wp) return;
  if (!(wp->flags & SWP_NOMOVE)) {
    POINT o = client_origin_screen(w);
    if (Window* p = find(w->parent)) {
      POINT po = client_origin_screen(p);
      o.x -= po.x;
      o.y -= po.y;
    }
    SendMessageA(window, WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(o.x), static_cast<WORD>(o.y)));
  }
  if (!(wp->flags & SWP_NOSIZE) && (w = find(window))) {
    RECT c;
    GetClientRect(window, &c);
    SendMessageA(window, WM_SIZE, SIZE_RESTORED, MAKELPARAM(c.right, c.bottom));
  }
}

}  // namespace

LRESULT WINAPI DefWindowProcA(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  Window* w = find(window);
  if (!w) return 0;
  State& s = state();
  switch (message) {
    case WM_NCCREATE: return TRUE;
    case WM_NCCALCSIZE: return 0;
    case WM_CLOSE: DestroyWindow(window); return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      BeginPaint(window, &ps);
      EndPaint(window, &ps);
      return 0;
    }
    case WM_NCPAINT: paint_frame(w); return 0;
    case WM_ERASEBKGND: return erase_background(w, reinterpret_cast<HDC>(wparam)) ? 1 : 0;
    case WM_NCACTIVATE:
      if (w->frame.caption) {
        w->frame_dirty = true;
        if (IsWindowVisible(window)) {
          // Repaint the caption in its new colour without touching the client.
          w->frame_dirty = false;
          paint_frame(w);
          present_window(window);
        }
      }
      return TRUE;
    case WM_ACTIVATE:
      if (LOWORD(wparam) != WA_INACTIVE && !w->parent) SetFocus(window);
      return 0;
    case WM_SETTEXT: {
      const char* text = reinterpret_cast<const char*>(lparam);
      w->text = text ? text : "";
      if (w->surface) zbackend::current().set_title(w->surface, w->text.c_str());
      if (w->frame.caption && IsWindowVisible(window)) {
        paint_frame(w);
        present_window(window);
      }
      return TRUE;
    }
    case WM_GETTEXT: {
      char* buffer = reinterpret_cast<char*>(lparam);
      if (!buffer || wparam == 0) return 0;
      size_t n = std::min(w->text.size(), static_cast<size_t>(wparam) - 1);
      std::memcpy(buffer, w->text.data(), n);
      buffer[n] = 0;
      return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(w->text.size());
    case WM_NCHITTEST: return frame_hit_test(w, lparam_point(lparam));
    case WM_SETCURSOR: return set_cursor(w, wparam, lparam);
    case WM_MOUSEACTIVATE:
      if (w->parent) {
        LRESULT r = SendMessageA(w->parent, WM_MOUSEACTIVATE, wparam, lparam);
        if (r) return r;
      }
      return MA_ACTIVATE;
    case WM_RBUTTONUP: {
      POINT p = lparam_point(lparam);
      ClientToScreen(window, &p);
      SendMessageA(window, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(window),
                   MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y)));
      return 0;
    }
    case WM_CONTEXTMENU:
      if (w->parent) SendMessageA(w->parent, WM_CONTEXTMENU, wparam, lparam);
      return 0;
    case WM_NCLBUTTONDOWN:
      if (wparam == HTCAPTION) {
        RECT r;
        GetWindowRect(window, &r);
        POINT p = lparam_point(lparam);
        s.moving = window;
        s.moving_offset = POINT{p.x - r.left, p.y - r.top};
        Window* top = top_level_of(w);
        if (top && top->surface) zbackend::current().grab_pointer(top->surface);
      } else if (wparam == HTCLOSE) {
        s.nc_pressed = window;
        s.nc_pressed_hit = HTCLOSE;
      }
      return 0;
    case WM_NCLBUTTONUP:
      if (s.nc_pressed == window) {
        bool close = static_cast<LRESULT>(wparam) == s.nc_pressed_hit && wparam == HTCLOSE;
        s.nc_pressed = nullptr;
        if (close) SendMessageA(window, WM_SYSCOMMAND, SC_CLOSE, lparam);
      }
      return 0;
    case WM_SYSCOMMAND:
      if ((wparam & 0xFFF0) == SC_CLOSE) {
        if (!(w->cls->style & CS_NOCLOSE)) SendMessageA(window, WM_CLOSE, 0, 0);
      }
      return 0;
    case WM_SYSKEYDOWN:
      if (wparam == VK_F4 && !w->parent) SendMessageA(window, WM_SYSCOMMAND, SC_CLOSE, 0);
      return 0;
    case WM_WINDOWPOSCHANGED:
      window_pos_changed(window, reinterpret_cast<const WINDOWPOS*>(lparam));
      return 0;
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
      return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
      return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
    default: return 0;
  }
}
