// Regions: CreateRectRgn, CombineRgn and the reading calls, over the banded
// form of bands.h. A strip-by-strip union, as a window shape is built, ends in
// the same short list of rectangles as any other way of making the same area.
#include "regions/region.h"
#include "regions/region_object.h"

#include <algorithm>

namespace {

HRGN__* new_region(std::vector<Band> bands) {
    auto* r = new HRGN__;
    r->bands = std::move(bands);
    gdi_register(&r->header);
    return r;
}

int kind_of(const HRGN__* r) {
    if (r->bands.empty()) return NULLREGION;
    if (r->bands.size() == 1 && r->bands[0].spans.size() == 1) return SIMPLEREGION;
    return COMPLEXREGION;
}

}  // namespace

void gdi_free_region(HRGN__* region) { delete region; }

HRGN WINAPI CreateRectRgn(int left, int top, int right, int bottom) {
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
    return new_region(rect_bands(left, top, right, bottom));
}

int WINAPI CombineRgn(HRGN dest, HRGN source1, HRGN source2, int mode) {
    HRGN__* d = gdi_region(dest);
    HRGN__* a = gdi_region(source1);
    if (d == nullptr || a == nullptr) return ERROR;
    if (mode == RGN_COPY) {
        if (d != a) d->bands = a->bands;
        return kind_of(d);
    }
    HRGN__* b = gdi_region(source2);
    if (b == nullptr) return ERROR;
    BandOp op;
    switch (mode) {
    case RGN_AND: op = BandOp::And; break;
    case RGN_OR: op = BandOp::Or; break;
    case RGN_XOR: op = BandOp::Xor; break;
    case RGN_DIFF: op = BandOp::Diff; break;
    default: return ERROR;
    }
    d->bands = combine_bands(a->bands, b->bands, op);
    return kind_of(d);
}

int WINAPI OffsetRgn(HRGN region, int dx, int dy) {
    HRGN__* r = gdi_region(region);
    if (r == nullptr) return ERROR;
    for (Band& band : r->bands) {
        band.top += dy;
        band.bottom += dy;
        for (Span& s : band.spans) {
            s.left += dx;
            s.right += dx;
        }
    }
    return kind_of(r);
}

int WINAPI GetRgnBox(HRGN region, LPRECT box) {
    HRGN__* r = gdi_region(region);
    if (r == nullptr || box == nullptr) return ERROR;
    *box = RECT{0, 0, 0, 0};
    if (r->bands.empty()) return NULLREGION;
    int left = r->bands[0].spans.front().left, right = r->bands[0].spans.back().right;
    for (const Band& band : r->bands) {
        left = std::min(left, band.spans.front().left);
        right = std::max(right, band.spans.back().right);
    }
    *box = RECT{left, r->bands.front().top, right, r->bands.back().bottom};
    return kind_of(r);
}

BOOL WINAPI PtInRegion(HRGN region, int x, int y) {
    HRGN__* r = gdi_region(region);
    if (r == nullptr) return FALSE;
    for (const Band& band : r->bands) {
        if (y < band.top) return FALSE;
        if (y >= band.bottom) continue;
        for (const Span& s : band.spans)
            if (x >= s.left && x < s.right) return TRUE;
        return FALSE;
    }
    return FALSE;
}

BOOL WINAPI EqualRgn(HRGN a, HRGN b) {
    HRGN__* ra = gdi_region(a);
    HRGN__* rb = gdi_region(b);
    if (ra == nullptr || rb == nullptr) return ERROR;
    if (ra->bands.size() != rb->bands.size()) return FALSE;
    for (size_t i = 0; i < ra->bands.size(); ++i) {
        const Band& p = ra->bands[i];
        const Band& q = rb->bands[i];
        if (p.top != q.top || p.bottom != q.bottom || p.spans != q.spans) return FALSE;
    }
    return TRUE;
}

bool region_rects(HRGN region, std::vector<RECT>& out) {
    out.clear();
    HRGN__* r = gdi_region(region);
    if (r == nullptr) return false;
    for (const Band& band : r->bands)
        for (const Span& s : band.spans) out.push_back(RECT{s.left, band.top, s.right, band.bottom});
    return true;
}

HRGN region_from_rects(const RECT* rects, size_t count) {
    std::vector<Band> bands;
    for (size_t i = 0; i < count; ++i) {
        const RECT& r = rects[i];
        bands = combine_bands(bands, rect_bands(r.left, r.top, r.right, r.bottom), BandOp::Or);
    }
    return new_region(std::move(bands));
}
