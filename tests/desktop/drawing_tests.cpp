// The sprite drawing as pixels: cell addressing and mirroring, the key-colour
// overlay, and the silhouette regions cut from mask bits.
#include "desktop/sprite_graphics.h"
#include "desktop/window_shape.h"
#include "dialogs/about_dialog.h"
#include "screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

class Drawing : public ::testing::Test {
protected:
    HDC screen = nullptr;
    void SetUp() override {
        open_test_display();
        screen = GetDC(nullptr);
        ASSERT_NE(screen, nullptr);
    }
    void TearDown() override {
        // Each context with its bitmap, as the program releases its surfaces.
        for (const Made& m : made) {
            DeleteObject(SelectObject(m.dc, m.previous));
            DeleteDC(m.dc);
        }
        ReleaseDC(nullptr, screen);
        close_test_display();
    }
    // A colour surface of the display's kind.
    HDC surface(int w, int h) { return keep(CreateCompatibleBitmap(screen, w, h)); }
    HDC mono(int w, int h) { return keep(CreateBitmap(w, h, 1, 1, nullptr)); }

private:
    struct Made {
        HDC dc;
        HGDIOBJ previous;
    };
    std::vector<Made> made;
    HDC keep(HBITMAP bitmap) {
        HDC dc = CreateCompatibleDC(screen);
        made.push_back({dc, SelectObject(dc, bitmap)});
        return dc;
    }
};

// Every sheet pixel names its own place, so a copy shows where it came from.
COLORREF sheet_colour(int x, int y) { return RGB(x % 251, y % 241, 7 + (x / 251) * 40 + (y / 241) * 80); }

TEST_F(Drawing, DrawCellAddressesCellsAndMirrors) {
    HDC sheet = surface(540, 500);
    for (int y = 0; y < 500; y += 1)
        for (int x = 0; x < 540; x += 1) SetPixel(sheet, x, y, sheet_colour(x, y));
    graphics.sheet_dc = sheet;
    graphics.sheet_columns = 9;
    HDC cell = surface(60, 100);
    struct Case {
        int cell, mirrored, origin_x, origin_y;
    };
    const Case cases[] = {{0, 0, 0, 0}, {42, 0, 360, 400}, {9, 0, 0, 100}, {4, 1, 240, 0}, {42, 1, 360, 400}};
    for (const Case& c : cases) {
        draw_cell(cell, c.cell, c.mirrored);
        for (int k : {0, 1, 30, 59})
            for (int m : {0, 50, 99}) {
                const int sx = c.origin_x + (c.mirrored ? 59 - k : k);
                EXPECT_EQ(GetPixel(cell, k, m), sheet_colour(sx, c.origin_y + m))
                    << "cell " << c.cell << " mirrored " << c.mirrored << " at " << k << "," << m;
            }
    }
    graphics.sheet_dc = nullptr;
}

TEST_F(Drawing, OverlayKeepsTheDestinationWhereTheCellHasTheKeyColour) {
    struct BlitCase {
        COLORREF cell;
        COLORREF background;
        COLORREF expected;
    };
    // clang-format off
    const BlitCase cases[] = {
        {RGB(0, 255, 0), RGB(10, 20, 30), RGB(10, 20, 30)},  // key colour: background shows
        {RGB(0, 254, 0), RGB(10, 20, 30), RGB(0, 254, 0)},   // one off the key: drawn
        {RGB(1, 255, 0), RGB(200, 0, 0), RGB(1, 255, 0)},
        {RGB(0, 0, 0), RGB(255, 255, 255), RGB(0, 0, 0)},    // black character pixel stays black
        {RGB(255, 255, 255), RGB(0, 0, 0), RGB(255, 255, 255)},
    };
    // clang-format on
    HDC destination = surface(100, 120);
    HDC cell = surface(60, 100);
    HDC mask = mono(60, 100);
    for (const BlitCase& c : cases) {
        for (int y = 0; y < 120; ++y)
            for (int x = 0; x < 100; ++x) SetPixel(destination, x, y, c.background);
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 60; ++x) SetPixel(cell, x, y, (x + y) % 2 ? c.cell : RGB(0, 255, 0));
        overlay_keyed(destination, 13, 10, cell, mask);
        EXPECT_EQ(GetPixel(destination, 13 + 1, 10), c.expected);  // (1,0): the case's colour
        EXPECT_EQ(GetPixel(destination, 13, 10), c.background);    // (0,0): key colour
        EXPECT_EQ(GetPixel(destination, 12, 10), c.background);    // outside the cell
        EXPECT_EQ(GetPixel(destination, 13 + 60, 10 + 1), c.background);
        // The destination's own colours are untouched by the overlay.
        EXPECT_EQ(GetBkColor(destination), RGB(255, 255, 255));
        EXPECT_EQ(GetTextColor(destination), RGB(0, 0, 0));
    }
}

