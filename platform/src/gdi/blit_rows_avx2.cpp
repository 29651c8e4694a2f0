// The row functions of blit_rows_body.h compiled for processors with AVX2:
// eight colour pixels an instruction. blit_rows.cpp calls them only there.
#include "gdi/blit_rows.h"

#include <cstdint>
#include <cstring>

#include <immintrin.h>
#include <type_traits>

namespace platform::gdi::rows_avx2 {
#include "gdi/blit_rows_body.h"
}  // namespace platform::gdi::rows_avx2
