// The seam between GDI and the window layer.
//
// A Surface is a block of 32-bit 0x00RRGGBB pixels that someone else owns (a
// window's back buffer, a backend's frame). The window layer makes an HDC that
// draws into one with platform::gdi::surface_dc (for BeginPaint and GetWindowDC), and
// gives the screen's size and pixels to CreateDCA("DISPLAY") through
// platform::gdi::set_screen_source. Bitmaps made by CreateCompatibleBitmap and friends
// can be read back as surfaces too.
#pragma once

#include <windows.h>

#include <cstdint>

struct Surface {
    uint32_t* pixels = nullptr;  // row y starts at pixels + y * stride
    int width = 0;
    int height = 0;
    int stride = 0;  // in pixels, not bytes
};

// A device context that draws into target. Its origin (0, 0) is the
// surface's pixel (origin_x, origin_y), and nothing outside clip (in surface
// pixels; null for the whole surface) is ever written: a child window's
// context is its parent's surface with an offset and a clip. The surface must
// outlive the context; free it with DeleteDC.
namespace platform::gdi {
HDC surface_dc(const Surface& target, int origin_x = 0, int origin_y = 0, const RECT* clip = nullptr);
// Points an existing surface context at another surface (after a resize).
void retarget_surface_dc(HDC hdc, const Surface& target, int origin_x = 0, int origin_y = 0,
                         const RECT* clip = nullptr);
}  // namespace platform::gdi

// Where the pixels of CreateDCA("DISPLAY") come from. read copies the screen
// rectangle (x, y, width, height), already clipped to the screen, into out
// (stride in pixels) and returns false when it cannot.
struct ScreenSource {
    void* context = nullptr;
    void (*size)(void* context, int* width, int* height) = nullptr;
    bool (*read)(void* context, int x, int y, int width, int height, uint32_t* out, int out_stride) = nullptr;
};
// The source stays in use until replaced; null removes it (the display is then
// a 0 x 0 surface and reads give nothing).
namespace platform::gdi {
void set_screen_source(const ScreenSource* source);
}  // namespace platform::gdi

// The colour pixels of a colour bitmap, or of the bitmap selected into a
// memory context; false for 1-bit bitmaps, the display and other handles.
namespace platform::gdi {
bool bitmap_surface(HBITMAP bitmap, Surface* out);
bool dc_surface(HDC hdc, Surface* out);
}  // namespace platform::gdi

// Pixel format helpers: COLORREF is 0x00BBGGRR, a surface pixel 0x00RRGGBB.
inline uint32_t pixel_from_colorref(COLORREF c) {
    return ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
}
inline COLORREF colorref_from_pixel(uint32_t p) {
    return ((p >> 16) & 0xFFu) | (p & 0xFF00u) | ((p & 0xFFu) << 16);
}
