// The tick, the carried tick and the carry operations allocate nothing: every
// allocation of this process is counted around a long run.
#include <gtest/gtest.h>

#include "allocation_counter.h"
#include "support.h"

namespace {
// Allocations that may fail and say so (the engine's own): counted apart,
// and the one numbered `fail_at` is refused.
long nothrow_allocations = 0;
long fail_at = 0;

bool count_nothrow(std::size_t, bool nothrow) { return !nothrow || ++nothrow_allocations != fail_at; }
[[maybe_unused]] const bool hooked = (set_allocation_hook(count_nothrow), true);

Random15Generator generator = {12345};
int32_t from_generator(void*) { return random15_next(generator); }

TEST(Allocation, CountingSeesTheEngineLoad) {
    const long before = allocation_count();
    ASSERT_TRUE(engine_create(make_stage(1024, 768), 150));
    EXPECT_GT(allocation_count() - before, 39 * 2);
    engine_destroy();
}

TEST(Allocation, NoneInTicksAndCarries) {
    random15_set_source(&from_generator, nullptr);
    const Stage stages[] = {make_stage(1920, 1080), make_stage(1024, 768, {500, 0, 464, 0}),
                            make_stage(40, 50)};
    for (const Stage& stage : stages) {
        ASSERT_TRUE(engine_create(stage, 150));
        const long before = allocation_count();
        for (int32_t t = 0; t < 100000; ++t) {
            if (t % 97 == 0) {
                engine_pick_up(static_cast<int16_t>(t % 80 - 10), static_cast<int16_t>(t % 120 - 10));
                for (int16_t k = 0; k < 7; ++k) {
                    engine_drag_tick();
                    engine_drag_move(static_cast<int16_t>(k * 37 - 100), static_cast<int16_t>(k * 53 - 150));
                }
                engine_drop();
                engine_drop();
            }
            engine_step();
            engine_set_position(behaviour_engine->y, behaviour_engine->x);
        }
        dialog_anim_pick();
        for (int k = 0; k < 100; ++k) dialog_anim_advance();
        EXPECT_EQ(allocation_count() - before, 0);
        engine_destroy();
    }
    random15_set_source(nullptr, nullptr);
}

TEST(Allocation, EveryFailureIsReportedAndReleased) {
    // The built-in table's own allocations, in order: the engine record, the
    // action array, per action its frames and next list (and the Y-bound
    // lists of actions 38 and 39), the scratch weights, the dialog-animation
    // array and its frame lists.
    nothrow_allocations = 0;
    fail_at = 0;
    ASSERT_TRUE(engine_create(make_stage(1024, 768), 150));
    const long total = nothrow_allocations;
    EXPECT_EQ(total, 1 + 1 + 39 * 2 + 2 + 1 + 1 + 10);
    engine_destroy();

    struct Expect {
        long at;
        const char* message;
    };
    const Expect named[] = {
        {1, "** ERROR : Fail to allocate memory ..."},
        {2, "** ERROR : Fail to allocate memory ..."},
        {3, "** ERROR : Fail to allocate memory for animation action : 1 ..."},
        {4, "** ERROR : Fail to allocate memory ..."},
        {5, "** ERROR : Fail to allocate memory for animation action : 2 ..."},
        {total - 11, "** ERROR : Fail to allocate memory ..."},  // scratch weights
        {total - 10, "** ERROR : Fail to allocate memory ..."},  // dialog-animation array
        {total - 9, "** ERROR : Fail to allocate memory for dialog animation action : 1 ..."},
        {total, "** ERROR : Fail to allocate memory for dialog animation action : 10 ..."},
    };
    for (const Expect& n : named) {
        diagnostics().clear();
        nothrow_allocations = 0;
        fail_at = n.at;
        EXPECT_FALSE(engine_create(make_stage(1024, 768), 150)) << n.at;
        ASSERT_EQ(diagnostics().size(), 1u) << n.at;
        EXPECT_EQ(diagnostics()[0], n.message) << n.at;
    }
    for (long at = 1; at <= total; ++at) {
        diagnostics().clear();
        diagnostics().shrink_to_fit();
        const long live_before = live_allocations();
        nothrow_allocations = 0;
        fail_at = at;
        EXPECT_FALSE(engine_create(make_stage(1024, 768), 150)) << at;
        EXPECT_EQ(behaviour_engine, nullptr) << at;
        ASSERT_EQ(diagnostics().size(), 1u) << at;
        EXPECT_EQ(diagnostics()[0].rfind("** ERROR : Fail to allocate memory", 0), 0u) << at;
        diagnostics().clear();
        diagnostics().shrink_to_fit();
        // Everything made before the failure has been released again.
        EXPECT_EQ(live_allocations(), live_before) << at;
    }
    fail_at = 0;
}

}  // namespace
