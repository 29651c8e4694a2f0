#include "gdi/nibbles.h"

#include <algorithm>
#include <array>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

void platform::gdi::pack_nibbles(HBITMAP__* b) {
    if (b == nullptr || !b->packed() || b->nibbles) return;
    const size_t n = size_t(b->width) * size_t(b->height);
    if (b->index.size() != n) return;
    // Entries that show the same colour become one: a sheet's table may
    // list a colour twice.
    std::array<bool, 256> used{};
    const uint8_t* index = b->index.data();
    for (size_t i = 0; i < n; ++i) used[index[i]] = true;
    std::array<uint8_t, 256> to{};
    std::vector<uint32_t> colours;
    for (size_t i = 0; i < 256; ++i) {
        if (!used[i]) continue;
        const uint32_t c = i < b->palette.size() ? b->palette[i] : 0u;
        auto at = std::find(colours.begin(), colours.end(), c);
        if (at == colours.end()) {
            if (colours.size() == 16) return;  // too many: one index a byte stays
            colours.push_back(c);
            at = colours.end() - 1;
        }
        to[i] = uint8_t(at - colours.begin());
    }
    colours.resize(16, 0);
    std::vector<uint8_t> packed((n + 1) / 2 + nibble_padding, 0);
    for (size_t i = 0; i + 1 < n; i += 2) packed[i / 2] = uint8_t(to[index[i]] | to[index[i + 1]] << 4);
    if (n % 2) packed[n / 2] = to[index[n - 1]];
    std::vector<uint64_t> pairs(256);
    for (size_t v = 0; v < 256; ++v) pairs[v] = uint64_t(colours[v & 15]) | uint64_t(colours[v >> 4]) << 32;
    b->index = std::move(packed);
    b->palette = std::move(colours);
    b->pairs = std::move(pairs);
    b->nibbles = true;
}

void platform::gdi::spread_nibbles(const uint8_t* nibbles, size_t first, size_t n, uint8_t* out) {
    if (n == 0) return;
    size_t i = 0;
    if (first % 2) {  // an odd first pixel: the high half of its byte
        out[0] = uint8_t(nibbles[first / 2] >> 4);
        i = 1;
    }
    const uint8_t* in = nibbles + (first + i) / 2;
#ifdef __SSE2__
    // Sixteen bytes to 32 pixels: the low halves and the high halves, put
    // back in pixel order by interleaving. The last step may read into the
    // padding and write into the slack.
    const __m128i low_bits = _mm_set1_epi8(0x0F);
    for (; i < n; i += 32, in += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
        const __m128i low = _mm_and_si128(v, low_bits);
        const __m128i high = _mm_and_si128(_mm_srli_epi16(v, 4), low_bits);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_unpacklo_epi8(low, high));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i + 16), _mm_unpackhi_epi8(low, high));
    }
#else
    for (; i + 1 < n; i += 2, ++in) {
        out[i] = uint8_t(*in & 15u);
        out[i + 1] = uint8_t(*in >> 4);
    }
    if (i < n) out[i] = uint8_t(*in & 15u);
#endif
}
