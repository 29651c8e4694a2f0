// Regions: CreateRectRgn, CombineRgn and the reading calls, over the banded
// form of bands.h. A strip-by-strip union, as a window shape is built, ends in
// the same short list of rectangles as any other way of making the same area.
//
// A union with one rectangle only notes the rectangle: the region growing
// holds a list of them, and whatever reads that region first makes them part
// of its bands, all in one sweep, where uniting a shape's strips one by one
// would rewrite the bands each one meets. A region of one rectangle, as each
// strip is, is kept as its box until it is read.
#include "regions/region.h"
#include "regions/region_object.h"

#include <algorithm>
#include <cstdint>
#include <memory>

using namespace platform::regions;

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

RegionTable table;

HRGN handle_of(const HRGN__* r) {
    uintptr_t v = (((r->generation & generation_mask) << slot_bits | r->slot) << 1) | 1;
    return reinterpret_cast<HRGN>(v);
}

// The live record of handle, null when it is none.
inline HRGN__* live_region(const void* handle) {
    const uintptr_t v = reinterpret_cast<uintptr_t>(handle);
    if ((v & 1) == 0) return nullptr;
    const uintptr_t slot = (v >> 1) & slot_mask;
    if (slot >= table.records.size()) return nullptr;
    HRGN__* r = table.records[slot].get();
    if (!r->live || (r->generation & generation_mask) != (v >> (slot_bits + 1))) return nullptr;
    return r;
}

// A new record, when the free list has none.
[[gnu::noinline]] HRGN__* new_record() {
    if (table.records.size() > slot_mask) return nullptr;
    table.records.push_back(std::make_unique<HRGN__>());
    HRGN__* r = table.records.back().get();
    r->slot = uint32_t(table.records.size() - 1);
    return r;
}

// A live record with no area (deleted records keep no bands), from the free
// list when it has one.
inline HRGN__* take_region() {
    HRGN__* r;
    if (table.free_head != 0) {
        r = table.records[table.free_head - 1].get();
        table.free_head = r->next_free;
    } else {
        r = new_record();
        if (r == nullptr) return nullptr;
    }
    r->live = true;
    r->known = false;
    return r;
}

// The working result of CombineRgn, whose destination may also be a source;
// kept between calls.
Bands result_scratch;

// The most bands and spans any region has held. A record that must grow
// grows at once to an eighth more than that, so that the few records a
// window shape passes through each grow once or twice, not once per new
// largest picture, while a cache of every picture's shape (many records
// made once and kept) holds little more than its shapes.
size_t most_bands = 0, most_spans = 0;

void note_size(const Bands& b) {
    most_bands = std::max(most_bands, b.bands.size());
    most_spans = std::max(most_spans, b.spans.size());
}

// Room in to for bands and spans, grown as assign_bands grows it.
void room_for(Bands& to, size_t bands, size_t spans) {
    most_bands = std::max(most_bands, bands);
    most_spans = std::max(most_spans, spans);
    // A record that never held bands takes just what it needs: a cache of
    // every picture's shape is such records, made once and kept.
    const bool first = to.bands.capacity() == 0;
    if (to.bands.capacity() < bands) to.bands.reserve(first ? bands : most_bands + most_bands / 8);
    if (to.spans.capacity() < spans) to.spans.reserve(first ? spans : most_spans + most_spans / 8);
}

void assign_bands(Bands& to, const BandsView& from) {
    room_for(to, from.band_count, from.span_count);
    to.bands.assign(from.bands, from.bands + from.band_count);
    to.spans.assign(from.spans, from.spans + from.span_count);
}

