// The built-in behaviour: it loads and passes every check in silence, and
// its loaded values are the ones written.
#include <gtest/gtest.h>

#include "support.h"

namespace {

// Loads the built-in table afresh for each fixture test and compares what the engine then holds
// with values written out here. The tests read the global behaviour_engine that SetUp creates and
// TearDown destroys, so none depends on what another left behind. Some look closely at single
// actions, others sweep a column over all 39 to show where it is zero. The screen-width test
// stands outside the fixture because it needs an engine for each width.
class BuiltinTable : public ::testing::Test {
protected:
    void SetUp() override {
        diagnostics().clear();
        ASSERT_TRUE(engine_create(make_stage(1024, 768), 150));
    }
    void TearDown() override { engine_destroy(); }
    // Actions are numbered from 1 in the table but stored from 0, so action(38) reads actions[37].
    const ActionDef& action(int n) { return behaviour_engine->actions[n - 1]; }
};

TEST_F(BuiltinTable, LoadsWithNoMessage) {
    EXPECT_TRUE(diagnostics().empty());
    const BehaviourEngine& e = *behaviour_engine;
    EXPECT_EQ(e.action_count, 39);
    EXPECT_EQ(e.image_count, 43);
    EXPECT_EQ(e.dialog_animation_count, 10);
    EXPECT_EQ(e.start_action, 1);
    EXPECT_EQ(e.scratch_count, 12);
    std::string error;
    EXPECT_TRUE(check_behaviour(error));
    EXPECT_EQ(error, "");
    // Creation has already left the message list empty; this direct call shows that the advisory
    // pass finds nothing on the finished engine either.
    diagnose_behaviour();
    EXPECT_TRUE(diagnostics().empty());
}

TEST_F(BuiltinTable, ActionOne) {
    const ActionDef& a = action(1);
    ASSERT_EQ(a.frame_count, 8);
    const int16_t frames[] = {1, 2, 1, 3, 1, 2, 1, 3};
    for (int f = 0; f < 8; ++f) EXPECT_EQ(a.frames[f], frames[f]);
    ASSERT_EQ(a.next_count, 12);
    EXPECT_EQ(a.next[4].mirror, 1);
    EXPECT_EQ(a.next[4].action, 2);
    EXPECT_EQ(a.next[4].weight, 50);
    EXPECT_EQ(a.next[7].mirror, 0);
    EXPECT_EQ(a.next[7].action, 8);
    // Weights are thousandths: 460 is a 46 percent share of a list that adds up to 1000.
    EXPECT_EQ(a.next[7].weight, 460);
    EXPECT_EQ(a.drag_action, 1);
}

TEST_F(BuiltinTable, ActionsFiveTwentyTwoThirtySevenThirtyEight) {
    const ActionDef& five = action(5);
    // The counts are asserted, not just expected, because the lines below index the arrays and
    // must not run past a shorter one.
    ASSERT_EQ(five.frame_count, 2);
    EXPECT_EQ(five.frames[0], 9);
    EXPECT_EQ(five.frames[1], -5);
    ASSERT_EQ(five.next_count, 1);
    EXPECT_EQ(five.next[0].mirror, 1);
    EXPECT_EQ(five.next[0].action, 3);
    EXPECT_EQ(five.next[0].weight, 1000);

    const ActionDef& a22 = action(22);
    ASSERT_EQ(a22.frame_count, 1);
    EXPECT_EQ(a22.frames[0], -23);
    EXPECT_EQ(a22.dx, -13);
    ASSERT_EQ(a22.next_count, 2);
    EXPECT_EQ(a22.next[0].mirror, 1);
    EXPECT_EQ(a22.next[0].action, 17);
    EXPECT_EQ(a22.next[0].weight, 850);
    EXPECT_EQ(a22.next[1].mirror, 1);
    EXPECT_EQ(a22.next[1].action, 23);
    EXPECT_EQ(a22.next[1].weight, 150);

    const ActionDef& a38 = action(38);
    EXPECT_EQ(a38.dy, 3);
    ASSERT_EQ(a38.y_bound_count, 1);
    EXPECT_EQ(a38.y_bound[0].action, 1);
    EXPECT_EQ(a38.y_bound[0].weight, 1000);
    EXPECT_EQ(a38.drag_action, 1);
    EXPECT_EQ(action(39).dy, -3);

    EXPECT_EQ(action(37).dx, -5);
    EXPECT_EQ(action(37).drag_action, 37);
}

TEST_F(BuiltinTable, ColumnsAcrossTheTable) {
    int horizontal = 0;
    for (int n = 1; n <= 39; ++n) {
        const ActionDef& a = action(n);
        if (a.dx != 0) ++horizontal;
        EXPECT_EQ(a.x_bound_count, 0) << n;
        EXPECT_EQ(a.dislike_count, 0) << n;
        EXPECT_EQ(a.same_ratio, 0) << n;
        EXPECT_EQ(a.drop_action, 0) << n;
        EXPECT_EQ(a.y_clearance, 0) << n;
        EXPECT_EQ(a.y_bound_count != 0, n == 38 || n == 39) << n;
        EXPECT_EQ(a.dy != 0, n == 38 || n == 39) << n;
        int32_t sum = 0;
        for (int32_t i = 0; i < a.next_count; ++i) sum += a.next[i].weight;
        EXPECT_EQ(sum, 1000) << n;
    }
    EXPECT_EQ(horizontal, 15);
    const std::pair<int, int> clearances[] = {{9, -10}, {14, 26}, {17, 16}, {24, -50}, {28, -84}};
    for (const auto& [n, clearance] : clearances) EXPECT_EQ(action(n).x_clearance, clearance) << n;
    const std::pair<int, int> drags[] = {{1, 1}, {7, 7}, {33, 33}, {35, 35}, {37, 37}, {38, 1}, {39, 1}};
    int with_drag = 0;
    for (int n = 1; n <= 39; ++n) with_drag += action(n).drag_action != 0;
    // Seven actions have a drag action and the list names seven different ones, so together the
    // two checks prove that the remaining 32 have none.
    EXPECT_EQ(with_drag, 7);
    for (const auto& [n, drag] : drags) EXPECT_EQ(action(n).drag_action, drag) << n;
}

TEST_F(BuiltinTable, DialogAnimations) {
    const BehaviourEngine& e = *behaviour_engine;
    const DialogAnimation& seven = e.dialog_animations[6];
    ASSERT_EQ(seven.frame_count, 16);
    const int16_t tail[] = {-23, -24, -25, -26, -27, -28, -28, -29};
    // The last eight of the sixteen frames, at indexes 8 to 15.
    for (int f = 0; f < 8; ++f) EXPECT_EQ(seven.frames[8 + f], tail[f]);
    const int32_t counts[] = {4, 5, 10, 6, 12, 14, 16, 9, 5, 5};
    for (int k = 0; k < 10; ++k) EXPECT_EQ(e.dialog_animations[k].frame_count, counts[k]) << k;
}

TEST(BuiltinTableScreens, LongestClearanceNeedsRoom) {
    // Action 28's clearance of -84 must stay below half the screen width.
    const std::pair<int32_t, int32_t> cases[] = {{168, 0}, {169, 0}, {170, -84}, {1024, -84}};
    // Half the width is a whole number here: 168 and 169 both give 84, which 84 is not below, so
    // the clearance becomes 0. From 170 the half is 85 and -84 stays.
    for (const auto& [width, clearance] : cases) {
        diagnostics().clear();
        ASSERT_TRUE(engine_create(make_stage(width, 768), 150));
        EXPECT_EQ(behaviour_engine->actions[27].x_clearance, clearance) << width;
        // Losing the clearance must not touch the movement, and it happens without a message.
        EXPECT_EQ(behaviour_engine->actions[27].dx, -8) << width;
        EXPECT_TRUE(diagnostics().empty());
    }
    engine_destroy();
}

}  // namespace
