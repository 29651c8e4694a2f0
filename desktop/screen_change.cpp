#include "desktop/screen_change.h"

#include "desktop/background_capture.h"
#include "desktop/desktop_watch.h"
#include "engine/engine.h"
#include "shell/globals.h"
#include "shell/settings.h"

namespace {

// Said once a run: a screen that keeps changing (a monitor plugged in and
// out) must not bring the same box each time.
bool margin_message_shown = false;

}  // namespace

void sprite_display_changed(HWND window) {
    const int width = GetSystemMetrics(SM_CXSCREEN);
    const int height = GetSystemMetrics(SM_CYSCREEN);
    if (width != stage.screen_width || height != stage.screen_height) {
        stage.screen_width = width;
        stage.screen_height = height;
        const Margins& m = stage.margins;
        // As at start-up: margins that leave no room go, all four. The
        // pending ones stay, so that the file keeps them for a screen they fit.
        const bool fit = margins_fit(m.top, m.left, m.bottom, m.right);
        if (!fit) stage.margins = Margins{0, 0, 0, 0};
        if (behaviour_engine != nullptr) {
            const int old_x = sprite_view.x;
            const int old_y = sprite_view.y;
            engine_set_stage(stage);
            if (sprite_view.x != old_x || sprite_view.y != old_y) move_sprite_window(window, old_x, old_y);
        }
        if (!fit && !margin_message_shown) {
            margin_message_shown = true;
            MessageBoxA(main_window, "Invalid Margin Values !", "Zumpley", MB_OK | MB_ICONERROR);
        }
    }
    // The monitor's rectangle is new: a window in front may cover it now, or no longer.
    desktop_watch_check();
}

void screen_change_reset() { margin_message_shown = false; }
