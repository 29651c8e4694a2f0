// The row functions of blit_rows_body.h for the processor this runs on.
#include "gdi/blit_rows.h"

#include <cstdint>
#include <cstring>

namespace platform::gdi {

namespace rows_any {
#include "gdi/blit_rows_body.h"
}  // namespace rows_any

#ifdef ZUMPLEY_ROWS_AVX2
namespace rows_avx2 {
// Defined by blit_rows_avx2.cpp; a parameter list changed in blit_rows_body.h must change here
// too, or the link fails.
RowFunction row_function(DWORD rop, bool dest_mono, bool source_mono, bool source_clean, bool mirrored);
RowFunction packed_row_function(DWORD rop, bool dest_mono, bool mirrored);
RowFunction fill_function(DWORD rop, bool dest_mono);
NibbleCopy nibble_copy_function();
}  // namespace rows_avx2

namespace {
// Set during static initialisation; until then it reads false, which selects the plain build with
// the same pixel results.
const bool avx2 = __builtin_cpu_supports("avx2");
}  // namespace
#endif

// Null depends on rop alone, not the processor: BLACKNESS gives null here but a function from
// blit_fill_function.
RowFunction blit_row_function(DWORD rop, bool dest_mono, bool source_mono, bool source_clean, bool mirrored) {
#ifdef ZUMPLEY_ROWS_AVX2
    if (avx2) return rows_avx2::row_function(rop, dest_mono, source_mono, source_clean, mirrored);
#endif
    return rows_any::row_function(rop, dest_mono, source_mono, source_clean, mirrored);
}

// Needs no source_clean, since palette colours have a zero high byte.
RowFunction blit_packed_row_function(DWORD rop, bool dest_mono, bool mirrored) {
#ifdef ZUMPLEY_ROWS_AVX2
    if (avx2) return rows_avx2::packed_row_function(rop, dest_mono, mirrored);
#endif
    return rows_any::packed_row_function(rop, dest_mono, mirrored);
}

// WHITENESS writes 1 to a 1-bit destination and 0xFFFFFF to a colour one.
RowFunction blit_fill_function(DWORD rop, bool dest_mono) {
#ifdef ZUMPLEY_ROWS_AVX2
    if (avx2) return rows_avx2::fill_function(rop, dest_mono);
#endif
    return rows_any::fill_function(rop, dest_mono);
}

// Never null, as it only copies and has no rop to refuse.
NibbleCopy blit_nibble_copy() {
#ifdef ZUMPLEY_ROWS_AVX2
    if (avx2) return rows_avx2::nibble_copy_function();
#endif
    return rows_any::nibble_copy_function();
}

}  // namespace platform::gdi
