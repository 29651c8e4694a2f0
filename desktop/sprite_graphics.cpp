/*
 * Owns the drawing surfaces of the sprite window, all kept in the one global graphics, and builds
 * each frame from them. graphics_init creates the set the display mode needs: background, scratch
 * and 1-bit surfaces for ModeNormal, the mask sheet and its bits for the others. compose_frame
 * then draws the cell named by sprite_view into compose_dc, while the mask readers answer from the
 * bits in memory. Settings and engine must be ready before graphics_init, which checks the sheets
 * against the engine's image count.
 */
#include "desktop/sprite_graphics.h"

#include "desktop/window_shape.h"
#include "engine/engine.h"
#include "resources/resource_ids.h"
#include "shell/globals.h"
#include "shell/settings.h"

#include <bit>
#include <cstring>

// A null handle means nothing is held, which is what lets graphics_release run after a start-up
// that stopped halfway.
SpriteGraphics graphics = {};

namespace {

// Start-up failures: reported without a window; start-up then ends.
bool fail(const char* text) {
    fatal_error(nullptr, text);
    return false;
}

// Loads one sheet of cells and measures it; a sheet with fewer cells than the
// engine has images is refused.
bool load_sheet(int id, HBITMAP& bitmap, int32_t& width, int32_t& height, int32_t& columns, int32_t& rows) {
    // Stored directly in the caller's field, so graphics_release finds the bitmap even when a
    // check below refuses it.
    bitmap = LoadBitmapA(app_instance, MAKEINTRESOURCEA(id));
    BITMAP info = {};
    if (bitmap == nullptr || GetObjectA(bitmap, sizeof info, &info) == 0)
        return fail("Insufficient memory to load bitmap image");
    width = info.bmWidth;
    height = info.bmHeight;
    columns = width / cell_width;
    rows = height / cell_height;
    // Guarantees that every image number below image_count has a whole cell; leftover pixels at
    // the right and bottom edges do not count.
    if (columns * rows < behaviour_engine->image_count)
        return fail("Unexpected error: Data error in bitmap image");
    return true;
}

bool load_mask_sheet() {
    SpriteGraphics& g = graphics;
    if (!load_sheet(IDB_MASK_SHEET, g.mask_bitmap, g.mask_width, g.mask_height, g.mask_columns, g.mask_rows))
        return false;
    // Whole bytes first, then rounded up to a multiple of 4 as DIB rows require: a width of 100
    // gives 13 bytes, stored as 16.
    g.mask_stride = ((g.mask_width + 7) / 8 + 3) / 4 * 4;
    const auto size = static_cast<std::size_t>(g.mask_stride) * static_cast<std::size_t>(g.mask_height);
    g.mask_bits = static_cast<uint8_t*>(guarded_alloc(size));
    if (g.mask_bits == nullptr) return false;
    std::memset(g.mask_bits, 0, size);

    // Header and room for the two colour entries the call fills in.
    struct {
        BITMAPINFOHEADER header;
        RGBQUAD colours[2];
    } mono = {};
    mono.header.biSize = 40;
    mono.header.biWidth = g.mask_width;
    // A positive height asks for bottom-up rows, which is why the mask readers flip y.
    mono.header.biHeight = g.mask_height;
    mono.header.biPlanes = 1;
    mono.header.biBitCount = 1;
    mono.header.biCompression = BI_RGB;
    // Done before the bitmap is selected below, because GetDIBits requires a bitmap that no device
    // context holds.
    GetDIBits(g.mask_dc, g.mask_bitmap, 0, static_cast<UINT>(g.mask_height), g.mask_bits,
              reinterpret_cast<BITMAPINFO*>(&mono), DIB_RGB_COLORS);
    SelectObject(g.mask_dc, g.mask_bitmap);
    const RGBQUAD first = mono.colours[0];
    // If colour 0 is not black, the zero bits are the lit ones, and the mask readers invert what
    // they fetch.
    g.mask_inverted = (first.rgbBlue | first.rgbGreen | first.rgbRed) != 0 ? 1 : 0;
    return true;
}

}  // namespace

