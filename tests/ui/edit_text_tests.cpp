// Single-line editing: keys and clicks applied to the plain edit record.
#include <gtest/gtest.h>

#include <string>

#include "ui/edit_text.h"

namespace {

using namespace platform::ui;

// A script of editing steps: a printable character types itself; the
// others are '<' Left, '>' Right, 'H' Home, 'E' End, 'B' Backspace,
// 'D' Delete, 'A' select all; a '+' before a move holds Shift.
EditText run(std::string_view start, int caret, std::string_view script) {
    EditText e;
    edit_set_text(e, start);
    edit_select(e, caret, caret);
    bool shift = false;
    for (char c : script) {
        if (c == '+') {
            shift = true;
            continue;
        }
        switch (c) {
        case '<': edit_move(e, EditLeft, shift); break;
        case '>': edit_move(e, EditRight, shift); break;
        case 'H': edit_move(e, EditHome, shift); break;
        case 'E': edit_move(e, EditEnd, shift); break;
        case 'B': edit_backspace(e); break;
        case 'D': edit_delete(e); break;
        case 'A': edit_select_all(e); break;
        default: edit_type(e, c); break;
        }
        shift = false;
    }
    return e;
}

struct EditCase {
    const char* start;
    int caret;
    const char* script;
    const char* text;
    int caret_after;
    int anchor_after;
};

TEST(EditText, KeyScripts) {
    // clang-format off
    const EditCase cases[] = {
        {"", 0, "150", "150", 3, 3},
        {"150", 3, "B", "15", 2, 2},
        {"150", 0, "B", "150", 0, 0},           // nothing before the caret
        {"150", 0, "D", "50", 0, 0},
        {"150", 3, "D", "150", 3, 3},           // nothing after the caret
        {"150", 3, "<<9", "1950", 2, 2},
        {"150", 1, "H2", "2150", 1, 1},
        {"150", 0, "E7", "1507", 4, 4},
        {"150", 0, ">>>>>", "150", 3, 3},       // the caret stops at the end
        {"150", 3, "+<+<", "150", 1, 3},        // Shift selects leftwards
        {"150", 3, "+<+<9", "19", 2, 2},        // typing replaces the selection
        {"150", 3, "+HB", "", 0, 0},            // Backspace removes the selection
        {"150", 0, "+>+>D", "0", 0, 0},         // so does Delete
        {"150", 3, "+<+<<", "150", 1, 1},       // Left collapses to the start
        {"150", 0, "+>+>>", "150", 2, 2},       // Right collapses to the end
        {"150", 1, "A", "150", 3, 0},           // all selected, caret at the end
        {"150", 1, "A42", "42", 2, 2},
        {"12", 1, "\t\x01\x7f", "12", 1, 1},    // control characters do not type
        {"a b", 3, "+H+>", "a b", 1, 3},        // the anchor stays while extending
    };
    // clang-format on
    for (const auto& c : cases) {
        EditText e = run(c.start, c.caret, c.script);
        EXPECT_EQ(e.text, c.text) << c.start << " / " << c.script;
        EXPECT_EQ(e.caret, c.caret_after) << c.start << " / " << c.script;
        EXPECT_EQ(e.anchor, c.anchor_after) << c.start << " / " << c.script;
    }
}

TEST(EditText, SetTextPutsTheCaretAtTheStart) {
    EditText e = run("old", 3, "");
    edit_set_text(e, "1024");
    EXPECT_EQ(e.text, "1024");
    EXPECT_EQ(e.caret, 0);
    EXPECT_EQ(e.anchor, 0);
    EXPECT_EQ(edit_has_selection(e), false);
}

TEST(EditText, LimitStopsTypingButNotReplacing) {
    EditText e;
    e.limit = 4;
    for (char c : std::string("123456")) edit_type(e, c);
    EXPECT_EQ(e.text, "1234");
    edit_select(e, 0, 2);
    EXPECT_TRUE(edit_type(e, '9'));
    EXPECT_EQ(e.text, "934");
    EXPECT_TRUE(edit_replace_selection(e, "abcdef"));
    EXPECT_EQ(e.text, "9a34");
}

TEST(EditText, ClicksLandOnTheNearestCharacterBoundary) {
    const Font* font = default_font();
    ASSERT_NE(font, nullptr);
    EditText e;
    edit_set_text(e, "12345");
    int w1 = text_width(font, "1"), w12 = text_width(font, "12");
    EXPECT_EQ(edit_hit(e, font, -10), 0);
    EXPECT_EQ(edit_hit(e, font, 0), 0);
    EXPECT_EQ(edit_hit(e, font, w1), 1);
    EXPECT_EQ(edit_hit(e, font, w12 - 1), 2);
    EXPECT_EQ(edit_hit(e, font, 1000), 5);
    EXPECT_EQ(edit_index_x(e, font, 2), w12);
}

TEST(EditText, ScrollKeepsTheCaretVisibleAndReturnsWhenTextShrinks) {
    const Font* font = default_font();
    ASSERT_NE(font, nullptr);
    const int width = 40;
    EditText e;
    for (int i = 0; i < 30; ++i) {
        edit_type(e, char('0' + i % 10));
        edit_scroll_to_caret(e, font, width);
        int x = edit_index_x(e, font, e.caret);
        EXPECT_GE(x, 0) << i;
        EXPECT_LT(x, width) << i;
    }
    EXPECT_GT(e.scroll, 0);
    edit_move(e, EditHome, false);
    edit_scroll_to_caret(e, font, width);
    EXPECT_EQ(e.scroll, 0);
    edit_move(e, EditEnd, false);
    edit_scroll_to_caret(e, font, width);
    edit_select_all(e);
    edit_backspace(e);
    edit_scroll_to_caret(e, font, width);
    EXPECT_EQ(e.scroll, 0);
}

}  // namespace
