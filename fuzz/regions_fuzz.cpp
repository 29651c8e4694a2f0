// The region calls on arbitrary sequences of operations, against a model
// kept in bands by the general sweep. The input is read a few bytes at a
// time: an operation, the handles it uses (of four), and the coordinates it
// needs. Properties: every kind returned and every rectangle read equals the
// model's, and the rectangles are in banded form, however many unions wait
// unmade between reads, copies, other operations and deletes.
#include "fuzz_check.h"
#include "regions/bands.h"
#include "regions/region.h"

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

using namespace platform::regions;

namespace {

constexpr int handles = 4;

struct Input {
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    bool more() const { return at < size; }
    uint8_t byte() { return at < size ? data[at++] : 0; }
    // Mostly small coordinates, so that rectangles meet; now and then far
    // ones, beyond the sweep's box.
    int coordinate() {
        const uint8_t b = byte();
        if (b < 240) return int(b % 80) - 8;
        return (b & 1 ? 1 : -1) * (1 << (b % 16 + 8));
    }
};

int kind_of_model(const Bands& b) {
    if (b.empty()) return NULLREGION;
    return b.bands.size() == 1 && b.bands[0].count == 1 ? SIMPLEREGION : COMPLEXREGION;
}

void check_rects(HRGN region, const Bands& model) {
    std::vector<RECT> rects;
    FUZZ_CHECK(region_rects(region, rects));
    size_t i = 0;
    for (const Band& band : model.bands)
        for (uint32_t k = 0; k < band.count; ++k, ++i) {
            FUZZ_CHECK(i < rects.size());
            const Span s = model.spans_of(band)[k];
            FUZZ_CHECK(rects[i].left == s.left && rects[i].right == s.right);
            FUZZ_CHECK(rects[i].top == band.top && rects[i].bottom == band.bottom);
        }
    FUZZ_CHECK(i == rects.size());
}

void rect_model(Bands& out, RECT r) {
    if (r.left > r.right) std::swap(r.left, r.right);
    if (r.top > r.bottom) std::swap(r.top, r.bottom);
    rect_bands(out, r.left, r.top, r.right, r.bottom);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Input in{data, size};
    HRGN h[handles];
    Bands model[handles];
    for (HRGN& r : h) r = CreateRectRgn(0, 0, 0, 0);
    const int modes[] = {RGN_AND, RGN_OR, RGN_XOR, RGN_DIFF};
    const BandOp ops[] = {BandOp::And, BandOp::Or, BandOp::Xor, BandOp::Diff};
    for (int step = 0; in.more() && step < 2000; ++step) {
        const uint8_t op = in.byte();
        const int i = op >> 6, j = (op >> 4) & 3, k = (op >> 2) & 3;
        Bands rect, next;
        switch (op & 3) {
        case 0:
        case 1: {  // a rectangle made, united with h[i] (on either side) and deleted
            RECT r;
            r.left = in.coordinate();
            r.top = in.coordinate();
            const uint8_t shape = in.byte();
            r.right = shape & 0x80 ? r.left + 1 : in.coordinate();
            r.bottom = r.top + int(shape & 0x3f) - (shape & 0x40 ? 8 : 0);
            HRGN strip = CreateRectRgn(r.left, r.top, r.right, r.bottom);
            FUZZ_CHECK(strip != nullptr);
            rect_model(rect, r);
            combine_bands(model[i], rect, BandOp::Or, next);
            model[i] = next;
            const int kind =
                op & 1 ? CombineRgn(h[i], strip, h[i], RGN_OR) : CombineRgn(h[i], h[i], strip, RGN_OR);
            FUZZ_CHECK(kind == kind_of_model(model[i]));
            FUZZ_CHECK(DeleteObject(strip));
            break;
        }
        case 2: {  // h[i] = h[j] op h[k], or a copy
            const uint8_t m = in.byte() % 5;
            if (m == 4) {
                model[i] = model[j];
                FUZZ_CHECK(CombineRgn(h[i], h[j], nullptr, RGN_COPY) == kind_of_model(model[i]));
            } else {
                combine_bands(model[j], model[k], ops[m], next);
                model[i] = next;
                FUZZ_CHECK(CombineRgn(h[i], h[j], h[k], modes[m]) == kind_of_model(model[i]));
            }
            break;
        }
        default: {  // a read, a query, or a delete and a new region
            const uint8_t what = in.byte() % 5;
            if (what == 0) {
                check_rects(h[i], model[i]);
            } else if (what == 1) {
                const int x = in.coordinate(), y = in.coordinate();
                bool inside = false;
                for (const Band& band : model[i].bands)
                    for (uint32_t s = 0; s < band.count; ++s)
                        inside = inside ||
                                 (y >= band.top && y < band.bottom && x >= model[i].spans_of(band)[s].left &&
                                  x < model[i].spans_of(band)[s].right);
                FUZZ_CHECK((PtInRegion(h[i], x, y) != 0) == inside);
            } else if (what == 2) {
                RECT box;
                FUZZ_CHECK(GetRgnBox(h[i], &box) == kind_of_model(model[i]));
            } else if (what == 3) {
                FUZZ_CHECK((EqualRgn(h[i], h[j]) != 0) == same_bands(model[i], model[j]));
            } else {
                FUZZ_CHECK(DeleteObject(h[i]));
                const RECT r{in.coordinate(), in.coordinate(), in.coordinate(), in.coordinate()};
                h[i] = CreateRectRgn(r.left, r.top, r.right, r.bottom);
                rect_model(model[i], r);
            }
            break;
        }
        }
    }
    for (int i = 0; i < handles; ++i) {
        check_rects(h[i], model[i]);
        FUZZ_CHECK(DeleteObject(h[i]));
    }
    return 0;
}
