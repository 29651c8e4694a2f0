/*
 * Turns the mask bits of a cell into a GDI region and makes it the shape of the main window.
 * region_for_image finds the vertical runs of set pixels in each column and unites them as strips
 * one pixel wide. In ModeRegionCache this is done beforehand for every cell in both directions,
 * and apply_window_shape hands out copies; otherwise the region is built afresh at each change. A
 * region given to the window belongs to the system, while cached ones stay here until
 * release_region_cache.
 */
#include "desktop/window_shape.h"

#include "desktop/sprite_graphics.h"
#include "engine/engine.h"
#include "shell/globals.h"
#include "shell/settings.h"

#include <algorithm>
#include <bit>
#include <cstdint>

HRGN* region_cache_plain = nullptr;
HRGN* region_cache_mirrored = nullptr;
HRGN current_region = nullptr;
int region_cache_count = 0;

namespace {

void add_strip(HRGN& result, int k, int mirrored, int top, int bottom) {
    // Mirroring only moves the strip: column 0 lands at 59, column 59 at 0. Right and bottom edges
    // lie outside a region, so left + 1 gives one pixel and bottom is the first row not covered.
    const int left = mirrored ? cell_width - 1 - k : k;
    HRGN strip = CreateRectRgn(left, top, left + 1, bottom);
    if (strip == nullptr) return;  // a strip that cannot be made is left out
    if (result == nullptr) {
        // The first strip becomes the result itself and must not be deleted; later ones are merged
        // in and then freed.
        result = strip;
        return;
    }
    CombineRgn(result, result, strip, RGN_OR);
    DeleteObject(strip);
}

HRGN* new_cache() {
    const int count = behaviour_engine->image_count;
    auto* cache = static_cast<HRGN*>(guarded_alloc(sizeof(HRGN) * static_cast<std::size_t>(count)));
    if (cache != nullptr)
        for (int i = 0; i < count; ++i) cache[i] = nullptr;
    return cache;
}

}  // namespace

HRGN region_for_image(int cell, int mirrored) {
    static_assert(cell_width <= 64 && cell_height <= 255, "a cell row fits a word, a row number a byte");
    const SpriteGraphics& g = graphics;
    // Cells are numbered along the rows: with 8 columns, cell 19 is column 3 of row 2 and starts
    // at pixel (180, 200). mask_columns must not be zero.
    const int column = cell % g.mask_columns;
    const int row = cell / g.mask_columns;
    const int first_x = cell_width * column;
    const int first_y = cell_height * row;
    // A cell cut off by the sheet's edge is read only as far as the sheet goes: width 150 leaves
    // column 2, from 120, just 30 pixels.
    const int columns = std::clamp(g.mask_width - first_x, 0, cell_width);
    const int rows = std::clamp(g.mask_height - first_y, 0, cell_height);

    // The silhouette is read a row at a time and each column's vertical runs
    // noted where the row differs from the one above; the strips are then
    // added column by column, top to bottom, as a bit-by-bit reading would.
    struct Run {
        uint8_t top, bottom;
    };
    // Runs in a column need a gap between them, so 100 rows hold at most 50. Only the first
    // run_count[k] entries of a column are filled.
    Run runs[cell_width][cell_height / 2 + 1];
    uint8_t run_count[cell_width] = {};
    uint8_t run_top[cell_width] = {};
    uint64_t above = 0;
    for (int j = 0; j < rows; ++j) {
        const uint64_t bits = mask_row_bits(first_x, columns, first_y + j);
        // A set bit is a column that starts or ends a run here. above begins as zero, so a pixel
        // set in row 0 opens one.
        uint64_t changed = bits ^ above;
        while (changed != 0) {
            // Pixel 0 is the top bit, so the count of leading zeros is the column itself.
            const int k = std::countl_zero(changed);
            changed &= ~(uint64_t{1} << (63 - k));
            // Pixels set in rows 10 to 14 and 20 to 99: row 10 opens, row 15 closes {10, 15}, row
            // 20 opens, and the loop below closes {20, 100}.
            if ((bits >> (63 - k)) & 1)
                run_top[k] = static_cast<uint8_t>(j);
            else
                runs[k][run_count[k]++] = Run{run_top[k], static_cast<uint8_t>(j)};
        }
        above = bits;
    }
    // A run still open at the last row read ends at the cell's bottom.
    for (uint64_t open = above; open != 0;) {
        const int k = std::countl_zero(open);
        open &= ~(uint64_t{1} << (63 - k));
        runs[k][run_count[k]++] = Run{run_top[k], static_cast<uint8_t>(cell_height)};
    }

    HRGN result = nullptr;
    for (int k = 0; k < columns; ++k)
        for (int i = 0; i < run_count[k]; ++i)
            add_strip(result, k, mirrored, runs[k][i].top, runs[k][i].bottom);
    return result;
}

bool build_region_cache() {
    release_region_cache();
    // Set before the allocations, so that a release after a failure walks the right number of
    // slots.
    region_cache_count = behaviour_engine->image_count;
    region_cache_plain = new_cache();
    if (region_cache_plain == nullptr) return false;
    region_cache_mirrored = new_cache();
    if (region_cache_mirrored == nullptr) return false;
    const int count = behaviour_engine->image_count;
    for (int i = 0; i < count; ++i) region_cache_plain[i] = region_for_image(i, 0);
    for (int i = 0; i < count; ++i) region_cache_mirrored[i] = region_for_image(i, 1);
    return true;
}

void apply_window_shape() {
    current_region = nullptr;
    if (settings.mode == ModeRegionCache) {
        // CombineRgn needs an existing region to write to, hence the empty one.
        current_region = CreateRectRgn(0, 0, 0, 0);
        if (current_region == nullptr) return;
        HRGN* cache = sprite_view.mirrored ? region_cache_mirrored : region_cache_plain;
        // Copied because SetWindowRgn takes its region over; the cached one must remain ours for
        // the next time this cell is shown.
        CombineRgn(current_region, cache[sprite_view.cell], nullptr, RGN_COPY);
    } else {
        // Null for a cell without silhouette pixels; the window then keeps the shape it had.
        current_region = region_for_image(sprite_view.cell, sprite_view.mirrored);
    }
    // From here on the region belongs to the system.
    if (current_region != nullptr) SetWindowRgn(main_window, current_region, TRUE);
}

void release_region_cache() {
    // Pointers to the globals, so each can be emptied after freeing and a second call finds
    // nothing.
    HRGN** caches[] = {&region_cache_plain, &region_cache_mirrored};
    for (HRGN** cache : caches) {
        if (*cache == nullptr) continue;
        // Counted as built: the engine may already be gone.
        for (int i = 0; i < region_cache_count; ++i)
            if ((*cache)[i] != nullptr) DeleteObject((*cache)[i]);
        guarded_free(*cache);
        *cache = nullptr;
    }
    region_cache_count = 0;
}

void window_shape_reset() { current_region = nullptr; }
