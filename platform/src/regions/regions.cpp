// Regions: CreateRectRgn, CombineRgn and the reading calls, over the banded
// form of bands.h. A strip-by-strip union, as a window shape is built, ends in
// the same short list of rectangles as any other way of making the same area.
#include "regions/region.h"
#include "regions/region_object.h"

#include <algorithm>
#include <cstdint>
#include <memory>

namespace {

// Handles: bit 0 set (no record address has it), then the slot, then the
// generation in the remaining bits.
constexpr unsigned slot_bits = sizeof(uintptr_t) >= 8 ? 24 : 16;
constexpr uintptr_t slot_mask = (uintptr_t(1) << slot_bits) - 1;
constexpr uintptr_t generation_mask = ~uintptr_t(0) >> (slot_bits + 1);

struct RegionTable {
    std::vector<std::unique_ptr<HRGN__>> records;
    uint32_t free_head = 0;  // free slot + 1; 0 when none is free
};

RegionTable& table() {
    static RegionTable t;
    return t;
}

HRGN handle_of(const HRGN__* r) {
    uintptr_t v = (((r->generation & generation_mask) << slot_bits | r->slot) << 1) | 1;
    return reinterpret_cast<HRGN>(v);
}

// A live record with no area, from the free list when it has one.
HRGN__* take_region() {
    RegionTable& t = table();
    HRGN__* r;
    if (t.free_head != 0) {
        r = t.records[t.free_head - 1].get();
        t.free_head = r->next_free;
    } else {
        if (t.records.size() > slot_mask) return nullptr;
        t.records.push_back(std::make_unique<HRGN__>());
        r = t.records.back().get();
        r->slot = uint32_t(t.records.size() - 1);
    }
    r->live = true;
    r->bands.clear();
    return r;
}

// The working result of CombineRgn and region_from_rects, whose destination
// may also be a source; kept between calls.
Bands& result_scratch() {
    thread_local Bands b;
    return b;
}

// The most bands and spans any region has held. A record that must grow
// grows at once to half as much again as that, so that the few records a
// window shape passes through each grow once or twice, not once per new
// largest picture.
size_t most_bands = 0, most_spans = 0;

void assign_bands(Bands& to, const Bands& from) {
    most_bands = std::max(most_bands, from.bands.size());
    most_spans = std::max(most_spans, from.spans.size());
    if (to.bands.capacity() < from.bands.size()) to.bands.reserve(most_bands + most_bands / 2);
    if (to.spans.capacity() < from.spans.size()) to.spans.reserve(most_spans + most_spans / 2);
    to.bands.assign(from.bands.begin(), from.bands.end());
    to.spans.assign(from.spans.begin(), from.spans.end());
}

// A region of one rectangle: one band of one span.
bool single_rect(const Bands& b) { return b.bands.size() == 1 && b.bands[0].count == 1; }

// out = a op b. A union with one rectangle, as a shape grown strip by strip
// makes, touches only the bands the rectangle meets.
void combine(const Bands& a, const Bands& b, BandOp op, Bands& out) {
    if (op == BandOp::Or && (single_rect(a) || single_rect(b))) {
        const Bands& rect = single_rect(b) ? b : a;
        const Span span = rect.spans[0];
        union_rect_bands(&rect == &b ? a : b, span.left, rect.bands[0].top, span.right, rect.bands[0].bottom,
                         out);
        return;
    }
    combine_bands(a, b, op, out);
}

int kind_of(const HRGN__* r) {
    if (r->bands.empty()) return NULLREGION;
    if (single_rect(r->bands)) return SIMPLEREGION;
    return COMPLEXREGION;
}

}  // namespace

bool region_handle_shape(const void* handle) { return (reinterpret_cast<uintptr_t>(handle) & 1) != 0; }

HRGN__* platform::gdi::region(const void* handle) {
    if (!region_handle_shape(handle)) return nullptr;
    const uintptr_t v = reinterpret_cast<uintptr_t>(handle) >> 1;
    const uintptr_t slot = v & slot_mask;
    RegionTable& t = table();
    if (slot >= t.records.size()) return nullptr;
    HRGN__* r = t.records[slot].get();
    if (!r->live || (r->generation & generation_mask) != (v >> slot_bits)) return nullptr;
    return r;
}

GdiHeader* region_header(const void* handle) {
    HRGN__* r = platform::gdi::region(handle);
    return r ? &r->header : nullptr;
}

void region_delete(GdiHeader* header) {
    if (header == nullptr || header->kind != GdiKind::Region) return;
    HRGN__* region = reinterpret_cast<HRGN__*>(header);
    if (!region->live) return;
    RegionTable& t = table();
    region->live = false;
    ++region->generation;
    region->bands.clear();  // keeps the room for the next region made
    region->next_free = t.free_head;
    t.free_head = region->slot + 1;
}

