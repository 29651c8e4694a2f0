// Which picture of the sprite sheet the screen shows: the character's
// drawn box matched, pixel for pixel, against every cell plain and
// mirrored, each program pixel an s x s block of device pixels, the key
// green see-through (the desktop as it was shows there).
#pragma once

#include "screen_reading.h"

namespace sessiontest {

struct CellMatch {
    bool found = false;
    int cell = -1;  // 0..42
    bool mirrored = false;
    int x = 0, y = 0;  // the cell's upper-left corner on the screen, in device pixels
};

// `box` is what differs between `seen` and `desktop` (the screen without the program).
CellMatch match_cell(const x11test::Screenshot& seen, const x11test::Screenshot& desktop, Box box, int scale);

}  // namespace sessiontest
