// Whole rows of a 1:1 transfer, for the fast paths of blit.cpp.
//
// A row function combines n destination pixels with n source pixels read
// forwards, or backwards for a mirrored copy, converting between colour and
// 1 bit on the way exactly as the general path does pixel by pixel. Internal
// to the gdi piece.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

namespace platform::gdi {

struct RowColours {
    uint32_t key = 0;                   // colour to 1 bit: this source pixel becomes 1, any other 0
    uint32_t fore = 0;                  // 1 bit to colour: 0 becomes the destination's text colour
    uint32_t back = 0;                  // and 1 its background colour
    const uint32_t* palette = nullptr;  // a packed source: its colours
};

// A run of rows, n pixels each: dest and source point at the first row's
// first pixel (uint32_t colour or uint8_t bits), each next row dest_stride
// and source_stride pixels on (the source's may be negative, for a picture
// turned upside down); a mirrored source is read from there towards lower
// addresses. One call for all the rows keeps the loop over them in the
// vector code.
using RowFunction = void (*)(void* dest, std::ptrdiff_t dest_stride, const void* source,
                             std::ptrdiff_t source_stride, int n, int rows, const RowColours& colours);

// The row function of rop for these formats; null when the raster operation
// has no fast path (the caller takes the general path). source_clean: the
// source's colour pixels are known to have a high byte of 0 (a bitmap's), so
// a copy needs not drop it.
RowFunction blit_row_function(DWORD rop, bool dest_mono, bool source_mono, bool source_clean, bool mirrored);
// The same for a packed source (uint8_t indices into RowColours::palette).
RowFunction blit_packed_row_function(DWORD rop, bool dest_mono, bool mirrored);
// The row function of BLACKNESS and WHITENESS, which read no source.
RowFunction blit_fill_function(DWORD rop, bool dest_mono);

// A colour copy from a picture of two pixels a byte (HBITMAP__::nibbles)
// through its table of colour pairs: rows of n pixels, row r's first source
// pixel first + r * source_stride, read backwards when mirrored.
using NibbleCopy = void (*)(uint32_t* dest, std::ptrdiff_t dest_stride, const uint8_t* nibbles,
                            std::ptrdiff_t first, std::ptrdiff_t source_stride, int n, int rows,
                            bool mirrored, const uint64_t* pairs);
NibbleCopy blit_nibble_copy();

}  // namespace platform::gdi
