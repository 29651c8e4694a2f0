/*
 * Keeps background_dc showing the desktop beneath the sprite window as it moves.
 * move_sprite_window saves the old copy in scratch_dc, captures the screen at the new position,
 * repairs the overlap from the saved copy and only then moves the window. The new position is read
 * from sprite_view, which must be updated before the call.
 */
#include "desktop/background_capture.h"

#include "desktop/sprite_graphics.h"
#include "engine/engine.h"
#include "shell/settings.h"

#include <algorithm>
#include <cstdlib>

void capture_background() {
    BitBlt(graphics.background_dc, 0, 0, cell_width, cell_height, graphics.screen_dc, sprite_view.x,
           sprite_view.y, SRCCOPY);
}

void move_sprite_window(HWND window, int old_x, int old_y) {
    const int new_x = sprite_view.x;
    const int new_y = sprite_view.y;
    if (new_x == old_x && new_y == old_y) {
        InvalidateRgn(window, nullptr, FALSE);
        UpdateWindow(window);
        return;
    }
    if (settings.mode == ModeNormal) {
        const SpriteGraphics& g = graphics;
        BitBlt(g.scratch_dc, 0, 0, cell_width, cell_height, g.background_dc, 0, 0, SRCCOPY);
        // The window still covers the old rectangle: where the two overlap the
        // capture shows the window itself, so that part comes from the old copy.
        capture_background();
        // With a cell 60 wide and dx = 3, columns 3 to 59 of the old copy land on columns 0 to 56.
        const int dx = new_x - old_x;
        const int dy = new_y - old_y;
        if (std::abs(dx) < cell_width && std::abs(dy) < cell_height)
            BitBlt(g.background_dc, std::max(0, -dx), std::max(0, -dy), cell_width - std::abs(dx),
                   cell_height - std::abs(dy), g.scratch_dc, std::max(0, dx), std::max(0, dy), SRCCOPY);
    }
    InvalidateRgn(window, nullptr, FALSE);
    MoveWindow(window, new_x, new_y, cell_width, cell_height, TRUE);
}
