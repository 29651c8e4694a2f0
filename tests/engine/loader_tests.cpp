// The loader: the lexical rules, the four kinds of lists, the lenient
// columns, the failure messages and their order, and numbers or texts too
// long for their fields.
#include <gtest/gtest.h>

#include "support.h"

namespace {

class Loader : public ::testing::Test {
protected:
    void SetUp() override {
        diagnostics().clear();
        std::string error;
        ASSERT_TRUE(load_only(TestTable(std::vector<Row>(39)).table(), make_stage(1024, 768), error));
    }
    void TearDown() override { engine_destroy(); }
};

struct ChoiceCase {
    const char* text;
    std::vector<ActionChoice> entries;  // expected on success
    const char* error;                  // expected message, or null on success
};

TEST_F(Loader, ChoiceLists) {
    const std::string long_bad = "5-" + std::string(150, '7') + "x";
    // clang-format off
    const ChoiceCase cases[] = {
        {"r5-30", {{300, 5, 1, 0}}, nullptr},
        {"R5-30", {{300, 5, 1, 0}}, nullptr},
        {" \t2-50 ,  r2-50  ", {{500, 2, 0, 0}, {500, 2, 1, 0}}, nullptr},
        {",,1-10,,39-90,", {{100, 1, 0, 0}, {900, 39, 0, 0}}, nullptr},
        {"5-3276", {{32760, 5, 0, 0}}, nullptr},
        {"007-010", {{100, 7, 0, 0}}, nullptr},
        {"", {}, "** ERROR : Invalid next action list syntax for action 1"},
        {nullptr, {}, "** ERROR : Invalid next action list syntax for action 1"},  // no text at all
        {" , ,, ", {}, "** ERROR : For action 1, syntax error for dislike action : "},
        {",,,", {}, "** ERROR : Invalid next action list syntax for action 1"},
        {"5-0", {}, "** ERROR : For action 1, invalid ratio 0, or next action 5"},
        {"0-10", {}, "** ERROR : For action 1, invalid ratio 100, or next action 0"},
        {"40-10", {}, "** ERROR : For action 1, invalid ratio 100, or next action 40"},
        {"5 - 10", {}, "** ERROR : For action 1, syntax error for dislike action : 5 - 10"},
        {"5", {}, "** ERROR : For action 1, syntax error for dislike action : 5"},
        {"-10", {}, "** ERROR : For action 1, syntax error for dislike action : -10"},
        {"r-10", {}, "** ERROR : For action 1, syntax error for dislike action : r-10"},
        {"5-10-", {}, "** ERROR : For action 1, syntax error for dislike action : 5-10-"},
        {"R5-1x", {}, "** ERROR : For action 1, syntax error for dislike action : R5-1x"},
        {"x5-10", {}, "** ERROR : For action 1, syntax error for dislike action : x5-10"},
        {"+5-10", {}, "** ERROR : For action 1, syntax error for dislike action : +5-10"},
        {"1-10, 5-, 2-10", {}, "** ERROR : For action 1, syntax error for dislike action : 5-"},
        // Too wide for 16 bits: out of range, never wrapped to a small value.
        {"5-3277", {}, "** ERROR : For action 1, invalid ratio 32770, or next action 5"},
        {"5-6554", {}, "** ERROR : For action 1, invalid ratio 65540, or next action 5"},
        {"65541-10", {}, "** ERROR : For action 1, invalid ratio 100, or next action 65541"},
        {"5-123456789012345678901234567890", {},
         "** ERROR : For action 1, invalid ratio 1234567890123456789012345678900, or next action 5"},
    };
    // clang-format on
    for (const ChoiceCase& c : cases) {
        SCOPED_TRACE(c.text);
        std::string error;
        int32_t count = 0;
        ActionChoice* list = nullptr;
        const int rc = parse_choice_list(c.text, 0, error, count, list);
        if (c.error == nullptr) {
            EXPECT_EQ(rc, 0);
            EXPECT_EQ(error, "");
            ASSERT_EQ(count, static_cast<int32_t>(c.entries.size()));
            for (int32_t i = 0; i < count; ++i) {
                EXPECT_EQ(list[i].weight, c.entries[i].weight);
                EXPECT_EQ(list[i].action, c.entries[i].action);
                EXPECT_EQ(list[i].mirror, c.entries[i].mirror);
                EXPECT_EQ(list[i].tried, 0);
            }
        } else {
            EXPECT_EQ(rc, 1);
            EXPECT_EQ(error, c.error);
        }
        delete[] list;
    }
    // A malformed item longer than any fixed buffer is quoted whole.
    std::string error;
    int32_t count = 0;
    ActionChoice* list = nullptr;
    EXPECT_EQ(parse_choice_list(long_bad.c_str(), 0, error, count, list), 1);
    EXPECT_EQ(error, "** ERROR : For action 1, syntax error for dislike action : " + long_bad);
    delete[] list;
}

TEST_F(Loader, ChoiceListCountStandsAfterAnError) {
    std::string error;
    int32_t count = 0;
    ActionChoice* list = nullptr;
    EXPECT_EQ(parse_choice_list("1-10,2-10,x,4-10", 6, error, count, list), 1);
    EXPECT_EQ(count, 4);
    EXPECT_EQ(error, "** ERROR : For action 7, syntax error for dislike action : x");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list[1].action, 2);
    EXPECT_EQ(list[3].action, 0);  // never reached: still zero
    delete[] list;
}

