// Where windows and their client areas lie: frames by style, window and
// client rectangles, point mapping, screen metrics and the classic system
// colours.
#include "user/state.h"
#include "user/watch.h"

#include "gdi/surface.h"

namespace platform::user {
namespace {

// Pixel sizes shared by frame_metrics and GetSystemMetrics, so what a program is told matches the
// frames its windows get.
constexpr int kCaption = 18;
constexpr int kBorder = 1;
constexpr int kDialogFrame = 3;
constexpr int kThickFrame = 4;
constexpr int kEdge = 2;

}  // namespace

// The first matching style sets the band, the thick frame before the dialog frame before the thin
// border. WS_CAPTION contains the WS_DLGFRAME bit, so a captioned window without WS_THICKFRAME
// gets the dialog band: 3 on each side, and 3 + 18 = 21 at the top.
FrameMetrics frame_metrics(DWORD style, DWORD ex_style) {
    int band = 0;
    if (style & WS_THICKFRAME)
        band = kThickFrame;
    else if ((style & WS_DLGFRAME) || (ex_style & WS_EX_DLGMODALFRAME))
        band = kDialogFrame;
    else if (style & WS_BORDER)
        band = kBorder;
    // The edge styles add to the band rather than replace it, and both may apply.
    if (ex_style & WS_EX_CLIENTEDGE) band += kEdge;
    if (ex_style & WS_EX_STATICEDGE) band += 1;
    FrameMetrics m{band, band, band, band, 0};
    // WS_CAPTION is two bits, WS_BORDER and WS_DLGFRAME; a plain nonzero test would give a caption
    // to a window that has only a border.
    if ((style & WS_CAPTION) == WS_CAPTION) {
        m.caption = kCaption;
        m.top += kCaption;
    }
    return m;
}

// Null for a null window, and also when a parent handle on the way up is no longer found.
Window* top_level_of(Window* w) {
    while (w && w->parent) w = find(w->parent);
    return w;
}

HWND top_level_handle(HWND window) {
    Window* t = top_level_of(find(window));
    return t ? t->handle : nullptr;
}

// A child's rect is relative to its parent's client area, a top-level window's to the screen, so
// the origins add up along the parents. A top-level window at (100, 50) with a left frame of 3 and
// a top of 21 has its client origin at (103, 71); a frameless child at (10, 10) in it starts at
// (113, 81). If the parent is not found, its share is left out.
POINT client_origin_screen(const Window* w) {
    POINT p{w->rect.left + w->frame.left, w->rect.top + w->frame.top};
    if (w->parent) {
        if (Window* parent = find(w->parent)) {
            POINT o = client_origin_screen(parent);
            p.x += o.x;
            p.y += o.y;
        }
    }
    return p;
}

// Shifts by the parent's client origin only; the window's own frame stays inside the result.
RECT window_screen_rect(const Window* w) {
    RECT r = w->rect;
    if (w->parent) {
        if (Window* parent = find(w->parent)) {
            POINT o = client_origin_screen(parent);
            r.left += o.x;
            r.right += o.x;
            r.top += o.y;
            r.bottom += o.y;
        }
    }
    return r;
}

RECT client_screen_rect(const Window* w) {
    RECT r = window_screen_rect(w);
    r.left += w->frame.left;
    r.top += w->frame.top;
    r.right -= w->frame.right;
    r.bottom -= w->frame.bottom;
    // A window smaller than its frame gets an empty client area, not an inverted one: 4 wide with
    // bands of 3 would run from 3 to 1, and is cut to 3..3.
    if (r.right < r.left) r.right = r.left;
    if (r.bottom < r.top) r.bottom = r.top;
    return r;
}

// Unlike top_level_of, this stops at the last ancestor it can find, so `top` is never null. Both
// rectangles are taken in screen coordinates and subtracted, so a top-level window's own client
// area starts at (frame.left, frame.top), not at (0, 0).
RECT client_rect_in_surface(const Window* w) {
    const Window* top = w;
    while (top->parent) {
        const Window* p = find(top->parent);
        if (!p) break;
        top = p;
    }
    RECT c = client_screen_rect(w);
    RECT t = window_screen_rect(top);
    return RECT{c.left - t.left, c.top - t.top, c.right - t.left, c.bottom - t.top};
}

std::uint32_t sys_pixel(int index) { return pixel_from_colorref(GetSysColor(index)); }

}  // namespace platform::user

using namespace platform::user;