// A mask sheet of one row of cells, drawn by hand: bit 1 marks the silhouette.
struct MaskSheet {
    std::vector<uint8_t> bits;
    void use(int width, int height) {
        graphics.mask_width = width;
        graphics.mask_height = height;
        graphics.mask_columns = width / 60;
        graphics.mask_rows = height / 100;
        graphics.mask_stride = ((width + 7) / 8 + 3) / 4 * 4;
        graphics.mask_inverted = 0;
        bits.assign(static_cast<size_t>(graphics.mask_stride) * static_cast<size_t>(height), 0);
        graphics.mask_bits = bits.data();
    }
    void set(int x, int y) {
        const int r = graphics.mask_height - 1 - y;
        bits[static_cast<size_t>(r * graphics.mask_stride + x / 8)] |= static_cast<uint8_t>(0x80 >> (x % 8));
    }
};

// The pixels a region covers, in a 60 x 100 cell.
std::vector<bool> covered(HRGN region) {
    std::vector<bool> in(6000, false);
    if (region == nullptr) return in;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 60; ++x) in[static_cast<size_t>(y * 60 + x)] = PtInRegion(region, x, y) != 0;
    return in;
}

TEST_F(Drawing, RegionForImageIsTheSilhouetteInVerticalRuns) {
    MaskSheet mask;
    mask.use(540, 500);
    // Cell 1 (sheet x 60..119): column 3 rows 10..89, column 7 rows 5..9 and
    // 20..29, column 59 rows 0 and 99.
    for (int y = 10; y <= 89; ++y) mask.set(60 + 3, y);
    for (int y = 5; y <= 9; ++y) mask.set(60 + 7, y);
    for (int y = 20; y <= 29; ++y) mask.set(60 + 7, y);
    mask.set(60 + 59, 0);
    mask.set(60 + 59, 99);
    for (int mirrored = 0; mirrored < 2; ++mirrored) {
        HRGN region = region_for_image(1, mirrored);
        ASSERT_NE(region, nullptr);
        const std::vector<bool> in = covered(region);
        int count = 0;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 60; ++x) {
                const int k = mirrored ? 59 - x : x;
                const bool expected = (k == 3 && y >= 10 && y <= 89) ||
                                      (k == 7 && ((y >= 5 && y <= 9) || (y >= 20 && y <= 29))) ||
                                      (k == 59 && (y == 0 || y == 99));
                EXPECT_EQ(in[static_cast<size_t>(y * 60 + x)], expected)
                    << x << "," << y << " mirrored " << mirrored;
                count += expected ? 1 : 0;
            }
        EXPECT_EQ(count, 80 + 15 + 2);
        DeleteObject(region);
    }
    // A cell without silhouette pixels has no region.
    EXPECT_EQ(region_for_image(0, 0), nullptr);
    graphics.mask_bits = nullptr;
}

TEST_F(Drawing, InvertedColourTableMakesZeroBitsTheSilhouette) {
    MaskSheet mask;
    mask.use(540, 500);
    mask.set(5, 5);
    graphics.mask_inverted = 1;
    EXPECT_FALSE(mask_bit(5, 5));
    EXPECT_TRUE(mask_bit(6, 5));
    graphics.mask_inverted = 0;
    EXPECT_TRUE(mask_bit(5, 5));
    EXPECT_FALSE(mask_bit(6, 5));
    graphics.mask_bits = nullptr;
}