TEST_F(Loader, LongChoiceListLoadsWhole) {
    std::string text;
    for (int i = 0; i < 100; ++i) text += i ? ",r1-1" : "r1-1";
    ASSERT_GT(text.size(), 199u);
    std::string error;
    int32_t count = 0;
    ActionChoice* list = nullptr;
    EXPECT_EQ(parse_choice_list(text.c_str(), 0, error, count, list), 0);
    ASSERT_EQ(count, 100);
    EXPECT_EQ(list[99].weight, 10);
    EXPECT_EQ(list[99].mirror, 1);
    delete[] list;
}

struct DislikeCase {
    const char* text;
    std::vector<DislikeRule> rules;
    const char* error;
};

TEST_F(Loader, DislikeLists) {
    const DislikeCase cases[] = {
        {"*3-2:r4", {{3, FacingAny, 2, 4, FacingReversed}}, nullptr},
        {"R3-2:*4", {{3, FacingReversed, 2, 4, FacingAny}}, nullptr},
        {"3-2", {{3, FacingSame, 2, 0, FacingSame}}, nullptr},
        {"3-2:", {{3, FacingSame, 2, 0, FacingSame}}, nullptr},
        {"3-2:0", {{3, FacingSame, 2, 0, FacingSame}}, nullptr},
        {" 3-2 , r39-32767:39 ",
         {{3, FacingSame, 2, 0, FacingSame}, {39, FacingReversed, 32767, 39, FacingSame}},
         nullptr},
        {"", {}, nullptr},
        {nullptr, {}, nullptr},  // no text at all reads as an empty one
        {"   ", {}, nullptr},
        {"3-0", {}, "** ERROR : For action 1, invalid level 0, or dislike action 3"},
        {"0-2", {}, "** ERROR : For action 1, invalid level 2, or dislike action 0"},
        {"40-2", {}, "** ERROR : For action 1, invalid level 2, or dislike action 40"},
        {"3-2:40", {}, "** ERROR : For action 1, invalid level 2, or dislike action 3"},
        {"3-2:x", {}, "** ERROR : For action 1, syntax error for dislike action : 3-2:x"},
        {"3-2:r", {}, "** ERROR : For action 1, syntax error for dislike action : 3-2:r"},
        {"3", {}, "** ERROR : For action 1, syntax error for dislike action : 3"},
        {"-2", {}, "** ERROR : For action 1, syntax error for dislike action : -2"},
        {"3-", {}, "** ERROR : For action 1, syntax error for dislike action : 3-"},
        {"*-2", {}, "** ERROR : For action 1, syntax error for dislike action : *-2"},
        {"3-2x", {}, "** ERROR : For action 1, syntax error for dislike action : 3-2x"},
        // Too wide for 16 bits: out of range, never wrapped.
        {"3-32768", {}, "** ERROR : For action 1, invalid level 32768, or dislike action 3"},
        {"3-65537", {}, "** ERROR : For action 1, invalid level 65537, or dislike action 3"},
        {"65539-2", {}, "** ERROR : For action 1, invalid level 2, or dislike action 65539"},
        {"3-2:65540", {}, "** ERROR : For action 1, invalid level 2, or dislike action 3"},
    };
    for (const DislikeCase& c : cases) {
        SCOPED_TRACE(c.text);
        std::string error;
        int32_t count = 0;
        DislikeRule* list = nullptr;
        const int rc = parse_dislike_list(c.text, 0, error, count, list);
        if (c.error == nullptr) {
            EXPECT_EQ(rc, 0);
            ASSERT_EQ(count, static_cast<int32_t>(c.rules.size()));
            for (int32_t i = 0; i < count; ++i) {
                EXPECT_EQ(list[i].action, c.rules[i].action);
                EXPECT_EQ(list[i].facing_spec, c.rules[i].facing_spec);
                EXPECT_EQ(list[i].level, c.rules[i].level);
                EXPECT_EQ(list[i].previous_action, c.rules[i].previous_action);
                EXPECT_EQ(list[i].previous_facing_spec, c.rules[i].previous_facing_spec);
            }
            if (c.rules.empty()) {
                EXPECT_EQ(list, nullptr);
            }
        } else {
            EXPECT_EQ(rc, 1);
            EXPECT_EQ(error, c.error);
        }
        delete[] list;
    }
}

