// The rasterizer paints hard-edged shapes: exact palette indices, areas close
// to the geometry's, outlines outside the fill, and mirroring pixel-exact.
#include "character.h"
#include "poses.h"
#include "raster.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

int count(const art::IndexedImage& img, std::uint8_t v) {
    int n = 0;
    for (std::uint8_t p : img.pixels) n += p == v;
    return n;
}

TEST(Raster, CircleAreasAndOutlineRing) {
    struct Case {
        double radius, outline;
    };
    const Case cases[] = {{3, 0}, {5.5, 1.45}, {10, 1}, {17.2, 2}};
    for (const Case& c : cases) {
        art::IndexedImage img(60, 60, 0);
        art::Part part;
        part.prims = {art::circle({30, 30}, c.radius)};
        part.fill = 7;
        part.outline = 9;
        part.outline_width = c.outline;
        art::paint(img, part, art::Transform{});
        const double area = 3.14159265358979 * c.radius * c.radius;
        EXPECT_NEAR(count(img, 7), area, 2 * 3.1416 * c.radius) << "radius " << c.radius;
        const double outer = 3.14159265358979 * (c.radius + c.outline) * (c.radius + c.outline);
        EXPECT_NEAR(count(img, 9), outer - area, 2 * 3.1416 * (c.radius + c.outline) + 1)
            << "radius " << c.radius;
        // Only the three indices appear: nothing is blended.
        EXPECT_EQ(count(img, 0) + count(img, 7) + count(img, 9), 3600);
        // The ring surrounds the fill: no fill pixel touches the background.
        for (int y = 1; y < 59; ++y)
            for (int x = 1; x < 59; ++x)
                if (c.outline >= 1 && img.at(x, y) == 7) {
                    EXPECT_NE(img.at(x - 1, y), 0);
                    EXPECT_NE(img.at(x + 1, y), 0);
                    EXPECT_NE(img.at(x, y - 1), 0);
                    EXPECT_NE(img.at(x, y + 1), 0);
                }
    }
}

TEST(Raster, CapsuleCoversItsEnds) {
    art::IndexedImage img(40, 20, 0);
    art::Part part;
    part.prims = {art::capsule({5, 10}, {35, 10}, 3)};
    part.fill = 1;
    art::paint(img, part, art::Transform{});
    EXPECT_EQ(img.at(5, 10), 1);
    EXPECT_EQ(img.at(34, 10), 1);
    EXPECT_EQ(img.at(20, 7), 1);
    EXPECT_EQ(img.at(20, 14), 0);
    EXPECT_EQ(img.at(0, 10), 0);
}

// A flipped pose must be the exact mirror image of the same pose unflipped,
// so the mirrored images the behaviour asks for match the drawn ones.
TEST(Raster, MirroredPoseIsThePixelMirror) {
    for (int n : {1, 7, 15, 27, 33, 43}) {
        art::Pose p = art::poses()[std::size_t(n - 1)];
        art::IndexedImage plain(60, 100, 0), flipped(60, 100, 0);
        art::draw_pose(plain, p, art::Transform{}, art::Rect{0, 0, 60, 100});
        p.flip = !p.flip;
        art::draw_pose(flipped, p, art::Transform{}, art::Rect{0, 0, 60, 100});
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 60; ++x)
                ASSERT_EQ(plain.at(x, y), flipped.at(59 - x, y)) << "image " << n << " at " << x << "," << y;
    }
}

TEST(Raster, PaintedBounds) {
    art::IndexedImage img(20, 10, 0);
    EXPECT_EQ(art::painted_bounds(img, 0).x1, 0);
    img.at(3, 4) = 5;
    img.at(11, 8) = 5;
    const art::Rect r = art::painted_bounds(img, 0);
    EXPECT_EQ(r.x0, 3);
    EXPECT_EQ(r.y0, 4);
    EXPECT_EQ(r.x1, 12);
    EXPECT_EQ(r.y1, 9);
}

}  // namespace
