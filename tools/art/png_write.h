// A PNG writer for the desktop icons: one 8-bit palette image, palette entry
// 0 fully transparent, the pixels deflated with the fixed Huffman codes and
// matches against the previous pixel and the row above.
#pragma once

#include "bmp_write.h"
#include "image.h"

namespace art {

Bytes encode_png(const IndexedImage& image, const Palette& palette);

// The zlib stream of `data` (fixed-code deflate), as PNG's IDAT holds it.
Bytes zlib_compress(const Bytes& data);

std::uint32_t crc32(const std::uint8_t* data, std::size_t size, std::uint32_t crc = 0);

}  // namespace art
