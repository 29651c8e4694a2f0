// The cost of the program on the headless desktop: one whole tick of the
// sprite window (engine step, shape, move, compose, paint) in each display
// mode, and the start-up from nothing to the first frame on the screen.
// The program's code runs on this thread, the desktop driven directly.
#include "desktop/sprite_window.h"
#include "engine/engine.h"
#include "shell/app_main.h"
#include "shell/globals.h"

#include <zumpley_headless.h>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <fstream>

namespace {

HINSTANCE instance() { return reinterpret_cast<HINSTANCE>(static_cast<std::uintptr_t>(0x400000)); }

void write_settings(int mode)
{
    const auto ini = std::filesystem::canonical("/proc/self/exe").parent_path() / "zumpley.ini";
    std::ofstream file(ini, std::ios::binary);
    file << "[Setup]\r\nMode=" << mode << "\r\n";
}

Random15Generator generator = {7};
int32_t seeded_random(void*) { return random15_next(generator); }

bool start(int mode)
{
    write_settings(mode);
    engine_destroy();
    zh_open(1920, 1080, RGB(0, 96, 128));
    app_reset();
    return app_start(instance(), SW_SHOWNORMAL);
}

// Everything the tick left behind (paints) is handled.
void pump()
{
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

void BM_WholeTick(benchmark::State& state)
{
    const int mode = static_cast<int>(state.range(0));
    generator.state = 7;
    random15_set_source(seeded_random, nullptr);
    if (!start(mode)) {
        state.SkipWithError("start-up failed");
        return;
    }
    for (auto _ : state) {
        window_tick(main_window);
        pump();
    }
    state.SetLabel(mode == 0 ? "ModeNormal" : mode == 1 ? "ModeRegionCache" : "ModeRegionLive");
    zh_close();
}
BENCHMARK(BM_WholeTick)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

void BM_StartUpToFirstFrame(benchmark::State& state)
{
    const int mode = static_cast<int>(state.range(0));
    for (auto _ : state) {
        if (!start(mode)) {
            state.SkipWithError("start-up failed");
            return;
        }
        benchmark::DoNotOptimize(main_window);
    }
    zh_close();
}
BENCHMARK(BM_StartUpToFirstFrame)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
