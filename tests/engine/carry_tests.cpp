// Pick-up, carried ticks, the clamped move and the drop, with the drag and
// drop actions of the built-in table and of small tables.
#include <gtest/gtest.h>

#include "support.h"

namespace {

// Drives the carry from pick-up through carried ticks and moves to the drop, and checks the
// engine's fields, the published sprite_view and carry_state after each stage. A test first loads
// the built-in table or a few rows of its own, then usually calls play to start from a known
// action, frame and facing. The order matters: moves and drops have an effect only after a
// pick-up. The three objects checked are global, and TearDown destroys the engine after each test.
class Carry : public ::testing::Test {
protected:
    void SetUp() override { diagnostics().clear(); }
    void TearDown() override { engine_destroy(); }
    void builtin(Stage stage = make_stage(1024, 768)) { ASSERT_TRUE(engine_create(stage, 150)); }
    void load(std::vector<Row> rows, Stage stage = make_stage(1024, 768)) {
        // Held in the fixture so that the table outlives this call. TearDown destroys the engine
        // before the fixture's members go, so the table is still there at that point.
        table_ = std::make_unique<TestTable>(std::move(rows));
        std::string error;
        ASSERT_TRUE(load_only(table_->table(), stage, error)) << error;
    }
    // Puts the character into `action` (1-based) at `frame`.
    void play(int32_t action, int32_t frame, int32_t facing = 0) {
        e().current_action = action - 1;
        e().frame = frame;
        e().facing = facing;
        // The fields above are set behind the engine's back; without publishing, sprite_view would
        // still show the earlier picture and the snapshots taken from it would be wrong.
        publish_frame();
    }
    BehaviourEngine& e() { return *behaviour_engine; }
    std::unique_ptr<TestTable> table_;
};

TEST_F(Carry, WithoutDragActionThePictureFreezes) {
    Row quiet;
    quiet.images = "1,2,3";
    quiet.drop = "2";  // ignored: there was no drag action
    load({quiet, Row{}});
    play(1, 1);
    // A value other than zero, so that a reset by the pick-up or the drop would show.
    e().repeat_count = 4;
    const SpriteView before = sprite_view;
    engine_pick_up(10, 20);
    EXPECT_TRUE(carry_state.carrying);
    EXPECT_EQ(e().drag_state, DragNone);
    for (int n = 0; n < 5; ++n) engine_drag_tick();
    EXPECT_EQ(e().frame, 1);
    EXPECT_EQ(sprite_view.cell, before.cell);
    engine_drop();
    EXPECT_FALSE(carry_state.carrying);
    EXPECT_EQ(e().current_action, 0);
    EXPECT_EQ(e().repeat_count, 4);
    // The first ordinary tick goes on from the frozen frame: index 1 becomes 2, whose image 3 is
    // cell 2, since cells count from 0.
    engine_step();
    EXPECT_EQ(e().frame, 2);
    EXPECT_EQ(sprite_view.cell, 2);
}

TEST_F(Carry, DragActionIsTheActionItself) {
    builtin();
    play(1, 5);
    engine_pick_up(30, 50);
    // Action 1 names itself as its drag action with the same facing, so nothing is saved and the
    // frames run on from 5, wrapping after the eighth.
    EXPECT_EQ(e().drag_state, DragSame);
    const int32_t frames[] = {6, 7, 0, 1};
    for (int32_t f : frames) {
        engine_drag_tick();
        EXPECT_EQ(e().frame, f);
        EXPECT_EQ(e().current_action, 0);
    }
    engine_drop();
    EXPECT_EQ(e().frame, 1);
    EXPECT_EQ(e().current_action, 0);
    EXPECT_EQ(e().drag_state, DragNone);
}

TEST_F(Carry, SwitchToTheDragActionAndBack) {
    builtin();
    engine_set_position(300, 500);  // away from the bottom, where 38 would turn
    play(38, 3, 1);
    e().repeat_count = 2;
    engine_pick_up(30, 50);
    EXPECT_EQ(e().drag_state, DragSwitched);
    EXPECT_EQ(e().current_action, 0);
    EXPECT_EQ(e().frame, 0);
    EXPECT_EQ(e().facing, 1);
    EXPECT_EQ(e().repeat_count, 0);
    // Saved as an index: action 38 is 37.
    EXPECT_EQ(e().saved_action, 37);
    EXPECT_EQ(e().saved_facing, 1);
    const int16_t* frames = e().actions[0].frames;
    for (int32_t f : {1, 2, 3, 4, 5, 6, 7, 0, 1}) {
        engine_drag_tick();
        EXPECT_EQ(e().frame, f);
        EXPECT_EQ(sprite_view.cell, frames[f] - 1);
        EXPECT_EQ(sprite_view.mirrored, 1);
    }
    engine_drop();
    EXPECT_EQ(e().current_action, 37);
    // Only the action and the facing come back. The frame starts again at 0, not at the 3 where
    // the pick-up found it.
    EXPECT_EQ(e().frame, 0);
    EXPECT_EQ(e().facing, 1);
    EXPECT_EQ(e().repeat_count, 0);
    engine_step();
    EXPECT_EQ(e().current_action, 37);
    EXPECT_EQ(e().frame, 1);
    // The history never saw the carry.
    EXPECT_EQ(e().action_history[0], -1);
}

TEST_F(Carry, NegativeDragActionFlipsTheFacing) {
    Row self;
    self.images = "1,2";
    // The same action, but reversed. The change of facing alone makes this a switch, so the frame
    // restarts and the old facing returns at the drop.
    self.drag = "r1";
    load({self});
    play(1, 1, 0);
    engine_pick_up(0, 0);
    EXPECT_EQ(e().drag_state, DragSwitched);
    EXPECT_EQ(e().current_action, 0);
    EXPECT_EQ(e().facing, 1);
    EXPECT_EQ(e().frame, 0);
    engine_drop();
    EXPECT_EQ(e().facing, 0);
    EXPECT_EQ(e().frame, 0);
}

struct DropCase {
    const char* name;
    const char* drag;
    const char* drop;
    int32_t action;  // 1-based after the drop
    int32_t facing;
    int32_t frame;
};

TEST_F(Carry, DropActions) {
    const DropCase cases[] = {
        {"drop to another action", "1", "3", 3, 0, 0},
        {"negative drop flips", "1", "r3", 3, 1, 0},
        {"drop naming itself changes nothing", "2", "2", 2, 0, 2},
        {"negative drop naming itself flips", "2", "r2", 2, 1, 0},
        {"switched, drop naming itself restores frame 0", "1", "2", 2, 0, 0},
        {"no drop action", "2", "", 2, 0, 2},
    };
    for (const DropCase& c : cases) {
        Row carried;
        carried.images = "1,2,3,4";
        carried.drag = c.drag;
        carried.drop = c.drop;
        load({Row{}, carried, Row{}});
        play(2, 1, 0);
        engine_pick_up(5, 5);
        // One carried tick. Where the drag action is the action itself, frame 1 becomes 2, and 2
        // is what remains if the drop changes nothing. Where the drag action is 1, the switch has
        // dropped the old frame, so the return to action 2 starts at 0.
        engine_drag_tick();
        engine_drop();
        EXPECT_EQ(e().current_action, c.action - 1) << c.name;
        EXPECT_EQ(e().facing, c.facing) << c.name;
        EXPECT_EQ(e().frame, c.frame) << c.name;
        EXPECT_EQ(e().drag_state, DragNone) << c.name;
    }
}

TEST_F(Carry, GrabPointIsHeldInsideTheCell) {
    builtin();
    struct Case {
        int16_t x, y;
        int32_t grab_x, grab_y;
    };
    // clang-format off
    const Case cases[] = {{75, 50, 60, 50}, {30, -3, 30, 0}, {-32768, 32767, 0, 100},
                          {60, 100, 60, 100}, {0, 0, 0, 0}};
    for (const Case& c : cases) {
        engine_pick_up(c.x, c.y);
        // Both ends are allowed: x is held to 0..60 and y to 0..100, so 75 becomes 60, -3 becomes
        // 0, and 60 and 100 stay as they are.
        EXPECT_EQ(carry_state.grab_x, c.grab_x);
        EXPECT_EQ(carry_state.grab_y, c.grab_y);
        engine_drop();
        EXPECT_EQ(carry_state.grab_x, 0);
        EXPECT_EQ(carry_state.grab_y, 0);
    }
    // clang-format on
}

TEST_F(Carry, DragMoveFollowsThePointerWithinTheLimits) {
    builtin(make_stage(1024, 768, {10, 20, 30, 40}));
    const StageLimits l = stage_limits(e().stage);
    engine_set_position(300, 500);
    engine_pick_up(20, 30);
    engine_drag_move(25, 28);
    // The character moves by the pointer's distance from the grab point: x is 500 + (25 - 20) =
    // 505 and y is 300 + (28 - 30) = 298.
    EXPECT_EQ(sprite_view.x, 505);
    EXPECT_EQ(sprite_view.y, 298);
    EXPECT_EQ(e().x, 505);
    EXPECT_EQ(e().y, 298);
    // Far past the right and bottom limits: held there.
    engine_drag_move(2000, 2000);
    EXPECT_EQ(sprite_view.x, l.right);
    EXPECT_EQ(sprite_view.y, l.bottom);
    // Back towards the grab point, but still to its right: stays held.
    engine_drag_move(25, 35);
    EXPECT_EQ(sprite_view.x, l.right);
    EXPECT_EQ(sprite_view.y, l.bottom);
    // Over the grab point it follows again.
    engine_drag_move(15, 20);
    // Pointer positions are relative to the character, not the screen: 15 is 5 left of the grab
    // point at 20, and 20 is 10 above the one at 30.
    EXPECT_EQ(sprite_view.x, l.right - 5);
    EXPECT_EQ(sprite_view.y, l.bottom - 10);
    engine_drag_move(-5000, -5000);
    EXPECT_EQ(sprite_view.x, l.left);
    EXPECT_EQ(sprite_view.y, l.top);
    engine_drop();
    // Not carried: moves are ignored.
    engine_drag_move(100, 100);
    EXPECT_EQ(sprite_view.x, l.left);
    EXPECT_EQ(sprite_view.y, l.top);
}

TEST_F(Carry, StageSmallerThanTheCellHoldsAtTheFarLimits) {
    builtin(make_stage(40, 50));
    // The cell is 60 by 100, so the right limit is 40 - 60 = -20 and the bottom one 50 - 100 =
    // -50, both before the near limits. No position satisfies both sides, and the right and bottom
    // limits win whichever way the pointer goes.
    const StageLimits l = stage_limits(e().stage);
    ASSERT_LT(l.right, l.left);
    engine_pick_up(0, 0);
    engine_drag_move(-100, -100);
    EXPECT_EQ(sprite_view.x, l.right);
    EXPECT_EQ(sprite_view.y, l.bottom);
    engine_drag_move(100, 100);
    EXPECT_EQ(sprite_view.x, l.right);
    EXPECT_EQ(sprite_view.y, l.bottom);
}

TEST_F(Carry, NothingToDrop) {
    builtin();
    play(38, 2, 1);
    // A copy, since engine_drop works on the live engine and a reference would compare it with
    // itself.
    const BehaviourEngine before = e();
    engine_drop();
    EXPECT_FALSE(carry_state.carrying);
    EXPECT_EQ(e().current_action, before.current_action);
    EXPECT_EQ(e().frame, before.frame);
    EXPECT_EQ(e().facing, before.facing);
    EXPECT_EQ(e().drag_state, before.drag_state);
}

TEST_F(Carry, PickUpAndDropLeaveTheCellForTheNextTick) {
    builtin();
    play(38, 3, 0);
    const SpriteView before = sprite_view;
    engine_pick_up(10, 10);
    EXPECT_EQ(sprite_view.cell, before.cell);
    EXPECT_EQ(sprite_view.mirrored, before.mirrored);
    engine_drag_tick();
    // The pick-up has already changed the current action, yet the picture follows only now. The
    // tick advances before it publishes, so the first picture shown is the drag action's second
    // frame, not its first.
    EXPECT_EQ(sprite_view.cell, e().actions[0].frames[1] - 1);
}

// A new screen: the character comes back inside the new limits when it
// stands outside them, nearest to where it stood, and plays on as it was.
TEST_F(Carry, ANewStageBringsTheCharacterInsideAndKeepsTheRest) {
    struct Case {
        int32_t x, y;           // where it stands on 3840 x 1080
        int32_t width, height;  // the new screen
        Margins margins;
        int32_t want_x, want_y;
    };
    const Case cases[] = {
        {3400, 500, 1920, 1080, {}, 1860, 500},        // off the right: at the right limit
        {100, 900, 1920, 600, {}, 100, 500},           // off the bottom only
        {3400, 1000, 640, 480, {}, 580, 380},          // off both
        {200, 300, 1920, 1080, {}, 200, 300},          // inside: stays
        {10, 10, 1920, 1080, {50, 20, 0, 0}, 50, 20},  // inside the screen, not the margins
        {500, 500, 40, 60, {}, -20, -40},              // a screen smaller than the cell: the far limits
    };
    // The limits are the new size less the 60 by 100 cell and the margins: on 1920 by 1080 an x of
    // 3400 comes back to 1920 - 60 = 1860, while a y of 500 is inside and stays.
    for (const Case& c : cases) {
        builtin(make_stage(3840, 1080));
        play(2, 0, 1);
        engine_set_position(c.y, c.x);
        engine_set_stage(make_stage(c.width, c.height, c.margins));
        EXPECT_EQ(sprite_view.x, c.want_x) << c.x << "," << c.y << " on " << c.width << "x" << c.height;
        EXPECT_EQ(sprite_view.y, c.want_y) << c.x << "," << c.y << " on " << c.width << "x" << c.height;
        EXPECT_EQ(e().x, c.want_x);
        EXPECT_EQ(e().y, c.want_y);
        EXPECT_EQ(e().stage.screen_width, c.width);
        EXPECT_EQ(e().current_action, 1);
        EXPECT_EQ(e().frame, 0);
        EXPECT_EQ(e().facing, 1);
        engine_destroy();
    }
}

TEST_F(Carry, SetPosition) {
    builtin();
    // The argument order is y, then x. The negative x is stored and published as given, without
    // the clamp that carried moves get.
    engine_set_position(7, -3);
    EXPECT_EQ(e().y, 7);
    EXPECT_EQ(e().x, -3);
    EXPECT_EQ(sprite_view.y, 7);
    EXPECT_EQ(sprite_view.x, -3);
}

}  // namespace
