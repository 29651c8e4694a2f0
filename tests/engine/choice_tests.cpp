// The successor draw with its damping, the clearance test and the
// repetition test, on an engine whose state the test sets by hand.
#include <gtest/gtest.h>

#include "support.h"

namespace {

// Five actions; action 1 and 2 dislike others, action 3 needs room.
class Choice : public ::testing::Test {
protected:
    void SetUp() override {
        diagnostics().clear();
        std::vector<Row> rows(5);
        rows[0].next = "1-20,2-20,3-20,4-20,5-20";
        rows[0].same_ratio = "20";
        rows[2].x_clearance = "-50";
        rows[2].y_clearance = "30";
        table_ = std::make_unique<TestTable>(rows);
        std::string error;
        ASSERT_TRUE(load_only(table_->table(), make_stage(1024, 768), error)) << error;
    }
    void TearDown() override { engine_destroy(); }

    // Gives `action` (1-based) the dislike rules of `text`.
    void dislikes(int action, const char* text) {
        ActionDef& a = behaviour_engine->actions[action - 1];
        delete[] a.dislike;
        a.dislike = nullptr;
        a.dislike_count = 0;
        std::string error;
        ASSERT_EQ(parse_dislike_list(text, action - 1, error, a.dislike_count, a.dislike), 0) << error;
    }
    // Sets the history, newest first: {action 0-based, facing}.
    void history(std::vector<std::pair<int32_t, uint8_t>> places) {
        BehaviourEngine& e = *behaviour_engine;
        for (int32_t i = 0; i < history_length; ++i) {
            e.action_history[i] = -1;
            e.facing_history[i] = 2;
        }
        for (size_t i = 0; i < places.size(); ++i) {
            e.action_history[i] = places[i].first;
            e.facing_history[i] = places[i].second;
        }
    }
    // The weight choose_next gives the single entry.
    int32_t weight_of(ActionChoice entry) {
        ScriptedRandom random({0});
        choose_next(&entry, 1);
        return behaviour_engine->scratch_weights[0];
    }
    std::unique_ptr<TestTable> table_;
};

TEST_F(Choice, TriedEntriesAreNeverDrawn) {
    ActionChoice list[] = {{300, 1, 0, 1}, {700, 2, 0, 0}};
    for (int32_t v : {0, 1, 16384, 32767}) {
        ScriptedRandom random({v});
        const NextChoice c = choose_next(list, 2);
        EXPECT_EQ(c.index, 1) << v;
        EXPECT_EQ(c.action, 1);
        EXPECT_EQ(random.drawn(), 1);
    }
    list[1].tried = 1;
    ScriptedRandom random;
    const NextChoice c = choose_next(list, 2);
    EXPECT_EQ(c.index, 0);
    EXPECT_EQ(c.action, 0);
    EXPECT_EQ(random.drawn(), 0);
    EXPECT_EQ(list[0].tried, 1);  // marks are the caller's
    EXPECT_EQ(list[1].tried, 1);
}

TEST_F(Choice, DrawWalksTheRunningSum) {
    ActionChoice list[] = {{3, 2, 0, 0}, {5, 3, 0, 1}, {7, 4, 0, 0}};
    const std::pair<int32_t, int32_t> cases[] = {{0, 0}, {9830, 0}, {9831, 2}, {32767, 2}};
    for (const auto& [v, index] : cases) {
        ScriptedRandom random({v});
        EXPECT_EQ(choose_next(list, 3).index, index) << v;
        EXPECT_EQ(behaviour_engine->scratch_weights[0], 3);
        EXPECT_EQ(behaviour_engine->scratch_weights[1], 0);
        EXPECT_EQ(behaviour_engine->scratch_weights[2], 7);
    }
}

TEST_F(Choice, MirroredEntryTurnsTheFacing) {
    ActionChoice list[] = {{10, 2, 1, 0}};
    for (int32_t facing : {0, 1}) {
        behaviour_engine->facing = facing;
        ScriptedRandom random({5});
        const NextChoice c = choose_next(list, 1);
        EXPECT_EQ(c.facing, 1 - facing);
        EXPECT_EQ(c.action, 1);
    }
}

TEST_F(Choice, SameRatioDamping) {
    BehaviourEngine& e = *behaviour_engine;
    e.current_action = 0;
    struct Case {
        int32_t repeat_count;
        ActionChoice entry;
        int32_t weight;
    };
    // clang-format off
    const Case cases[] = {
        {3, {500, 1, 0, 0}, 1},    // 500 - 600 floors at 1
        {2, {500, 1, 0, 0}, 100},  // 500 - 400
        {0, {500, 1, 0, 0}, 500},
        {3, {500, 1, 1, 0}, 500},  // mirrored: not a repeat
        {3, {500, 2, 0, 0}, 500},  // another action
        {2147483647, {500, 1, 0, 0}, 1},
    };
    // clang-format on
    for (const Case& c : cases) {
        e.repeat_count = c.repeat_count;
        EXPECT_EQ(weight_of(c.entry), c.weight) << c.repeat_count << " " << int(c.entry.mirror);
    }
}

TEST_F(Choice, SameCaseIgnoresDislikes) {
    dislikes(1, "*1-5");
    history({{0, 0}});
    behaviour_engine->current_action = 0;
    EXPECT_EQ(weight_of({500, 1, 0, 0}), 500);
    // Offered mirrored, the current action is not a same case: the rule at
    // place 0 cuts it to 0, which floors at 1.
    EXPECT_EQ(weight_of({500, 1, 1, 0}), 1);
}

TEST_F(Choice, DislikeFadesOverItsLevel) {
    dislikes(4, "*3-5");
    behaviour_engine->current_action = 1;
    // clang-format off
    const std::pair<int32_t, int32_t> cases[] = {{0, 1}, {1, 100}, {2, 200}, {4, 400}, {5, 500},
                                                 {6, 500}};
    for (const auto& [place, weight] : cases) {
        std::vector<std::pair<int32_t, uint8_t>> places(static_cast<size_t>(place) + 1, {1, 0});
        places[static_cast<size_t>(place)] = {3, 0};
        history(places);
        EXPECT_EQ(weight_of({500, 3, 0, 0}), weight) << "place " << place;
        EXPECT_EQ(weight_of({500, 2, 0, 0}), 500) << "other target, place " << place;
    }
    // clang-format on
}

TEST_F(Choice, SmallestApplyingRuleWins) {
    dislikes(4, "*3-5");   // at place 2: 500 * 2 / 5 = 200
    dislikes(5, "*3-10");  // at place 1: 500 * 1 / 10 = 50
    history({{1, 0}, {4, 0}, {3, 0}});
    behaviour_engine->current_action = 1;
    EXPECT_EQ(weight_of({500, 3, 0, 0}), 50);
    history({{1, 0}, {1, 0}, {3, 0}, {4, 0}});  // 200 and 500 * 3 / 10 = 150
    EXPECT_EQ(weight_of({500, 3, 0, 0}), 150);
    dislikes(5, "*3-30,*3-20");  // 500 * 3 / 30 = 50 and 500 * 3 / 20 = 75
    EXPECT_EQ(weight_of({500, 3, 0, 0}), 50);
}

TEST_F(Choice, DislikeFacingRelation) {
    struct Case {
        const char* rule;
        int32_t facing;          // current facing
        uint8_t history_facing;  // facing the owner was chosen with
        uint8_t mirror;          // of the candidate
        bool applies;
    };
    // clang-format off
    const Case cases[] = {
        {"3-5", 0, 0, 0, true},   {"3-5", 0, 0, 1, false}, {"3-5", 0, 1, 0, false},
        {"3-5", 0, 1, 1, true},   {"3-5", 1, 1, 0, true},  {"3-5", 1, 0, 1, true},
        {"r3-5", 0, 0, 0, false}, {"r3-5", 0, 0, 1, true}, {"r3-5", 0, 1, 0, true},
        {"r3-5", 1, 1, 1, true},  {"r3-5", 1, 1, 0, false},
        {"*3-5", 0, 0, 0, true},  {"*3-5", 0, 1, 1, true}, {"*3-5", 1, 0, 0, true},
    };
    // clang-format on
    for (const Case& c : cases) {
        dislikes(4, c.rule);
        behaviour_engine->current_action = 1;
        behaviour_engine->facing = c.facing;
        history({{1, 0}, {3, c.history_facing}});
        EXPECT_EQ(weight_of({500, 3, c.mirror, 0}), c.applies ? 100 : 500)
            << c.rule << " facing " << c.facing << " history " << int(c.history_facing) << " mirror "
            << int(c.mirror);
    }
}

TEST_F(Choice, DislikePreviousAction) {
    struct Case {
        const char* rule;
        std::vector<std::pair<int32_t, uint8_t>> places;
        bool applies;
    };
    // The owner is action 4 (index 3) at place 1; the previous action must
    // sit at place 2.
    // clang-format off
    const Case cases[] = {
        {"*3-5:2", {{1, 0}, {3, 0}, {1, 0}}, true},
        {"*3-5:2", {{1, 0}, {3, 0}, {0, 0}}, false},
        {"*3-5:2", {{1, 0}, {3, 0}}, false},  // place 2 empty
        {"*3-5:0", {{1, 0}, {3, 0}}, true},   // no condition
        {"*3-5:2", {{1, 0}, {3, 0}, {1, 1}}, false},
        {"*3-5:*2", {{1, 0}, {3, 0}, {1, 1}}, true},
        {"*3-5:r2", {{1, 0}, {3, 0}, {1, 1}}, true},
        {"*3-5:r2", {{1, 0}, {3, 0}, {1, 0}}, false},
        {"*3-5:2", {{1, 0}, {3, 1}, {1, 0}}, false},
        {"*3-5:r2", {{1, 0}, {3, 1}, {1, 0}}, true},
    };
    // clang-format on
    behaviour_engine->current_action = 1;
    for (const Case& c : cases) {
        dislikes(4, c.rule);
        history(c.places);
        EXPECT_EQ(weight_of({500, 3, 0, 0}), c.applies ? 100 : 500) << c.rule;
    }
}

TEST_F(Choice, PreviousActionBeyondTheLastPlaceNeverApplies) {
    dislikes(4, "*3-30:2");
    behaviour_engine->current_action = 1;
    std::vector<std::pair<int32_t, uint8_t>> places(30, {1, 0});
    places[29] = {3, 0};
    history(places);
    EXPECT_EQ(weight_of({500, 3, 0, 0}), 500);
    dislikes(4, "*3-30");
    EXPECT_EQ(weight_of({500, 3, 0, 0}), 483);  // 29 * 500 / 30
}

TEST_F(Choice, RepeatsPattern) {
    const int A = 0, B = 1, D = 3;
    struct Case {
        const char* name;
        std::vector<std::pair<int32_t, uint8_t>> places;
        int32_t action;
        int32_t facing;
        bool repeats;
    };
    const Case cases[] = {
        {"B A B + A", {{B, 0}, {A, 0}, {B, 0}}, A, 0, true},
        {"B A D + A", {{B, 0}, {A, 0}, {D, 0}}, A, 0, false},
        {"B A B + B", {{B, 0}, {A, 0}, {B, 0}}, B, 0, false},
        {"B A B + A other facing", {{B, 0}, {A, 0}, {B, 0}}, A, 1, false},
        {"B A B, facings differ", {{B, 0}, {A, 0}, {B, 1}}, A, 0, false},
        {"D B A D B + A", {{D, 0}, {B, 0}, {A, 0}, {D, 0}, {B, 0}}, A, 0, true},
        {"not in history", {{B, 0}, {D, 0}}, A, 0, false},
        {"B A, then empty", {{B, 0}, {A, 0}}, A, 0, false},
        {"empty history", {}, A, 0, false},
    };
    for (const Case& c : cases) {
        history(c.places);
        EXPECT_EQ(repeats_pattern(c.action, c.facing), c.repeats) << c.name;
    }
    // A block that reaches past the last place cannot double.
    std::vector<std::pair<int32_t, uint8_t>> places(30, {B, 0});
    places[20] = {A, 0};
    history(places);
    EXPECT_FALSE(repeats_pattern(A, 0));
    // The longest block that fits: the candidate at place 14, compared up to
    // place 29.
    std::vector<std::pair<int32_t, uint8_t>> longest(30, {B, 0});
    longest[14] = {A, 0};
    longest[29] = {A, 0};
    history(longest);
    EXPECT_TRUE(repeats_pattern(A, 0));
    longest[14] = {B, 0};
    longest[15] = {A, 0};
    history(longest);
    EXPECT_FALSE(repeats_pattern(A, 0));
}

TEST_F(Choice, Clearance) {
    BehaviourEngine& e = *behaviour_engine;
    const StageLimits limits = stage_limits(e.stage);
    e.y = limits.top;
    struct Case {
        int32_t x;
        int32_t y;
        int32_t facing;
        bool room;
    };
    // clang-format off
    const Case cases[] = {
        {limits.left + 49, limits.top, 0, false},  {limits.left + 50, limits.top, 0, true},
        {limits.right - 50, limits.top, 1, true},  {limits.right - 49, limits.top, 1, false},
        {limits.left + 49, limits.top, 1, true},   {limits.left + 50, limits.bottom - 30, 0, true},
        {limits.left + 50, limits.bottom - 29, 0, false},
    };
    // clang-format on
    for (const Case& c : cases) {
        e.x = c.x;
        e.y = c.y;
        EXPECT_EQ(has_clearance(2, c.facing), c.room) << c.x << "," << c.y << " facing " << c.facing;
    }
    // No clearance: always room, even outside the limits.
    e.x = -1000;
    EXPECT_TRUE(has_clearance(0, 0));
    EXPECT_TRUE(has_clearance(0, 1));
}

}  // namespace
