// Writers for .ico and .cur files: a directory of entries, each a DIB with a
// doubled height (colour rows, then the 1-bit AND mask).
#pragma once

#include "bmp_write.h"

#include <vector>

namespace art {

// One icon entry: `transparent[y * size + x]` set where the AND mask shows the
// desktop. Indexed entries use `palette` (8 bits); true-colour ones `rgb`.
struct IconEntry {
    int size = 0;
    int bits = 8;
    IndexedImage indexed;
    Palette palette;
    std::vector<Rgb> rgb;
    std::vector<bool> transparent;
};

Bytes encode_ico(const std::vector<IconEntry>& entries);

// A 32 x 32 monochrome cursor. Each pixel is 0 transparent, 1 black, 2 white.
Bytes encode_cur(const IndexedImage& cursor, int hot_x, int hot_y);

}  // namespace art
