// Regions in a steady stream allocate nothing: the window shape of a
// character whose picture changes every step is made the two ways the
// program makes it, over and over, while every allocation is counted.
#include <windows.h>

#include "allocation_counter.h"
#include "regions/region.h"

#include <gtest/gtest.h>

#include <vector>

using namespace platform::regions;

namespace {

constexpr int pictures = 12;
constexpr int strips = 80;

// Column k of picture p: one or two runs, different in every picture, so
// that the shapes differ in size and in their number of bands and spans.
void column(int p, int k, int* top, int* bottom, int* top2, int* bottom2) {
    *top = 5 + (k * 7 + p * 3) % 23;
    *bottom = 60 + (k * 5 + p * 11) % 37;
    *top2 = *bottom2 = 0;
    if ((k + p) % 3 == 0) {
        *top2 = *bottom + 2;
        *bottom2 = *top2 + 1 + (k + p) % 5;
    }
}

// The live way: a union of one-pixel strips, each made, united and deleted.
HRGN silhouette(int p) {
    HRGN shape = CreateRectRgn(0, 0, 0, 0);
    for (int k = 0; k < strips; ++k) {
        int top, bottom, top2, bottom2;
        column(p, k, &top, &bottom, &top2, &bottom2);
        int x = (p % 2) ? strips - 1 - k : k;  // mirrored pictures
        HRGN strip = CreateRectRgn(x, top, x + 1, bottom);
        CombineRgn(shape, shape, strip, RGN_OR);
        DeleteObject(strip);
        if (top2 < bottom2) {
            strip = CreateRectRgn(x, top2, x + 1, bottom2);
            CombineRgn(shape, shape, strip, RGN_OR);
            DeleteObject(strip);
        }
    }
    return shape;
}

struct Stream {
    HRGN cache[pictures] = {};
    HRGN shown = nullptr;  // the window's shape: the previous one is deleted
    std::vector<RECT> rects;

    Stream() {
        for (int p = 0; p < pictures; ++p) cache[p] = silhouette(p);
    }
    ~Stream() {
        for (HRGN r : cache) DeleteObject(r);
        DeleteObject(shown);
    }
    void show(HRGN next) {
        EXPECT_TRUE(region_rects(next, rects));
        if (shown) DeleteObject(shown);
        shown = next;
    }
    // The cached way: an empty region, a copy of the picture's cached shape.
    void cached_step(int p) {
        HRGN next = CreateRectRgn(0, 0, 0, 0);
        CombineRgn(next, cache[p % pictures], nullptr, RGN_COPY);
        show(next);
    }
    void live_step(int p) { show(silhouette(p % pictures)); }
};

struct StreamCase {
    const char* name;
    bool live;
    bool cached;
};

TEST(RegionAllocations, NoneInASteadyStreamOfShapes) {
    const StreamCase cases[] = {
        {"cached copies", false, true},
        {"live unions", true, false},
        {"both, interleaved", true, true},
    };
    for (const StreamCase& c : cases) {
        long before = allocation_count();
        Stream s;
        // The very first shapes do allocate: the count sees them.
        if (&c == cases) {
            EXPECT_GT(allocation_count() - before, 0);
        }
        auto step = [&](int i) {
            // Pictures change in an irregular order, as the behaviour table picks them.
            int p = (i * 7 + i / 5) % pictures;
            if (c.cached) s.cached_step(p);
            if (c.live) s.live_step(p + 1);
        };
        for (int i = 0; i < 200; ++i) step(i);  // warm-up: every record and buffer at its size
        before = allocation_count();
        for (int i = 200; i < 1200; ++i) step(i);
        EXPECT_EQ(allocation_count() - before, 0) << c.name;
        EXPECT_FALSE(s.rects.empty()) << c.name;
    }
}

// A deleted handle stays refused after its record has been handed out again.
TEST(RegionAllocations, RecycledRecordsRefuseTheirOldHandles) {
    HRGN old = CreateRectRgn(0, 0, 10, 10);
    ASSERT_NE(old, nullptr);
    ASSERT_TRUE(DeleteObject(old));
    HRGN fresh = CreateRectRgn(20, 20, 30, 30);  // most likely the same record
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, old);
    std::vector<RECT> rects;
    EXPECT_FALSE(region_rects(old, rects));
    EXPECT_EQ(CombineRgn(old, fresh, nullptr, RGN_COPY), ERROR);
    EXPECT_EQ(CombineRgn(fresh, old, nullptr, RGN_COPY), ERROR);
    EXPECT_FALSE(DeleteObject(old));
    ASSERT_TRUE(region_rects(fresh, rects));  // untouched by all of the above
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_EQ(rects[0].left, 20);
    EXPECT_EQ(rects[0].bottom, 30);
    RECT box;
    EXPECT_EQ(GetRgnBox(old, &box), ERROR);
    EXPECT_FALSE(PtInRegion(old, 25, 25));
    EXPECT_TRUE(PtInRegion(fresh, 25, 25));
    // Not a bitmap either.
    BITMAP info;
    EXPECT_EQ(GetObjectA(fresh, sizeof info, &info), 0);
    EXPECT_TRUE(DeleteObject(fresh));
}

}  // namespace
