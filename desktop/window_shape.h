// The window shape of the region modes: the silhouette of the shown cell,
// built from the mask bits, cached for every cell in ModeRegionCache.
#pragma once

#include <windows.h>

extern HRGN* region_cache_plain;
extern HRGN* region_cache_mirrored;
extern HRGN current_region;
// How many regions each cache holds (the engine's image count when built).
extern int region_cache_count;

// The silhouette of a cell as a region the caller owns; null when the cell
// has no silhouette pixel.
HRGN region_for_image(int cell, int mirrored);
bool build_region_cache();
void apply_window_shape();
void release_region_cache();
// Forgets the window's shape (the system's, with the window it shaped).
void window_shape_reset();
