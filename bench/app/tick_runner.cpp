// Runs a given number of whole ticks of the sprite window after start-up, so
// that valgrind --tool=callgrind can count the instructions of one tick:
//   app_tick_runner MODE TICKS
// It runs from a copy of itself in mode-MODE beside it (mode_folder.h);
// valgrind can be pointed at that copy once it exists.
#include "desktop/sprite_window.h"
#include "engine/engine.h"
#include "shell/app_main.h"
#include "shell/globals.h"
#include "shell/settings.h"

#include "mode_folder.h"

#include <zumpley_headless.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {
Random15Generator generator = {7};
int32_t seeded_random(void*) { return random15_next(generator); }
}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: app_tick_runner MODE TICKS\n");
        return 2;
    }
    const int mode = std::atoi(argv[1]);
    const long ticks = std::atol(argv[2]);
    if (mode < 0 || mode > 9 || ticks < 0) {
        std::fprintf(stderr, "app_tick_runner: MODE is 0 to 9, TICKS at least 0\n");
        return 2;
    }
    run_from_mode_folder(mode, argv);
    random15_set_source(seeded_random, nullptr);
    zh_open(1920, 1080, RGB(0, 96, 128));
    app_reset();
    if (!app_start(reinterpret_cast<HINSTANCE>(static_cast<std::uintptr_t>(0x400000)), SW_SHOWNORMAL))
        return 1;
    if (settings.mode != mode) {
        std::fprintf(stderr, "app_tick_runner: asked for mode %d, the settings gave %d\n", mode,
                     int(settings.mode));
        return 1;
    }
    for (long i = 0; i < ticks; ++i) {
        window_tick(main_window);
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
    }
    zh_close();
    return 0;
}
