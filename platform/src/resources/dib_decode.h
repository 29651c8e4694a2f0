// Decoding device-independent bitmaps (the pixel part of .bmp, .cur and .ico
// files) with every read checked against the data's end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform::resources {

struct DibImage {
    int width = 0;
    int height = 0;
    int bits_per_pixel = 0;
    std::vector<uint32_t> pixels;  // 0x00RRGGBB, top row first
    std::vector<uint8_t> alpha;    // 32-bit images only: the fourth byte
    size_t pixels_end = 0;         // offset in the data just past the pixel bits (uncompressed)
    // DibForm::Indices, pictures of 1, 4 or 8 bits (run-length ones too):
    // instead of pixels, the file's indices and the colours they name.
    std::vector<uint8_t> index;     // 4 and 8 bits: one a pixel, top row first
    std::vector<uint8_t> bits;      // 1 bit: rows of (width + 7) / 8 bytes, top row first,
                                    // leftmost pixel in the top bit, bits past the width 0
    std::vector<uint32_t> palette;  // 2^bits colours, those past the file's table black
};

// What decode_dib gives: 32-bit pixels, or for a picture of at most 8 bits a
// pixel its indices (the same colours, a byte or a bit each).
enum class DibForm {
    Colours,
    Indices
};

// Decodes the DIB whose BITMAPINFOHEADER (or 12-byte core header) starts at
// data[0]. The pixel bits follow the colour table unless bits_offset is given
// (an offset into data, as a file header gives). For icon images the header's
// height counts the mask as well: pass icon = true to take half of it.
// False on anything truncated, inconsistent or unsupported.
bool decode_dib(const unsigned char* data, size_t size, size_t bits_offset, bool icon, DibImage* out,
                DibForm form = DibForm::Colours);

// Little-endian reads that fail past the end.
inline bool read_u16(const unsigned char* d, size_t size, size_t at, uint32_t* v) {
    if (at > size || size - at < 2) return false;
    *v = uint32_t(d[at]) | uint32_t(d[at + 1]) << 8;
    return true;
}
inline bool read_u32(const unsigned char* d, size_t size, size_t at, uint32_t* v) {
    if (at > size || size - at < 4) return false;
    *v = uint32_t(d[at]) | uint32_t(d[at + 1]) << 8 | uint32_t(d[at + 2]) << 16 | uint32_t(d[at + 3]) << 24;
    return true;
}

}  // namespace platform::resources