int WINAPI GetSystemMetrics(int index) {
    switch (index) {
    // Asked of the backend at each call, so a changed screen size shows at once. The full-screen
    // metrics are the whole screen, with no caption taken off.
    case SM_CXSCREEN:
    case SM_CXFULLSCREEN: {
        int w = 0, h = 0;
        platform::backend::current().screen_size(&w, &h);
        return w;
    }
    case SM_CYSCREEN:
    case SM_CYFULLSCREEN: {
        int w = 0, h = 0;
        platform::backend::current().screen_size(&w, &h);
        return h;
    }
    case SM_CXVSCROLL:
    case SM_CYHSCROLL: return 16;
    case SM_CYCAPTION: return kCaption;
    case SM_CXBORDER:
    case SM_CYBORDER: return kBorder;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME: return kDialogFrame;
    case SM_CXFRAME:
    case SM_CYFRAME: return kThickFrame;
    case SM_CXEDGE:
    case SM_CYEDGE: return kEdge;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR: return 32;
    case SM_CXSMICON:
    case SM_CYSMICON: return 16;
    case SM_CYMENU: return 19;
    case SM_CXSIZE:
    case SM_CYSIZE: return kCaption;
    case SM_CYSMCAPTION: return 15;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK: return 4;
    case SM_CXDRAG:
    case SM_CYDRAG: return 4;
    // An unlisted metric reads as 0, with no error set.
    default: return 0;
    }
}

// The classic Windows palette.
DWORD WINAPI GetSysColor(int index) {
    // Aliases such as COLOR_3DFACE share their value with a listed name (COLOR_BTNFACE) and need
    // no case. An unknown index gives 0, the same as black.
    switch (index) {
    case COLOR_SCROLLBAR: return RGB(192, 192, 192);
    case COLOR_BACKGROUND: return RGB(0, 128, 128);
    case COLOR_ACTIVECAPTION: return RGB(0, 0, 128);
    case COLOR_INACTIVECAPTION: return RGB(128, 128, 128);
    case COLOR_MENU: return RGB(192, 192, 192);
    case COLOR_WINDOW: return RGB(255, 255, 255);
    case COLOR_WINDOWFRAME: return RGB(0, 0, 0);
    case COLOR_MENUTEXT: return RGB(0, 0, 0);
    case COLOR_WINDOWTEXT: return RGB(0, 0, 0);
    case COLOR_CAPTIONTEXT: return RGB(255, 255, 255);
    case COLOR_ACTIVEBORDER: return RGB(192, 192, 192);
    case COLOR_INACTIVEBORDER: return RGB(192, 192, 192);
    case COLOR_APPWORKSPACE: return RGB(128, 128, 128);
    case COLOR_HIGHLIGHT: return RGB(0, 0, 128);
    case COLOR_HIGHLIGHTTEXT: return RGB(255, 255, 255);
    case COLOR_BTNFACE: return RGB(192, 192, 192);
    case COLOR_BTNSHADOW: return RGB(128, 128, 128);
    case COLOR_GRAYTEXT: return RGB(128, 128, 128);
    case COLOR_BTNTEXT: return RGB(0, 0, 0);
    case COLOR_INACTIVECAPTIONTEXT: return RGB(192, 192, 192);
    case COLOR_BTNHIGHLIGHT: return RGB(255, 255, 255);
    case COLOR_3DDKSHADOW: return RGB(0, 0, 0);
    case COLOR_3DLIGHT: return RGB(223, 223, 223);
    case COLOR_INFOTEXT: return RGB(0, 0, 0);
    case COLOR_INFOBK: return RGB(255, 255, 225);
    default: return 0;
    }
}

// There are no brush objects in this subset: a system-colour brush is the
// value a class background takes for it, the colour index plus one.
HBRUSH WINAPI GetSysColorBrush(int index) {
    // The plus one keeps index 0, COLOR_SCROLLBAR, from becoming a null brush. COLOR_WINDOW, 5,
    // becomes 6. The result is a number in a handle's type and points to nothing.
    return reinterpret_cast<HBRUSH>(static_cast<std::uintptr_t>(index + 1));
}

BOOL WINAPI GetWindowRect(HWND window, RECT* rect) {
    Window* w = find(window);
    if (!rect) return FALSE;
    // A handle this layer does not know may belong to another program's window. The null test on
    // rect comes first, so this call gets a valid pointer.
    if (!w) return foreign_window_rect(window, rect);
    *rect = window_screen_rect(w);
    return TRUE;
}

// Only the layer's own windows are answered here. The rectangle starts at (0, 0), and its size is
// never negative because client_screen_rect clamps it.
BOOL WINAPI GetClientRect(HWND window, RECT* rect) {
    Window* w = find(window);
    if (!w || !rect) return FALSE;
    RECT c = client_screen_rect(w);
    *rect = RECT{0, 0, c.right - c.left, c.bottom - c.top};
    return TRUE;
}

BOOL WINAPI ClientToScreen(HWND window, POINT* point) {
    Window* w = find(window);
    if (!w || !point) return FALSE;
    POINT o = client_origin_screen(w);
    point->x += o.x;
    point->y += o.y;
    return TRUE;
}

// The unnamed BOOL, the menu flag, is ignored: no menu height is added. A 200 x 100 client
// rectangle at (0, 0) with a message box's styles becomes (-3, -21, 203, 103), a window of 206 x
// 124. The corner moves outward, so callers that want a size take differences, as box_placement
// does.
BOOL WINAPI AdjustWindowRectEx(RECT* rect, DWORD style, BOOL, DWORD ex_style) {
    if (!rect) return FALSE;
    FrameMetrics m = frame_metrics(style, ex_style);
    rect->left -= m.left;
    rect->top -= m.top;
    rect->right += m.right;
    rect->bottom += m.bottom;
    return TRUE;
}
