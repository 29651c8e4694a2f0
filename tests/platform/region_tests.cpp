// Regions: unions of strips as a window shape is built, mirrored strips,
// copies, the result kinds, the banded form, and a silhouette from the real
// mask sheet.
#include <windows.h>

#include "regions/bands.h"
#include "regions/region.h"
#include "regions/region_object.h"

#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <vector>

using namespace platform::regions;

namespace {

// EXPECT rather than ASSERT, because a fatal assertion needs a function returning void. A refused
// handle is recorded as a failure and the caller still gets a vector, so callers check its size
// before indexing it.
std::vector<RECT> rects_of(HRGN r) {
    std::vector<RECT> out;
    EXPECT_TRUE(region_rects(r, out));
    return out;
}

bool same(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Banded form: y-x order, bands disjoint, spans in a band sorted and not
// touching, and two touching bands never with the same spans.
void expect_canonical(const std::vector<RECT>& rects) {
    // Comparing each rectangle with the one before it is enough, since the order carries over from
    // neighbour to neighbour. An empty list passes.
    for (size_t i = 0; i < rects.size(); ++i) {
        const RECT& r = rects[i];
        ASSERT_LT(r.left, r.right);
        ASSERT_LT(r.top, r.bottom);
        if (i == 0) continue;
        const RECT& p = rects[i - 1];
        // Equal tops mean the same band, so the bottoms must agree and the spans must leave a gap.
        // With p.right == r.left the two should have been one span.
        if (p.top == r.top) {
            ASSERT_EQ(p.bottom, r.bottom);
            ASSERT_LT(p.right, r.left);  // not even touching
        } else {
            // A new band must begin at or below the end of the previous one. As p.bottom is
            // greater than p.top, this rules out both overlap and bands out of order.
            ASSERT_LE(p.bottom, r.top);
        }
    }
    // Collect bands and compare neighbours.
    std::vector<std::vector<std::pair<int, int>>> spans;
    // Runs parallel to spans: rows[i] holds the top and bottom of a band and spans[i] its left and
    // right pairs.
    std::vector<std::pair<int, int>> rows;
    for (const RECT& r : rects) {
        // A change of top is enough to start a band, because the pass above has shown that
        // neighbours with equal tops have equal bottoms.
        if (rows.empty() || rows.back().first != r.top) {
            rows.push_back({r.top, r.bottom});
            spans.emplace_back();
        }
        spans.back().push_back({r.left, r.right});
    }
    for (size_t i = 1; i < rows.size(); ++i)
        if (rows[i - 1].second == rows[i].first) {
            // Equal spans here would mean one band was left in two pieces, such as (0,0)-(10,10)
            // and (0,10)-(10,20) in place of (0,0)-(10,20). Bands with rows missing between them
            // may have equal spans and are skipped by the condition above.
            ASSERT_NE(spans[i - 1], spans[i]) << "band at " << rows[i].first;
        }
}

// Adds a strip as the window shape does: the first strip is the result, each
// further one is united with it and deleted.
void add_strip(HRGN* result, int left, int top, int right, int bottom) {
    HRGN r = CreateRectRgn(left, top, right, bottom);
    // The caller starts with a null handle. The first strip is handed over as the result, so it
    // must not be deleted here; the caller deletes it at the end through *result.
    if (*result == nullptr) {
        *result = r;
        return;
    }
    // The result is destination and first source at once. The strip is deleted straight after, so
    // the shape must not depend on that handle any longer.
    CombineRgn(*result, *result, r, RGN_OR);
    DeleteObject(r);
}

TEST(Regions, StackedRectanglesMergeIntoOneBand) {
    // Through the union with a rectangle, and through the general sweep (an
    // exclusive or of two rectangles that do not overlap is their union).
    for (int mode : {RGN_OR, RGN_XOR}) {
        HRGN upper = CreateRectRgn(0, 0, 10, 10), lower = CreateRectRgn(0, 10, 10, 20),
             both = CreateRectRgn(0, 0, 0, 0);
        // Both rectangles span columns 0 to 10 and meet at row 10. Unless the touching bands are
        // merged there would be two rectangles and the kind would be COMPLEXREGION.
        EXPECT_EQ(CombineRgn(both, upper, lower, mode), SIMPLEREGION) << mode;
        std::vector<RECT> r = rects_of(both);
        ASSERT_EQ(r.size(), 1u) << mode;
        EXPECT_TRUE(same(r[0], RECT{0, 0, 10, 20})) << mode;
        HRGN whole = CreateRectRgn(0, 0, 10, 20);
        EXPECT_TRUE(EqualRgn(both, whole)) << mode;
        // The lower one first: the same one band.
        EXPECT_EQ(CombineRgn(both, lower, upper, mode), SIMPLEREGION) << mode;
        EXPECT_TRUE(EqualRgn(both, whole)) << mode;
        for (HRGN h : {upper, lower, both, whole}) DeleteObject(h);
    }
}

// A union with one rectangle touches only the bands it meets; it must end
// exactly where the general sweep ends, on shapes with many bands that
// touch, join and split.
TEST(Regions, UnionWithARectangleEqualsTheGeneralSweep) {
    // The seed is fixed and the standard defines the numbers this engine yields, so a round named
    // in a failure message can be run again.
    std::mt19937 random(73);
    // Both ends are included: between(0, 12) has 13 outcomes. The range must not be empty, since
    // high == low - 1 would make the divisor zero.
    auto between = [&](int low, int high) { return low + int(random() % uint32_t(high - low + 1)); };
    Bands shape, rect, fast, in_place, general;
    for (int round = 0; round < 400; ++round) {
        shape.clear();
        const int count = between(1, 40);
        const bool strips = round % 2 == 0;  // one-pixel columns, as a window shape is made
        for (int i = 0; i < count; ++i) {
            // Widths and heights may come out as 0, so empty rectangles are united too and must
            // leave the shape as it was. In strip rounds the 21 possible columns make strips meet
            // and overlap often.
            int left = strips ? between(0, 20) : between(-5, 25), top = between(-5, 25);
            int right = strips ? left + 1 : left + between(0, 12), bottom = top + between(0, 12);
            // Three ways from the same starting shape: into a separate output, in place on a copy,
            // and by the general sweep, which is the reference for the other two.
            union_rect_bands(shape, left, top, right, bottom, fast);
            in_place = shape;
            union_rect_in_place(in_place, left, top, right, bottom);
            rect_bands(rect, left, top, right, bottom);
            combine_bands(shape, rect, BandOp::Or, general);
            ASSERT_TRUE(same_bands(fast, general)) << "round " << round << " rectangle " << i;
            ASSERT_TRUE(same_bands(in_place, general)) << "in place, round " << round << " rectangle " << i;
            // Besides the shape itself, the position at which each band's spans begin must agree
            // with the sweep's, so the layout of the span array is compared as well.
            for (size_t b = 0; b < in_place.bands.size(); ++b)
                ASSERT_EQ(in_place.bands[b].first, general.bands[b].first);
            ASSERT_EQ(fast.bands.size(), general.bands.size());
            for (size_t b = 0; b < fast.bands.size(); ++b) {
                ASSERT_EQ(fast.bands[b].first, general.bands[b].first);
                ASSERT_EQ(fast.bands[b].count, general.bands[b].count);
            }
            // The result becomes the next starting shape and the old shape becomes the next output
            // buffer. The shape therefore grows through the round, and each union starts from what
            // the previous ones left.
            std::swap(shape, fast);
        }
    }
    // And through the calls: a shape grown strip by strip is canonical and
    // equal to the same rectangles made at once.
    for (int round = 0; round < 50; ++round) {
        HRGN grown = nullptr;
        std::vector<RECT> rects;
        for (int i = 0, n = between(1, 60); i < n; ++i) {
            int x = between(0, 59), top = between(0, 90);
            // The height is at least 1, so no strip is empty. Strips may share a column and
            // overlap there.
            RECT r{x, top, x + 1, top + between(1, 10)};
            rects.push_back(r);
            add_strip(&grown, r.left, r.top, r.right, r.bottom);
        }
        expect_canonical(rects_of(grown));
        // The reference shape begins empty. Each union writes to next and is then swapped into
        // all, which keeps source and output separate objects.
        Bands all, one, next;
        for (const RECT& r : rects) {
            rect_bands(one, r.left, r.top, r.right, r.bottom);
            combine_bands(all, one, BandOp::Or, next);
            std::swap(all, next);
        }
        // Flattened band by band and left to right within a band, the same y-x order in which the
        // rectangles of the region are expected.
        std::vector<RECT> expected;
        for (const Band& b : all.bands)
            for (uint32_t i = 0; i < b.count; ++i)
                expected.push_back(RECT{all.spans_of(b)[i].left, b.top, all.spans_of(b)[i].right, b.bottom});
        std::vector<RECT> got = rects_of(grown);
        // Fatal on purpose: the loop below indexes both lists by the size of one.
        ASSERT_EQ(got.size(), expected.size()) << "round " << round;
        for (size_t i = 0; i < got.size(); ++i) ASSERT_TRUE(same(got[i], expected[i])) << "round " << round;
        DeleteObject(grown);
    }
}

// A shape made column by column from the left or, mirrored, from the right,
// as a silhouette is: each strip or block lies beside what the bands it
// meets hold, often
// touching it, with runs that start and end inside bands, between them and
// beyond them; the in-place union ends where the general sweep ends.
TEST(Regions, ColumnByColumnUnionEqualsTheGeneralSweep) {
    std::mt19937 random(29);
    auto between = [&](int low, int high) { return low + int(random() % uint32_t(high - low + 1)); };
    Bands shape, rect, general;
    for (int round = 0; round < 600; ++round) {
        shape.clear();
        int x = between(-3, 3);
        for (int column = 0, columns = between(1, 30); column < columns; ++column) {
            // Drawn once per column, so the runs of a column share one width. Two rounds in three
            // use the one-pixel width of a silhouette.
            const int width = round % 3 == 0 ? between(1, 4) : 1;
            // A column may have no runs, which leaves a gap in the shape, or up to four. Their
            // tops are drawn independently, so runs of one column can overlap or touch. Every
            // fourth round keeps them at most 3 rows high, which gives many short bands.
            for (int run = 0, runs = between(0, 4); run < runs; ++run) {
                const int top = between(-5, 40), bottom = top + between(1, round % 4 == 0 ? 3 : 25);
                // The interval is reflected about zero: x = 2 with width 3 covers 2 to 5, and its
                // mirror starts at -2 - 3 = -5 and ends at -2. As x grows, odd rounds add their
                // columns on the left of the shape.
                const int left = round % 2 == 0 ? x : -x - width;  // odd rounds: mirrored
                rect_bands(rect, left, top, left + width, bottom);
                // The reference has to be computed first, because the next call overwrites shape,
                // which is the input of both.
                combine_bands(shape, rect, BandOp::Or, general);
                union_rect_in_place(shape, left, top, left + width, bottom);
                ASSERT_TRUE(same_bands(shape, general)) << "round " << round << " column " << column;
                for (size_t b = 0; b < shape.bands.size(); ++b) {
                    ASSERT_EQ(shape.bands[b].first, general.bands[b].first) << "round " << round;
                    ASSERT_EQ(shape.bands[b].count, general.bands[b].count) << "round " << round;
                }
            }
            x += round % 5 == 0 ? between(0, 2) * width
                                : width;  // touching, sometimes a gap or the same column
        }
    }
}

TEST(Regions, StripsOfOneBlockCollapseToOneRectangle) {
    HRGN shape = nullptr;
    // All 40 strips cover rows 10 to 90, so each union only lengthens the one span: 10 to 11, then
    // 10 to 12, up to 10 to 50. A span left unjoined would show as a second rectangle.
    for (int k = 10; k < 50; ++k) add_strip(&shape, k, 10, k + 1, 90);
    std::vector<RECT> rects = rects_of(shape);
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_TRUE(same(rects[0], RECT{10, 10, 50, 90}));
    RECT box;
    EXPECT_EQ(GetRgnBox(shape, &box), SIMPLEREGION);
    DeleteObject(shape);
}

TEST(Regions, UnionOfStripsIsCanonicalWhateverTheOrder) {
    // A little silhouette: a head (columns 20..39, rows 0..19) on a body
    // (columns 10..49, rows 20..99), one strip per column run.
    struct Strip {
        int k, top, bottom;
    };
    std::vector<Strip> strips;
    for (int k = 10; k < 50; ++k) {
        // Head and body meet without a gap in these columns, so each of them is a single run from
        // row 0 to row 100. The boundary at row 20 arises from the shorter columns beside them.
        if (k >= 20 && k < 40)
            strips.push_back({k, 0, 100});
        else
            strips.push_back({k, 20, 100});
    }
    HRGN forward = nullptr, backward = nullptr;
    for (const Strip& s : strips) add_strip(&forward, s.k, s.top, s.k + 1, s.bottom);
    for (auto s = strips.rbegin(); s != strips.rend(); ++s)
        add_strip(&backward, s->k, s->top, s->k + 1, s->bottom);
    std::vector<RECT> rects = rects_of(forward);
    expect_canonical(rects);
    // Rows 0 to 20 hold columns 20 to 40 alone, and rows 20 to 100 hold columns 10 to 50. The
    // spans differ, so the two touching bands must stay apart.
    ASSERT_EQ(rects.size(), 2u);
    EXPECT_TRUE(same(rects[0], RECT{20, 0, 40, 20}));
    EXPECT_TRUE(same(rects[1], RECT{10, 20, 50, 100}));
    // The canonical form depends on the area and not on the order of the unions, so adding the
    // same strips from the right must give an equal region.
    EXPECT_TRUE(EqualRgn(forward, backward));
    DeleteObject(forward);
    DeleteObject(backward);
}

TEST(Regions, TwoRunsInAColumnAndTheirMirror) {
    // Column k = 3 with runs 5..9 and 20..29; the mirror puts it at 59 - 3.
    HRGN plain = nullptr, mirrored = nullptr;
    add_strip(&plain, 3, 5, 4, 10);
    add_strip(&plain, 3, 20, 4, 30);
    add_strip(&mirrored, 59 - 3, 5, 60 - 3, 10);
    add_strip(&mirrored, 59 - 3, 20, 60 - 3, 30);
    std::vector<RECT> p = rects_of(plain), m = rects_of(mirrored);
    ASSERT_EQ(p.size(), 2u);
    ASSERT_EQ(m.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(p[i].top, m[i].top);
        EXPECT_EQ(p[i].bottom, m[i].bottom);
        // Column k becomes 59 - k, but the right edge is exclusive, so edges reflect about 60: the
        // strip 3 to 4 becomes 56 to 57, with 60 - 4 = 56 and 60 - 3 = 57.
        EXPECT_EQ(m[i].left, 60 - p[i].right);
        EXPECT_EQ(m[i].right, 60 - p[i].left);
    }
    EXPECT_TRUE(same(p[0], RECT{3, 5, 4, 10}));
    EXPECT_TRUE(same(p[1], RECT{3, 20, 4, 30}));
    // Both shapes have the same two row ranges, so the union keeps two bands with two spans each,
    // at columns 3 and 56. That makes the four rectangles counted below.
    EXPECT_EQ(CombineRgn(plain, plain, mirrored, RGN_OR), COMPLEXREGION);
    EXPECT_EQ(rects_of(plain).size(), 4u);
    DeleteObject(plain);
    DeleteObject(mirrored);
}

TEST(Regions, CopyReplacesTheDestinationAndAnAbsentSourceChangesNothing) {
    HRGN cached = CreateRectRgn(1, 2, 3, 4);
    HRGN fresh = CreateRectRgn(0, 0, 0, 0);
    RECT box;
    EXPECT_EQ(GetRgnBox(fresh, &box), NULLREGION);
    // The destination was empty before, so a result of SIMPLEREGION shows that its former contents
    // were replaced.
    EXPECT_EQ(CombineRgn(fresh, cached, nullptr, RGN_COPY), SIMPLEREGION);
    EXPECT_TRUE(EqualRgn(fresh, cached));
    // The copy is independent of its source.
    DeleteObject(cached);
    std::vector<RECT> rects = rects_of(fresh);
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_TRUE(same(rects[0], RECT{1, 2, 3, 4}));
    // Absent sources are errors that leave the destination as it was.
    EXPECT_EQ(CombineRgn(fresh, nullptr, nullptr, RGN_COPY), ERROR);
    EXPECT_EQ(CombineRgn(fresh, cached, nullptr, RGN_COPY), ERROR);  // deleted above
    // RGN_OR takes two sources, unlike RGN_COPY, so a null second source is an error even though
    // the first one is valid.
    EXPECT_EQ(CombineRgn(fresh, fresh, nullptr, RGN_OR), ERROR);
    EXPECT_EQ(CombineRgn(nullptr, fresh, fresh, RGN_OR), ERROR);
    // Read again after the four refused calls, one of which had this region as both destination
    // and first source.
    rects = rects_of(fresh);
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_TRUE(same(rects[0], RECT{1, 2, 3, 4}));
    // Copying an empty region empties the destination.
    HRGN empty = CreateRectRgn(0, 0, 0, 0);
    // An empty source is valid, unlike an absent one: the call succeeds with NULLREGION, and the
    // old rectangle must be gone.
    EXPECT_EQ(CombineRgn(fresh, empty, nullptr, RGN_COPY), NULLREGION);
    EXPECT_TRUE(rects_of(fresh).empty());
    DeleteObject(empty);
    DeleteObject(fresh);
}

TEST(Regions, OtherOperationsAndQueries) {
    // The rectangles are listed in banded order, because they are compared index by index with
    // what the region returns.
    struct OpCase {
        int mode;
        int kind;
        std::vector<RECT> rects;
    };
    // a = (0,0)-(4,4), b = (2,2)-(6,6)
    const OpCase cases[] = {
        {RGN_AND, SIMPLEREGION, {{2, 2, 4, 4}}},
        {RGN_OR, COMPLEXREGION, {{0, 0, 4, 2}, {0, 2, 6, 4}, {2, 4, 6, 6}}},
        {RGN_DIFF, COMPLEXREGION, {{0, 0, 4, 2}, {0, 2, 2, 4}}},
        {RGN_XOR, COMPLEXREGION, {{0, 0, 4, 2}, {0, 2, 2, 4}, {4, 2, 6, 4}, {2, 4, 6, 6}}},
    };
    // Every case cuts the rows at 2 and 4, where a and b begin and end. For RGN_XOR the shared
    // block (2,2)-(4,4) drops out, so rows 2 to 4 keep 0 to 2 from a and 4 to 6 from b, giving
    // four rectangles. RGN_DIFF is a without b, so nothing below row 4 remains.
    for (const OpCase& c : cases) {
        HRGN a = CreateRectRgn(0, 0, 4, 4), b = CreateRectRgn(2, 2, 6, 6), d = CreateRectRgn(0, 0, 0, 0);
        EXPECT_EQ(CombineRgn(d, a, b, c.mode), c.kind) << c.mode;
        std::vector<RECT> got = rects_of(d);
        ASSERT_EQ(got.size(), c.rects.size()) << c.mode;
        for (size_t i = 0; i < got.size(); ++i) EXPECT_TRUE(same(got[i], c.rects[i])) << c.mode << " #" << i;
        DeleteObject(a);
        DeleteObject(b);
        DeleteObject(d);
    }
    // The corners are put in order, giving (1,1)-(5,5). The offset by 10 and 20 then moves it to
    // (11,21)-(15,25), whose first pixel is the one tested at the end.
    HRGN r = CreateRectRgn(5, 5, 1, 1);  // corners in any order
    EXPECT_TRUE(PtInRegion(r, 1, 1));
    EXPECT_FALSE(PtInRegion(r, 5, 5));  // right and bottom edges are outside
    EXPECT_EQ(OffsetRgn(r, 10, 20), SIMPLEREGION);
    EXPECT_TRUE(PtInRegion(r, 11, 21));
    DeleteObject(r);
}

TEST(Regions, SilhouetteOfEveryRealMaskCellEqualsItsPixels) {
    HBITMAP mask = LoadBitmapA(reinterpret_cast<HINSTANCE>(1), MAKEINTRESOURCEA(107));
    ASSERT_NE(mask, nullptr) << "mask sheet 107 not embedded";
    BITMAP info{};
    ASSERT_EQ(GetObjectA(mask, sizeof info, &info), int(sizeof info));
    // The lookup below takes single bits out of each byte, so it holds for a sheet of one bit per
    // pixel.
    ASSERT_EQ(info.bmBitsPixel, 1);
    int width = info.bmWidth, height = info.bmHeight;
    // Rows of a DIB are padded to a multiple of 4 bytes. A width of 600 needs 75 bytes, which
    // rounds up to 76.
    int stride = ((width + 7) / 8 + 3) / 4 * 4;
    std::vector<unsigned char> bits(size_t(stride) * height);
    // BITMAPINFO itself has room for one colour, while a bitmap of one bit per pixel has a table
    // of two. The larger struct gives GetDIBits space to write both.
    struct {
        BITMAPINFOHEADER header;
        RGBQUAD colours[2];
    } header{};
    // A positive height asks for the rows from the bottom up, which is why the lookup below turns
    // y around.
    header.header = BITMAPINFOHEADER{40, width, height, 1, 1, BI_RGB, 0, 0, 0, 0, 0};
    HDC dc = CreateCompatibleDC(nullptr);
    ASSERT_EQ(GetDIBits(dc, mask, 0, UINT(height), bits.data(), reinterpret_cast<BITMAPINFO*>(&header),
                        DIB_RGB_COLORS),
              height);
    // Row 0 of the picture is the last one in the buffer. The highest bit of a byte is its
    // leftmost pixel: x = 10 lies in byte 1 under the mask 0x80 >> 2 = 0x20. Coordinates are not
    // checked, so they must lie within the sheet.
    auto bit = [&](int x, int y) {
        int r = height - 1 - y;
        return (bits[size_t(r) * stride + x / 8] & (0x80 >> (x % 8))) != 0;
    };
    // Cells are 60 by 100 pixels and numbered row by row. With 10 cells in a row, cell 23 would
    // start at x = 180, y = 200. The sheet must be at least one cell wide, or the remainder below
    // would divide by zero.
    const int columns = width / 60;
    for (int cell = 0; cell < 43; ++cell) {
        int ox = 60 * (cell % columns), oy = 100 * (cell / columns);
        for (int mirrored = 0; mirrored < 2; ++mirrored) {
            HRGN shape = nullptr;
            int strips = 0;
            for (int k = 0; k < 60; ++k) {
                // First row of the run being followed, or -1 between runs.
                int open = -1;
                // One step past the last row, where the pixel counts as off, closes a run that
                // reaches the bottom. A run over rows 95 to 99 is opened at 95 and added at j =
                // 100 as 95 to 100. The test j < 100 comes first, so the row below the cell is not
                // read.
                for (int j = 0; j <= 100; ++j) {
                    bool on = j < 100 && bit(ox + k, oy + j);
                    if (on && open < 0) open = j;
                    if (!on && open >= 0) {
                        int left = mirrored ? 59 - k : k;
                        add_strip(&shape, left, open, left + 1, j);
                        ++strips;
                        open = -1;
                    }
                }
            }
            // The handle is still null if the cell had no pixel set, as no strip was added then.
            ASSERT_NE(shape, nullptr) << "cell " << cell << " has no silhouette";
            for (int y = 0; y < 100; ++y)
                for (int x = 0; x < 60; ++x) {
                    // The reflection is its own inverse, so the same formula leads from a pixel of
                    // the shape back to its column in the sheet.
                    int k = mirrored ? 59 - x : x;
                    ASSERT_EQ(PtInRegion(shape, x, y) != 0, bit(ox + k, oy + y))
                        << "cell " << cell << " mirrored " << mirrored << " at " << x << "," << y;
                }
            expect_canonical(rects_of(shape));
            // Goes into the test report and decides nothing: the number of strips united, against
            // the number of rectangles left after merging.
            RecordProperty("cell_" + std::to_string(cell) + (mirrored ? "_mirrored" : "") + "_strips_rects",
                           std::to_string(strips) + "/" + std::to_string(rects_of(shape).size()));
            DeleteObject(shape);
        }
    }
    DeleteDC(dc);
    DeleteObject(mask);
}

// The calls against a model kept in bands by the general sweep and the
// one-by-one union: the kind every call returns and the rectangles every
// read gives must be exactly the model's, whatever waits unmade between.
int kind_of_model(const Bands& b) {
    // This relies on the model being in merged form. One rectangle stored as two touching bands
    // would be counted here as complex.
    if (b.empty()) return NULLREGION;
    return b.bands.size() == 1 && b.bands[0].count == 1 ? SIMPLEREGION : COMPLEXREGION;
}

std::vector<RECT> rects_of_model(const Bands& b) {
    std::vector<RECT> out;
    for (const Band& band : b.bands)
        for (uint32_t i = 0; i < band.count; ++i)
            out.push_back(RECT{b.spans_of(band)[i].left, band.top, b.spans_of(band)[i].right, band.bottom});
    return out;
}

::testing::AssertionResult same_rects(const std::vector<RECT>& got, const std::vector<RECT>& want) {
    // The sizes are compared first so that the loop can index both lists. The returned message
    // names the first rectangle that differs, and callers add the case or round to it.
    if (got.size() != want.size())
        return ::testing::AssertionFailure() << got.size() << " rectangles, expected " << want.size();
    for (size_t i = 0; i < got.size(); ++i)
        if (!same(got[i], want[i]))
            return ::testing::AssertionFailure()
                   << "rectangle " << i << " is " << got[i].left << "," << got[i].top << "-" << got[i].right
                   << "," << got[i].bottom << ", expected " << want[i].left << "," << want[i].top << "-"
                   << want[i].right << "," << want[i].bottom;
    return ::testing::AssertionSuccess();
}

// Unites each rectangle as the window shape does (made, united, deleted),
// the kind of every union checked against the model, then reads.
void expect_strips_match(const std::vector<RECT>& strips, const char* name) {
    Bands model, rect, next;
    // Starting from an empty region instead of a null handle sends the first strip through
    // CombineRgn too, so its kind is checked like the others.
    HRGN shape = CreateRectRgn(0, 0, 0, 0);
    ASSERT_NE(shape, nullptr);
    for (size_t i = 0; i < strips.size(); ++i) {
        const RECT& r = strips[i];
        HRGN strip = CreateRectRgn(r.left, r.top, r.right, r.bottom);
        ASSERT_NE(strip, nullptr);
        // The region gets the corners as given, while the model gets them sorted: {4, 4, 1, 1}
        // enters the model as (1,1)-(4,4). This is what lets the cases list corners in any order.
        rect_bands(rect, std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
                   std::max(r.top, r.bottom));
        combine_bands(model, rect, BandOp::Or, next);
        std::swap(model, next);
        ASSERT_EQ(CombineRgn(shape, shape, strip, RGN_OR), kind_of_model(model)) << name << ", union " << i;
        DeleteObject(strip);
    }
    EXPECT_TRUE(same_rects(rects_of(shape), rects_of_model(model))) << name;
    DeleteObject(shape);
}

std::vector<RECT> columns_of_block(int from, int to, int step, int top, int bottom) {
    std::vector<RECT> out;
    // The loop ends when x equals to, which works in both directions but needs step to land on it
    // exactly: 59 down to -1 by -1 gives 60 columns. The edges vary with x so that neighbours
    // differ; x = 3 starts 1 row lower and ends 1 row higher than the block.
    for (int x = from; x != to; x += step)
        out.push_back(RECT{x, top + (x * 7) % 5, x + 1, bottom - (x * 3) % 4});
    return out;
}

TEST(Regions, WaitingStripsEqualTheSweepCaseByCase) {
    struct Case {
        const char* name;
        std::vector<RECT> strips;
    };
    std::vector<RECT> two_runs;  // a column with two runs, the columns beside it one run
    for (int x = 0; x < 40; ++x) {
        two_runs.push_back(RECT{x, 0, x + 1, 30 + x % 3});
        if (x % 4 == 0) two_runs.push_back(RECT{x, 40, x + 1, 60});
    }
    // Only the input is listed, since the expected kinds and rectangles come from the model. Order
    // matters in many of these: the two bars with a gap go from simple to complex and back to
    // simple when the third one fills rows 2 to 4. In the case of the hole, 2 to 6 bridges the
    // blocks in rows 0 to 2 and leaves row 2 with two spans.
    const Case cases[] = {
        {"left to right", columns_of_block(0, 60, 1, 10, 90)},
        {"right to left", columns_of_block(59, -1, -1, 10, 90)},
        {"two runs in some columns", two_runs},
        {"one block, column by column", {{0, 0, 1, 9}, {1, 0, 2, 9}, {2, 0, 3, 9}}},
        {"one block, row by row", {{0, 0, 9, 1}, {0, 1, 9, 2}, {0, 2, 9, 3}}},
        {"overlapping", {{0, 0, 10, 10}, {5, 5, 15, 15}, {2, 2, 12, 12}, {0, 0, 3, 3}}},
        {"overlapping strips", {{3, 0, 4, 20}, {3, 10, 4, 30}, {4, 5, 5, 25}, {3, 5, 4, 8}}},
        {"touching, an L, then filled", {{0, 0, 10, 5}, {0, 5, 5, 10}, {5, 5, 10, 10}}},
        {"two bars with a gap, then the gap", {{0, 0, 10, 2}, {0, 4, 10, 6}, {0, 2, 10, 4}}},
        {"two columns with a gap, then the gap", {{0, 0, 2, 10}, {4, 0, 6, 10}, {2, 0, 4, 10}}},
        {"a cross, then its corners",
         {{4, 0, 6, 10}, {0, 4, 10, 6}, {0, 0, 4, 4}, {6, 0, 10, 4}, {0, 6, 4, 10}, {6, 6, 10, 10}}},
        {"the hole covered, another left", {{0, 0, 3, 3}, {5, 0, 8, 3}, {2, 0, 6, 2}}},
        {"inside what is there", {{0, 0, 10, 10}, {2, 2, 3, 3}, {20, 0, 21, 1}, {4, 4, 5, 5}}},
        {"covering all there is", {{0, 0, 1, 1}, {3, 3, 4, 4}, {-1, -1, 5, 5}, {9, 9, 10, 10}}},
        {"empty ones", {{5, 5, 5, 9}, {1, 1, 4, 4}, {7, 2, 7, 2}, {2, 6, 8, 6}, {6, 6, 7, 7}}},
        {"corners in any order", {{4, 4, 1, 1}, {9, 1, 6, 4}}},
        {"negative", {{-30, -20, -29, -1}, {-29, -25, -28, 0}, {-28, -20, -27, -1}, {-100, -5, -99, -4}}},
        {"wider than a word", {{0, 0, 1, 5}, {70, 0, 71, 5}, {35, 2, 36, 9}}},
        {"taller than the sweep", {{0, 0, 1, 5}, {1, 2000, 2, 2005}, {2, 1000, 3, 1001}}},
        {"huge",
         {{INT_MIN, INT_MIN, INT_MIN + 1, INT_MAX},
          {0, 0, 1, 1},
          {INT_MAX - 1, -5, INT_MAX, 5},
          {INT_MIN, 0, INT_MAX, 1}}},
        {"one alone", {{3, 4, 5, 6}}},
    };
    for (const Case& c : cases) expect_strips_match(c.strips, c.name);
}

TEST(Regions, WaitingStripsEqualTheSweepOnRandomSets) {
    std::mt19937 random(4011);
    auto between = [&](int low, int high) { return low + int(random() % uint32_t(high - low + 1)); };
    for (int round = 0; round < 3000; ++round) {
        std::vector<RECT> strips;
        // The four kinds take turns, so each gets 750 of the 3000 rounds.
        const int kind = round % 4;
        const int n = between(1, 90);
        for (int i = 0; i < n; ++i) {
            RECT r;
            if (kind == 0) {  // one-pixel columns of a cell, runs that may overlap
                const int x = between(0, 59), top = between(0, 99);
                r = RECT{x, top, x + 1, top + between(1, 30)};
            } else if (kind == 1) {  // blocks within a word's width
                const int x = between(-20, 30), y = between(-20, 30);
                r = RECT{x, y, x + between(0, 33), y + between(0, 12)};
            } else if (kind == 2) {  // small rectangles over a wide area
                const int x = between(-200, 200), y = between(-50, 1500);
                r = RECT{x, y, x + between(1, 6), y + between(1, 6)};
            } else {  // columns in order, as a silhouette, from either side
                // The columns never go back: with n = 90 some come twice in a row, with n = 30
                // every second one is left out. Rounds of this kind leave 3 or 7 modulo 8, so half
                // of them are mirrored.
                const int k = i * 60 / n, x = round % 8 == 3 ? 59 - k : k, top = between(0, 60);
                r = RECT{x, top, x + 1, top + between(1, 40)};
            }
            strips.push_back(r);
        }
        expect_strips_match(strips, ("round " + std::to_string(round)).c_str());
        // A fatal assertion in the helper leaves the helper and not this test. Without this check
        // the remaining rounds would go on after a failure.
        if (HasFatalFailure() || HasNonfatalFailure()) return;
        // The same rectangles made at once.
        Bands model, rect, next;
        for (const RECT& r : strips) {
            rect_bands(rect, r.left, r.top, r.right, r.bottom);
            combine_bands(model, rect, BandOp::Or, next);
            std::swap(model, next);
        }
        // The whole list goes in with one call, and the result must equal the union of the same
        // rectangles taken one at a time.
        HRGN all = region_from_rects(strips.data(), strips.size());
        ASSERT_TRUE(same_rects(rects_of(all), rects_of_model(model))) << "round " << round;
        DeleteObject(all);
    }
}

// Unions with rectangles between every other call, on a few handles used
// as destination, source, both sources at once, deleted and made again.
TEST(Regions, WaitingRectanglesMixedWithEveryOtherCall) {
    std::mt19937 random(907);
    auto between = [&](int low, int high) { return low + int(random() % uint32_t(high - low + 1)); };
    constexpr int count = 4;
    for (int round = 0; round < 300; ++round) {
        HRGN h[count];
        Bands model[count];
        // Empty regions beside default-constructed models, so each pair agrees before the first
        // step. From here every change to h[i] is made to model[i] as well.
        for (int i = 0; i < count; ++i) h[i] = CreateRectRgn(0, 0, 0, 0);
        for (int step = 0; step < 120; ++step) {
            // Drawn independently, so the three may coincide. That covers a region used as its own
            // source, or as both sources at once.
            const int i = between(0, count - 1), j = between(0, count - 1), k = between(0, count - 1);
            // Half of the 20 outcomes add a rectangle, three combine two regions and the other
            // seven each stand for one call. Several unions can therefore pile up on a handle
            // before something reads it.
            const int op = between(0, 19);
            Bands rect, next;
            const std::string where = "round " + std::to_string(round) + " step " + std::to_string(step);
            if (op < 10) {  // a strip or a block joins h[i]
                const int x = between(-5, 70), y = between(-5, 40);
                const RECT r = op < 7 ? RECT{x, y, x + 1, y + between(1, 20)}
                                      : RECT{x, y, x + between(0, 20), y + between(0, 20)};
                HRGN strip = CreateRectRgn(r.left, r.top, r.right, r.bottom);
                rect_bands(rect, r.left, r.top, r.right, r.bottom);
                combine_bands(model[i], rect, BandOp::Or, next);
                model[i] = next;
                // Union is symmetric, so the destination may equally be the second source. Both
                // orders must give the same kind and shape.
                const bool strip_first = op % 2 == 0;
                ASSERT_EQ(strip_first ? CombineRgn(h[i], strip, h[i], RGN_OR)
                                      : CombineRgn(h[i], h[i], strip, RGN_OR),
                          kind_of_model(model[i]))
                    << where;
                DeleteObject(strip);
            } else if (op < 13) {  // h[i] = h[j] op h[k], any of them the same
                // The two lists are paired by index, so a mode and its band operation must stay at
                // the same place.
                const int modes[] = {RGN_AND, RGN_OR, RGN_XOR, RGN_DIFF};
                const BandOp ops[] = {BandOp::And, BandOp::Or, BandOp::Xor, BandOp::Diff};
                const int m = between(0, 3);
                // The result goes to next and is assigned afterwards, because model[i] may be one
                // of the two inputs.
                combine_bands(model[j], model[k], ops[m], next);
                model[i] = next;
                ASSERT_EQ(CombineRgn(h[i], h[j], h[k], modes[m]), kind_of_model(model[i])) << where;
            } else if (op == 13) {
                model[i] = model[j];
                ASSERT_EQ(CombineRgn(h[i], h[j], nullptr, RGN_COPY), kind_of_model(model[i])) << where;
            } else if (op == 14) {  // deleted, with whatever waits, and made again
                ASSERT_TRUE(DeleteObject(h[i])) << where;
                std::vector<RECT> rects;
                // The old handle must be refused before h[i] is given a new one. The model is
                // replaced along with it, so nothing from the deleted region may reappear in later
                // steps.
                ASSERT_FALSE(region_rects(h[i], rects)) << where;
                const int x = between(0, 10);
                h[i] = CreateRectRgn(x, x, x + 3, x + 3);
                rect_bands(model[i], x, x, x + 3, x + 3);
            } else if (op == 15) {
                const int dx = between(-3, 3), dy = between(-3, 3);
                // Moving all edges by the same amount keeps order, gaps and touching bands as they
                // were, so the model stays in merged form without another sweep.
                for (Band& b : model[i].bands) b.top += dy, b.bottom += dy;
                for (Span& sp : model[i].spans) sp.left += dx, sp.right += dx;
                ASSERT_EQ(OffsetRgn(h[i], dx, dy), kind_of_model(model[i])) << where;
            } else if (op == 16) {
                RECT box;
                ASSERT_EQ(GetRgnBox(h[i], &box), kind_of_model(model[i])) << where;
                // The rectangles are in row order, so the first one holds the top of the box and
                // the last one the bottom. An empty model has neither, and then just the kind is
                // compared.
                const std::vector<RECT> rects = rects_of_model(model[i]);
                if (!rects.empty()) {
                    EXPECT_EQ(box.top, rects.front().top) << where;
                    EXPECT_EQ(box.bottom, rects.back().bottom) << where;
                }
            } else if (op == 17) {
                const int x = between(-5, 75), y = between(-5, 60);
                bool inside = false;
                // Left and top edges are inside, right and bottom edges outside, the same
                // half-open rule the regions follow.
                for (const RECT& r : rects_of_model(model[i]))
                    inside = inside || (x >= r.left && x < r.right && y >= r.top && y < r.bottom);
                ASSERT_EQ(PtInRegion(h[i], x, y) != 0, inside) << where;
            } else if (op == 18) {
                // Comparing bands is a fair test of equal area because merged form gives each area
                // one representation.
                ASSERT_EQ(EqualRgn(h[i], h[j]) != 0, same_bands(model[i], model[j])) << where;
            } else {
                ASSERT_TRUE(same_rects(rects_of(h[i]), rects_of_model(model[i]))) << where;
            }
        }
        // A last read of each handle, so that changes made after its previous read are compared
        // too.
        for (int i = 0; i < count; ++i) {
            ASSERT_TRUE(same_rects(rects_of(h[i]), rects_of_model(model[i])))
                << "round " << round << " handle " << i;
            DeleteObject(h[i]);
        }
    }
}

// The one sweep for many rectangles against the one-by-one union, bands and
// their slices alike, for shapes in and beyond its box.
TEST(Regions, OneSweepEqualsUnionsOneByOne) {
    std::mt19937 random(5);
    auto between = [&](int low, int high) { return low + int(random() % uint32_t(high - low + 1)); };
    int rounds_swept = 0;
    for (int round = 0; round < 3000; ++round) {
        Bands start, one_by_one, out;
        BandsView swept;
        for (int i = 0, n = between(0, 8); i < n; ++i) {
            const int x = between(0, 40), y = between(0, 60);
            union_rect_in_place(start, x, y, x + between(1, 14), y + between(1, 20));
        }
        std::vector<RegionRect> rects;
        one_by_one = start;
        // With an empty start this value is a placeholder, replaced by the first rectangle further
        // down. It must not be merged in, or the box would take in the cell at the origin for no
        // reason.
        RegionRect box{0, 0, 1, 1};
        if (!start.empty()) {
            // Bands are sorted by row, so the first and last give top and bottom. Left and right
            // can differ from band to band, so they begin at the opposite extremes and are
            // narrowed down in the loop.
            box = RegionRect{INT_MAX, start.bands.front().top, INT_MIN, start.bands.back().bottom};
            for (const Band& b : start.bands) {
                // Spans within a band are sorted, so the first holds its leftmost edge and the
                // last its rightmost.
                box.left = std::min(box.left, start.spans_of(b)[0].left);
                box.right = std::max(box.right, start.spans_of(b)[b.count - 1].right);
            }
        }
        const bool apart = round % 2 == 0;  // columns beside the start that never share a cell
        for (int i = 0, n = between(2, 70); i < n; ++i) {
            // The start reaches at most 40 + 14 = 54, so column 56 is clear of it. Each i has a
            // slot of its own, 6 rows high: i = 5 gives column 57 at row 30, and i = 45 gives the
            // same row in column 61. Heights of at most 6 keep the slots from overlapping.
            const int x = apart ? 56 + i % 4 + 4 * (i / 40) : between(-4, 59);
            const int y = apart ? (i % 40) * 6 : between(-10, 90);
            const RegionRect r{x, y, x + (apart ? 1 : between(1, 8)), y + between(1, apart ? 6 : 30)};
            rects.push_back(r);
            union_rect_in_place(one_by_one, r.left, r.top, r.right, r.bottom);
            // The box has to enclose the start and all the rectangles, since it is passed to the
            // sweep as their common bounds.
            box = start.empty() && i == 0
                      ? r
                      : RegionRect{std::min(box.left, r.left), std::min(box.top, r.top),
                                   std::max(box.right, r.right), std::max(box.bottom, r.bottom)};
        }
        // A refusal is a valid answer and ends the round without a comparison. The rounds that do
        // get swept are counted for the check at the end.
        if (!union_rects_swept(start, rects.data(), rects.size(), box, swept)) continue;
        ++rounds_swept;
        // The view consists of pointers and counts, so its contents are copied into a Bands that
        // can be compared with the model.
        out.bands.assign(swept.bands, swept.bands + swept.band_count);
        out.spans.assign(swept.spans, swept.spans + swept.span_count);
        ASSERT_TRUE(same_bands(out, one_by_one)) << "round " << round;
        for (size_t b = 0; b < out.bands.size(); ++b) {
            ASSERT_EQ(out.bands[b].first, one_by_one.bands[b].first) << "round " << round;
            ASSERT_EQ(out.bands[b].count, one_by_one.bands[b].count) << "round " << round;
        }
    }
    // Without this lower limit the test would also pass if the sweep refused every round, as
    // nothing would have been compared.
    EXPECT_GT(rounds_swept, 2000);  // the rounds apart and most others fit the box; the rest are refused
}

}  // namespace

namespace {

// A shape of one-pixel columns with a run or two each, as a silhouette is.
HRGN column_shape(int seed, int x0 = 0) {
    HRGN result = nullptr;
    for (int k = 0; k < 40; ++k) {
        const int top = (k * 7 + seed) % 30, bottom = top + 10 + (k * seed) % 25;
        add_strip(&result, x0 + k, top, x0 + k + 1, bottom);
        if (k % 3 == 0) add_strip(&result, x0 + k, bottom + 3, x0 + k + 1, bottom + 9);
    }
    return result;
}

TEST(Regions, ShapesSetAsideArePackedAndReadAsTheyWereMade) {
    // Made one after the other and left unread, as a cache of shapes is: each
    // is packed when the next one starts growing (the last one stays made).
    std::vector<HRGN> cache, fresh;
    for (int seed = 1; seed <= 6; ++seed) cache.push_back(column_shape(seed));
    for (int seed = 1; seed <= 6; ++seed) {
        fresh.push_back(column_shape(seed));
        std::vector<RECT> r = rects_of(fresh.back());  // read at once: never packed
        ASSERT_FALSE(r.empty());
    }
    // A copy from a packed shape leaves it packed, and equals the shape.
    for (size_t i = 0; i < cache.size(); ++i) {
        HRGN copy = CreateRectRgn(0, 0, 0, 0);
        EXPECT_EQ(CombineRgn(copy, cache[i], nullptr, RGN_COPY), COMPLEXREGION);
        EXPECT_TRUE(EqualRgn(copy, fresh[i]));
        const std::vector<RECT> a = rects_of(copy), b = rects_of(fresh[i]);
        ASSERT_EQ(a.size(), b.size());
        for (size_t j = 0; j < a.size(); ++j) EXPECT_TRUE(same(a[j], b[j]));
        expect_canonical(a);
        DeleteObject(copy);
    }
    // Every other call reads it as it was made: a union, a box, a point, an offset.
    HRGN grown = CreateRectRgn(0, 0, 0, 0);
    CombineRgn(grown, fresh[0], nullptr, RGN_COPY);
    add_strip(&grown, 100, 0, 101, 5);
    add_strip(&cache[0], 100, 0, 101, 5);
    EXPECT_TRUE(EqualRgn(grown, cache[0]));
    RECT box_a, box_b;
    EXPECT_EQ(GetRgnBox(cache[1], &box_a), GetRgnBox(fresh[1], &box_b));
    EXPECT_TRUE(same(box_a, box_b));
    for (int y = 0; y < 70; y += 3)
        for (int x = 0; x < 42; ++x) ASSERT_EQ(PtInRegion(cache[2], x, y), PtInRegion(fresh[2], x, y));
    OffsetRgn(cache[3], 5, -2);
    OffsetRgn(fresh[3], 5, -2);
    EXPECT_TRUE(EqualRgn(cache[3], fresh[3]));
    // A union with a packed shape as the other source, and a shape set aside
    // at coordinates past 16 bits, which stays as it was made.
    HRGN both = CreateRectRgn(0, 0, 0, 0), expected = CreateRectRgn(0, 0, 0, 0);
    CombineRgn(both, cache[4], fresh[5], RGN_XOR);
    CombineRgn(expected, fresh[4], fresh[5], RGN_XOR);
    EXPECT_TRUE(EqualRgn(both, expected));
    HRGN far = column_shape(3, 40000), near_copy = column_shape(3, 40000);
    HRGN next = column_shape(4);  // sets far aside
    EXPECT_FALSE(rects_of(near_copy).empty());
    EXPECT_TRUE(EqualRgn(far, near_copy));
    for (HRGN r : {grown, both, expected, far, near_copy, next}) DeleteObject(r);
    for (HRGN r : cache) EXPECT_TRUE(DeleteObject(r));
    for (HRGN r : fresh) DeleteObject(r);
}

TEST(Regions, ShapesSetAsideAreHeldPackedUntilReadOtherwiseThanCopied) {
    HRGN a = column_shape(2), b = column_shape(5);  // b's growth sets a aside
    HRGN__* ra = platform::gdi::region_record(a);
    ASSERT_NE(ra, nullptr);
    EXPECT_EQ(ra->unmade, Unmade::Packed);
    EXPECT_TRUE(ra->bands.bands.empty());
    HRGN copy = CreateRectRgn(0, 0, 0, 0);
    CombineRgn(copy, a, nullptr, RGN_COPY);
    EXPECT_EQ(ra->unmade, Unmade::Packed);  // a copy leaves it packed
    EXPECT_FALSE(rects_of(a).empty());      // any other read unpacks it
    EXPECT_EQ(ra->unmade, Unmade::None);
    EXPECT_TRUE(EqualRgn(copy, a));
    for (HRGN r : {a, b, copy}) DeleteObject(r);
}

}  // namespace
