// The headless desktop's row copies: presents into a surface, screen reads
// composed from the wallpaper and the surfaces over it. Vector code of the
// processor this runs on, as the transfers' rows are.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform::headless {

// rows rows of n pixels, each next row the given strides (in pixels) on.
void copy_rows(std::uint32_t* to, std::ptrdiff_t to_stride, const std::uint32_t* from,
               std::ptrdiff_t from_stride, int n, int rows);
// The same, the high byte dropped, as the screen shows a pixel.
void copy_rows_clean(std::uint32_t* to, std::ptrdiff_t to_stride, const std::uint32_t* from,
                     std::ptrdiff_t from_stride, int n, int rows);
// A plain copy, only where mask (1 byte a pixel, from_stride on a row) is not 0.
void copy_rows_masked(std::uint32_t* to, std::ptrdiff_t to_stride, const std::uint32_t* from,
                      const std::uint8_t* mask, std::ptrdiff_t from_stride, int n, int rows);

}  // namespace platform::headless
