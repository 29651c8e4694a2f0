// The drawing surfaces of the sprite window, made once by graphics_init and
// released with the window, and the pixel operations on the two sheets: cell
// addressing, mirroring, the key-colour overlay and the silhouette bits.
#pragma once

#include <windows.h>

#include <initializer_list>

#include <cstdint>

constexpr int cell_width = 60;
constexpr int cell_height = 100;
constexpr COLORREF key_colour = RGB(0, 255, 0);

struct SpriteGraphics {
    HDC sheet_dc;
    HBITMAP sheet_bitmap;
    int32_t sheet_width, sheet_height;
    int32_t sheet_columns, sheet_rows;
    HDC compose_dc;
    HBITMAP compose_bitmap;
    HDC background_dc;  // ModeNormal: the desktop under the window
    HBITMAP background_bitmap;
    HDC scratch_dc;  // ModeNormal: the cell while painting, the old background while moving
    HBITMAP scratch_bitmap;
    HDC mono_dc;  // ModeNormal: key mask of the cell
    HBITMAP mono_bitmap;
    HDC screen_dc;  // ModeNormal: source of every capture
    HDC mask_dc;    // region modes
    HBITMAP mask_bitmap;
    int32_t mask_width, mask_height;
    int32_t mask_columns, mask_rows;
    int32_t mask_stride;
    uint8_t* mask_bits;  // 1 bit a pixel, bottom row first
    int32_t mask_inverted;
    HCURSOR drag_cursor;
    HMENU popup_menu;
    HMENU menu_resource;  // the loaded menu the popup belongs to
};

extern SpriteGraphics graphics;

bool graphics_init(HWND window);
void graphics_release();
// Releases the surfaces and empties the record, as at process start.
void graphics_reset();
// Deletes each context and bitmap that exists and empties its handle: the
// release of every window's drawing surfaces (sprite window, About dialog).
void release_surfaces(std::initializer_list<HDC*> dcs, std::initializer_list<HBITMAP*> bitmaps);
void draw_cell(HDC destination, int cell, int mirrored);
void overlay_keyed(HDC destination, int x, int y, HDC cell, HDC mono);
void compose_frame();
bool mask_bit(int x, int y);
// The silhouette bits of pixels x .. x + count - 1 (count 1 to 64) of sheet row
// y, pixel x in the most significant bit: mask_bit's answers a row at a time.
uint64_t mask_row_bits(int x, int count, int y);
