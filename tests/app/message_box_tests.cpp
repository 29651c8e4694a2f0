// The program's message boxes as a user sees them: text, caption and the
// icon each shows.
#include "app_test_support.h"

#include <gtest/gtest.h>

namespace {

class Boxes : public ::testing::Test {
protected:
    void SetUp() override { driver_open(); }
    void TearDown() override { driver_close(); }

    // Polls for up to 10 seconds and holds out for a box whose icon is known, since one may be
    // listed while its icon still reads 0.
    std::optional<SeenBox> first_box() {
        std::optional<SeenBox> box;
        driver_until(
            [&] {
                auto boxes = driver_open_boxes();
                if (!boxes.empty() && boxes[0].icon != 0) box = boxes[0];
                return box.has_value();
            },
            10000);
        // A box that never gave an icon is still returned, so a test fails on the icon comparison,
        // with the text and caption checked too, not on a missing box.
        if (!box && !driver_open_boxes().empty()) box = driver_open_boxes()[0];
        return box;
    }
};

TEST_F(Boxes, MarginsRefusedAtStartUpShowTheErrorIcon) {
    ASSERT_TRUE(driver_start(ini_with("Left Margin=5000\r\n")));
    const std::optional<SeenBox> box = first_box();
    ASSERT_TRUE(box.has_value());
    EXPECT_EQ(box->text, "Invalid Margin Values !");
    EXPECT_EQ(box->caption, "Zumpley");
    EXPECT_EQ(box->icon, static_cast<UINT>(MB_ICONERROR));
    ASSERT_TRUE(driver_answer_box());
}

TEST_F(Boxes, AFailedSaveShowsTheErrorIcon) {
    ASSERT_TRUE(driver_start("[Setup]\r\nTimer=400\r\nMode=1\r\n"));
    ASSERT_TRUE(driver_until(sprite_shown, 10000));
    auto dialog = open_dialog(1, "Zumpley - Option");
    ASSERT_TRUE(dialog.has_value());
    // Blocked only once the dialog is up and before OK is pressed, so the start has read its
    // settings normally and just the save fails.
    driver_block_settings(true);
    // The speed has to differ from the 400 in the settings, because OK on untouched fields writes
    // nothing and no save would fail.
    driver_set_field(dialog->window, 1007, "321");
    driver_press(dialog->window, IDOK);
    const std::optional<SeenBox> box = first_box();
    ASSERT_TRUE(box.has_value());
    EXPECT_NE(box->text.find("Could not save the settings to "), std::string::npos) << box->text;
    EXPECT_EQ(box->caption, "Zumpley");
    EXPECT_EQ(box->icon, static_cast<UINT>(MB_ICONERROR));
    ASSERT_TRUE(driver_answer_box());
    driver_block_settings(false);
}

}  // namespace