TEST(TextUtilities, TrimUpperDigits) {
    const std::pair<const char*, const char*> trims[] = {
        {"  a b \t\r\n", "a b"}, {"\v\fx", "x"}, {"", ""}, {"   ", ""}, {"\xa0x\xa0", "\xa0x\xa0"}};
    for (const auto& [in, out] : trims) {
        std::string text = in;
        trim_spaces(text);
        EXPECT_EQ(text, out) << in;
    }
    std::string text = "r5-xyz,Q\xe9";
    to_upper(text);
    EXPECT_EQ(text, "R5-XYZ,Q\xe9");
    EXPECT_FALSE(is_all_digits(nullptr));
    EXPECT_TRUE(is_all_digits(""));
    EXPECT_TRUE(is_all_digits("0123456789"));
    EXPECT_FALSE(is_all_digits("12 "));
    EXPECT_FALSE(is_all_digits("-1"));
    EXPECT_FALSE(is_all_digits("+1"));
}

// Loads one action whose row is `row` and returns the loaded record.
const ActionDef& load_row(const Row& row, int32_t width = 1024, int32_t height = 768) {
    std::string error;
    static TestTable* table = nullptr;
    delete table;
    table = new TestTable({row});
    EXPECT_TRUE(load_only(table->table(), make_stage(width, height), error)) << error;
    return behaviour_engine->actions[0];
}

struct ColumnCase {
    const char* text;
    int32_t value;
};

