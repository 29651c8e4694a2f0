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
    // Each list's edges are already in order: merge them.
    size_t na = a ? a->size() : 0, nb = b ? b->size() : 0;
    edges.resize(2 * (na + nb));
    auto edge_a = [&](size_t i) { return i % 2 ? (*a)[i / 2].right : (*a)[i / 2].left; };
    auto edge_b = [&](size_t i) { return i % 2 ? (*b)[i / 2].right : (*b)[i / 2].left; };
    size_t i = 0, j = 0, n = 0;
    while (i < 2 * na || j < 2 * nb) {
        int v = j >= 2 * nb || (i < 2 * na && edge_a(i) <= edge_b(j)) ? edge_a(i++) : edge_b(j++);
        if (n == 0 || edges[n - 1] != v) edges[n++] = v;
    }
    edges.resize(n);
    size_t ia = 0, ib = 0;
    for (size_t k = 0; k + 1 < edges.size(); ++k) {
        int x0 = edges[k], x1 = edges[k + 1];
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
    // The y-edges of both operands, merged in order.
    std::vector<int> ys(2 * (a.size() + b.size()));
    auto edge_a = [&](size_t i) { return i % 2 ? a[i / 2].bottom : a[i / 2].top; };
    auto edge_b = [&](size_t i) { return i % 2 ? b[i / 2].bottom : b[i / 2].top; };
    size_t i = 0, j = 0, n = 0;
    while (i < 2 * a.size() || j < 2 * b.size()) {
        int v = j >= 2 * b.size() || (i < 2 * a.size() && edge_a(i) <= edge_b(j)) ? edge_a(i++) : edge_b(j++);
        if (n == 0 || ys[n - 1] != v) ys[n++] = v;
    }
    ys.resize(n);

    std::vector<Band> out;
    std::vector<Span> spans;
    std::vector<int> edges;
    size_t ia = 0, ib = 0;
    for (size_t k = 0; k + 1 < ys.size(); ++k) {
        int y0 = ys[k], y1 = ys[k + 1];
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
