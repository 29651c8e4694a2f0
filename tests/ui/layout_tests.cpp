// Dialog units, wrapped text, popup menu and message box geometry.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "ui/layout.h"

namespace {

using namespace platform::ui;

// An exact half goes away from zero in both directions: 2*5/4 = 2.5 gives 3 and -2*5/4 gives -3,
// while 1*5/4 = 1.25 gives 1. A zero denominator yields -1 rather than a division, so -1 can be a
// real quotient or this failure.
TEST(DialogUnits, MulDivRoundsToNearest) {
    struct Case {
        int value, numerator, denominator, expected;
    };
    // clang-format off
    const Case cases[] = {
        {231, 6, 4, 347}, {181, 13, 8, 294}, {1, 5, 4, 1}, {2, 5, 4, 3},
        {-2, 5, 4, -3}, {0, 7, 4, 0}, {5, 1, 0, -1},
    };
    // clang-format on
    for (const auto& c : cases)
        EXPECT_EQ(mul_div(c.value, c.numerator, c.denominator), c.expected)
            << c.value << "*" << c.numerator << "/" << c.denominator;
}

// Horizontal units are scaled by base.x / 4 and vertical ones by base.y / 8. Width and height are
// rounded on their own and then added to the rounded corner. The margin edit pins this down: top
// 78*13/8 = 126.75 gives 127, height 12*13/8 = 19.5 gives 20, so the bottom is 147; rounding the
// bottom edge itself, 90*13/8 = 146.25, would give 146.
TEST(DialogUnits, TemplateRectanglesScaleWithTheFont) {
    // The classic 8-point font: 5 pixels average width, 13 high.
    DialogBase base{5, 13};
    struct Case {
        int x, y, w, h;
        Rect expected;
    };
    const Case cases[] = {
        {165, 11, 50, 17, Rect{206, 18, 269, 46}},   // the Options OK button
        {11, 18, 120, 9, Rect{14, 29, 164, 44}},     // a radio button
        {81, 78, 31, 12, Rect{101, 127, 140, 147}},  // a margin edit
        {0, 0, 231, 181, Rect{0, 0, 289, 294}},      // the Options dialog itself
    };
    for (const auto& c : cases) {
        Rect r = dialog_units_to_pixels(base, c.x, c.y, c.w, c.h);
        EXPECT_EQ(r.left, c.expected.left) << c.x;
        EXPECT_EQ(r.top, c.expected.top) << c.y;
        EXPECT_EQ(r.right, c.expected.right) << c.w;
        EXPECT_EQ(r.bottom, c.expected.bottom) << c.h;
    }
    // The rows above use a fixed base to be independent of the installed font; this part ties the
    // base to the metrics of the font actually loaded.
    DialogBase from_font = dialog_base(default_font());
    EXPECT_EQ(from_font.x, font_metrics(default_font()).average_width);
    EXPECT_EQ(from_font.y, font_metrics(default_font()).height);
}

// Each TextLine holds a start and a length into the original text, not characters of its own. The
// pieces are copied into strings here so that the results can be compared and outlive the view
// passed in.
std::vector<std::string> wrapped(std::string_view text, int width) {
    std::vector<std::string> out;
    for (const TextLine& line : wrap_text(default_font(), text, width))
        out.emplace_back(text.substr(size_t(line.start), size_t(line.length)));
    return out;
}

TEST(WrapText, BreaksAtBlanksAndNewlines) {
    const Font* font = default_font();
    ASSERT_NE(font, nullptr);
    const std::string two = "Invalid Margin Values !";
    // Widths are measured rather than written as numbers, so the expected breaks follow whichever
    // font is found. A line exactly as wide as the limit still fits; one pixel less pushes the
    // last word down.
    int all = text_width(font, two);
    using Lines = std::vector<std::string>;
    EXPECT_EQ(wrapped(two, all), Lines({"Invalid Margin Values !"}));
    EXPECT_EQ(wrapped(two, all - 1), Lines({"Invalid Margin Values", "!"}));
    EXPECT_EQ(wrapped(two, text_width(font, "Invalid Margin")), Lines({"Invalid Margin", "Values !"}));
    EXPECT_EQ(wrapped("one\ntwo", 1000), Lines({"one", "two"}));
    // A carriage return before the newline belongs to the break: it neither stays in the first
    // line nor makes an extra one. Two newlines in a row do give an empty line, and empty text
    // still gives one line.
    EXPECT_EQ(wrapped("one\r\ntwo", 1000), Lines({"one", "two"}));
    EXPECT_EQ(wrapped("a\n\nb", 1000), Lines({"a", "", "b"}));
    EXPECT_EQ(wrapped("", 1000), Lines({""}));
    // Two blanks inside the text stay; the ones at a break go.
    EXPECT_EQ(wrapped("Values !  Please", text_width(font, "Values !")), Lines({"Values !", "Please"}));
}

TEST(WrapText, AWordWiderThanTheLineIsCut) {
    const Font* font = default_font();
    int w = text_width(font, "abc");
    auto lines = wrapped("abcdefgh", w);
    // Eight letters at the width of three need at least three lines. Joining the pieces then shows
    // that cutting inside a word neither loses nor repeats a character, unlike a break at a blank,
    // which drops the blank.
    ASSERT_GE(lines.size(), 3u);
    std::string joined;
    for (const auto& line : lines) {
        EXPECT_LE(text_width(font, line), w);
        EXPECT_FALSE(line.empty());
        joined += line;
    }
    EXPECT_EQ(joined, "abcdefgh");
    EXPECT_EQ(wrapped("x", 1), std::vector<std::string>({"x"}));  // at least one character a line
}

TEST(MenuLayout, EntriesStackInsideTheBorder) {
    const Font* font = default_font();
    // clang-format off
    std::vector<MenuLayoutItem> items = {
        {"&Continue", false}, {"", true}, {"&Option", false},
        {"&About Zumpley", false}, {"", true}, {"&Exit", false},
    };
    // clang-format on
    MenuLayout layout = layout_menu(font, items);
    ASSERT_EQ(layout.items.size(), items.size());
    EXPECT_EQ(layout.items.front().top, menu_border);
    EXPECT_EQ(layout.items.back().bottom, layout.height - menu_border);
    // Rows touch without gaps or overlap, so with the first and last checks they fill the whole
    // height between the two borders.
    for (size_t i = 1; i < items.size(); ++i) EXPECT_EQ(layout.items[i].top, layout.items[i - 1].bottom);
    EXPECT_LT(layout.items[1].height(), layout.items[0].height());  // separators are thin
    EXPECT_GE(layout.items[0].height(), font_metrics(font).height);
    // The text starts at text_left within the row, so the remaining width has to hold the label.
    // label_width measures it without the & marker.
    EXPECT_GE(layout.items[3].width() - layout.text_left, label_width(font, "&About Zumpley"));
    EXPECT_EQ(layout.width, layout.items[0].width() + 2 * menu_border);
}

TEST(MenuLayout, PlacementKeepsTheMenuOnScreen) {
    struct Case {
        int x, y;
        unsigned flags;
        int ex, ey;
    };
    // A 100 x 80 menu on a 640 x 480 screen.
    // clang-format off
    const Case cases[] = {
        {10, 20, 0, 10, 20},         // top-left corner at the point
        {600, 20, 0, 500, 20},       // would leave the right edge: opens leftwards
        {10, 450, 0, 10, 370},       // would leave the bottom: opens upwards
        {620, 470, 0, 520, 390},
        {50, 40, 0x0008, 0, 40},     // right-aligned at x 50 would start at -50
        {300, 300, 0x0008 | 0x0020, 200, 220},
        {300, 300, 0x0004 | 0x0010, 250, 260},
        {-30, -30, 0, 0, 0},
        {60, 10, 0, 60, 10},
    };
    // clang-format on
    for (const auto& c : cases) {
        // Crossing the right or bottom edge moves the menu to the other side of the point instead
        // of sliding it back: 600 + 100 passes 640, so x becomes 600 - 100 = 500, not 540.
        // Alignment is applied first, as in 300 - 100/2 = 250 and 300 - 80/2 = 260, and a negative
        // result ends at 0.
        Point p = place_menu(c.x, c.y, c.flags, 100, 80, 640, 480);
        EXPECT_EQ(p.x, c.ex) << c.x << "," << c.y << " flags " << c.flags;
        EXPECT_EQ(p.y, c.ey) << c.x << "," << c.y << " flags " << c.flags;
    }
}

TEST(MessageBoxLayout, IconTextAndCentredButtonDoNotOverlap) {
    const Font* font = default_font();
    for (bool icon : {true, false}) {
        for (const char* text :
             {"Out of memory", "Invalid Margin Values !  Please Re-enter ..",
              "** ERROR : a long diagnostic text that certainly does not fit on a single "
              "line of a message box on a small screen and must wrap onto several lines"}) {
            MessageBoxLayout box = layout_message_box(font, text, icon, 640);
            // The button count is left to its default here and must be one; the assertion stops
            // the test before buttons[0] is read from an empty list.
            ASSERT_EQ(box.buttons.size(), 1u);
            const Rect& button = box.buttons[0];
            EXPECT_LE(box.width, 640 * 5 / 8 + 60) << text;
            // Equal margins mean left = width - right, hence left + right = width. One pixel of
            // slack allows for an odd remainder when the space is halved.
            EXPECT_LE(std::abs(button.left + button.right - box.width), 1) << text;  // centred
            EXPECT_GE(button.top, box.text.bottom) << text;
            EXPECT_LE(box.text.right, box.width) << text;
            EXPECT_EQ(box.icon.empty(), !icon);
            if (icon) {
                EXPECT_LE(box.icon.right, box.text.left);
                EXPECT_GE(button.top, box.icon.bottom);
            }
            EXPECT_EQ(box.height, button.bottom + 12);
        }
    }
    // Four hundred letters without a blank offer no place to break, so this passes only if the box
    // also cuts overlong words.
    EXPECT_GT(layout_message_box(font, std::string(400, 'w'), true, 640).lines.size(), 1u);
}

TEST(MessageBoxLayout, SeveralButtonsShareOneCentredRow) {
    MessageBoxLayout box = layout_message_box(default_font(), "Save?", true, 800, 3);
    ASSERT_EQ(box.buttons.size(), 3u);
    for (size_t i = 1; i < 3; ++i) {
        EXPECT_EQ(box.buttons[i].top, box.buttons[0].top);
        EXPECT_GT(box.buttons[i].left, box.buttons[i - 1].right);
    }
    // The row is centred as a whole: the margin before the first button matches the one after the
    // last, within a pixel.
    EXPECT_LE(std::abs(box.buttons[0].left + box.buttons[2].right - box.width), 1);
}
}  // namespace
