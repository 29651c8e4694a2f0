// Boolean operations on banded regions: a sweep over the y-edges of both
// operands, and within each elementary band a sweep over the x-edges.
#include "regions/bands.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace platform::regions {

namespace {

bool apply(BandOp op, bool a, bool b) {
    switch (op) {
    case BandOp::And: return a && b;
    case BandOp::Or: return a || b;
    case BandOp::Xor: return a != b;
    case BandOp::Diff: return a && !b;
    }
    return false;
}

// The sweeps' working arrays, kept so that a steady stream of combines
// allocates nothing once they have grown.
struct Scratch {
    std::vector<int> ys;
    std::vector<int> xs;
};

Scratch& scratch() {
    thread_local Scratch s;
    return s;
}

// The merged, de-duplicated edges of two sorted edge lists.
template <class EdgeA, class EdgeB>
void merge_edges(size_t na, EdgeA edge_a, size_t nb, EdgeB edge_b, std::vector<int>& out) {
    // Room for twice as many: a shape grown strip by strip asks a little
    // more each time, and resize alone would grow by just that little.
    if (out.capacity() < na + nb) out.reserve(2 * (na + nb));
    out.resize(na + nb);
    size_t i = 0, j = 0, n = 0;
    while (i < na || j < nb) {
        int v = j >= nb || (i < na && edge_a(i) <= edge_b(j)) ? edge_a(i++) : edge_b(j++);
        if (n == 0 || out[n - 1] != v) out[n++] = v;
    }
    out.resize(n);
}

// Appends to out the spans of (a op b) for one elementary band.
void combine_spans(const Span* a, size_t na, const Span* b, size_t nb, BandOp op, std::vector<Span>& out,
                   std::vector<int>& edges) {
    merge_edges(
        2 * na, [&](size_t i) { return i % 2 ? a[i / 2].right : a[i / 2].left; }, 2 * nb,
        [&](size_t i) { return i % 2 ? b[i / 2].right : b[i / 2].left; }, edges);
    const size_t start = out.size();
    size_t ia = 0, ib = 0;
    for (size_t k = 0; k + 1 < edges.size(); ++k) {
        int x0 = edges[k], x1 = edges[k + 1];
        while (ia < na && a[ia].right <= x0) ++ia;
        while (ib < nb && b[ib].right <= x0) ++ib;
        bool in_a = ia < na && a[ia].left <= x0;
        bool in_b = ib < nb && b[ib].left <= x0;
        if (!apply(op, in_a, in_b)) continue;
        if (out.size() > start && out.back().right == x0)
            out.back().right = x1;
        else
            out.push_back(Span{x0, x1});
    }
}

}  // namespace

void rect_bands(Bands& out, int left, int top, int right, int bottom) {
    out.clear();
    if (left >= right || top >= bottom) return;
    out.spans.push_back(Span{left, right});
    out.bands.push_back(Band{top, bottom, 0, 1});
}

