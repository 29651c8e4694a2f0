// Writers for the Windows bitmap formats the resources use: indexed BMP files
// at 1, 4 and 8 bits, plain or run-length encoded, and the DIB bodies that
// icons and cursors embed.
#pragma once

#include "image.h"

#include <cstdint>
#include <vector>

namespace art {

using Bytes = std::vector<std::uint8_t>;

enum class Compression {
    None = 0,
    Rle8 = 1,
    Rle4 = 2
};

// A complete .bmp file: file header, 40-byte info header, `palette.count`
// colour entries (`1 << bits` at most), then the pixel rows bottom first.
Bytes encode_bmp(const IndexedImage& image, const Palette& palette, int bits, Compression compression);

// Pixel rows only, bottom first, each padded to 4 bytes (no headers).
Bytes pack_rows(const IndexedImage& image, int bits);
Bytes pack_rows_rgb24(int width, int height, const std::vector<Rgb>& pixels);

Bytes rle8_encode(const IndexedImage& image);
Bytes rle4_encode(const IndexedImage& image);

void put_u16(Bytes& out, std::uint32_t value);
void put_u32(Bytes& out, std::uint32_t value);
void put_info_header(Bytes& out, int width, int height, int bits, Compression compression,
                     std::uint32_t image_size, std::uint32_t colours_used);

}  // namespace art
