// The Options dialog with four different margins, each in its own field and
// its own key, and its validation messages when two errors stand together.
#include "app_test_support.h"

#include <gtest/gtest.h>

namespace {

enum {
    Top = 1002,
    Left = 1003,
    Bottom = 1004,
    Right = 1005,
    Speed = 1007
};

// Four margins no two alike, in an order of keys the save does not write,
// with a slow tick: the character stays where the menu is opened on it.
const char four_margins[] =
    "[Setup]\r\nTimer=400\r\nRight Margin=44\r\nMode=1\r\nLeft Margin=22\r\nBottom Margin=33\r\nTop "
    "Margin=11\r\n";

class Options : public ::testing::Test {
protected:
    void SetUp() override { driver_open(); }
    void TearDown() override { driver_close(); }

    HWND open_options(const std::string& ini) {
        EXPECT_TRUE(driver_start(ini));
        EXPECT_TRUE(driver_until(sprite_shown, 10000));
        auto dialog = open_dialog(1, "Zumpley - Option");
        EXPECT_TRUE(dialog.has_value());
        return dialog ? dialog->window : nullptr;
    }

    // Presses OK and answers the box that comes, if one does.
    std::optional<SeenBox> ok_and_answer(HWND dialog) {
        driver_press(dialog, IDOK);
        std::optional<SeenBox> box;
        driver_until(
            [&] {
                auto boxes = driver_open_boxes();
                if (!boxes.empty()) box = boxes[0];
                return !boxes.empty() || !driver_find("#32770", "Zumpley - Option").has_value();
            },
            5000);
        if (box) driver_answer_box();
        return box;
    }
};

TEST_F(Options, EachMarginShowsInItsOwnFieldAndOkUntouchedWritesNothing) {
    HWND dialog = open_options(four_margins);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(driver_field(dialog, Top), "11");
    EXPECT_EQ(driver_field(dialog, Left), "22");
    EXPECT_EQ(driver_field(dialog, Bottom), "33");
    EXPECT_EQ(driver_field(dialog, Right), "44");
    EXPECT_EQ(driver_field(dialog, Speed), "400");
    const std::optional<SeenBox> box = ok_and_answer(dialog);
    EXPECT_FALSE(box.has_value()) << box->text;
    EXPECT_FALSE(driver_find("#32770", "Zumpley - Option").has_value());
    EXPECT_EQ(driver_settings_text(), four_margins);
}

TEST_F(Options, AChangeSavesEachMarginUnderItsOwnKey) {
    HWND dialog = open_options(four_margins);
    ASSERT_NE(dialog, nullptr);
    driver_set_field(dialog, Speed, "500");
    EXPECT_FALSE(ok_and_answer(dialog).has_value());
    const std::string text = driver_settings_text();
    for (const char* line : {"Top Margin=11\r\n", "Left Margin=22\r\n", "Bottom Margin=33\r\n",
                             "Right Margin=44\r\n", "Timer=500\r\n", "Mode=1\r\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line << " not in:\n" << text;
    // Opened again, each field shows its own saved value.
    auto again = open_dialog(1, "Zumpley - Option");
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(driver_field(again->window, Top), "11");
    EXPECT_EQ(driver_field(again->window, Left), "22");
    EXPECT_EQ(driver_field(again->window, Bottom), "33");
    EXPECT_EQ(driver_field(again->window, Right), "44");
    EXPECT_EQ(driver_field(again->window, Speed), "500");
}

struct TwoErrors {
    const char* top;
    std::string left;
    std::string bottom;
    const char* right;
    const char* speed;
    const char* message;
};

// The field's format first, then the margins' size, then the speed: the
// first error in that order is the one shown, with the error icon.
TEST_F(Options, TwoErrorsTogetherGiveTheFirstMessageInOrder) {
    const std::string too_wide = std::to_string(driver_screen_width());
    const std::string too_tall = std::to_string(driver_screen_height());
    const char* invalid = "Invalid Margin Values !  Please Re-enter ..";
    const char* too_large = "Margin too large !  Please Re-enter ..";
    const TwoErrors cases[] = {
        {"x", too_wide, "0", "0", "150", invalid}, {"0", too_wide, "0", "4x", "150", invalid},
        {"0", "0", too_tall, "", "150", invalid},  {"1 1", "0", too_tall, "0", "150", invalid},
        {"0", too_wide, "0", "0", "5", too_large}, {"0", "0", too_tall, "0", "", too_large},
    };
    HWND dialog = open_options("[Setup]\r\nTimer=400\r\nMode=1\r\n");
    ASSERT_NE(dialog, nullptr);
    for (const TwoErrors& c : cases) {
        SCOPED_TRACE(std::string("top '") + c.top + "' left '" + c.left + "' bottom '" + c.bottom +
                     "' right '" + c.right + "' speed '" + c.speed + "'");
        driver_set_field(dialog, Top, c.top);
        driver_set_field(dialog, Left, c.left.c_str());
        driver_set_field(dialog, Bottom, c.bottom.c_str());
        driver_set_field(dialog, Right, c.right);
        driver_set_field(dialog, Speed, c.speed);
        const std::optional<SeenBox> box = ok_and_answer(dialog);
        ASSERT_TRUE(box.has_value());
        EXPECT_EQ(box->text, c.message);
        EXPECT_EQ(box->caption, "Zumpley");
        EXPECT_EQ(box->icon, static_cast<UINT>(MB_ICONERROR));
        ASSERT_TRUE(driver_find("#32770", "Zumpley - Option").has_value());
    }
    EXPECT_EQ(driver_settings_text(), "[Setup]\r\nTimer=400\r\nMode=1\r\n");
}

// Copy and paste between the fields, and from another program, with the
// keys a user presses; the clipboard text is seen as another program sees it.
TEST_F(Options, MarginsCopiedAndPastedWithTheKeysAreSaved) {
    HWND dialog = open_options(four_margins);
    ASSERT_NE(dialog, nullptr);
    driver_select_field(dialog, Top);
    driver_control_key('C');
    driver_run(100);
    EXPECT_EQ(driver_clipboard(), "11");
    driver_select_field(dialog, Left);
    driver_control_key('V');
    driver_run(100);
    EXPECT_EQ(driver_field(dialog, Left), "11");
    // Another program's two lines: the first is pasted.
    driver_set_clipboard(" 7 \r\nsecond line");
    driver_select_field(dialog, Bottom);
    driver_control_key('V');
    driver_run(100);
    EXPECT_EQ(driver_field(dialog, Bottom), " 7 ");
    driver_select_field(dialog, Right);
    driver_control_key('X');
    driver_run(100);
    EXPECT_EQ(driver_field(dialog, Right), "");
    EXPECT_EQ(driver_clipboard(), "44");
    driver_control_key('V');
    driver_run(100);
    EXPECT_EQ(driver_field(dialog, Right), "44");
    EXPECT_FALSE(ok_and_answer(dialog).has_value());
    const std::string text = driver_settings_text();
    for (const char* line :
         {"Top Margin=11\r\n", "Left Margin=11\r\n", "Bottom Margin=7\r\n", "Right Margin=44\r\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line << " not in:\n" << text;
}

}  // namespace