namespace {

// Ends the band whose spans were appended to out from first on: dropped
// when it has none, joined to the band above when that one touches it and
// has the same spans (the canonical form).
void close_band(Bands& out, int top, int bottom, uint32_t first) {
    const uint32_t count = uint32_t(out.spans.size()) - first;
    if (count == 0) return;
    if (!out.bands.empty()) {
        Band& above = out.bands.back();
        if (above.bottom == top && above.count == count &&
            std::equal(out.spans.begin() + above.first, out.spans.begin() + above.first + count,
                       out.spans.begin() + first)) {
            above.bottom = bottom;
            out.spans.resize(first);
            return;
        }
    }
    out.bands.push_back(Band{top, bottom, first, count});
}

// Appends one band of the given spans.
void append_band(Bands& out, int top, int bottom, const Span* spans, uint32_t count) {
    const uint32_t first = uint32_t(out.spans.size());
    out.spans.insert(out.spans.end(), spans, spans + count);
    close_band(out, top, bottom, first);
}

// Appends one band of the given spans and r, joined where they overlap or touch.
void append_band_with(Bands& out, int top, int bottom, const Span* spans, uint32_t count, Span r) {
    const uint32_t first = uint32_t(out.spans.size());
    uint32_t i = 0;
    for (; i < count && spans[i].right < r.left; ++i) out.spans.push_back(spans[i]);
    for (; i < count && spans[i].left <= r.right; ++i) {
        r.left = std::min(r.left, spans[i].left);
        r.right = std::max(r.right, spans[i].right);
    }
    out.spans.push_back(r);
    out.spans.insert(out.spans.end(), spans + i, spans + count);
    close_band(out, top, bottom, first);
}

// Appends (a op b) to out, for a and b given as runs of bands whose spans sit
// at sa and sb; the first band made joins the one above it when it can.
void sweep(const Band* ba, size_t na, const Span* sa, const Band* bb, size_t nb, const Span* sb, BandOp op,
           Bands& out) {
    Scratch& s = scratch();
    merge_edges(
        2 * na, [&](size_t i) { return i % 2 ? ba[i / 2].bottom : ba[i / 2].top; }, 2 * nb,
        [&](size_t i) { return i % 2 ? bb[i / 2].bottom : bb[i / 2].top; }, s.ys);

    size_t ia = 0, ib = 0;
    for (size_t k = 0; k + 1 < s.ys.size(); ++k) {
        int y0 = s.ys[k], y1 = s.ys[k + 1];
        while (ia < na && ba[ia].bottom <= y0) ++ia;
        while (ib < nb && bb[ib].bottom <= y0) ++ib;
        const bool has_a = ia < na && ba[ia].top <= y0;
        const bool has_b = ib < nb && bb[ib].top <= y0;
        if (!has_a && !has_b) continue;
        const uint32_t first = uint32_t(out.spans.size());
        combine_spans(has_a ? sa + ba[ia].first : nullptr, has_a ? ba[ia].count : 0,
                      has_b ? sb + bb[ib].first : nullptr, has_b ? bb[ib].count : 0, op, out.spans, s.xs);
        close_band(out, y0, y1, first);
    }
}

}  // namespace

void combine_bands(const Bands& a, const Bands& b, BandOp op, Bands& out) {
    out.clear();
    sweep(a.bands.data(), a.bands.size(), a.spans.data(), b.bands.data(), b.bands.size(), b.spans.data(), op,
          out);
}

namespace {

// The first band not wholly above the rectangle's rows [top, bottom), and the
// first wholly below them.
void bands_met(const std::vector<Band>& bands, int top, int bottom, size_t* from, size_t* to) {
    *from = size_t(
        std::partition_point(bands.begin(), bands.end(), [&](const Band& b) { return b.bottom <= top; }) -
        bands.begin());
    *to = size_t(std::partition_point(bands.begin() + *from, bands.end(),
                                      [&](const Band& b) { return b.top < bottom; }) -
                 bands.begin());
}

// Appends the bands [from, to) of a, which the rectangle meets, united with
// it: its span joined to each, alone in the gaps between them, the parts of
// the first and last band beyond its rows as they are.
void append_met(const Bands& a, size_t from, size_t to, int left, int top, int right, int bottom,
                Bands& out) {
    const Span r{left, right};
    int y = top;
    for (size_t i = from; i < to; ++i) {
        const Band& b = a.bands[i];
        if (b.top > y) append_band(out, y, b.top, &r, 1);
        if (b.top < top) append_band(out, b.top, top, a.spans_of(b), b.count);
        const int met_top = std::max(b.top, top), met_bottom = std::min(b.bottom, bottom);
        append_band_with(out, met_top, met_bottom, a.spans_of(b), b.count, r);
        if (b.bottom > bottom) append_band(out, bottom, b.bottom, a.spans_of(b), b.count);
        y = b.bottom;
    }
    if (y < bottom) append_band(out, y, bottom, &r, 1);
}

// Replaces v[from, to) with the n values at with, moving the rest once.
template <class T> void replace_range(std::vector<T>& v, size_t from, size_t to, const T* with, size_t n) {
    if (n > to - from)
        v.insert(v.begin() + std::ptrdiff_t(to), n - (to - from), T{});
    else
        v.erase(v.begin() + std::ptrdiff_t(from + n), v.begin() + std::ptrdiff_t(to));
    std::copy(with, with + n, v.begin() + std::ptrdiff_t(from));
}

}  // namespace

