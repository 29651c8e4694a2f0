// Tests compare every fast path of the transfers with the general path, pixel
// for pixel: this switch sends every transfer down the general path. Internal
// to the gdi piece and its tests.
#pragma once

// On by default.
void gdi_blit_fast_paths(bool on);
