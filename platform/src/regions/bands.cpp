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

void combine_spans(const std::vector<Span>* a, const std::vector<Span>* b, BandOp op, std::vector<Span>& out,
                   std::vector<int>& edges) {
    out.clear();
    edges.clear();
    if (a) for (const Span& s : *a) { edges.push_back(s.left); edges.push_back(s.right); }
    if (b) for (const Span& s : *b) { edges.push_back(s.left); edges.push_back(s.right); }
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    size_t ia = 0, ib = 0;
    for (size_t i = 0; i + 1 < edges.size(); ++i) {
        int x0 = edges[i], x1 = edges[i + 1];
        while (a && ia < a->size() && (*a)[ia].right <= x0) ++ia;
        while (b && ib < b->size() && (*b)[ib].right <= x0) ++ib;
        bool in_a = a && ia < a->size() && (*a)[ia].left <= x0;
        bool in_b = b && ib < b->size() && (*b)[ib].left <= x0;
        if (!apply(op, in_a, in_b)) continue;
        if (!out.empty() && out.back().right == x0)
            out.back().right = x1;
        else
            out.push_back(Span{x0, x1});
    }
}

}  // namespace

std::vector<Band> rect_bands(int left, int top, int right, int bottom) {
    if (left >= right || top >= bottom) return {};
    return {Band{top, bottom, {Span{left, right}}}};
}

std::vector<Band> combine_bands(const std::vector<Band>& a, const std::vector<Band>& b, BandOp op) {
    std::vector<int> ys;
    ys.reserve(2 * (a.size() + b.size()));
    for (const Band& band : a) { ys.push_back(band.top); ys.push_back(band.bottom); }
    for (const Band& band : b) { ys.push_back(band.top); ys.push_back(band.bottom); }
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());

    std::vector<Band> out;
    std::vector<Span> spans;
    std::vector<int> edges;
    size_t ia = 0, ib = 0;
    for (size_t i = 0; i + 1 < ys.size(); ++i) {
        int y0 = ys[i], y1 = ys[i + 1];
        while (ia < a.size() && a[ia].bottom <= y0) ++ia;
        while (ib < b.size() && b[ib].bottom <= y0) ++ib;
        const std::vector<Span>* sa = ia < a.size() && a[ia].top <= y0 ? &a[ia].spans : nullptr;
        const std::vector<Span>* sb = ib < b.size() && b[ib].top <= y0 ? &b[ib].spans : nullptr;
        if (!sa && !sb) continue;
        combine_spans(sa, sb, op, spans, edges);
        if (spans.empty()) continue;
        if (!out.empty() && out.back().bottom == y0 && out.back().spans == spans)
            out.back().bottom = y1;  // same spans as the band above: one band
        else
            out.push_back(Band{y0, y1, spans});
    }
    return out;
}