void union_rect_bands(const Bands& a, int left, int top, int right, int bottom, Bands& out) {
    out.clear();
    if (left >= right || top >= bottom) {
        out.bands = a.bands;
        out.spans = a.spans;
        return;
    }
    const std::vector<Band>& bands = a.bands;
    size_t from, to;
    bands_met(bands, top, bottom, &from, &to);
    // Above: as they are (the spans of a canonical region sit in band order).
    const size_t above_spans = from < bands.size() ? bands[from].first : a.spans.size();
    out.bands.insert(out.bands.end(), bands.begin(), bands.begin() + std::ptrdiff_t(from));
    out.spans.insert(out.spans.end(), a.spans.begin(), a.spans.begin() + std::ptrdiff_t(above_spans));
    // Met: the first band made may join the last one above.
    append_met(a, from, to, left, top, right, bottom, out);
    // Below: the first may join the last band made; the rest as they are.
    for (size_t i = to; i < bands.size(); ++i) {
        const Band& b = bands[i];
        if (i == to) {
            append_band(out, b.top, b.bottom, a.spans_of(b), b.count);
            continue;
        }
        out.bands.push_back(Band{b.top, b.bottom, uint32_t(out.spans.size()), b.count});
        out.spans.insert(out.spans.end(), a.spans_of(b), a.spans_of(b) + b.count);
    }
}

namespace {

// Whether the rectangle lies at or right of the last span of every band it
// meets (a shape made column by column from the left), or at or left of the
// first (from the right). Uniting then adds one span at that end of each band
// met (or lengthens the span there), which makes no two of them equal, so
// only the first and last band made may join a neighbour.
bool beside_met(const Bands& a, size_t from, size_t to, int left, int right, bool at_right) {
    for (size_t i = from; i < to; ++i) {
        const Band& b = a.bands[i];
        if (at_right ? a.spans[b.first + b.count - 1].right > left : a.spans[b.first].left < right)
            return false;
    }
    return true;
}

bool lengthens(const Span* spans, const Band& b, int left, int right, bool at_right) {
    return at_right ? spans[b.first + b.count - 1].right == left : spans[b.first].left == right;
}

// Joins band i + 1 into band i when they touch and have the same spans.
void join_with_next(Bands& a, size_t i) {
    if (i + 1 >= a.bands.size()) return;
    Band& upper = a.bands[i];
    const Band lower = a.bands[i + 1];
    if (upper.bottom != lower.top || upper.count != lower.count ||
        !std::equal(a.spans_of(upper), a.spans_of(upper) + upper.count, a.spans_of(lower)))
        return;
    upper.bottom = lower.bottom;
    a.spans.erase(a.spans.begin() + std::ptrdiff_t(lower.first),
                  a.spans.begin() + std::ptrdiff_t(lower.first + lower.count));
    a.bands.erase(a.bands.begin() + std::ptrdiff_t(i + 1));
    for (size_t k = i + 1; k < a.bands.size(); ++k) a.bands[k].first -= lower.count;
}

// The union for a rectangle beside the bands [from, to) it meets (from <
// to), made in place: room is opened after those bands, then the bands are
// written from the last backwards, each block no lower than the one it
// replaces, so nothing is overwritten before it is read.
void union_beside_in_place(Bands& a, size_t from, size_t to, int left, int top, int right, int bottom,
                           bool at_right) {
    const Span r{left, right};
    // What the bands met become: their parts above and below the rectangle,
    // the part it meets, and bands of the rectangle alone in the gaps.
    size_t made_bands = 0, made_spans = 0;
    int y = top;
    for (size_t i = from; i < to; ++i) {
        const Band& b = a.bands[i];
        const bool longer = lengthens(a.spans.data(), b, left, right, at_right);
        if (b.top > y) made_bands += 1, made_spans += 1;
        if (b.top < top) made_bands += 1, made_spans += b.count;
        made_bands += 1, made_spans += b.count + (longer ? 0 : 1);
        if (b.bottom > bottom) made_bands += 1, made_spans += b.count;
        y = b.bottom;
    }
    if (y < bottom) made_bands += 1, made_spans += 1;

    const size_t spans_lo = a.bands[from].first;
    const size_t spans_hi = a.bands[to - 1].first + a.bands[to - 1].count;
    const size_t more_spans = made_spans - (spans_hi - spans_lo);
    const size_t more_bands = made_bands - (to - from);
    a.spans.insert(a.spans.begin() + std::ptrdiff_t(spans_hi), more_spans, Span{});
    a.bands.insert(a.bands.begin() + std::ptrdiff_t(to), more_bands, Band{});
    for (size_t i = from + made_bands; i < a.bands.size(); ++i) a.bands[i].first += uint32_t(more_spans);

    Span* spans = a.spans.data();
    size_t ws = spans_lo + made_spans, wb = from + made_bands;
    auto put_band = [&](int band_top, int band_bottom, size_t first, size_t count) {
        a.bands[--wb] = Band{band_top, band_bottom, uint32_t(first), uint32_t(count)};
    };
    if (y < bottom) {
        spans[--ws] = r;
        put_band(y, bottom, ws, 1);
    }
    for (size_t i = to; i-- > from;) {
        const Band b = a.bands[i];
        const size_t c = b.count;
        const bool longer = lengthens(spans, b, left, right, at_right);
        const bool upper = b.top<top, lower = b.bottom> bottom;
        const size_t met = c + (longer ? 0 : 1);
        const size_t start = ws - (upper ? c : 0) - met - (lower ? c : 0);
        const size_t met_at = start + (upper ? c : 0);
        // The band's spans in the met part start after a span put before them.
        const size_t shift = !at_right && !longer ? 1 : 0;
        // The lowest copy first, from where the band's spans are; the others
        // from that copy, above it.
        const size_t copy_at = upper ? start : met_at + shift;
        // (A band holds a few spans: plain loops, the first from its end, as
        // the copy moves them up.)
        for (size_t k = c; k-- > 0;) spans[copy_at + k] = spans[b.first + k];
        if (upper)
            for (size_t k = 0; k < c; ++k) spans[met_at + shift + k] = spans[copy_at + k];
        if (lower)
            for (size_t k = 0; k < c; ++k) spans[met_at + met + k] = spans[copy_at + k];
        if (at_right && longer)
            spans[met_at + c - 1].right = right;
        else if (at_right)
            spans[met_at + c] = r;
        else if (longer)
            spans[met_at].left = left;
        else
            spans[met_at] = r;
        if (lower) put_band(bottom, b.bottom, met_at + met, c);
        put_band(std::max(b.top, top), std::min(b.bottom, bottom), met_at, met);
        if (upper) put_band(b.top, top, start, c);
        ws = start;
        const int above = i > from ? a.bands[i - 1].bottom : top;
        if (b.top > above) {
            spans[--ws] = r;
            put_band(above, b.top, ws, 1);
        }
    }
    // The neighbours below and above the bands made may now equal them.
    join_with_next(a, from + made_bands - 1);
    if (from > 0) join_with_next(a, from - 1);
}

}  // namespace

