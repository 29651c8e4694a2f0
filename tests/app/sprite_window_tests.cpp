// The sprite window's own timer, stage and carry as a user meets them: the
// character goes on after the dialogs close (About's timer shares its id),
// keeps to four different margins, and a mouse move without the left
// button held carries nothing.
#include "app_test_support.h"

#include <gtest/gtest.h>

namespace {

class SpriteWindow : public ::testing::Test {
protected:
    void SetUp() override { driver_open(); }
    void TearDown() override { driver_close(); }

    void start(const std::string& ini) {
        ASSERT_TRUE(driver_start(ini));
        ASSERT_TRUE(driver_until(sprite_shown, 10000)) << "the sprite window never showed";
    }

    // Whether the window shows something new (a move or another picture)
    // again and again within so many ticks. A window whose timer stopped
    // shows nothing new at all; one that ticks may still stand a while
    // against the stage's edge.
    bool goes_on(int ticks) {
        int changes = 0;
        Frame last = read_frame();
        for (int i = 0; i < ticks && changes < 5; ++i) {
            driver_run(driver_tick_ms());
            const Frame now = read_frame();
            changes +=
                now.rect.left != last.rect.left || now.rect.top != last.rect.top || now.pixels != last.pixels;
            last = now;
        }
        return changes >= 5;
    }
};

// The About dialog runs a timer of id 1 of its own, as the sprite window
// does: stopping the dialog's leaves the window's alone.
TEST_F(SpriteWindow, TheCharacterGoesOnAfterAboutAndOptionsClose) {
    // The character keeps to the top, the dialogs go to the bottom.
    start(ini_with("Mode=1\r\nBottom Margin=380\r\n"));
    auto about = open_dialog(2, "About Zumpley");
    ASSERT_TRUE(about.has_value());
    driver_run(driver_tick_ms() * 5);
    driver_press(about->window, IDOK);
    ASSERT_TRUE(driver_until([] { return !driver_find("#32770", "About Zumpley").has_value(); }, 5000));
    EXPECT_TRUE(goes_on(400)) << "the character stopped when About closed";

    auto options = open_dialog(1, "Zumpley - Option");
    ASSERT_TRUE(options.has_value());
    driver_run(driver_tick_ms() * 5);
    driver_press(options->window, IDCANCEL);
    ASSERT_TRUE(driver_until([] { return !driver_find("#32770", "Zumpley - Option").has_value(); }, 5000));
    EXPECT_TRUE(goes_on(400)) << "the character stopped when Options closed";
}

// Four margins no two alike that leave the character a 20-pixel square in
// the bottom right of the screen: taken in any other order they no longer
// fit (and are refused with a box) or keep it elsewhere.
TEST_F(SpriteWindow, FourDifferentMarginsKeepTheCharacterInTheirCorner) {
    const int left = driver_screen_width() - 60 - 64 - 20;
    const int top = driver_screen_height() - 100 - 68 - 20;
    start(ini_with("Mode=1\r\nTop Margin=" + std::to_string(top) + "\r\nBottom Margin=68\r\nLeft Margin=" +
                   std::to_string(left) + "\r\nRight Margin=64\r\n"));
    EXPECT_TRUE(driver_open_boxes().empty());
    for (int i = 0; i < 100; ++i) {
        const RECT r = sprite().rect;
        ASSERT_GE(r.left, left);
        ASSERT_GE(r.top, top);
        ASSERT_LE(r.right, driver_screen_width() - 64);
        ASSERT_LE(r.bottom, driver_screen_height() - 68);
        driver_run(driver_tick_ms());
    }
}

// A move message whose key state lacks the left button: the carry lost its
// release somewhere, and the character must not follow the pointer.
TEST_F(SpriteWindow, AMoveWithoutTheLeftButtonLeavesTheCarriedCharacterWhereItIs) {
    start(
        ini_with("Mode=1\r\nLeft Margin=150\r\nRight Margin=250\r\nTop Margin=50\r\nBottom Margin=250\r\n"));
    POINT grab = {};
    ASSERT_TRUE(grab_character(&grab));
    const HWND window = sprite().window;
    const RECT held = sprite().rect;
    // 60 pixels towards the middle of the screen, well inside the stage.
    const int dx = grab.x > driver_screen_width() / 2 ? -60 : 60;
    const int dy = grab.y > driver_screen_height() / 2 ? -60 : 60;
    // In client coordinates, each half a signed 16-bit value.
    const int x = grab.x - held.left + dx;
    const int y = grab.y - held.top + dy;
    const LPARAM to =
        static_cast<LPARAM>((static_cast<unsigned>(y & 0xFFFF) << 16) | static_cast<unsigned>(x & 0xFFFF));
    ASSERT_TRUE(PostMessageA(window, WM_MOUSEMOVE, 0, to));
    driver_run(driver_tick_ms() * 3);
    EXPECT_EQ(sprite().rect.left, held.left);
    EXPECT_EQ(sprite().rect.top, held.top);
    // The carry goes on: the pointer itself moved there takes the character along.
    driver_mouse_move(grab.x + dx, grab.y + dy);
    EXPECT_TRUE(driver_until(
        [&] { return sprite().rect.left == held.left + dx && sprite().rect.top == held.top + dy; }, 3000))
        << "window at " << sprite().rect.left << "," << sprite().rect.top << ", held at " << held.left << ","
        << held.top;
    driver_mouse_up(true);
}

}  // namespace
