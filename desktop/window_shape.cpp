#include "desktop/window_shape.h"

#include "desktop/sprite_graphics.h"
#include "engine/engine.h"
#include "shell/globals.h"
#include "shell/settings.h"

HRGN* region_cache_plain = nullptr;
HRGN* region_cache_mirrored = nullptr;
HRGN current_region = nullptr;
int region_cache_count = 0;

namespace {

void add_strip(HRGN& result, int k, int mirrored, int top, int bottom)
{
    const int left = mirrored ? cell_width - 1 - k : k;
    HRGN strip = CreateRectRgn(left, top, left + 1, bottom);
    if (strip == nullptr)
        return;  // a strip that cannot be made is left out
    if (result == nullptr) {
        result = strip;
        return;
    }
    CombineRgn(result, result, strip, RGN_OR);
    DeleteObject(strip);
}

HRGN* new_cache()
{
    const int count = behaviour_engine->image_count;
    auto* cache = static_cast<HRGN*>(guarded_alloc(sizeof(HRGN) * static_cast<std::size_t>(count)));
    if (cache != nullptr)
        for (int i = 0; i < count; ++i)
            cache[i] = nullptr;
    return cache;
}

}  // namespace

HRGN region_for_image(int cell, int mirrored)
{
    const SpriteGraphics& g = graphics;
    const int column = cell % g.mask_columns;
    const int row = cell / g.mask_columns;
    HRGN result = nullptr;
    for (int k = 0; k < cell_width; ++k) {
        const int sheet_x = cell_width * column + k;
        if (sheet_x >= g.mask_width)
            break;
        int run_top = -1;
        int j = 0;
        for (; j < cell_height; ++j) {
            const int sheet_y = cell_height * row + j;
            if (sheet_y >= g.mask_height)
                break;
            const bool inside = mask_bit(sheet_x, sheet_y);
            if (inside && run_top < 0) {
                run_top = j;
            } else if (!inside && run_top >= 0) {
                add_strip(result, k, mirrored, run_top, j);
                run_top = -1;
            }
        }
        if (run_top >= 0)
            add_strip(result, k, mirrored, run_top, cell_height);
    }
    return result;
}

bool build_region_cache()
{
    release_region_cache();
    region_cache_count = behaviour_engine->image_count;
    region_cache_plain = new_cache();
    if (region_cache_plain == nullptr)
        return false;
    region_cache_mirrored = new_cache();
    if (region_cache_mirrored == nullptr)
        return false;
    const int count = behaviour_engine->image_count;
    for (int i = 0; i < count; ++i)
        region_cache_plain[i] = region_for_image(i, 0);
    for (int i = 0; i < count; ++i)
        region_cache_mirrored[i] = region_for_image(i, 1);
    return true;
}

void apply_window_shape()
{
    current_region = nullptr;
    if (settings.mode == ModeRegionCache) {
        current_region = CreateRectRgn(0, 0, 0, 0);
        if (current_region == nullptr)
            return;
        HRGN* cache = sprite_view.mirrored ? region_cache_mirrored : region_cache_plain;
        CombineRgn(current_region, cache[sprite_view.cell], nullptr, RGN_COPY);
    } else {
        current_region = region_for_image(sprite_view.cell, sprite_view.mirrored);
    }
    // From here on the region belongs to the system.
    if (current_region != nullptr)
        SetWindowRgn(main_window, current_region, TRUE);
}

void release_region_cache()
{
    HRGN** caches[] = {&region_cache_plain, &region_cache_mirrored};
    for (HRGN** cache : caches) {
        if (*cache == nullptr)
            continue;
        // Counted as built: the engine may already be gone.
        for (int i = 0; i < region_cache_count; ++i)
            if ((*cache)[i] != nullptr)
                DeleteObject((*cache)[i]);
        guarded_free(*cache);
        *cache = nullptr;
    }
    region_cache_count = 0;
}

void window_shape_reset()
{
    current_region = nullptr;
}