// Stops at the first failure and returns false, leaving what was already created in graphics for
// graphics_release.
bool graphics_init(HWND window) {
    SpriteGraphics& g = graphics;
    const bool normal = settings.mode == ModeNormal;
    HDC window_dc = GetWindowDC(window);
    if (window_dc == nullptr) return fail("Fail to identify the window device context");
    g.drag_cursor = LoadCursorA(app_instance, MAKEINTRESOURCEA(IDC_GRAB));
    if (g.drag_cursor == nullptr) return fail("Fail to load the cursor image");
    if (normal) {
        g.background_dc = CreateCompatibleDC(window_dc);
        // Each context is tried only if the one before it succeeded, so testing the last one
        // covers the whole chain. The bitmaps below follow the same pattern.
        g.scratch_dc = g.background_dc ? CreateCompatibleDC(window_dc) : nullptr;
        g.mono_dc = g.scratch_dc ? CreateCompatibleDC(window_dc) : nullptr;
        g.screen_dc = g.mono_dc ? CreateDCA("DISPLAY", nullptr, nullptr, nullptr) : nullptr;
        if (g.screen_dc == nullptr) return fail("Fail to create the window device context");
    } else {
        g.mask_dc = CreateCompatibleDC(window_dc);
        if (g.mask_dc == nullptr) return fail("Fail to create the window device context");
    }
    g.compose_dc = CreateCompatibleDC(window_dc);
    g.sheet_dc = g.compose_dc ? CreateCompatibleDC(window_dc) : nullptr;
    if (g.sheet_dc == nullptr) return fail("Fail to create the window device context");
    if (normal) {
        // Made compatible with the window's context, not the new memory context: that one still
        // holds a 1-bit bitmap and would yield a monochrome surface.
        g.background_bitmap = CreateCompatibleBitmap(window_dc, cell_width, cell_height);
        g.scratch_bitmap =
            g.background_bitmap ? CreateCompatibleBitmap(window_dc, cell_width, cell_height) : nullptr;
        g.mono_bitmap = g.scratch_bitmap ? CreateBitmap(cell_width, cell_height, 1, 1, nullptr) : nullptr;
        if (g.mono_bitmap == nullptr) return fail("Insufficient memory to create bitmap image");
        SelectObject(g.background_dc, g.background_bitmap);
        SelectObject(g.scratch_dc, g.scratch_bitmap);
        SelectObject(g.mono_dc, g.mono_bitmap);
    } else if (!load_mask_sheet()) {
        return false;
    }
    g.compose_bitmap = CreateCompatibleBitmap(window_dc, cell_width, cell_height);
    if (g.compose_bitmap == nullptr) return fail("Insufficient memory to create bitmap image");
    if (!load_sheet(IDB_SPRITE_SHEET, g.sheet_bitmap, g.sheet_width, g.sheet_height, g.sheet_columns,
                    g.sheet_rows))
        return false;
    SelectObject(g.compose_dc, g.compose_bitmap);
    SelectObject(g.sheet_dc, g.sheet_bitmap);
    ReleaseDC(window, window_dc);
    HMENU menu = LoadMenuA(app_instance, MAKEINTRESOURCEA(IDR_POPUP_MENU));
    g.menu_resource = menu;
    // TrackPopupMenu needs the submenu, not the menu bar loaded from the resource. The submenu
    // still belongs to menu_resource.
    g.popup_menu = menu ? GetSubMenu(menu, 0) : nullptr;
    if (g.popup_menu == nullptr) return fail("Insufficient memory to load pop-up menu");
    return true;
}

// Takes the addresses of the handles so that each is cleared once released; a second call then
// does nothing.
void release_surfaces(std::initializer_list<HDC*> dcs, std::initializer_list<HBITMAP*> bitmaps) {
    // Contexts first: a bitmap is deleted once no context holds it.
    for (HDC* dc : dcs)
        if (*dc != nullptr) {
            DeleteDC(*dc);
            *dc = nullptr;
        }
    for (HBITMAP* bitmap : bitmaps)
        if (*bitmap != nullptr) {
            DeleteObject(*bitmap);
            *bitmap = nullptr;
        }
}

void graphics_release() {
    SpriteGraphics& g = graphics;
    release_surfaces(
        {&g.sheet_dc, &g.compose_dc, &g.background_dc, &g.scratch_dc, &g.mono_dc, &g.screen_dc, &g.mask_dc},
        {&g.sheet_bitmap, &g.compose_bitmap, &g.background_bitmap, &g.scratch_bitmap, &g.mono_bitmap,
         &g.mask_bitmap});
    // Destroying the loaded menu destroys its submenu as well, so popup_menu is only cleared.
    if (g.menu_resource != nullptr) DestroyMenu(g.menu_resource);
    g.menu_resource = g.popup_menu = nullptr;
    guarded_free(g.mask_bits);
    g.mask_bits = nullptr;
    release_region_cache();
}

void draw_cell(HDC destination, int cell, int mirrored) {
    const SpriteGraphics& g = graphics;
    const int column = cell % g.sheet_columns;
    const int row = cell / g.sheet_columns;
    // The negative source width reads the cell from its right edge leftwards: for column 2 of
    // 60-pixel cells, from x = 179 down to 120.
    if (mirrored)
        StretchBlt(destination, 0, 0, cell_width, cell_height, g.sheet_dc, cell_width * (column + 1) - 1,
                   cell_height * row, -cell_width, cell_height, SRCCOPY);
    else
        BitBlt(destination, 0, 0, cell_width, cell_height, g.sheet_dc, cell_width * column, cell_height * row,
               SRCCOPY);
}