HRGN WINAPI CreateRectRgn(int left, int top, int right, int bottom) {
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
    HRGN__* r = take_region();
    if (r == nullptr) return nullptr;
    rect_bands(r->bands, left, top, right, bottom);
    return handle_of(r);
}

int WINAPI CombineRgn(HRGN dest, HRGN source1, HRGN source2, int mode) {
    HRGN__* d = platform::gdi::region(dest);
    HRGN__* a = platform::gdi::region(source1);
    if (d == nullptr || a == nullptr) return ERROR;
    if (mode == RGN_COPY) {
        if (d != a) assign_bands(d->bands, a->bands);  // into the destination's own room
        return kind_of(d);
    }
    HRGN__* b = platform::gdi::region(source2);
    if (b == nullptr) return ERROR;
    BandOp op;
    switch (mode) {
    case RGN_AND: op = BandOp::And; break;
    case RGN_OR: op = BandOp::Or; break;
    case RGN_XOR: op = BandOp::Xor; break;
    case RGN_DIFF: op = BandOp::Diff; break;
    default: return ERROR;
    }
    // A shape grown strip by strip: the strip joins the destination in place.
    const HRGN__* strip = d == a ? b : d == b ? a : nullptr;
    if (op == BandOp::Or && strip != nullptr && strip != d && single_rect(strip->bands)) {
        const Band& band = strip->bands.bands[0];
        const Span span = strip->bands.spans[0];
        union_rect_in_place(d->bands, span.left, band.top, span.right, band.bottom);
        most_bands = std::max(most_bands, d->bands.bands.size());
        most_spans = std::max(most_spans, d->bands.spans.size());
        return kind_of(d);
    }
    // The destination may also be a source: the result is made apart, then
    // copied in.
    Bands& result = result_scratch();
    combine(a->bands, b->bands, op, result);
    assign_bands(d->bands, result);
    return kind_of(d);
}

int WINAPI OffsetRgn(HRGN region, int dx, int dy) {
    HRGN__* r = platform::gdi::region(region);
    if (r == nullptr) return ERROR;
    for (Band& band : r->bands.bands) {
        band.top += dy;
        band.bottom += dy;
    }
    for (Span& s : r->bands.spans) {
        s.left += dx;
        s.right += dx;
    }
    return kind_of(r);
}

int WINAPI GetRgnBox(HRGN region, LPRECT box) {
    HRGN__* r = platform::gdi::region(region);
    if (r == nullptr || box == nullptr) return ERROR;
    *box = RECT{0, 0, 0, 0};
    const Bands& b = r->bands;
    if (b.empty()) return NULLREGION;
    int left = b.spans_of(b.bands[0])[0].left, right = b.spans_of(b.bands[0])[b.bands[0].count - 1].right;
    for (const Band& band : b.bands) {
        left = std::min(left, b.spans_of(band)[0].left);
        right = std::max(right, b.spans_of(band)[band.count - 1].right);
    }
    *box = RECT{left, b.bands.front().top, right, b.bands.back().bottom};
    return kind_of(r);
}

BOOL WINAPI PtInRegion(HRGN region, int x, int y) {
    HRGN__* r = platform::gdi::region(region);
    if (r == nullptr) return FALSE;
    const Bands& b = r->bands;
    for (const Band& band : b.bands) {
        if (y < band.top) return FALSE;
        if (y >= band.bottom) continue;
        const Span* spans = b.spans_of(band);
        for (uint32_t i = 0; i < band.count; ++i)
            if (x >= spans[i].left && x < spans[i].right) return TRUE;
        return FALSE;
    }
    return FALSE;
}

BOOL WINAPI EqualRgn(HRGN a, HRGN b) {
    HRGN__* ra = platform::gdi::region(a);
    HRGN__* rb = platform::gdi::region(b);
    if (ra == nullptr || rb == nullptr) return ERROR;
    return same_bands(ra->bands, rb->bands) ? TRUE : FALSE;
}

bool region_rects(HRGN region, std::vector<RECT>& out) {
    out.clear();
    HRGN__* r = platform::gdi::region(region);
    if (r == nullptr) return false;
    const Bands& b = r->bands;
    for (const Band& band : b.bands) {
        const Span* spans = b.spans_of(band);
        for (uint32_t i = 0; i < band.count; ++i)
            out.push_back(RECT{spans[i].left, band.top, spans[i].right, band.bottom});
    }
    return true;
}

HRGN region_from_rects(const RECT* rects, size_t count) {
    HRGN__* r = take_region();
    if (r == nullptr) return nullptr;
    for (size_t i = 0; i < count; ++i) {
        const RECT& rect = rects[i];
        union_rect_in_place(r->bands, rect.left, rect.top, rect.right, rect.bottom);
    }
    return handle_of(r);
}