void union_rect_in_place(Bands& a, int left, int top, int right, int bottom) {
    if (left >= right || top >= bottom) return;
    size_t from, to;
    bands_met(a.bands, top, bottom, &from, &to);
    for (bool at_right : {true, false})
        if (from < to && beside_met(a, from, to, left, right, at_right)) {
            union_beside_in_place(a, from, to, left, top, right, bottom, at_right);
            return;
        }
    // The bands met, made apart with the band just above and just below them
    // (either may join what is made), then put in place of those bands.
    const size_t lo = from > 0 ? from - 1 : from;
    const size_t hi = to < a.bands.size() ? to + 1 : to;
    thread_local Bands made;
    made.clear();
    if (lo < from)
        append_band(made, a.bands[lo].top, a.bands[lo].bottom, a.spans_of(a.bands[lo]), a.bands[lo].count);
    append_met(a, from, to, left, top, right, bottom, made);
    if (hi > to)
        append_band(made, a.bands[to].top, a.bands[to].bottom, a.spans_of(a.bands[to]), a.bands[to].count);

    const size_t spans_lo = lo < a.bands.size() ? a.bands[lo].first : a.spans.size();
    const size_t spans_hi = hi < a.bands.size() ? a.bands[hi].first : a.spans.size();
    for (Band& b : made.bands) b.first += uint32_t(spans_lo);
    replace_range(a.spans, spans_lo, spans_hi, made.spans.data(), made.spans.size());
    replace_range(a.bands, lo, hi, made.bands.data(), made.bands.size());
    // The bands below name their spans where they now are.
    const uint32_t moved = uint32_t(made.spans.size() - (spans_hi - spans_lo));
    for (size_t i = lo + made.bands.size(); i < a.bands.size(); ++i) a.bands[i].first += moved;
}