TEST(LenientColumns, SignedOffsets) {
    // clang-format off
    const ColumnCase dx_cases[] = {
        {"-10", -10}, {"10", 10}, {"", 0}, {"+10", 0}, {" 10", 0}, {"10 ", 0}, {"1O", 0},
        {"-", 0}, {"--5", 0}, {"511", 511}, {"-511", -511}, {"512", 0}, {"-512", 0},
        {"0", 0}, {"99999999999999999999999", 0}, {"4294967306", 0}};
    for (const ColumnCase& c : dx_cases) {
        Row row;
        row.dx = c.text;
        row.x_clearance = c.text;
        const ActionDef& a = load_row(row);
        EXPECT_EQ(a.dx, c.value) << "dx " << c.text;
        EXPECT_EQ(a.x_clearance, c.value) << "x_clearance " << c.text;
    }
    // clang-format on
    // The vertical ones are bounded by half the screen height (384).
    const ColumnCase dy_cases[] = {{"383", 383}, {"384", 0}, {"-383", -383}, {"-384", 0}};
    for (const ColumnCase& c : dy_cases) {
        Row row;
        row.dy = c.text;
        row.y_clearance = c.text;
        const ActionDef& a = load_row(row);
        EXPECT_EQ(a.dy, c.value) << "dy " << c.text;
        EXPECT_EQ(a.y_clearance, c.value) << "y_clearance " << c.text;
    }
    // An odd width rounds its half down: 1025 / 2 = 512, so 511 passes.
    Row row;
    row.dx = "512";
    EXPECT_EQ(load_row(row, 1025, 768).dx, 0);
    row.dx = "511";
    EXPECT_EQ(load_row(row, 1025, 768).dx, 511);
    engine_destroy();
}

TEST(LenientColumns, SameRatioDragDrop) {
    // clang-format off
    const ColumnCase same_cases[] = {{"15", 150}, {"", 0}, {"1.5", 0}, {"-15", 0}, {" 15", 0},
                                     {"0", 0}, {"214748364", 2147483640},
                                     {"214748365", 0}, {"99999999999999999999", 0}};
    for (const ColumnCase& c : same_cases) {
        Row row;
        row.same_ratio = c.text;
        EXPECT_EQ(load_row(row).same_ratio, c.value) << c.text;
    }
    // clang-format on
    std::vector<Row> rows(39);
    // clang-format off
    const ColumnCase reference_cases[] = {{"r33", -33}, {"R33", -33}, {"40", 0}, {"0", 0},
                                          {"39", 39}, {"r", 0}, {"", 0}, {"-3", 0},
                                          {"3x", 0}, {"r 3", 0}, {"4294967299", 0}};
    for (const ColumnCase& c : reference_cases) {
        rows[0].drag = c.text;
        rows[0].drop = c.text;
        TestTable table(rows);
        std::string error;
        ASSERT_TRUE(load_only(table.table(), make_stage(1024, 768), error));
        EXPECT_EQ(behaviour_engine->actions[0].drag_action, c.value) << c.text;
        EXPECT_EQ(behaviour_engine->actions[0].drop_action, c.value) << c.text;
    }
    // clang-format on
    engine_destroy();
}

TEST(LenientColumns, ReferenceBeyondASmallTableReadsNone) {
    // A drag or drop action that names no action of the table would send a
    // carry outside it: it reads as none, like any other out-of-range value.
    Row row;
    row.drag = "3";
    row.drop = "r2";
    const ActionDef& a = load_row(row);
    EXPECT_EQ(a.drag_action, 0);
    EXPECT_EQ(a.drop_action, 0);
    row.drag = "1";
    row.drop = "r1";
    const ActionDef& b = load_row(row);
    EXPECT_EQ(b.drag_action, 1);
    EXPECT_EQ(b.drop_action, -1);
    engine_destroy();
}

struct ImageCase {
    const char* text;
    std::vector<int16_t> frames;  // on success
    bool ok;
};

TEST(ImageLists, ActionImages) {
    const ImageCase cases[] = {
        {"1,2,1,3,", {1, 2, 1, 3}, true},
        {"r23", {-23}, true},
        {"R23", {-23}, true},
        {"-5", {-5}, true},
        {"5x", {5}, true},
        {" 43 , r43 ,-43", {43, -43, -43}, true},
        {"r-5", {5}, true},
        {"0", {}, false},
        {"44", {}, false},
        {"R44", {}, false},
        {"1, ,2", {}, false},
        {"r", {}, false},
        {"x", {}, false},
        // Too wide for 16 bits: 65537 would wrap to 1.
        {"65537", {}, false},
        {"r65541", {}, false},
        {"99999999999999999999999", {}, false},
    };
    for (const ImageCase& c : cases) {
        SCOPED_TRACE(c.text);
        Row row;
        row.images = c.text;
        TestTable table({row});
        std::string error;
        const bool ok = load_only(table.table(), make_stage(1024, 768), error);
        EXPECT_EQ(ok, c.ok);
        if (c.ok) {
            const ActionDef& a = behaviour_engine->actions[0];
            ASSERT_EQ(a.frame_count, static_cast<int32_t>(c.frames.size()));
            for (int32_t f = 0; f < a.frame_count; ++f) EXPECT_EQ(a.frames[f], c.frames[f]);
        } else {
            EXPECT_EQ(error, "** ERROR : Invalid image no. for animation action : 1 ...");
        }
    }
    engine_destroy();
}

