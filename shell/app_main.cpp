#include "shell/app_main.h"

#include "desktop/desktop_watch.h"
#include "desktop/screen_change.h"
#include "desktop/sprite_graphics.h"
#include "desktop/sprite_window.h"
#include "desktop/window_shape.h"
#include "dialogs/about_dialog.h"
#include "dialogs/options_dialog.h"
#include "engine/engine.h"
#include "shell/dialog_registry.h"
#include "shell/globals.h"
#include "shell/manners_setting.h"
#include "shell/settings.h"

int app_message_loop() {
    MSG message = {};
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        if (dialog_dispatch(&message)) continue;
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return static_cast<int>(message.wParam);
}

void app_reset() {
    // What an earlier start in this process made is freed, not just
    // forgotten: its windows may be gone without their WM_DESTROY. Each
    // module resets its own state.
    graphics_reset();
    about_reset();
    dialog_registry_release();
    engine_reset();
    globals_reset();
    settings_and_stage_reset();
    window_shape_reset();
    options_reset();
    sprite_window_reset();
    desktop_watch_reset();
    screen_change_reset();
    manners_setting_reset();
}

bool app_start(HINSTANCE instance, int show_command) {
    app_instance = instance;
    register_sprite_class();
    stage.screen_width = GetSystemMetrics(SM_CXSCREEN);
    stage.screen_height = GetSystemMetrics(SM_CYSCREEN);
    stage.cell_width = cell_width;
    stage.cell_height = cell_height;
    settings_path();
    settings_load();
    if (!engine_create(stage, settings.timer)) return false;
    create_sprite_window();
    // Every later step needs the window; without it there is nothing to show.
    if (main_window == nullptr) return false;
    if (!graphics_init(main_window)) return false;
    if (!prepare_display_mode()) return false;
    const UINT tick = static_cast<UINT>(behaviour_engine->tick_interval);
    if (SetTimer(main_window, main_timer_id, tick, nullptr) == 0) {
        fatal_error(nullptr, "Too many clocks or timers! Fail to set timer");
        return false;
    }
    // A fullscreen window already in front is seen before the character
    // shows: it then comes only once that window leaves.
    desktop_watch_start(main_window);
    if (!desktop_stepped_aside()) {
        ShowWindow(main_window, show_command);
        UpdateWindow(main_window);
    }
    return true;
}

int app_main(HINSTANCE instance, int show_command) {
    if (!app_start(instance, show_command)) return startup_failed;
    return app_message_loop();
}
