// The sheet comes from the resource folder, read as the whole-program tests
// of the headless desktop read it (tests/app/sheet_file.cpp).
#include "sprite_match.h"

#include "sheet_file.h"

#include <vector>

namespace sessiontest {
namespace {

constexpr COLORREF kKey = 0x0000ff00;  // pure green, as a COLORREF (0x00BBGGRR)

// Swaps red and blue, as screenshots hold 0x00RRGGBB: 0x00332211 becomes 0x112233.
uint32_t screen_colour(COLORREF c) { return (c & 0xff) << 16 | (c & 0xff00) | (c >> 16 & 0xff); }

// The same index in both lists is the same cell of the sheet.
struct Cells {
    std::vector<Picture> plain, mirrored;
};

// The sheet is read and cut up on the first call and kept for the rest of the process. If it is
// smaller than one 60 x 100 cell, both lists stay empty and match_cell finds nothing.
const Cells& cells() {
    static const Cells all = [] {
        Cells c;
        const Picture sheet = resource_picture("sprite-sheet.bmp");
        if (sheet.width < 60 || sheet.height < 100) return c;
        const int count = (sheet.width / 60) * (sheet.height / 100);
        for (int i = 0; i < count && i < 43; ++i) {
            c.plain.push_back(cell_of(sheet, i, false));
            c.mirrored.push_back(cell_of(sheet, i, true));
        }
        return c;
    }();
    return all;
}

// The box of the cell's pixels that are not the key colour.
Box drawn_part(const Picture& cell) {
    int x0 = 60, y0 = 100, x1 = -1, y1 = -1;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 60; ++x)
            if (cell.at(x, y) != kKey) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
    if (x1 < 0) return {};
    return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

// Compares the whole scaled cell, see-through pixels included, with its corner at (ox, oy), which
// may be negative. Only seen's size is checked, so desktop must be at least as large.
bool shows(const Picture& cell, const x11test::Screenshot& seen, const x11test::Screenshot& desktop, int ox,
           int oy, int s) {
    for (int y = 0; y < 100 * s; ++y)
        for (int x = 0; x < 60 * s; ++x) {
            const int sx = ox + x, sy = oy + y;
            if (sx < 0 || sy < 0 || sx >= seen.width || sy >= seen.height) continue;  // off the screen
            // Integer division makes the blocks: at s = 2, x = 0 and x = 1 both read column 0.
            const COLORREF c = cell.at(x / s, y / s);
            const uint32_t want = c == kKey ? desktop.at(sx, sy) : screen_colour(c);
            if (seen.at(sx, sy) != want) return false;
        }
    return true;
}

}  // namespace

// The lowest matching cell wins, plain before mirrored. An empty box returns at once, without
// loading the sheet.
CellMatch match_cell(const x11test::Screenshot& seen, const x11test::Screenshot& desktop, Box box,
                     int scale) {
    CellMatch m;
    if (box.empty()) return m;
    const Cells& all = cells();
    for (size_t i = 0; i < all.plain.size() && !m.found; ++i)
        for (bool mirrored : {false, true}) {
            const Picture& cell = mirrored ? all.mirrored[i] : all.plain[i];
            const Box part = drawn_part(cell);
            // A cheap test on size that spares most cells the pixel comparison.
            if (part.w * scale != box.w || part.h * scale != box.h) continue;
            // Steps back from the drawn part to the cell's corner: with box.x 100, part.x 5 and
            // scale 2, ox is 90.
            const int ox = box.x - part.x * scale, oy = box.y - part.y * scale;
            if (shows(cell, seen, desktop, ox, oy, scale)) {
                m = {true, int(i), mirrored, ox, oy};
                break;
            }
        }
    return m;
}

}  // namespace sessiontest
