// The screen arithmetic of the whole-program tests, on small pictures made here.
#include <gtest/gtest.h>

#include "screen_reading.h"

namespace {

using sessiontest::Box;

x11test::Screenshot picture(int w, int h, uint32_t fill) {
    x11test::Screenshot shot;
    shot.width = w;
    shot.height = h;
    shot.pixels.assign(size_t(w * h), fill);
    return shot;
}

// Does no clipping: the box must lie inside the shot.
void paint(x11test::Screenshot& shot, Box box, uint32_t colour) {
    for (int y = box.y; y < box.y + box.h; ++y)
        for (int x = box.x; x < box.x + box.w; ++x) shot.pixels[size_t(y * shot.width + x)] = colour;
}

TEST(ScreenReading, PpmIsReadAndAnythingElseRefused) {
    x11test::Screenshot shot;
    const char data[] = "P6\n2 1\n255\n\x01\x02\x03\xff\x00\x10";
    // The length is given because the pixel data holds a zero byte, at which a plain C string
    // would end.
    const std::string two(data, sizeof data - 1);
    ASSERT_TRUE(sessiontest::parse_ppm(two, shot));
    EXPECT_EQ(shot.at(0, 0), 0x010203u);
    EXPECT_EQ(shot.at(1, 0), 0xff0010u);
    // In turn: another magic, three of the six pixel bytes, a maxval other than 255, and no header
    // at all.
    for (const std::string& bad :
         {std::string("P5\n2 1\n255\n\x01\x02"), std::string("P6\n2 1\n255\n\x01\x02\x03"),
          std::string("P6\n2 1\n65535\n"), std::string("")})
        EXPECT_FALSE(sessiontest::parse_ppm(bad, shot));
}

TEST(ScreenReading, GroundDrawnBoxAndChanges) {
    x11test::Screenshot a = picture(40, 30, 0x3f3f3f);
    paint(a, {5, 6, 7, 8}, 0x112233);
    EXPECT_EQ(sessiontest::ground_colour(a), 0x3f3f3fu);
    const Box box = sessiontest::drawn_box(a, 0x3f3f3f, sessiontest::whole(a));
    EXPECT_EQ(box.x, 5);
    EXPECT_EQ(box.y, 6);
    EXPECT_EQ(box.w, 7);
    EXPECT_EQ(box.h, 8);
    // 7 x 8 = 56 painted pixels.
    EXPECT_EQ(sessiontest::drawn_count(a, 0x3f3f3f, sessiontest::whole(a)), 56);
    x11test::Screenshot b = a;
    EXPECT_TRUE(sessiontest::changed_box(a, b).empty());
    // The last pixel of the last row, so a loop that stops one short would miss it. Its colour
    // also serves the key green count.
    b.pixels[size_t(29 * 40 + 39)] = 0x00ff00;
    const Box changed = sessiontest::changed_box(a, b);
    EXPECT_EQ(changed.x, 39);
    EXPECT_EQ(changed.y, 29);
    EXPECT_EQ(sessiontest::key_green_count(b), 1);
    EXPECT_FALSE(sessiontest::same_pixels(a, b, sessiontest::whole(a)));
    // Covers columns 0 to 38 and rows 0 to 28, ending just before the changed pixel.
    EXPECT_TRUE(sessiontest::same_pixels(a, b, {0, 0, 39, 29}));
    EXPECT_NE(sessiontest::picture_hash(a, sessiontest::whole(a)),
              sessiontest::picture_hash(b, sessiontest::whole(b)));
}

TEST(ScreenReading, TextBandsJoinAnUnderlineAndLeaveOutLightSeparators) {
    x11test::Screenshot menu = picture(60, 60, 0xd4d0c8);
    paint(menu, {5, 4, 20, 8}, 0x000000);   // an entry
    paint(menu, {5, 13, 4, 1}, 0x000000);   // its underline, one row below
    // Grey 0x80 gives a luma of 128 * 10 = 1280, above the limit of 800, so this row counts as
    // light.
    paint(menu, {2, 20, 56, 1}, 0x808080);  // a separator
    paint(menu, {5, 26, 20, 8}, 0x000000);  // the next entry
    const auto bands = sessiontest::text_bands(menu, sessiontest::whole(menu));
    ASSERT_EQ(bands.size(), 2u);
    EXPECT_EQ(bands[0].y, 4);
    // Rows 4 to 13: the eight of the entry, the light row 12 and the underline.
    EXPECT_EQ(bands[0].h, 10);
    // Twelve light rows, the separator among them, lie between 13 and 26, far more than the two
    // that may be joined.
    EXPECT_EQ(bands[1].y, 26);
}

TEST(ScreenReading, UnevenBlocksTellSharpPixelsFromDoubledOnes) {
    x11test::Screenshot doubled = picture(8, 8, 0xffffff);
    // Starts at even coordinates with even sides, so it fills exactly two blocks.
    paint(doubled, {2, 2, 4, 2}, 0);
    EXPECT_EQ(sessiontest::uneven_blocks(doubled, sessiontest::whole(doubled)), 0);
    // One black pixel in the white block at (4, 6) makes that block uneven, and no other.
    paint(doubled, {5, 6, 1, 1}, 0);
    EXPECT_EQ(sessiontest::uneven_blocks(doubled, sessiontest::whole(doubled)), 1);
}

}  // namespace