bool same_bands(const Bands& a, const Bands& b) {
    // Canonical form packs every band's spans in order, so equal areas have
    // equal span arrays and equal band edges.
    if (a.bands.size() != b.bands.size() || a.spans != b.spans) return false;
    for (size_t i = 0; i < a.bands.size(); ++i)
        if (a.bands[i].top != b.bands[i].top || a.bands[i].bottom != b.bands[i].bottom ||
            a.bands[i].count != b.bands[i].count)
            return false;
    return true;
}

namespace {

constexpr int64_t sweep_width = 64;
constexpr int64_t sweep_rows = 1024;

// A rectangle's top or bottom edge in the counted sweep: the columns it
// covers, as bits of the row word, and the next edge on the same row.
struct RowEdge {
    uint64_t columns;
    int32_t next;  // -1 ends the row's list
    bool opens;    // its top (else its bottom)
};

// The rows where rectangles start and end: the columns of those starting,
// and of those ending.
struct RowChange {
    uint64_t opens, closes;
};

// The sweeps' working arrays, kept between calls.
struct Sweep {
    std::vector<RowChange> changes;  // per row of the box
    std::vector<int32_t> row_first;  // per row of the box: its first edge, -1 when none
    std::vector<RowEdge> edges;
    uint32_t cover[sweep_width];  // how many rectangles cover each column on the current row
    // The bands made (BandWriter): their sizes are the room, not the count.
    std::vector<Band> bands;
    std::vector<Span> spans;
};

Sweep sweep_arrays;

// The columns [left, right) of the box, 1 to 64 of them, as bits of a word.
uint64_t columns_of(int left, int right, int box_left) {
    return (~uint64_t(0) >> (64 - (right - left))) << (left - box_left);
}

uint64_t columns_of(const Bands& a, const Band& band, int box_left) {
    uint64_t columns = 0;
    const Span* spans = a.spans_of(band);
    for (uint32_t i = 0; i < band.count; ++i) columns |= columns_of(spans[i].left, spans[i].right, box_left);
    return columns;
}

// Writes the bands a sweep makes into the kept arrays.
class BandWriter {
public:
    BandWriter(Sweep& s, int box_left) : s_(s), box_left_(box_left) {
        if (s.bands.empty()) s.bands.resize(64);
        if (s.spans.empty()) s.spans.resize(256);
        bands_ = s.bands.data();
        spans_ = s.spans.data();
    }
    // A band of the spans that the set bits of columns make: each run of
    // set bits is cleared in turn by adding its lowest bit to it, with the
    // bits below it filled.
    void add(int top, int bottom, uint64_t columns) {
        if (band_count_ == s_.bands.size() || span_count_ + most_runs > s_.spans.size()) grow();
        const size_t first = span_count_;
        while (columns != 0) {
            const uint64_t filled = columns | (columns - 1);
            spans_[span_count_++] =
                Span{box_left_ + std::countr_zero(columns), box_left_ + std::countr_zero(~filled)};
            columns &= filled + 1;
        }
        bands_[band_count_++] = Band{top, bottom, uint32_t(first), uint32_t(span_count_ - first)};
    }
    BandsView made() const { return BandsView{bands_, band_count_, spans_, span_count_}; }

private:
    static constexpr size_t most_runs = sweep_width / 2;  // in one word
    [[gnu::noinline]] void grow() {
        s_.bands.resize(2 * s_.bands.size());
        s_.spans.resize(2 * s_.spans.size());
        bands_ = s_.bands.data();
        spans_ = s_.spans.data();
    }
    Sweep& s_;
    const int box_left_;
    Band* bands_;
    Span* spans_;
    size_t band_count_ = 0, span_count_ = 0;
};

// The sweep where no two rectangles overlap: a row's word loses the columns
// of the rectangles ending there and gains those of the ones starting. A
// rectangle starting on columns that one starting on the same row has, or
// that the word still has, overlaps another: false then. (At the first row
// where two overlap, no rectangle ending there overlapped the one begun
// before, so its columns are still in the word.)
bool sweep_apart(const Bands& a, const RegionRect* rects, size_t n, const RegionRect& box, size_t rows,
                 BandsView& out) {
    Sweep& s = sweep_arrays;
    if (s.changes.size() < rows + 1) s.changes.resize(rows + 1);
    RowChange* changes = s.changes.data();
    std::memset(changes, 0, (rows + 1) * sizeof *changes);
    uint64_t clash = 0;
    for (const Band& band : a.bands) {
        const uint64_t columns = columns_of(a, band, box.left);
        changes[band.top - box.top].opens |= columns;  // the bands of a meet nothing of a
        changes[band.bottom - box.top].closes |= columns;
    }
    for (size_t i = 0; i < n; ++i) {
        const RegionRect& r = rects[i];
        const uint64_t columns = columns_of(r.left, r.right, box.left);
        RowChange& top = changes[r.top - box.top];
        clash |= top.opens & columns;
        top.opens |= columns;
        changes[r.bottom - box.top].closes |= columns;
    }
    if (clash != 0) return false;
    BandWriter made(s, box.left);
    uint64_t row = 0;
    int band_top = 0;
    for (size_t y = 0; y <= rows; ++y) {
        const RowChange change = changes[y];
        const uint64_t kept = row & ~change.closes;
        if (kept & change.opens) return false;
        const uint64_t next = kept | change.opens;
        if (next == row) continue;
        if (row != 0) made.add(box.top + band_top, box.top + int(y), row);
        row = next;
        band_top = int(y);
    }
    out = made.made();
    return true;
}

// The sweep for rectangles that may overlap: each column's cover counted.
void sweep_counted(const Bands& a, const RegionRect* rects, size_t n, const RegionRect& box, size_t rows,
                   BandsView& out) {
    Sweep& s = sweep_arrays;
    s.row_first.assign(rows + 1, -1);
    const size_t edges = 2 * (n + a.bands.size());
    if (s.edges.capacity() < edges) s.edges.reserve(2 * edges);
    s.edges.resize(edges);
    size_t e = 0;
    auto add = [&](int top, int bottom, uint64_t columns) {
        const size_t t = size_t(top - box.top), b = size_t(bottom - box.top);
        s.edges[e] = RowEdge{columns, s.row_first[t], true};
        s.row_first[t] = int32_t(e++);
        s.edges[e] = RowEdge{columns, s.row_first[b], false};
        s.row_first[b] = int32_t(e++);
    };
    for (const Band& band : a.bands) add(band.top, band.bottom, columns_of(a, band, box.left));
    for (size_t i = 0; i < n; ++i)
        add(rects[i].top, rects[i].bottom, columns_of(rects[i].left, rects[i].right, box.left));

    // Down the rows: where an edge changes the row word, the band above ends.
    BandWriter made(s, box.left);
    std::memset(s.cover, 0, sizeof s.cover);
    uint64_t row = 0;
    int band_top = 0;
    for (size_t y = 0; y <= rows; ++y) {
        int32_t at = s.row_first[y];
        if (at < 0) continue;
        uint64_t next = row;
        for (; at >= 0; at = s.edges[size_t(at)].next) {
            const RowEdge& edge = s.edges[size_t(at)];
            for (uint64_t bits = edge.columns; bits != 0; bits &= bits - 1) {
                const int c = std::countr_zero(bits);
                if (edge.opens) {
                    if (s.cover[c]++ == 0) next |= uint64_t(1) << c;
                } else if (--s.cover[c] == 0) {
                    next &= ~(uint64_t(1) << c);
                }
            }
        }
        if (next == row) continue;
        if (row != 0) made.add(box.top + band_top, box.top + int(y), row);
        row = next;
        band_top = int(y);
    }
    out = made.made();
}

}  // namespace

bool union_rects_swept(const Bands& a, const RegionRect* rects, size_t n, const RegionRect& box,
                       BandsView& out) {
    const int64_t width = int64_t(box.right) - box.left, rows = int64_t(box.bottom) - box.top;
    if (width > sweep_width || rows > sweep_rows || width <= 0 || rows <= 0) return false;
    if (!sweep_apart(a, rects, n, box, size_t(rows), out)) sweep_counted(a, rects, n, box, size_t(rows), out);
    return true;
}

}  // namespace platform::regions
