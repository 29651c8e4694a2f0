// The cost of the program on the headless desktop: one whole tick of the
// sprite window (engine step, shape, move, compose, paint) in each display
// mode, and the start-up from nothing to the first frame on the screen.
// The program's code runs on this thread, the desktop driven directly. Each
// mode runs in a process of its own from its own folder (mode_folder.h):
// without --mode=N the program runs itself once per mode.
#include "desktop/sprite_window.h"
#include "engine/engine.h"
#include "shell/app_main.h"
#include "shell/globals.h"
#include "shell/settings.h"

#include "mode_folder.h"

#include <zumpley_headless.h>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace {

HINSTANCE instance() { return reinterpret_cast<HINSTANCE>(static_cast<std::uintptr_t>(0x400000)); }

Random15Generator generator = {7};
int32_t seeded_random(void*) { return random15_next(generator); }

bool start(int mode) {
    engine_destroy();
    zh_open(1920, 1080, RGB(0, 96, 128));
    app_reset();
    // The mode comes from the settings file of this process's folder.
    return app_start(instance(), SW_SHOWNORMAL) && settings.mode == mode;
}

// Everything the tick left behind (paints) is handled.
void pump() {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

void BM_WholeTick(benchmark::State& state, int mode) {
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
    zh_close();
}

void BM_StartUpToFirstFrame(benchmark::State& state, int mode) {
    for (auto _ : state) {
        if (!start(mode)) {
            state.SkipWithError("start-up failed");
            return;
        }
        benchmark::DoNotOptimize(main_window);
    }
    zh_close();
}
// Runs this program once per mode, one after the other, with --mode=N added.
int run_each_mode(int argc, char** argv) {
    int result = 0;
    for (int mode = 0; mode <= 2; ++mode) {
        std::string flag = "--mode=" + std::to_string(mode);
        std::vector<char*> args(argv, argv + argc);
        args.push_back(flag.data());
        args.push_back(nullptr);
        std::fflush(nullptr);
        const pid_t child = fork();
        if (child == 0) {
            run_from_mode_folder(mode, args.data());
            _exit(1);
        }
        int status = 0;
        if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
            WEXITSTATUS(status) != 0)
            result = 1;
    }
    return result;
}

}  // namespace

int main(int argc, char** argv) {
    int mode = -1;
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--mode=", 7) == 0) mode = std::atoi(argv[i] + 7);
    if (mode < 0) return run_each_mode(argc, argv);
    run_from_mode_folder(mode, argv);
    const char* label = mode == 0 ? "ModeNormal" : mode == 1 ? "ModeRegionCache" : "ModeRegionLive";
    benchmark::RegisterBenchmark((std::string("BM_WholeTick/") + label).c_str(), BM_WholeTick, mode)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark((std::string("BM_StartUpToFirstFrame/") + label).c_str(),
                                 BM_StartUpToFirstFrame, mode)
        ->Unit(benchmark::kMillisecond);
    // Google Benchmark refuses flags it does not know: --mode=N is ours.
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i)
        if (std::strncmp(argv[i], "--mode=", 7) != 0) args.push_back(argv[i]);
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
