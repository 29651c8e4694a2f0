// The one pseudo-random source. A linear congruential generator with the
// classic 15-bit output; replaceable by a host-given source so that a run
// can be replayed value by value.
#include "engine/engine.h"

namespace {
Random15Generator generator = {1};
Random15Source source = nullptr;
void* source_context = nullptr;
}  // namespace

int32_t random15_next(Random15Generator& g) {
    g.state = g.state * 214013u + 2531011u;
    return static_cast<int32_t>((g.state >> 16) & 0x7fffu);
}

int32_t random15() {
    if (source != nullptr) return source(source_context);
    return random15_next(generator);
}

void random15_seed(uint32_t seed) { generator.state = seed; }

void random15_set_source(Random15Source new_source, void* context) {
    source = new_source;
    source_context = context;
}
