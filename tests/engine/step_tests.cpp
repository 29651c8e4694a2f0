// The tick step: frame timing, movement cut at the limits, bound events and
// the successor search with its two phases and its repetition retries.
#include <gtest/gtest.h>

#include "support.h"

namespace {

// Loads small tables, written row by row, into a bare engine and checks what engine_step,
// frame_motion and list_for_event make of them. A test calls load first, because place, limits and
// e all work on the engine record it builds, and TearDown destroys that record. A ScriptedRandom
// supplies the draws for choosing successors, and its count shows how many candidates the search
// went through. Table texts number the actions from 1, while the engine and the expectations count
// from 0.
class Step : public ::testing::Test {
protected:
    void TearDown() override { engine_destroy(); }
    void load(std::vector<Row> rows, Stage stage = make_stage(1024, 768)) {
        diagnostics().clear();
        table_ = std::make_unique<TestTable>(std::move(rows));
        std::string error;
        ASSERT_TRUE(load_only(table_->table(), stage, error)) << error;
    }
    // engine_set_position takes y before x; the swap here lets the tests write x first.
    void place(int32_t x, int32_t y) { engine_set_position(y, x); }
    StageLimits limits() { return stage_limits(behaviour_engine->stage); }
    BehaviourEngine& e() { return *behaviour_engine; }
    // Owns the texts behind the loaded table. As a fixture member it lives until after TearDown,
    // so the engine is destroyed first.
    std::unique_ptr<TestTable> table_;
};

// In next, "2-100" names action 2 with weight 100, and a leading r flips the facing. Columns not
// passed here keep the defaults of Row until a test sets them.
Row action(std::string images, std::string next, std::string dx = "", std::string dy = "") {
    Row r;
    r.images = std::move(images);
    r.next = std::move(next);
    r.dx = std::move(dx);
    r.dy = std::move(dy);
    return r;
}

TEST_F(Step, FrameTiming) {
    load({action("1", "2-100"), action("1,2,3", "1-100")});
    ScriptedRandom random;
    struct Expect {
        int32_t action;
        int32_t frame;
        int32_t cell;
    };
    const Expect ticks[] = {{1, 0, 0}, {1, 1, 1}, {1, 2, 2}, {0, 0, 0}, {1, 0, 0}};
    for (const Expect& t : ticks) {
        engine_step();
        EXPECT_EQ(e().current_action, t.action);
        EXPECT_EQ(e().frame, t.frame);
        EXPECT_EQ(sprite_view.cell, t.cell);
    }
}

// Three frames keep both steps inside the action, so nothing is drawn and no random source is
// needed.
TEST_F(Step, FacingOneReversesTheMove) {
    load({action("1,1,1", "1-100", "-10")});
    place(500, 300);
    e().facing = 1;
    engine_step();
    EXPECT_EQ(e().x, 510);
    EXPECT_EQ(sprite_view.x, 510);
    EXPECT_EQ(sprite_view.mirrored, 1);
    e().facing = 0;
    engine_step();
    EXPECT_EQ(e().x, 500);
}

TEST_F(Step, MoveCutAtALimitWithoutBoundList) {
    load({action("1,1,1,1", "1-100", "-10")});
    place(limits().left + 4, 300);
    engine_step();
    EXPECT_EQ(e().x, limits().left);
    EXPECT_EQ(e().frame, 1);
    engine_step();
    EXPECT_EQ(e().x, limits().left);
    EXPECT_EQ(e().frame, 2);
    EXPECT_EQ(e().current_action, 0);
}

// The walker's cut move is dropped whole, not shortened: x gains just the 7 of the successor's
// first frame, which is shown in the same tick.
TEST_F(Step, BoundEventStartsTheSuccessorInTheSameTick) {
    Row walker = action("1,1,1", "1-100", "-10");
    walker.x_bound = "2-100";
    load({walker, action("5,6", "1-100", "7")});
    ScriptedRandom random;
    place(limits().left + 4, 300);
    engine_step();
    EXPECT_EQ(e().current_action, 1);
    EXPECT_EQ(e().frame, 0);
    EXPECT_EQ(e().x, limits().left + 4 + 7);
    EXPECT_EQ(sprite_view.cell, 4);
    EXPECT_EQ(e().action_history[0], 1);
}

// Both successors stand still, so the unchanged position shows that no part of the walker's move
// was applied on either axis.
TEST_F(Step, BothLimitsUseTheYBoundList) {
    Row walker = action("1,1,1", "1-100", "-10", "-10");
    walker.x_bound = "2-100";
    walker.y_bound = "3-100";
    load({walker, action("2", "1-100"), action("3", "1-100")});
    ScriptedRandom random;
    place(limits().left + 4, limits().top + 4);
    engine_step();
    EXPECT_EQ(e().current_action, 2);
    EXPECT_EQ(e().x, limits().left + 4);
    EXPECT_EQ(e().y, limits().top + 4);
}

// Strict turns a cut on either axis into a bound event with no motion. Lenient does so only where
// the action has a bound list for that axis, and otherwise shortens the move: at left + 4 a dx of
// -10 becomes -4. A frame index equal to the frame count gives MotionFinished, even at a limit.
TEST_F(Step, FrameMotionCases) {
    Row bounded = action("1,1", "1-100", "-10", "10");
    bounded.x_bound = "1-100";
    load({action("1,1", "1-100", "-10", "10"), bounded, action("1", "1-100", "10", "-10")});
    const StageLimits l = limits();
    struct Case {
        const char* name;
        int32_t action, frame, facing;
        bool strict;
        int32_t x, y;
        FrameMotion expected;
    };
    const Case cases[] = {
        {"inside", 0, 0, 0, false, 500, 300, {MotionContinue, -10, 10}},
        {"facing 1", 0, 0, 1, false, 500, 300, {MotionContinue, 10, 10}},
        {"past the last frame", 0, 2, 0, false, l.left, l.top, {MotionFinished, 0, 0}},
        {"cut, lenient", 0, 0, 0, false, l.left + 4, 300, {MotionContinue, -4, 10}},
        {"cut, strict", 0, 0, 0, true, l.left + 4, 300, {MotionXBound, 0, 0}},
        {"cut at the bottom, lenient", 0, 1, 0, false, 500, l.bottom - 3, {MotionContinue, -10, 3}},
        {"cut at the bottom, strict", 0, 1, 0, true, 500, l.bottom - 3, {MotionYBound, 0, 0}},
        {"both cut, strict: vertical wins", 0, 0, 0, true, l.left, l.bottom, {MotionYBound, 0, 0}},
        {"cut with an x bound list", 1, 0, 0, false, l.left + 4, 300, {MotionXBound, 0, 0}},
        {"y cut without y bound list", 1, 0, 0, false, 500, l.bottom, {MotionContinue, -10, 0}},
        {"right limit", 2, 0, 0, false, l.right - 2, l.top + 1, {MotionContinue, 2, -1}},
        {"at the limit already", 2, 0, 0, true, l.right, 300, {MotionXBound, 0, 0}},
    };
    for (const Case& c : cases) {
        place(c.x, c.y);
        const FrameMotion m = frame_motion(c.action, c.frame, c.facing, c.strict);
        EXPECT_EQ(m.result, c.expected.result) << c.name;
        EXPECT_EQ(m.dx, c.expected.dx) << c.name;
        EXPECT_EQ(m.dy, c.expected.dy) << c.name;
    }
}

// An action without a list for the bound event falls back to its next list, as action index 1 does
// for both events.
TEST_F(Step, ListForEvent) {
    Row both = action("1", "1-100", "1", "1");
    both.x_bound = "1-50,1-50";
    both.y_bound = "1-20,1-20,1-60";
    load({both, action("1", "1-100")});
    const ActionDef* a = behaviour_engine->actions;
    struct Case {
        MotionResult event;
        int32_t action;
        const ActionChoice* list;
        int32_t count;
    };
    const Case cases[] = {
        {MotionFinished, 0, a[0].next, 1},  {MotionXBound, 0, a[0].x_bound, 2},
        {MotionYBound, 0, a[0].y_bound, 3}, {MotionXBound, 1, a[1].next, 1},
        {MotionYBound, 1, a[1].next, 1},
    };
    for (const Case& c : cases) {
        const ChoiceList got = list_for_event(c.event, c.action);
        // Compared by address: the result must be the table's own array, not a copy with equal
        // entries.
        EXPECT_EQ(got.list, c.list) << c.event << " " << c.action;
        EXPECT_EQ(got.count, c.count);
    }
}

// The action has one frame, so each tick chooses. Draws of 0 land on the plain entry and raise the
// count; 32767 lands on r1, and the changed facing resets it although the action is the same.
TEST_F(Step, RepeatCount) {
    load({action("1", "1-50,r1-50")});
    ScriptedRandom random({0, 0, 0, 32767});
    for (int32_t n = 1; n <= 3; ++n) {
        engine_step();
        EXPECT_EQ(e().repeat_count, n);
    }
    engine_step();
    EXPECT_EQ(e().facing, 1);
    EXPECT_EQ(e().repeat_count, 0);
}

// The action on screen after loading is not recorded. Empty places hold action -1 and facing 2,
// which match no real action or facing.
TEST_F(Step, FirstChoiceFillsPlaceZeroOnly) {
    load({action("1", "r2-100"), action("1,1", "1-100")});
    ScriptedRandom random;
    engine_step();
    EXPECT_EQ(e().action_history[0], 1);
    EXPECT_EQ(e().facing_history[0], 1);
    for (int32_t i = 1; i < history_length; ++i) {
        EXPECT_EQ(e().action_history[i], -1);
        EXPECT_EQ(e().facing_history[i], 2);
    }
}

// The newest choice stands at place 0. The 45th choice is action 2, index 1, so even places hold 1
// and odd places 0.
TEST_F(Step, HistoryKeepsTheLatestThirty) {
    load({action("1", "2-100"), action("1", "1-100")});
    ScriptedRandom random;
    for (int32_t n = 0; n < 45; ++n) engine_step();
    for (int32_t i = 0; i < history_length; ++i) {
        EXPECT_EQ(e().action_history[i], i % 2 == 0 ? 1 : 0) << i;
        EXPECT_EQ(e().facing_history[i], 0);
    }
}

// The strict phase draws the entry once and refuses it for lack of room on the left; the lenient
// phase draws it again and takes it, which makes two draws.
TEST_F(Step, OnlyCandidateWithoutClearanceIsTakenInTheLenientPhase) {
    Row needs_room = action("1,1", "1-100");
    needs_room.x_clearance = "-50";
    load({action("1", "2-100"), needs_room});
    ScriptedRandom random;
    place(limits().left, 300);
    engine_step();
    EXPECT_EQ(e().current_action, 1);
    EXPECT_EQ(random.drawn(), 2);
    // The mark sits in the loaded list itself, so it must be cleared after the search or it would
    // carry over into the next one.
    EXPECT_EQ(behaviour_engine->actions[0].next[0].tried, 0);
}

TEST_F(Step, LenientPhaseAcceptsACutFirstMove) {
    Row walker = action("1,1", "1-100", "-10");  // no x bound list of its own
    load({action("1", "2-100"), walker});
    ScriptedRandom random;
    place(limits().left + 3, 300);
    engine_step();
    EXPECT_EQ(e().current_action, 1);
    EXPECT_EQ(e().x, limits().left);
    EXPECT_EQ(random.drawn(), 2);
}

// A draw of 0 takes the first entry still open: action 3, then action 2 once action 3 is ruled
// out. A refusal for repetition leaves the entry open, so action 2 can be drawn again and again
// until the limit lets it through.
TEST_F(Step, RepetitionIsRejectedAtMostTenTimes) {
    Row needs_room = action("1", "1-100");
    needs_room.x_clearance = "-50";
    load({action("1", "3-50,2-50"), action("1", "1-100"), needs_room});
    ScriptedRandom random;
    place(limits().left, 300);
    // Choosing action 2 now would repeat the block (1, 2).
    for (auto [place_index, action_index] : {std::pair{0, 0}, {1, 1}, {2, 0}}) {
        e().action_history[place_index] = action_index;
        e().facing_history[place_index] = 0;
    }
    engine_step();
    EXPECT_EQ(e().current_action, 1);
    // One draw of action 3 (no room), ten rejected draws of action 2, and
    // the eleventh, accepted.
    EXPECT_EQ(random.drawn(), 12);
    EXPECT_EQ(e().action_history[0], 1);
    EXPECT_EQ(e().action_history[1], 0);
}

// The history is the same as in the test above, but with one entry a retry could bring nothing
// else, so one draw is enough.
TEST_F(Step, OneEntryListSkipsTheRepetitionTest) {
    load({action("1", "2-100"), action("1", "1-100")});
    ScriptedRandom random;
    for (auto [place_index, action_index] : {std::pair{0, 0}, {1, 1}, {2, 0}}) {
        e().action_history[place_index] = action_index;
        e().facing_history[place_index] = 0;
    }
    engine_step();
    EXPECT_EQ(e().current_action, 1);
    EXPECT_EQ(random.drawn(), 1);
}

TEST_F(Step, StrictPhaseRefusesACutFirstMove) {
    // Entry 1 would be cut at the left limit; entry 2 stands still. Draws
    // that land on entry 1 are refused while the search is strict.
    load({action("1", "2-90,3-10"), action("1,1", "1-100", "-10"), action("1", "1-100")});
    // Both draws are 0 yet give different entries: refusing entry 1 takes its weight of 90 out, so
    // the second 0 falls on entry 2.
    ScriptedRandom random({0, 0});
    place(limits().left + 3, 300);
    engine_step();
    EXPECT_EQ(e().current_action, 2);
    EXPECT_EQ(random.drawn(), 2);
    EXPECT_EQ(e().x, limits().left + 3);
}

TEST_F(Step, TableWithoutSafeTargetDoesNotHang) {
    // Refused at creation by the dead-lock check; loaded here anyway to show
    // that the step still ends.
    Row walker = action("1,1", "1-100", "-10");
    walker.x_bound = "1-100";
    // The walker is its own single successor, and its x bound list makes the cut an event in the
    // lenient phase too. Neither phase finds a move that fits, and the step must still return.
    load({walker});
    ScriptedRandom random;
    place(limits().left, 300);
    for (int n = 0; n < 5; ++n) engine_step();
    EXPECT_EQ(e().x, limits().left);
    EXPECT_EQ(e().current_action, 0);
}

}  // namespace