TEST(ImageLists, LongListLoadsWhole) {
    Row row;
    for (int i = 0; i < 150; ++i) {
        row.images += i ? ",r" : "r";
        row.images += std::to_string(i % 43 + 1);
    }
    ASSERT_GT(row.images.size(), 199u);
    const ActionDef& a = load_row(row);
    ASSERT_EQ(a.frame_count, 150);
    EXPECT_EQ(a.frames[149], -(149 % 43 + 1));
    engine_destroy();
}

struct FailureCase {
    const char* name;
    std::vector<Row> rows;
    const char* error;
    int32_t last_filled;  // 0-based action beyond which nothing was parsed
};

TEST(LoadFailures, MessagesAndOrder) {
    auto rows_with = [](int32_t index, Row row) {
        std::vector<Row> rows(13);
        rows[index] = row;
        return rows;
    };
    Row no_images;
    no_images.images = " , ";
    Row bad_image_and_next;
    bad_image_and_next.images = "1,99";
    bad_image_and_next.next = "1-50,2-";
    Row bad_image_only;
    bad_image_only.images = "0";
    Row empty_next;
    empty_next.next = "";
    Row blank_x_bound;
    blank_x_bound.x_bound = "  ";
    Row bad_y_bound;
    bad_y_bound.y_bound = "r1-0";
    Row bad_dislike;
    bad_dislike.dislike = "1-0";
    Row dislike_then_drag;
    dislike_then_drag.x_bound = "x";
    dislike_then_drag.dislike = "1-1";
    // clang-format off
    const FailureCase cases[] = {
        {"no images", rows_with(2, no_images),
         "** ERROR : Not define images for animation action : 3 ...", 2},
        {"image and next", rows_with(11, bad_image_and_next),
         "** ERROR : For action 12, syntax error for dislike action : 2-", 11},
        {"image only", rows_with(11, bad_image_only),
         "** ERROR : Invalid image no. for animation action : 12 ...", 11},
        {"empty next", rows_with(6, empty_next),
         "** ERROR : Invalid next action list syntax for action 7", 6},
        {"blank x bound", rows_with(0, blank_x_bound),
         "** ERROR : Invalid next action list syntax for action 1", 0},
        {"y bound", rows_with(4, bad_y_bound),
         "** ERROR : For action 5, invalid ratio 0, or next action 1", 4},
        {"dislike", rows_with(4, bad_dislike),
         "** ERROR : For action 5, invalid level 0, or dislike action 1", 4},
        {"x bound before a good dislike", rows_with(4, dislike_then_drag),
         "** ERROR : For action 5, syntax error for dislike action : x", 4},
    };
    // clang-format on
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        TestTable table(c.rows);
        std::string error;
        EXPECT_FALSE(load_only(table.table(), make_stage(1024, 768), error));
        EXPECT_EQ(error, c.error);
        const BehaviourEngine& e = *behaviour_engine;
        for (int32_t i = c.last_filled + 1; i < e.action_count; ++i) {
            EXPECT_EQ(e.actions[i].frames, nullptr) << "action " << i + 1;
            EXPECT_EQ(e.actions[i].next, nullptr) << "action " << i + 1;
        }
        EXPECT_EQ(e.scratch_weights, nullptr);
    }
    engine_destroy();
}

