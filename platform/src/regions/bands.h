// The banded form of a region and the boolean operations on it.
//
// The spans of all bands sit in one array, each band naming its slice, so a
// region is two flat arrays: clearing or overwriting one keeps its room, and
// a region record that is made, combined and deleted over and over stops
// allocating once its arrays are as large as the largest shape it held.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform::regions {

struct Span {
    int left, right;  // left < right
    bool operator==(const Span&) const = default;
};

struct Band {
    int top, bottom;  // top < bottom; bands sorted, disjoint
    uint32_t first;   // its spans: Bands::spans[first, first + count)
    uint32_t count;   // sorted, disjoint, not touching, never zero
};

struct Bands {
    std::vector<Band> bands;
    std::vector<Span> spans;
    void clear() {
        bands.clear();
        spans.clear();
    }
    bool empty() const { return bands.empty(); }
    const Span* spans_of(const Band& b) const { return spans.data() + b.first; }
};

// A rectangle, [left, right) x [top, bottom).
struct RegionRect {
    int left, top, right, bottom;
};

enum class BandOp {
    And,
    Or,
    Xor,
    Diff
};

// out = a op b, in canonical form: touching bands with equal spans merged.
// out must be neither a nor b; its storage is reused, and the working arrays
// of the sweep are kept between calls.
void combine_bands(const Bands& a, const Bands& b, BandOp op, Bands& out);
// out = a OR the rectangle, equal to combine_bands with the rectangle's bands,
// at a cost in proportion to the bands the rectangle meets: the bands above
// and below it are copied as they are. out must not be a.
void union_rect_bands(const Bands& a, int left, int top, int right, int bottom, Bands& out);
// a = a OR the rectangle, the same, changing only the bands the rectangle
// meets and moving the rest once.
void union_rect_in_place(Bands& a, int left, int top, int right, int bottom);
// Bands and spans as they sit in arrays of someone else's.
struct BandsView {
    const Band* bands;
    size_t band_count;
    const Span* spans;
    size_t span_count;
};

// out = a OR the n rectangles (none empty), made in one sweep down the rows
// of box, which holds a and the rectangles: each row's coverage is one bit
// word, and equal rows one after another make one band, so the result is
// canonical as it is made. It sits in the sweep's own arrays until the next
// sweep. False when box is wider than a word or too tall for the sweep to pay.
bool union_rects_swept(const Bands& a, const RegionRect* rects, size_t n, const RegionRect& box,
                       BandsView& out);
// out = the bands of one rectangle (none when it is empty).
void rect_bands(Bands& out, int left, int top, int right, int bottom);
// Whether two regions in canonical form cover the same area.
bool same_bands(const Bands& a, const Bands& b);

}  // namespace platform::regions
