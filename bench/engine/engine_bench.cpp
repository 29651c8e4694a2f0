// Time per engine_step on the built-in table on a 1920 x 1080 stage, and per
// choose_next on action 1's list, the longest of the table.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "engine/engine.h"

void show_diagnostic(const char* text) { std::fprintf(stderr, "%s\n", text); }

namespace {

Random15Generator generator = {20261222};
int32_t from_generator(void*) { return random15_next(generator); }

bool create_engine() {
    random15_set_source(&from_generator, nullptr);
    Stage stage;
    stage.screen_width = 1920;
    stage.screen_height = 1080;
    return engine_create(stage, 150);
}

void BM_EngineStep(benchmark::State& state) {
    if (!create_engine()) {
        state.SkipWithError("engine_create failed");
        return;
    }
    for (auto _ : state) {
        engine_step();
        benchmark::DoNotOptimize(sprite_view);
    }
    engine_destroy();
}
BENCHMARK(BM_EngineStep);

void BM_ChooseNextActionOne(benchmark::State& state) {
    if (!create_engine()) {
        state.SkipWithError("engine_create failed");
        return;
    }
    // A history filled by a run, as in the program after its first minutes.
    for (int t = 0; t < 10000; ++t) engine_step();
    BehaviourEngine& e = *behaviour_engine;
    e.current_action = 0;
    ActionDef& one = e.actions[0];
    for (auto _ : state) {
        const NextChoice choice = choose_next(one.next, one.next_count);
        benchmark::DoNotOptimize(choice);
    }
    engine_destroy();
}
BENCHMARK(BM_ChooseNextActionOne);

void BM_EngineCreate(benchmark::State& state) {
    for (auto _ : state) {
        if (!create_engine()) {
            state.SkipWithError("engine_create failed");
            return;
        }
    }
    engine_destroy();
}
BENCHMARK(BM_EngineCreate);

}  // namespace

BENCHMARK_MAIN();
