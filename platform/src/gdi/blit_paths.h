// Tests compare every fast path of the transfers with the general path, pixel
// for pixel: this switch sends every transfer down the general path. Internal
// to the gdi piece and its tests.
#pragma once

// On by default.
namespace platform::gdi {
void blit_fast_paths(bool on);
}  // namespace platform::gdi
