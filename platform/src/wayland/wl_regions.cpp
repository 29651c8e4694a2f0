// At most kKept regions, the least recently used one made again for a new
// shape, its rectangle list reusing its storage: after the first showing of
// each picture nothing is allocated.
#include "wayland/wl_regions.h"

#include "wayland/wl_connection.h"

#include <algorithm>
#include <cstdint>

namespace platform::wayland {
namespace {

using platform::backend::Rect;

struct Kept {
    std::vector<Rect> rects;
    uint64_t hash = 0;
    wl_region* region = nullptr;
    uint64_t used = 0;
};

// More than the pictures of the sprite sheet, both ways round.
constexpr size_t kKept = 128;
std::vector<Kept> kept;
uint64_t uses = 0;

uint64_t hash_of(const std::vector<Rect>& rects) {
    uint64_t h = 1469598103934665603ull;
    for (const Rect& r : rects)
        for (int v : {r.left, r.top, r.right, r.bottom})
            h = (h ^ static_cast<uint32_t>(v)) * 1099511628211ull;
    return h;
}

bool same(const std::vector<Rect>& a, const std::vector<Rect>& b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](const Rect& x, const Rect& y) {
               return x.left == y.left && x.top == y.top && x.right == y.right && x.bottom == y.bottom;
           });
}

}  // namespace

wl_region* wl_region_for(const std::vector<Rect>& rects) {
    if (wl().lost || !wl().compositor) return nullptr;
    const uint64_t h = hash_of(rects);
    ++uses;
    for (Kept& k : kept)
        if (k.hash == h && same(k.rects, rects)) {
            k.used = uses;
            return k.region;
        }
    if (kept.capacity() < kKept) kept.reserve(kKept);
    Kept* slot = nullptr;
    if (kept.size() < kKept) {
        slot = &kept.emplace_back();
    } else {
        slot = &*std::min_element(kept.begin(), kept.end(),
                                  [](const Kept& a, const Kept& b) { return a.used < b.used; });
        wl_region_destroy(slot->region);
    }
    slot->rects = rects;
    slot->hash = h;
    slot->used = uses;
    slot->region = wl_compositor_create_region(wl().compositor);
    for (const Rect& r : rects)
        if (r.right > r.left && r.bottom > r.top)
            wl_region_add(slot->region, r.left, r.top, r.right - r.left, r.bottom - r.top);
    return slot->region;
}

void wl_regions_release() {
    for (Kept& k : kept)
        if (k.region) wl_region_destroy(k.region);
    kept.clear();
    kept.shrink_to_fit();
}

}  // namespace platform::wayland