void assign_bands(Bands& to, const Bands& from) {
    assign_bands(to, BandsView{from.bands.data(), from.bands.size(), from.spans.data(), from.spans.size()});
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

int kind_of_bands(const Bands& b) {
    if (b.empty()) return NULLREGION;
    if (single_rect(b)) return SIMPLEREGION;
    return COMPLEXREGION;
}

// The bounding box of bands that are not empty.
RegionRect box_of(const Bands& b) {
    const Band& first = b.bands.front();
    RegionRect box{b.spans_of(first)[0].left, first.top, b.spans_of(first)[first.count - 1].right,
                   b.bands.back().bottom};
    for (const Band& band : b.bands) {
        box.left = std::min(box.left, b.spans_of(band)[0].left);
        box.right = std::max(box.right, b.spans_of(band)[band.count - 1].right);
    }
    return box;
}

inline bool inside(const RegionRect& r, int x, int y) {
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

inline bool contains(const RegionRect& outer, const RegionRect& inner) {
    return outer.left <= inner.left && outer.top <= inner.top && outer.right >= inner.right &&
           outer.bottom >= inner.bottom;
}

inline void extend(RegionRect& box, const RegionRect& r) {
    if (r.left < box.left) box.left = r.left;
    if (r.top < box.top) box.top = r.top;
    if (r.right > box.right) box.right = r.right;
    if (r.bottom > box.bottom) box.bottom = r.bottom;
}

// A longer list is settled at once: the sweep's arrays stay small.
constexpr size_t most_pending = 256;

// The rectangles united with a region and not yet in its bands: one region
// at a time has them (the one growing), and uniting a rectangle with another
// settles them first.
struct Pending {
    HRGN__* region = nullptr;
    size_t count = 0;
    RegionRect rects[most_pending];
};

Pending pending;

// Makes the bands of a region whose unmade is not None.
void make_bands(HRGN__* r) {
    if (r->unmade == Unmade::Packed) {
        unpack_bands(r->packed, r->bands);
        release_packed(r->packed);
    } else if (r->unmade == Unmade::Box) {
        rect_bands(r->bands, r->box.left, r->box.top, r->box.right, r->box.bottom);
    } else {
        pending.region = nullptr;
        const RegionRect* rects = pending.rects;
        const size_t count = pending.count;
        pending.count = 0;
        BandsView swept;
        if (count > 1 && union_rects_swept(r->bands, rects, count, r->box, swept)) {
            assign_bands(r->bands, swept);
        } else {
            for (size_t i = 0; i < count; ++i)
                union_rect_in_place(r->bands, rects[i].left, rects[i].top, rects[i].right, rects[i].bottom);
            note_size(r->bands);
        }
    }
    r->unmade = Unmade::None;
}

// Every reader of a region's bands first makes them.
inline void settle(HRGN__* r) {
    if (r->unmade != Unmade::None) make_bands(r);
}

// Drops what is not made, as the region's bands are replaced or it dies.
void forget_unmade(HRGN__* r) {
    if (r->unmade == Unmade::Waiting) {
        pending.region = nullptr;
        pending.count = 0;
    }
    if (r->unmade == Unmade::Packed) release_packed(r->packed);
    r->unmade = Unmade::None;
}

// A point of the box that the bands of a complex region leave out: a gap
// between bands, or beside or between the spans of a band. (A canonical
// region with bands that touch and each hold one span as wide as the box is
// one rectangle.)
void find_hole(HRGN__* r) {
    const Bands& b = r->bands;
    const RegionRect& box = r->box;
    for (size_t i = 0; i < b.bands.size(); ++i) {
        const Band& band = b.bands[i];
        const Span first = b.spans_of(band)[0];
        int x = 0, y = band.top;
        if (i > 0 && b.bands[i - 1].bottom < band.top)
            x = box.left, y = b.bands[i - 1].bottom;
        else if (first.left > box.left)
            x = box.left;
        else if (band.count > 1 || first.right < box.right)
            x = first.right;
        else
            continue;
        r->hole_x = x;
        r->hole_y = y;
        return;
    }
}

// Learns the kind, box and hole of a region whose bands are made.
void learn(HRGN__* r) {
    r->kind = kind_of_bands(r->bands);
    if (r->kind != NULLREGION) r->box = box_of(r->bands);
    if (r->kind == COMPLEXREGION) find_hole(r);
    r->known = true;
}

// A point of the box of two rectangles that neither covers, when their union
// is not one rectangle (neither holds the other, and they do not meet along
// a whole side): a corner of the box, or else, for two rectangles as wide (or
// as tall) as the box, a row (a column) between them.
void hole_of_two(HRGN__* r, const RegionRect& a, const RegionRect& b) {
    RegionRect box = a;
    extend(box, b);
    const int xs[2] = {box.left, box.right - 1}, ys[2] = {box.top, box.bottom - 1};
    for (int y : ys)
        for (int x : xs)
            if (!inside(a, x, y) && !inside(b, x, y)) {
                r->hole_x = x;
                r->hole_y = y;
                return;
            }
    if (a.left == b.left && a.right == b.right) {
        r->hole_x = box.left;
        r->hole_y = std::min(a.bottom, b.bottom);
    } else {
        r->hole_x = std::min(a.right, b.right);
        r->hole_y = box.top;
    }
}

// The region becomes the rectangle (not empty).
void become_rect(HRGN__* r, const RegionRect& rect) {
    forget_unmade(r);
    r->box = rect;
    r->kind = SIMPLEREGION;
    r->known = true;
    r->unmade = Unmade::Box;
}

// A region grown strip by strip and left unread while another starts to
// grow, as a cache of shapes is made, is made and packed at rest: read
// again, it is unpacked; copied from, it stays packed.
// Packed straight from the sweep, its arrays are never allocated at all.
void set_aside(HRGN__* r) {
    BandsView swept;
    const bool packable = r->known && r->kind == COMPLEXREGION;
    if (packable && r->unmade == Unmade::Waiting && pending.count > 1 &&
        union_rects_swept(r->bands, pending.rects, pending.count, r->box, swept)) {
        pending.region = nullptr;
        pending.count = 0;
        // Counted as if made: a copy grows its destination's room at once
        // to the largest shape of the cache, not once per larger one shown.
        most_bands = std::max(most_bands, swept.band_count);
        most_spans = std::max(most_spans, swept.span_count);
        if (pack_bands(swept, r->packed)) {
            std::vector<Band>().swap(r->bands.bands);
            std::vector<Span>().swap(r->bands.spans);
            r->unmade = Unmade::Packed;
        } else {
            assign_bands(r->bands, swept);
            r->unmade = Unmade::None;
        }
        return;
    }
    make_bands(r);
    if (!packable || !pack_bands(BandsView{r->bands.bands.data(), r->bands.bands.size(),
                                           r->bands.spans.data(), r->bands.spans.size()},
                                 r->packed))
        return;
    std::vector<Band>().swap(r->bands.bands);
    std::vector<Span>().swap(r->bands.spans);
    r->unmade = Unmade::Packed;
}

// r = r OR the rectangle, which joins the waiting list; the kind of the
// union, which it returns, follows from the box and the hole.
int unite_rect(HRGN__* r, const RegionRect rect) {
    if (rect.left >= rect.right || rect.top >= rect.bottom)
        return r->known ? r->kind : kind_of_bands(r->bands);
    if (!r->known) learn(r);
    if (r->kind == NULLREGION || contains(rect, r->box)) {
        become_rect(r, rect);
        return SIMPLEREGION;
    }
    RegionRect& box = r->box;
    bool hole_covered = false;
    if (r->kind == SIMPLEREGION) {
        if (contains(box, rect)) return SIMPLEREGION;
        const bool side_by_side = rect.top == box.top && rect.bottom == box.bottom &&
                                  rect.left <= box.right && box.left <= rect.right;
        const bool stacked = rect.left == box.left && rect.right == box.right && rect.top <= box.bottom &&
                             box.top <= rect.bottom;
        if (side_by_side || stacked) {
            extend(box, rect);
            forget_unmade(r);
            r->unmade = Unmade::Box;
            return SIMPLEREGION;
        }
        hole_of_two(r, box, rect);
        r->kind = COMPLEXREGION;
    } else {
        // Covering the hole, the union may be one rectangle again, or have
        // its holes elsewhere: the bands tell.
        hole_covered = inside(rect, r->hole_x, r->hole_y);
    }
    if (r->unmade == Unmade::Packed) make_bands(r);
    if (r->unmade != Unmade::Waiting) {
        if (pending.region != nullptr) set_aside(pending.region);
        if (r->unmade == Unmade::Box) {  // the box waits too
            r->bands.clear();
            pending.rects[pending.count++] = box;
        }
        pending.region = r;
        r->unmade = Unmade::Waiting;
    }
    pending.rects[pending.count++] = rect;
    extend(box, rect);
    if (hole_covered || pending.count >= most_pending) {
        make_bands(r);
        if (hole_covered) learn(r);
    }
    return r->kind;
}

// The region's bands replaced by a copy of from.
void set_bands(HRGN__* r, const Bands& from) {
    forget_unmade(r);
    assign_bands(r->bands, from);
    r->known = false;
}

int kind_of(const HRGN__* r) { return r->known ? r->kind : kind_of_bands(r->bands); }

}  // namespace

bool platform::regions::region_handle_shape(const void* handle) {
    return (reinterpret_cast<uintptr_t>(handle) & 1) != 0;
}

HRGN__* platform::gdi::region(const void* handle) {
    HRGN__* r = live_region(handle);
    if (r != nullptr) settle(r);  // for readers elsewhere
    return r;
}

HRGN__* platform::gdi::region_record(const void* handle) { return live_region(handle); }

platform::gdi::GdiHeader* platform::regions::region_header(const void* handle) {
    HRGN__* r = live_region(handle);
    return r ? &r->header : nullptr;
}

void platform::regions::region_delete(platform::gdi::GdiHeader* header) {
    if (header == nullptr || header->kind != platform::gdi::GdiKind::Region) return;
    HRGN__* region = reinterpret_cast<HRGN__*>(header);
    if (!region->live) return;
    forget_unmade(region);
    region->live = false;
    ++region->generation;
    region->bands.clear();  // keeps the room for the next region made
    region->known = false;
    region->next_free = table.free_head;
    table.free_head = region->slot + 1;
}

HRGN WINAPI CreateRectRgn(int left, int top, int right, int bottom) {
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
    HRGN__* r = take_region();
    if (r == nullptr) return nullptr;
    r->box = RegionRect{left, top, right, bottom};
    r->known = true;
    if (left == right || top == bottom) {
        r->kind = NULLREGION;
    } else {
        r->kind = SIMPLEREGION;
        r->unmade = Unmade::Box;
    }
    return handle_of(r);
}

namespace {

// CombineRgn but for its usual step.
int combine_other(HRGN__* d, HRGN__* a, HRGN source2, int mode) {
    if (mode == RGN_COPY) {
        if (d != a && a->unmade == Unmade::Packed) {  // unpacked into the destination's own room
            forget_unmade(d);
            room_for(d->bands, a->packed.bands, a->packed.spans);
            unpack_bands(a->packed, d->bands);
            d->known = false;
        } else if (d != a) {  // into the destination's own room
            settle(a);
            set_bands(d, a->bands);
        }
        if (d != a) {
            d->box = a->box;
            d->hole_x = a->hole_x;
            d->hole_y = a->hole_y;
            d->kind = a->kind;
            d->known = a->known;
        }
        return kind_of(d);
    }
    HRGN__* b = live_region(source2);
    if (b == nullptr) return ERROR;
    BandOp op;
    switch (mode) {
    case RGN_AND: op = BandOp::And; break;
    case RGN_OR: op = BandOp::Or; break;
    case RGN_XOR: op = BandOp::Xor; break;
    case RGN_DIFF: op = BandOp::Diff; break;
    default: return ERROR;
    }
    // A shape grown strip by strip: the strip joins the destination's
    // waiting rectangles.
    const HRGN__* strip = d == a ? b : d == b ? a : nullptr;
    if (op == BandOp::Or && strip != nullptr && strip != d) {
        if (strip->known && strip->kind == SIMPLEREGION) return unite_rect(d, strip->box);
        if (!strip->known && single_rect(strip->bands)) {
            const Band& band = strip->bands.bands[0];
            const Span span = strip->bands.spans[0];
            return unite_rect(d, RegionRect{span.left, band.top, span.right, band.bottom});
        }
    }
    // The destination may also be a source: the result is made apart, then
    // copied in.
    settle(a);
    settle(b);
    Bands& result = result_scratch;
    combine(a->bands, b->bands, op, result);
    set_bands(d, result);
    return kind_of(d);
}

// The same apart from CombineRgn's usual step, answering through kind rather
// than a return value, so that CombineRgn keeps its own frame around the
// call instead of jumping to it: the allocation tests tell the platform's
// allocations from the program's by the nearest named caller.
[[gnu::noinline]] void combine_regions(HRGN__* d, HRGN__* a, HRGN source2, int mode, int& kind) {
    kind = combine_other(d, a, source2, mode);
}

}  // namespace

int WINAPI CombineRgn(HRGN dest, HRGN source1, HRGN source2, int mode) {
    HRGN__* d = live_region(dest);
    HRGN__* a = source1 == dest ? d : live_region(source1);
    if (d == nullptr || a == nullptr) return ERROR;
    // The usual step of a shape grown strip by strip, inline: one more
    // rectangle for a region that is waiting already, leaving its hole out.
    if (mode == RGN_OR && d == a && d->unmade == Unmade::Waiting && pending.count + 1 < most_pending) {
        const HRGN__* strip = live_region(source2);
        if (strip != nullptr && strip != d && strip->known && strip->kind == SIMPLEREGION) {
            const RegionRect& rect = strip->box;
            if (!inside(rect, d->hole_x, d->hole_y) && !contains(rect, d->box)) {
                pending.rects[pending.count++] = rect;
                extend(d->box, rect);
                return COMPLEXREGION;
            }
        }
    }
    int kind = ERROR;
    combine_regions(d, a, source2, mode, kind);
    return kind;
}

int WINAPI OffsetRgn(HRGN region, int dx, int dy) {
    HRGN__* r = live_region(region);
    if (r == nullptr) return ERROR;
    settle(r);
    r->known = false;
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
    HRGN__* r = live_region(region);
    if (r == nullptr || box == nullptr) return ERROR;
    settle(r);
    *box = RECT{0, 0, 0, 0};
    if (r->bands.empty()) return NULLREGION;
    const RegionRect b = box_of(r->bands);
    *box = RECT{b.left, b.top, b.right, b.bottom};
    return kind_of(r);
}

BOOL WINAPI PtInRegion(HRGN region, int x, int y) {
    HRGN__* r = live_region(region);
    if (r == nullptr) return FALSE;
    settle(r);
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
    HRGN__* ra = live_region(a);
    HRGN__* rb = live_region(b);
    if (ra == nullptr || rb == nullptr) return ERROR;
    settle(ra);
    settle(rb);
    return same_bands(ra->bands, rb->bands) ? TRUE : FALSE;
}

bool platform::regions::region_rects(HRGN region, std::vector<RECT>& out) {
    HRGN__* r = live_region(region);
    if (r == nullptr) {
        out.clear();
        return false;
    }
    settle(r);
    const Bands& b = r->bands;
    // Room for half as much again: the next, slightly larger shape of a walk
    // fits without growing.
    if (out.capacity() < b.spans.size()) out.reserve(b.spans.size() + b.spans.size() / 2);
    out.resize(b.spans.size());  // every one written below: only a longer list fills anything first
    RECT* to = out.data();
    for (const Band& band : b.bands) {
        const Span* spans = b.spans_of(band);
        for (uint32_t i = 0; i < band.count; ++i)
            *to++ = RECT{spans[i].left, band.top, spans[i].right, band.bottom};
    }
    return true;
}

HRGN platform::regions::region_from_rects(const RECT* rects, size_t count) {
    HRGN__* r = take_region();
    if (r == nullptr) return nullptr;
    for (size_t i = 0; i < count; ++i) {
        const RECT& rect = rects[i];
        unite_rect(r, RegionRect{rect.left, rect.top, rect.right, rect.bottom});
    }
    return handle_of(r);
}
