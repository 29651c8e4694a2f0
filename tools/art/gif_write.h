// A GIF89a writer for the review renders: one global 256-colour palette,
// LZW-coded frames, and the looping extension for animations.
#pragma once

#include "bmp_write.h"
#include "image.h"

#include <vector>

namespace art {

struct GifFrame {
    IndexedImage image;
    int delay_cs = 15;  // hundredths of a second
};

// Every frame must have the size of the first.
Bytes encode_gif(const std::vector<GifFrame>& frames, const Palette& palette, bool loop);

// The LZW code stream of one frame (8-bit minimum code size), unblocked.
Bytes lzw_encode(const std::vector<std::uint8_t>& pixels);

}  // namespace art
