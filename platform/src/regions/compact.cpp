#include "regions/compact.h"

#include <memory>
#include <vector>

using namespace platform::regions;

namespace {

// Chunks of a fixed size, filled one after the other: a chunk is never moved
// or grown, so packing one more region never copies the others.
constexpr uint32_t chunk_numbers = 8192;  // 16 KB

struct Pool {
    std::vector<std::unique_ptr<int16_t[]>> chunks;
    uint32_t used = 0;  // numbers used in the last chunk
    size_t live = 0;    // regions packed and not yet released
};

Pool pool;

bool fits(int v) { return v >= INT16_MIN && v <= INT16_MAX; }

}  // namespace

bool platform::regions::pack_bands(const BandsView& b, PackedBands& out) {
    // A band is its top, bottom and span count, a span its left and right.
    const size_t need = b.band_count * 3 + b.span_count * 2;
    if (need == 0 || need > chunk_numbers) return false;
    for (size_t i = 0; i < b.band_count; ++i)
        if (!fits(b.bands[i].top) || !fits(b.bands[i].bottom) || b.bands[i].count > uint32_t(INT16_MAX))
            return false;
    for (size_t i = 0; i < b.span_count; ++i)
        if (!fits(b.spans[i].left) || !fits(b.spans[i].right)) return false;
    if (pool.chunks.empty() || pool.used + need > chunk_numbers) {
        pool.chunks.push_back(std::make_unique<int16_t[]>(chunk_numbers));
        pool.used = 0;
    }
    out.chunk = uint32_t(pool.chunks.size() - 1);
    out.at = pool.used;
    out.bands = uint32_t(b.band_count);
    out.spans = uint32_t(b.span_count);
    int16_t* to = pool.chunks.back().get() + pool.used;
    for (size_t i = 0; i < b.band_count; ++i) {
        *to++ = int16_t(b.bands[i].top);
        *to++ = int16_t(b.bands[i].bottom);
        *to++ = int16_t(b.bands[i].count);
    }
    for (size_t i = 0; i < b.span_count; ++i) {
        *to++ = int16_t(b.spans[i].left);
        *to++ = int16_t(b.spans[i].right);
    }
    pool.used += uint32_t(need);
    ++pool.live;
    return true;
}

void platform::regions::unpack_bands(const PackedBands& p, Bands& out) {
    const int16_t* from = pool.chunks[p.chunk].get() + p.at;
    out.bands.resize(p.bands);
    out.spans.resize(p.spans);
    uint32_t first = 0;
    for (Band& band : out.bands) {
        band.top = from[0];
        band.bottom = from[1];
        band.count = uint32_t(from[2]);
        band.first = first;
        first += band.count;
        from += 3;
    }
    for (Span& s : out.spans) {
        s.left = from[0];
        s.right = from[1];
        from += 2;
    }
}

void platform::regions::release_packed(PackedBands& p) {
    p = PackedBands{};
    if (pool.live > 0 && --pool.live == 0) {
        pool.chunks.clear();
        pool.used = 0;
    }
}
