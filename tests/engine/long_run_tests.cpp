// Long runs of the built-in behaviour on several stages: the character stays
// inside the stage limits wherever the stage has room, every successor is
// one that its list allows, and the frames advance one per tick.
#include <gtest/gtest.h>

#include <cstdlib>

#include "support.h"

namespace {

struct StageCase {
    const char* name;
    Stage stage;
};

Random15Generator run_generator = {0};
int32_t from_run_generator(void*) { return random15_next(run_generator); }

// Is (action, facing) an entry of `list` for a character facing `facing_before`?
bool list_allows(const ActionChoice* list, int32_t count, int32_t action, int32_t facing,
                 int32_t facing_before) {
    for (int32_t i = 0; i < count; ++i) {
        const int32_t entry_facing = list[i].mirror != 0 ? 1 - facing_before : facing_before;
        if (list[i].action - 1 == action && entry_facing == facing) return true;
    }
    return false;
}

void run_stage(const StageCase& c, uint32_t seed, int32_t ticks) {
    SCOPED_TRACE(c.name);
    run_generator.state = seed;
    random15_set_source(&from_run_generator, nullptr);
    diagnostics().clear();
    ASSERT_TRUE(engine_create(c.stage, 150));
    EXPECT_TRUE(diagnostics().empty());
    const BehaviourEngine& e = *behaviour_engine;
    const StageLimits l = stage_limits(c.stage);
    const bool room_x = l.right >= l.left;
    const bool room_y = l.bottom >= l.top;
    int32_t choices = 0;
    for (int32_t t = 1; t <= ticks; ++t) {
        const int32_t action = e.current_action;
        const int32_t frame = e.frame;
        const int32_t facing = e.facing;
        const int32_t x = e.x;
        const int32_t y = e.y;
        const ActionDef& before = e.actions[action];
        engine_step();
        ASSERT_EQ(sprite_view.x, e.x);
        ASSERT_EQ(sprite_view.y, e.y);
        if (room_x) {
            ASSERT_GE(e.x, l.left) << "tick " << t;
            ASSERT_LE(e.x, l.right) << "tick " << t;
        }
        if (room_y) {
            ASSERT_GE(e.y, l.top) << "tick " << t;
            ASSERT_LE(e.y, l.bottom) << "tick " << t;
        }
        const ActionDef& now = e.actions[e.current_action];
        ASSERT_LT(e.frame, now.frame_count);
        const int16_t image = now.frames[e.frame];
        ASSERT_EQ(sprite_view.cell, (image < 0 ? -image : image) - 1);
        ASSERT_EQ(sprite_view.mirrored, image < 0 ? 1 - e.facing : e.facing);
        if (e.frame != 0) {
            // No choice: the same action, one frame on, moved by at most
            // its own step.
            ASSERT_EQ(e.current_action, action) << "tick " << t;
            ASSERT_EQ(e.frame, frame + 1) << "tick " << t;
            ASSERT_LE(std::abs(e.x - x), std::abs(before.dx)) << "tick " << t;
            ASSERT_LE(std::abs(e.y - y), std::abs(before.dy)) << "tick " << t;
            continue;
        }
        // A choice: either the frames were done (next list) or a bound
        // event cut the action short (its bound list).
        ++choices;
        ASSERT_EQ(e.action_history[0], e.current_action);
        ASSERT_EQ(e.facing_history[0], e.facing);
        const bool finished = frame + 1 >= before.frame_count;
        const bool allowed =
            finished
                ? list_allows(before.next, before.next_count, e.current_action, e.facing, facing)
                : list_allows(before.x_bound, before.x_bound_count, e.current_action, e.facing, facing) ||
                      list_allows(before.y_bound, before.y_bound_count, e.current_action, e.facing, facing);
        ASSERT_TRUE(allowed) << "tick " << t << ": action " << action + 1 << " frame " << frame << " to "
                             << e.current_action + 1;
    }
    EXPECT_GT(choices, ticks / 20);
    random15_set_source(nullptr, nullptr);
    engine_destroy();
}

TEST(LongRun, StaysInsideAndFollowsTheLists) {
    const StageCase cases[] = {
        {"1024 x 768", make_stage(1024, 768)},
        {"1920 x 1080 with margins", make_stage(1920, 1080, {40, 30, 200, 60})},
        {"single column", make_stage(1024, 768, {500, 0, 464, 0})},
        {"single row", make_stage(1024, 768, {0, 300, 0, 368})},
        {"single point", make_stage(60, 100)},
        {"narrow: clearances lost", make_stage(168, 300)},
        {"just wide enough for every clearance", make_stage(170, 120)},
        {"smaller than the cell", make_stage(40, 50)},
        {"margins beyond the screen", make_stage(300, 300, {200, 150, 200, 150})},
    };
    for (const StageCase& c : cases) {
        for (uint32_t seed : {1u, 20261222u}) run_stage(c, seed, 100000);
    }
}

TEST(LongRun, FrameTimingOfEveryAction) {
    // From the tick that chose it, an action that no bound event cuts short
    // is on screen for exactly its frame count of ticks.
    run_generator.state = 7;
    random15_set_source(&from_run_generator, nullptr);
    ASSERT_TRUE(engine_create(make_stage(1920, 1080), 150));
    const BehaviourEngine& e = *behaviour_engine;
    int32_t shown = 0;
    int32_t measured = 0;
    bool seen[39] = {};
    for (int32_t t = 0; t < 60000; ++t) {
        const int32_t action = e.current_action;
        engine_step();
        ++shown;
        if (e.frame != 0) continue;
        const ActionDef& a = e.actions[action];
        // Actions 38 and 39 may end early at a vertical limit; the first
        // action on screen was not chosen by a step.
        if (t >= shown && a.y_bound_count == 0) {
            ASSERT_EQ(shown, a.frame_count) << "action " << action + 1;
            seen[action] = true;
            ++measured;
        }
        shown = 0;
    }
    int32_t kinds = 0;
    for (bool s : seen) kinds += s;
    EXPECT_GT(kinds, 30);
    EXPECT_GT(measured, 1000);
    random15_set_source(nullptr, nullptr);
    engine_destroy();
}

}  // namespace
