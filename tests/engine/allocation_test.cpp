// The tick, the carried tick and the carry operations allocate nothing: every
// allocation of this process is counted around a long run.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "support.h"

namespace {
// Replaces the global operator new and delete so that each allocation made through them adds one
// to a shared counter, then compares the counter before and after engine work. The first test
// shows that loading an engine moves the counter; without that, the zero expected by the second
// would prove nothing. The second reads the counter only between creating and destroying an
// engine, so load and release stay out of the figure.
long allocations = 0;

void* counted(std::size_t size) {
    ++allocations;
    // malloc may return null for zero bytes, which the throwing forms would take for a failure, so
    // at least one byte is asked for.
    void* memory = std::malloc(size == 0 ? 1 : size);
    return memory;
}
}  // namespace

void* operator new(std::size_t size) {
    void* memory = counted(size);
    if (memory == nullptr) throw std::bad_alloc();
    return memory;
}
void* operator new[](std::size_t size) {
    void* memory = counted(size);
    if (memory == nullptr) throw std::bad_alloc();
    return memory;
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return counted(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return counted(size); }
// The replaced forms of new take their memory from malloc, so the matching forms of delete must
// give it back with free.
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete(void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
void operator delete[](void* memory, const std::nothrow_t&) noexcept { std::free(memory); }

namespace {

Random15Generator generator = {12345};
int32_t from_generator(void*) { return random15_next(generator); }

TEST(Allocation, CountingSeesTheEngineLoad) {
    const long before = allocations;
    ASSERT_TRUE(engine_create(make_stage(1024, 768), 150));
    EXPECT_GT(allocations - before, 39 * 2);
    engine_destroy();
}

TEST(Allocation, NoneInTicksAndCarries) {
    random15_set_source(&from_generator, nullptr);
    const Stage stages[] = {make_stage(1920, 1080), make_stage(1024, 768, {500, 0, 464, 0}),
                            make_stage(40, 50)};
    for (const Stage& stage : stages) {
        ASSERT_TRUE(engine_create(stage, 150));
        const long before = allocations;
        for (int32_t t = 0; t < 100000; ++t) {
            if (t % 97 == 0) {
                engine_pick_up(static_cast<int16_t>(t % 80 - 10), static_cast<int16_t>(t % 120 - 10));
                for (int16_t k = 0; k < 7; ++k) {
                    engine_drag_tick();
                    engine_drag_move(static_cast<int16_t>(k * 37 - 100), static_cast<int16_t>(k * 53 - 150));
                }
                engine_drop();
                // The second drop finds nothing carried, so that path is counted too.
                engine_drop();
            }
            engine_step();
            engine_set_position(behaviour_engine->y, behaviour_engine->x);
        }
        dialog_anim_pick();
        for (int k = 0; k < 100; ++k) dialog_anim_advance();
        EXPECT_EQ(allocations - before, 0);
        engine_destroy();
    }
    random15_set_source(nullptr, nullptr);
}

}  // namespace
