// Creates the engine on a 1920 x 1080 stage with a fixed seed and runs the
// given number of ticks (100000 by default), printing nothing but the final
// state: the program that callgrind counts instructions on.
#include <cstdio>
#include <cstdlib>

#include "engine/engine.h"

void show_diagnostic(const char* text) { std::fprintf(stderr, "%s\n", text); }

namespace {
Random15Generator generator = {20261222};
int32_t from_generator(void*) { return random15_next(generator); }
}  // namespace

int main(int argc, char** argv) {
    const long ticks = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 100000;
    random15_set_source(&from_generator, nullptr);
    Stage stage;
    stage.screen_width = 1920;
    stage.screen_height = 1080;
    if (!engine_create(stage, 150)) return 1;
    for (long t = 0; t < ticks; ++t) engine_step();
    std::printf("%ld ticks: x %d, y %d, action %d\n", ticks, sprite_view.x, sprite_view.y,
                behaviour_engine->current_action + 1);
    return 0;
}
