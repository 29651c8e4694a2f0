// The records behind bitmap and context handles, for the gdi and resources
// pieces. Every live bitmap and context is listed in one registry, and every
// live region in the regions piece's table, so a stale or foreign handle is
// recognised and refused instead of being followed.
#pragma once

#include "gdi/surface.h"
#include "gdi_handles.h"

#include <cstdint>
#include <vector>

struct HBITMAP__ {
    platform::gdi::GdiHeader header{platform::gdi::GdiKind::Bitmap};
    int width = 0;
    int height = 0;
    bool mono = false;             // 1 bit per pixel
    std::vector<uint32_t> colour;  // width * height 0x00RRGGBB pixels, top row first
    std::vector<uint8_t> bits;     // mono: width * height values 0 (black) or 1 (white)
    // A 1-bit picture from a file may hold its pixels eight to a byte instead
    // (rows of (width + 7) / 8 bytes, top row first, leftmost pixel in the
    // top bit, 1 white), bits then empty, until something draws from or into it.
    std::vector<uint8_t> bit_rows;
    bool bits_packed() const { return !bit_rows.empty(); }
    // A picture of at most 256 colours (a sheet from a file) may hold them as
    // indices into palette, colour then empty, until something draws into it.
    std::vector<uint8_t> index;
    std::vector<uint32_t> palette;
    bool packed() const { return !index.empty(); }
    // Of at most 16 colours, two indices a byte (gdi/nibbles.h): pixel i in
    // the bits 4 * (i % 2) up of byte i / 2, the block padded for vector reads.
    bool nibbles = false;
    // With nibbles: the colours of each byte's two pixels, the left one low.
    std::vector<uint64_t> pairs;
    HDC__* selected_in = nullptr;  // the one memory context holding it
    bool stock = false;            // a memory context's own 1 x 1 bitmap: never deleted by callers
    bool doomed = false;           // deleted while held: freed when the context lets go
};

// A context lets go of a bitmap: frees it when it was deleted meanwhile.
namespace platform::gdi {
void release_bitmap(HBITMAP__* bitmap);
}  // namespace platform::gdi

enum class DcKind {
    Memory,
    Surface,
    Display
};

struct HDC__ {
    platform::gdi::GdiHeader header{platform::gdi::GdiKind::Dc};
    DcKind kind = DcKind::Memory;
    HBITMAP__* bitmap = nullptr;          // memory context: the selected bitmap
    HBITMAP__* default_bitmap = nullptr;  // memory context: its own 1 x 1 mono bitmap
    Surface surface;                      // surface context
    int origin_x = 0, origin_y = 0;       // surface context
    RECT clip{0, 0, 0, 0};                // surface context, in surface pixels
    COLORREF background = RGB(255, 255, 255);
    COLORREF text = RGB(0, 0, 0);
};

// Registry of live bitmaps and contexts (regions are not registered here;
// platform::gdi::lookup and DeleteObject know them through gdi_handles.h).
namespace platform::gdi {
void register_object(GdiHeader* object);
void unregister(GdiHeader* object);
GdiHeader* lookup(const void* handle);  // null when not a live object
HBITMAP__* bitmap(const void* handle);
HDC__* dc(const void* handle);
}  // namespace platform::gdi

// Bitmap making; null when the size is negative or too large.
namespace platform::gdi {
HBITMAP__* new_bitmap(int width, int height, bool mono);
// Keeps a colour bitmap of at most 256 colours as indices (a quarter of the
// memory); anything that draws into it or hands out its pixels unpacks it
// first, so only a picture that is only read stays packed.
void pack_bitmap(HBITMAP__* bitmap);
// Back to one value a pixel: a colour bitmap's indices and a 1-bit bitmap's
// bit rows (unpack_bits alone for a bitmap only read from).
void unpack_bitmap(HBITMAP__* bitmap);
void unpack_bits(HBITMAP__* bitmap);
// The palette index of pixel i (y * width + x) of a packed bitmap.
inline uint8_t packed_index(const HBITMAP__* b, size_t i) {
    return b->nibbles ? uint8_t((b->index[i / 2] >> (4 * (i % 2))) & 15u) : b->index[i];
}
// Pixel x of row y of a 1-bit bitmap, packed or not: 1 white.
inline bool mono_pixel(const HBITMAP__* b, int x, int y) {
    if (b->bits_packed())
        return (b->bit_rows[size_t(y) * ((size_t(b->width) + 7) / 8) + size_t(x) / 8] >> (7 - x % 8)) & 1;
    return b->bits[size_t(y) * size_t(b->width) + size_t(x)] != 0;
}
}  // namespace platform::gdi
