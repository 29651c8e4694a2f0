#include "headless/pixel_rows.h"

// Built twice on x86-64, for AVX2 and for any processor; the loader picks one.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define ZUMPLEY_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define ZUMPLEY_CLONES
#endif

// The rows never overlap (a surface's pixels, the caller's, the wallpaper):
// GCC's loops need no run-time check for it. (Clang builds are the checking
// builds, left as they come.)
#if defined(__GNUC__) && !defined(__clang__)
#define ZUMPLEY_NO_OVERLAP _Pragma("GCC ivdep")
#else
#define ZUMPLEY_NO_OVERLAP
#endif

namespace platform::headless {

namespace {

// The two copies' one loop; built into each of their clones, and so for
// each processor.
template <bool Clean>
[[gnu::always_inline]] inline void copy_each(std::uint32_t* to, std::ptrdiff_t to_stride,
                                             const std::uint32_t* from, std::ptrdiff_t from_stride, int n,
                                             int rows) {
    if (n == to_stride && n == from_stride) n *= rows, rows = 1;  // rows end to end: one long row
    for (int r = 0; r < rows; ++r) {
        std::uint32_t* d = to + r * to_stride;
        const std::uint32_t* s = from + r * from_stride;
        ZUMPLEY_NO_OVERLAP
#pragma GCC unroll 4
        for (int i = 0; i < n; ++i) d[i] = Clean ? s[i] & 0x00FFFFFFu : s[i];
    }
}

}  // namespace

ZUMPLEY_CLONES void copy_rows(std::uint32_t* to, std::ptrdiff_t to_stride, const std::uint32_t* from,
                              std::ptrdiff_t from_stride, int n, int rows) {
    copy_each<false>(to, to_stride, from, from_stride, n, rows);
}

ZUMPLEY_CLONES void copy_rows_clean(std::uint32_t* to, std::ptrdiff_t to_stride, const std::uint32_t* from,
                                    std::ptrdiff_t from_stride, int n, int rows) {
    copy_each<true>(to, to_stride, from, from_stride, n, rows);
}

ZUMPLEY_CLONES void copy_rows_masked(std::uint32_t* to, std::ptrdiff_t to_stride, const std::uint32_t* from,
                                     const std::uint8_t* mask, std::ptrdiff_t from_stride, int n, int rows) {
    if (n == to_stride && n == from_stride) n *= rows, rows = 1;
    for (int r = 0; r < rows; ++r) {
        std::uint32_t* d = to + r * to_stride;
        const std::uint32_t* s = from + r * from_stride;
        const std::uint8_t* m = mask + r * from_stride;
        ZUMPLEY_NO_OVERLAP
#pragma GCC unroll 4
        for (int i = 0; i < n; ++i) d[i] = m[i] ? s[i] : d[i];
    }
}

}  // namespace platform::headless