// The region a bit-by-bit reading of the mask makes: one strip a vertical run.
HRGN region_by_bits(int cell, int mirrored) {
    const int x0 = 60 * (cell % graphics.mask_columns), y0 = 100 * (cell / graphics.mask_columns);
    HRGN result = CreateRectRgn(0, 0, 0, 0);
    for (int k = 0; k < 60; ++k) {
        const int left = mirrored ? 59 - k : k;
        for (int j = 0; j < 100; ++j) {
            if (!mask_bit(x0 + k, y0 + j)) continue;
            HRGN pixel = CreateRectRgn(left, j, left + 1, j + 1);
            CombineRgn(result, result, pixel, RGN_OR);
            DeleteObject(pixel);
        }
    }
    return result;
}

TEST_F(Drawing, RowReadingOfTheMaskEqualsTheBitByBitReading) {
    // Random sheets of several densities, both colour tables: every row word
    // agrees with mask_bit at every offset and length, and every cell's region
    // with the one a bit-by-bit reading makes.
    MaskSheet mask;
    mask.use(540, 500);
    uint32_t seed = 20261222;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    for (int density : {2, 50, 97}) {
        std::fill(mask.bits.begin(), mask.bits.end(), uint8_t{0});
        for (int y = 0; y < 500; ++y)
            for (int x = 0; x < 540; ++x)
                if (static_cast<int>(next() % 100) < density) mask.set(x, y);
        for (int inverted = 0; inverted < 2; ++inverted) {
            graphics.mask_inverted = inverted;
            for (int trial = 0; trial < 400; ++trial) {
                const int count = 1 + static_cast<int>(next() % 64);
                const int x = static_cast<int>(next() % static_cast<uint32_t>(540 - count + 1));
                const int y = static_cast<int>(next() % 500);
                const uint64_t word = mask_row_bits(x, count, y);
                for (int i = 0; i < 64; ++i) {
                    const bool expected = i < count && mask_bit(x + i, y);
                    ASSERT_EQ(((word >> (63 - i)) & 1) != 0, expected)
                        << "x " << x << " count " << count << " y " << y << " bit " << i;
                }
            }
            for (int cell = 0; cell < 45; cell += 4)
                for (int mirrored = 0; mirrored < 2; ++mirrored) {
                    HRGN fast = region_for_image(cell, mirrored);
                    HRGN slow = region_by_bits(cell, mirrored);
                    HRGN empty = CreateRectRgn(0, 0, 0, 0);
                    EXPECT_TRUE(EqualRgn(fast != nullptr ? fast : empty, slow))
                        << "density " << density << " inverted " << inverted << " cell " << cell
                        << " mirrored " << mirrored;
                    if (fast != nullptr) DeleteObject(fast);
                    DeleteObject(slow);
                    DeleteObject(empty);
                }
        }
    }
    graphics.mask_inverted = 0;
    graphics.mask_bits = nullptr;
}

TEST_F(Drawing, SprocketHolesFollowTheFilmOffset) {
    // A 7 x 5 hole, white with grey corners, and a black film of 86 x 120.
    HDC hole = surface(7, 5);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x)
            SetPixel(hole, x, y, RGB(255, 255 - y * 10, 255));  // each row its own colour
    HDC film = surface(86, 120);
    struct Case {
        int offset;
        std::vector<int> starts;  // film rows where a hole row 0 lies (may be negative)
    };
    const Case cases[] = {
        {0, {0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110}},
        {8, {-2, 8, 18, 28, 38, 48, 58, 68, 78, 88, 98, 108, 118}},
        {6, {-4, 6, 16, 26, 36, 46, 56, 66, 76, 86, 96, 106, 116}},
    };
    for (const Case& c : cases) {
        for (int y = 0; y < 120; ++y)
            for (int x = 0; x < 10; ++x) SetPixel(film, x, y, RGB(0, 0, 0));
        draw_sprocket_column(film, hole, 2, c.offset, 5, 120, 7);
        for (int y = 0; y < 120; ++y) {
            COLORREF expected = RGB(0, 0, 0);
            for (int start : c.starts)
                if (y >= start && y < start + 5) expected = RGB(255, 255 - (y - start) * 10, 255);
            EXPECT_EQ(GetPixel(film, 4, y), expected) << "offset " << c.offset << " row " << y;
        }
    }
}

}  // namespace
