// Boolean operations on banded regions: a sweep over the y-edges of both
// operands, and within each elementary band a sweep over the x-edges.
#include "regions/bands.h"

#include <algorithm>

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

void combine_bands(const Bands& a, const Bands& b, BandOp op, Bands& out) {
    out.clear();
    Scratch& s = scratch();
    const std::vector<Band>& ba = a.bands;
    const std::vector<Band>& bb = b.bands;
    merge_edges(
        2 * ba.size(), [&](size_t i) { return i % 2 ? ba[i / 2].bottom : ba[i / 2].top; }, 2 * bb.size(),
        [&](size_t i) { return i % 2 ? bb[i / 2].bottom : bb[i / 2].top; }, s.ys);

    size_t ia = 0, ib = 0;
    for (size_t k = 0; k + 1 < s.ys.size(); ++k) {
        int y0 = s.ys[k], y1 = s.ys[k + 1];
        while (ia < ba.size() && ba[ia].bottom <= y0) ++ia;
        while (ib < bb.size() && bb[ib].bottom <= y0) ++ib;
        const bool has_a = ia < ba.size() && ba[ia].top <= y0;
        const bool has_b = ib < bb.size() && bb[ib].top <= y0;
        if (!has_a && !has_b) continue;
        const uint32_t first = uint32_t(out.spans.size());
        combine_spans(has_a ? a.spans_of(ba[ia]) : nullptr, has_a ? ba[ia].count : 0,
                      has_b ? b.spans_of(bb[ib]) : nullptr, has_b ? bb[ib].count : 0, op, out.spans, s.xs);
        const uint32_t count = uint32_t(out.spans.size()) - first;
        if (count == 0) continue;
        if (!out.bands.empty()) {
            Band& above = out.bands.back();
            if (above.bottom == y0 && above.count == count &&
                std::equal(out.spans.begin() + above.first, out.spans.begin() + above.first + count,
                           out.spans.begin() + first)) {
                above.bottom = y1;  // same spans as the band above: one band
                out.spans.resize(first);
                continue;
            }
        }
        out.bands.push_back(Band{y0, y1, first, count});
    }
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
