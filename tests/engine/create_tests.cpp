// Engine creation on a Stage (start position, constants, start state,
// failures) and the dialog animation operations.
#include <gtest/gtest.h>

#include <climits>
#include <ctime>

#include "support.h"

namespace {

class Create : public ::testing::Test {
protected:
    void SetUp() override { diagnostics().clear(); }
    void TearDown() override { engine_destroy(); }
};

struct StartCase {
    const char* name;
    Stage stage;
    std::vector<int32_t> values;
    int32_t x, y;
    int32_t drawn;
};

TEST_F(Create, StartPosition) {
    // clang-format off
    const StartCase cases[] = {
        {"first values", make_stage(1024, 768), {0, 0}, 0, 0, 2},
        {"wrapped by the spans", make_stage(1024, 768), {964 + 5, 668 * 2 + 7}, 5, 7, 2},
        {"largest", make_stage(1024, 768), {963, 667}, 963, 667, 2},
        {"margins", make_stage(1024, 768, {100, 50, 24, 18}), {1000, 1000}, 100 + 1000 % 840,
         50 + 1000 % 600, 2},
        {"single column: no draw for x", make_stage(1024, 768, {500, 0, 464, 0}), {10, 20}, 500,
         10, 1},
        {"single row: no draw for y", make_stage(1024, 768, {0, 300, 0, 368}), {10, 20}, 10, 300,
         1},
        {"screen smaller than the cell", make_stage(40, 50, {3, 4, 0, 0}), {10, 20}, 3, 4, 0},
    };
    // clang-format on
    for (const StartCase& c : cases) {
        ScriptedRandom random(c.values);
        ASSERT_TRUE(engine_create(c.stage, 150)) << c.name;
        EXPECT_EQ(random.drawn(), c.drawn) << c.name;
        EXPECT_EQ(behaviour_engine->start_x, c.x) << c.name;
        EXPECT_EQ(behaviour_engine->start_y, c.y) << c.name;
        EXPECT_EQ(behaviour_engine->x, c.x) << c.name;
        EXPECT_EQ(behaviour_engine->y, c.y) << c.name;
        EXPECT_EQ(sprite_view.x, c.x) << c.name;
        EXPECT_EQ(sprite_view.y, c.y) << c.name;
    }
    EXPECT_TRUE(diagnostics().empty());
}

TEST_F(Create, StartsFromTheTimeSeededGenerator) {
    for (int n = 0; n < 50; ++n) {
        ASSERT_TRUE(engine_create(make_stage(1024, 768), 150));
        EXPECT_GE(behaviour_engine->x, 0);
        EXPECT_LE(behaviour_engine->x, 963);
        EXPECT_GE(behaviour_engine->y, 0);
        EXPECT_LE(behaviour_engine->y, 667);
    }
}

TEST_F(Create, SeedIsTheTimeInWholeSeconds) {
    // Two creations within one second start from the same seed, so at the
    // same place, and the same as the generator seeded with that second.
    for (int attempt = 0; attempt < 5; ++attempt) {
        const std::time_t before = std::time(nullptr);
        ASSERT_TRUE(engine_create(make_stage(1024, 768), 150));
        const int32_t x = behaviour_engine->x;
        const int32_t y = behaviour_engine->y;
        ASSERT_TRUE(engine_create(make_stage(1024, 768), 150));
        const std::time_t after = std::time(nullptr);
        if (before != after) continue;
        EXPECT_EQ(behaviour_engine->x, x);
        EXPECT_EQ(behaviour_engine->y, y);
        Random15Generator g = {static_cast<uint32_t>(before)};
        EXPECT_EQ(x, random15_next(g) % 964);
        EXPECT_EQ(y, random15_next(g) % 668);
        return;
    }
    FAIL() << "the clock moved on during every attempt";
}

TEST_F(Create, StartState) {
    ScriptedRandom random({1, 2});
    ASSERT_TRUE(engine_create(make_stage(1024, 768), 150));
    const BehaviourEngine& e = *behaviour_engine;
    EXPECT_EQ(e.current_action, 0);
    EXPECT_EQ(e.frame, 0);
    EXPECT_EQ(e.facing, 0);
    EXPECT_EQ(e.repeat_count, 0);
    EXPECT_EQ(e.drag_state, DragNone);
    EXPECT_EQ(e.saved_action, 0);
    EXPECT_EQ(e.dialog_animation_index, 0);
    EXPECT_EQ(e.dialog_animation_frame, 0);
    EXPECT_EQ(e.cell_width, 60);
    EXPECT_EQ(e.cell_height, 100);
    EXPECT_EQ(e.tick_interval, 150);
    for (int32_t i = 0; i < history_length; ++i) {
        EXPECT_EQ(e.action_history[i], -1);
        EXPECT_EQ(e.facing_history[i], 2);
    }
    EXPECT_EQ(sprite_view.cell, 0);
    EXPECT_EQ(sprite_view.mirrored, 0);
    EXPECT_FALSE(carry_state.carrying);
}

TEST_F(Create, DialogTickInterval) {
    const std::pair<int32_t, int32_t> cases[] = {{150, 225},
                                                 {101, 151},
                                                 {0, 0},
                                                 {1, 1},
                                                 {2, 3},
                                                 {-101, -151},
                                                 {1000000000, 1500000000},
                                                 {INT32_MAX, INT32_MAX},
                                                 {INT32_MIN, INT32_MIN}};
    for (const auto& [tick, dialog_tick] : cases) {
        ASSERT_TRUE(engine_create(make_stage(1024, 768), tick));
        EXPECT_EQ(behaviour_engine->tick_interval, tick);
        EXPECT_EQ(behaviour_engine->dialog_tick_interval, dialog_tick) << tick;
    }
}

struct FailCase {
    const char* name;
    std::vector<Row> rows;
    std::vector<std::string> animations;
    std::vector<std::string> messages;
};

TEST_F(Create, FailuresShowTheirMessageAndLeaveNoEngine) {
    Row bad_next;
    bad_next.next = "1-x";
    Row walker;
    walker.dx = "5";
    walker.x_bound = "1-100";
    // clang-format off
    const FailCase cases[] = {
        {"load", {Row{}, bad_next}, {"1"},
         {"** ERROR : For action 2, syntax error for dislike action : 1-x"}},
        {"dead lock", {walker}, {"1"}, {"** ERROR : For action 1, may have dead lock actions ..."}},
        {"dialog animation after the actions loaded", {Row{}}, {"1", "0"}, {}},
    };
    // clang-format on
    for (const FailCase& c : cases) {
        diagnostics().clear();
        TestTable table(c.rows, c.animations);
        EXPECT_FALSE(engine_create_from(make_stage(1024, 768), 150, table.table())) << c.name;
        EXPECT_EQ(behaviour_engine, nullptr) << c.name;
        ASSERT_FALSE(diagnostics().empty()) << c.name;
        const std::string last = diagnostics().back();
        if (!c.messages.empty()) {
            EXPECT_EQ(diagnostics(), c.messages) << c.name;
        } else {
            // The diagnostics (unused images) came first; then the failure.
            EXPECT_EQ(last, "** ERROR : Invalid image no. for dialog animation action : 2 ...");
        }
    }
}

// The built-in table has ten; a table with none would leave the About
// dialog nothing to draw from.
TEST_F(Create, ATableWithoutDialogAnimationsIsRefused) {
    diagnostics().clear();
    TestTable table({Row{}}, {});
    EXPECT_FALSE(engine_create_from(make_stage(1024, 768), 150, table.table()));
    EXPECT_EQ(behaviour_engine, nullptr);
    ASSERT_FALSE(diagnostics().empty());
    EXPECT_EQ(diagnostics().back(), "** ERROR : Not define any dialog animation ...");
}

TEST_F(Create, DestroyWithoutEngineIsHarmless) {
    engine_destroy();
    engine_destroy();
    EXPECT_EQ(behaviour_engine, nullptr);
}

TEST_F(Create, DialogAnimations) {
    ScriptedRandom random({0, 0, 9, 10, 32767});
    ASSERT_TRUE(engine_create(make_stage(1024, 768), 150));
    BehaviourEngine& e = *behaviour_engine;
    for (int32_t expected : {9, 0, 7}) {
        e.dialog_animation_frame = 3;
        dialog_anim_pick();
        EXPECT_EQ(e.dialog_animation_index, expected);
        EXPECT_EQ(e.dialog_animation_frame, 0);
    }
    // Animation 8: r24,r25,r26,r27,r28,30,31,32,33.
    const int32_t images[] = {-24, -25, -26, -27, -28, 30, 31, 32, 33, -24};
    for (int32_t image : images) {
        EXPECT_EQ(dialog_anim_image(), image);
        dialog_anim_advance();
    }
    EXPECT_EQ(e.dialog_animation_frame, 1);
    // The last frame of every animation leads back to frame 0.
    for (int32_t k = 0; k < e.dialog_animation_count; ++k) {
        e.dialog_animation_index = k;
        e.dialog_animation_frame = e.dialog_animations[k].frame_count - 1;
        dialog_anim_advance();
        EXPECT_EQ(e.dialog_animation_frame, 0) << k;
    }
}

TEST_F(Create, PublishFrame) {
    ASSERT_TRUE(engine_create(make_stage(1024, 768), 150));
    BehaviourEngine& e = *behaviour_engine;
    struct Case {
        int32_t action;  // 1-based
        int32_t frame;
        int32_t facing;
        int32_t cell;
        int32_t mirrored;
    };
    // Action 5 shows 9 then r5; action 33 shows 41,40,r43,43,r40.
    // clang-format off
    const Case cases[] = {{5, 0, 0, 8, 0}, {5, 1, 0, 4, 1}, {5, 1, 1, 4, 0}, {5, 0, 1, 8, 1},
                          {33, 2, 0, 42, 1}, {33, 3, 1, 42, 1}};
    for (const Case& c : cases) {
        e.current_action = c.action - 1;
        e.frame = c.frame;
        e.facing = c.facing;
        publish_frame();
        EXPECT_EQ(sprite_view.cell, c.cell);
        EXPECT_EQ(sprite_view.mirrored, c.mirrored);
    }
    // clang-format on
}

}  // namespace