TEST(LoadFailures, FailingActionFinishesItsColumns) {
    Row row;
    row.images = "0";
    row.dx = "7";
    row.dislike = "1-3";
    row.drag = "1";
    TestTable table({row});
    std::string error;
    EXPECT_FALSE(load_only(table.table(), make_stage(1024, 768), error));
    const ActionDef& a = behaviour_engine->actions[0];
    EXPECT_EQ(a.dx, 7);
    EXPECT_EQ(a.dislike_count, 1);
    EXPECT_EQ(a.drag_action, 1);
    EXPECT_EQ(a.next_count, 1);
    engine_destroy();
}

TEST(LoadFailures, EmptyTableHasInvalidFormat) {
    TestTable table({});
    std::string error;
    EXPECT_FALSE(load_only(table.table(), make_stage(1024, 768), error));
    EXPECT_EQ(error, "** ERROR : Invalid format");
    engine_destroy();
}

TEST(LoadFailures, EmptyBoundTextGivesNoList) {
    Row row;
    row.x_bound = "";
    row.y_bound = "1-100";
    const ActionDef& a = load_row(row);
    EXPECT_EQ(a.x_bound_count, 0);
    EXPECT_EQ(a.x_bound, nullptr);
    EXPECT_EQ(a.y_bound_count, 1);
    EXPECT_EQ(behaviour_engine->scratch_count, 1);
    engine_destroy();
}

TEST(LoadFailures, ScratchMatchesTheLongestChoiceList) {
    Row row;
    row.next = "1-50,1-50";
    row.x_bound = "1-20,1-20,1-20,1-20,1-20";
    row.dislike = "1-1,1-1,1-1,1-1,1-1,1-1,1-1";
    const ActionDef& a = load_row(row);
    EXPECT_EQ(a.dislike_count, 7);
    EXPECT_EQ(behaviour_engine->scratch_count, 5);
    engine_destroy();
}

struct AnimationCase {
    std::vector<std::string> texts;
    const char* error;
};

TEST(DialogAnimations, StopAtTheFirstBadOne) {
    const AnimationCase cases[] = {
        {{"1,2", "3"}, nullptr},
        {{"1", ""}, "** ERROR : Not define images for dialog animation action : 2 ..."},
        {{"1", ",,"}, "** ERROR : Not define images for dialog animation action : 2 ..."},
        {{"44", "0"}, "** ERROR : Invalid image no. for dialog animation action : 1 ..."},
        {{"1", "2,0,99", "x"}, "** ERROR : Invalid image no. for dialog animation action : 2 ..."},
        // The About dialog draws among the animations: there must be one.
        {{}, "** ERROR : Not define any dialog animation ..."},
    };
    for (const AnimationCase& c : cases) {
        TestTable table({Row{}}, c.texts);
        std::string error;
        ASSERT_TRUE(load_only(table.table(), make_stage(1024, 768), error));
        const bool ok = load_dialog_animations(table.table(), error);
        EXPECT_EQ(ok, c.error == nullptr);
        if (c.error != nullptr) {
            EXPECT_EQ(error, c.error);
            // Animations after the bad one are never read.
            const BehaviourEngine& e = *behaviour_engine;
            for (int32_t k = 2; k < e.dialog_animation_count; ++k) {
                EXPECT_EQ(e.dialog_animations[k].frames, nullptr);
            }
        }
    }
    engine_destroy();
}

TEST(DialogAnimations, ANegativeCountIsRefusedAndNothingIsAllocated) {
    TestTable rows({Row{}}, {"1"});
    DefinitionTable table = rows.table();
    table.dialog_animation_count = -1;
    std::string error;
    ASSERT_TRUE(load_only(table, make_stage(1024, 768), error));
    EXPECT_FALSE(load_dialog_animations(table, error));
    EXPECT_EQ(error, "** ERROR : Not define any dialog animation ...");
    EXPECT_EQ(behaviour_engine->dialog_animations, nullptr);
    engine_destroy();
}

}  // namespace