void overlay_keyed(HDC destination, int x, int y, HDC cell, HDC mono) {
    // GDI converts colour to 1 bit through the source's background colour,
    // and 1 bit to colour through the destination's text and background.
    SetBkColor(cell, key_colour);
    // Pixels of the key colour become 1 in mono and all others 0.
    BitBlt(mono, 0, 0, cell_width, cell_height, cell, 0, 0, SRCCOPY);
    // Keeps the destination where mono is 1 and blackens it where the character goes. This relies
    // on the destination having the default black text and white background colours.
    BitBlt(destination, x, y, cell_width, cell_height, mono, 0, 0, SRCAND);
    SetTextColor(cell, RGB(255, 255, 255));
    SetBkColor(cell, RGB(0, 0, 0));
    // With the colours swapped the same mask now blackens the key pixels and keeps the character.
    // The cell is changed by this, so it must be drawn afresh before the next overlay.
    BitBlt(cell, 0, 0, cell_width, cell_height, mono, 0, 0, SRCAND);
    // On either side of this OR one operand is black, so the two pictures join without mixing.
    BitBlt(destination, x, y, cell_width, cell_height, cell, 0, 0, SRCPAINT);
}

void compose_frame() {
    const SpriteGraphics& g = graphics;
    if (settings.mode == ModeNormal) {
        BitBlt(g.compose_dc, 0, 0, cell_width, cell_height, g.background_dc, 0, 0, SRCCOPY);
        // scratch_dc also holds the saved background during a move, but only until that move is
        // finished, so it can be overwritten here.
        draw_cell(g.scratch_dc, sprite_view.cell, sprite_view.mirrored);
        overlay_keyed(g.compose_dc, 0, 0, g.scratch_dc, g.mono_dc);
    } else {
        draw_cell(g.compose_dc, sprite_view.cell, sprite_view.mirrored);
    }
}

// Coordinates count from the top left of the whole sheet and must lie inside it. For x = 10 the
// byte is 1 and the tested bit 0x20.
bool mask_bit(int x, int y) {
    const SpriteGraphics& g = graphics;
    const int r = g.mask_height - 1 - y;
    uint8_t b = g.mask_bits[static_cast<std::size_t>(r) * static_cast<std::size_t>(g.mask_stride) +
                            static_cast<std::size_t>(x / 8)];
    if (g.mask_inverted) b = static_cast<uint8_t>(~b);
    return (b & (0x80 >> (x % 8))) != 0;
}

// Fetches up to 64 mask pixels at once, left-aligned: pixel x lands in bit 63, and the bits after
// the last pixel are 0. The pixels must lie inside the row.
uint64_t mask_row_bits(int x, int count, int y) {
    const SpriteGraphics& g = graphics;
    if (count <= 0) return 0;
    const int r = g.mask_height - 1 - y;
    const uint8_t* line = g.mask_bits + static_cast<std::size_t>(r) * static_cast<std::size_t>(g.mask_stride);
    // The bytes holding pixels x .. x + count - 1, most significant bit first.
    const int first = x / 8;
    const int last = (x + count - 1) / 8;
    const int shift = x % 8;
    uint64_t word = 0;
    if (first + 8 + (shift != 0 ? 1 : 0) <= g.mask_stride) {
        // The bytes needed lie inside the row: read as one word and, when
        // the pixels start inside a byte, the next byte.
        std::memcpy(&word, line + first, 8);
        // The leftmost pixels are in the first byte, which a little-endian load puts at the low
        // end.
        if constexpr (std::endian::native == std::endian::little) word = __builtin_bswap64(word);
        // Starting at x = 10, the two leading pixels are shifted out and the top two bits of the
        // ninth byte fill the gap.
        if (shift != 0) word = (word << shift) | (static_cast<uint64_t>(line[first + 8]) >> (8 - shift));
    } else {
        int taken = 0;
        // Near the end of the row only the bytes holding wanted pixels are read. With x = 40 and
        // count = 20 these are bytes 5 to 7, moved up by 40 bits below.
        for (int i = first; i <= last && taken < 8; ++i, ++taken) word = (word << 8) | line[i];
        word <<= 8 * (8 - taken);
        if (shift != 0) {
            word <<= shift;
            // A ninth byte matters only when the pixels reach into it, as with a shift of 5 and a
            // count of 60.
            if (first + 8 <= last) word |= static_cast<uint64_t>(line[first + 8]) >> (8 - shift);
        }
    }
    // Inverted before the cut below; the other way round, the unused low bits would come out set.
    if (g.mask_inverted) word = ~word;
    // A count of 60 clears the low 4 bits. Zero was turned away at the top because a shift by 64
    // is undefined.
    return word & (~uint64_t{0} << (64 - count));
}

void graphics_reset() {
    // Released first, since overwriting the structure would lose the handles. The assignment then
    // also clears the sizes and the cursor, which graphics_release leaves alone.
    graphics_release();
    graphics = SpriteGraphics{};
}
