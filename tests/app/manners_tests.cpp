// The character's manners with what the user is doing: it steps aside for
// another program's fullscreen window and comes back where it was, stays
// inside a screen that changes size, and rests while the screen is blank.
#include "app_test_support.h"

#include <gtest/gtest.h>

namespace {

bool sprite_hidden() { return !sprite_shown(); }

class Manners : public ::testing::Test {
protected:
    void SetUp() override { driver_open(); }
    void TearDown() override { driver_close(); }

    void start(const std::string& lines = "") {
        ASSERT_TRUE(driver_start(ini_with(lines)));
        ASSERT_TRUE(driver_until(sprite_shown, 10000)) << "the sprite window never showed";
    }

    // Whether the character shows something new again and again.
    bool goes_on(int ticks) {
        int changes = 0;
        Frame last = read_frame();
        for (int i = 0; i < ticks && changes < 3; ++i) {
            driver_run(driver_tick_ms());
            const Frame now = read_frame();
            changes +=
                now.rect.left != last.rect.left || now.rect.top != last.rect.top || now.pixels != last.pixels;
            last = now;
        }
        return changes >= 3;
    }

    // Foreground changes that the desktop does not tell cannot be heard.
    bool told() { return driver_foreground_changes_told(); }

    // Carries the character so that its window's top-left corner lands at (x, y).
    void carry_to(int x, int y) {
        POINT grab{};
        ASSERT_TRUE(grab_character(&grab));
        const RECT held = sprite().rect;
        driver_mouse_move(x + grab.x - held.left, y + grab.y - held.top);
        driver_run(driver_tick_ms());
        driver_mouse_up(true);
        driver_run(driver_tick_ms());
    }
};

TEST_F(Manners, StepsAsideForAFullscreenWindowUntilItLeavesFullscreen) {
    if (!told()) GTEST_SKIP() << "this desktop tells no foreground changes";
    start();
    driver_other_window(true);
    ASSERT_TRUE(driver_until(sprite_hidden, 1000)) << "the character stayed over a fullscreen window";
    // Hidden, it does not walk on: it comes back where it went away.
    driver_run(2000);
    EXPECT_TRUE(sprite_hidden());

    // The window leaves fullscreen: the character is back within a second.
    driver_other_window(false);
    ASSERT_TRUE(driver_until(sprite_shown, 1000)) << "the character did not come back";
    EXPECT_TRUE(goes_on(200)) << "the character came back but stands still";
}

TEST_F(Manners, ComesBackWhereItWasWhenTheFullscreenWindowGoes) {
    if (!told()) GTEST_SKIP() << "this desktop tells no foreground changes";
    start();
    driver_other_window(true);
    ASSERT_TRUE(driver_until(sprite_hidden, 1000));
    driver_run(driver_tick_ms() * 2);
    driver_other_window_away();
    ASSERT_TRUE(driver_until(sprite_shown, 1000)) << "the character did not come back";
    const RECT back = sprite().rect;
    // Hidden, nothing ticked: hidden again at once and back, it stands where it stood.
    driver_other_window(true);
    ASSERT_TRUE(driver_until(sprite_hidden, 1000));
    driver_run(3000);
    driver_other_window_away();
    ASSERT_TRUE(driver_until(sprite_shown, 1000));
    const RECT again = sprite().rect;
    EXPECT_LE(std::abs(again.left - back.left) + std::abs(again.top - back.top), 40)
        << "the character walked on while it was away";
}

// Looked at once at start-up, as well: the character waits for the window to go.
TEST_F(Manners, StartsAsideWhenAFullscreenWindowIsAlreadyInFront) {
    driver_other_window(true);
    ASSERT_TRUE(driver_start_unseen(ini_with("")));
    EXPECT_FALSE(driver_until(sprite_shown, 2000)) << "the character showed over the fullscreen window";
    if (!told()) GTEST_SKIP() << "this desktop tells no foreground changes";
    driver_other_window_away();
    EXPECT_TRUE(driver_until(sprite_shown, 1000)) << "the character did not come when the window went";
}

TEST_F(Manners, StaysForAWindowThatDoesNotFillTheScreen) {
    start();
    driver_other_window(false);
    driver_run(1000);
    EXPECT_TRUE(sprite_shown());
    EXPECT_TRUE(goes_on(200));
}

TEST_F(Manners, TheSettingKeepsItAboveFullscreenWindows) {
    start("Above Fullscreen=1\r\n");
    driver_other_window(true);
    driver_run(1000);
    EXPECT_TRUE(sprite_shown()) << "the setting did not keep the character above";
    EXPECT_TRUE(goes_on(200));
}

TEST_F(Manners, AnOpenMenuClosesWhenItStepsAside) {
    if (!told()) GTEST_SKIP() << "this desktop tells no foreground changes";
    start();
    auto menu = open_menu();
    ASSERT_TRUE(menu.has_value());
    driver_other_window(true);
    ASSERT_TRUE(driver_until(
        [&] { return sprite_hidden() && !driver_find(menu->class_name.c_str(), nullptr).has_value(); }, 1000))
        << "the menu stayed open over the fullscreen window";
    driver_other_window_away();
    ASSERT_TRUE(driver_until(sprite_shown, 1000));
}

TEST_F(Manners, ComesBackInsideAScreenThatShrinks) {
    start();
    const int width = driver_screen_width(), height = driver_screen_height();
    carry_to(width - 70, height - 110);
    if (!driver_change_screen(width / 2, height / 2)) GTEST_SKIP() << "this build cannot change the screen";
    ASSERT_TRUE(driver_until(
        [&] {
            const RECT r = sprite().rect;
            return r.right <= width / 2 && r.bottom <= height / 2;
        },
        1000))
        << "the character stayed outside the smaller screen";
    EXPECT_TRUE(goes_on(200));
    // It keeps to the new screen from then on.
    for (int i = 0; i < 300; ++i) {
        driver_run(driver_tick_ms());
        const RECT r = sprite().rect;
        ASSERT_TRUE(r.left >= 0 && r.top >= 0 && r.right <= width / 2 && r.bottom <= height / 2)
            << "the character walked off the new screen";
    }
    EXPECT_TRUE(driver_boxes_seen().empty());
}

// Margins that no longer leave room go, all four, as at start-up, and the
// box says so once only, however often the screen changes.
TEST_F(Manners, MarginsThatNoLongerFitGoOnceWithOneMessage) {
    const int width = driver_screen_width();
    start("Left Margin=" + std::to_string(width / 2) + "\r\n");
    ASSERT_GE(sprite().rect.left, width / 2);
    if (!driver_change_screen(width / 2, driver_screen_height()))
        GTEST_SKIP() << "this build cannot change the screen";
    ASSERT_TRUE(driver_until([] { return !driver_open_boxes().empty(); }, 1000));
    EXPECT_EQ(driver_open_boxes().front().text, "Invalid Margin Values !");
    ASSERT_TRUE(driver_answer_box());
    ASSERT_TRUE(driver_until([] { return sprite().rect.right <= driver_screen_width(); }, 1000));
    // Margins 0 now: the whole new screen is the character's.
    int leftmost = width;
    for (int i = 0; i < 2000 && leftmost >= width / 2 - 60; ++i) {
        driver_run(driver_tick_ms());
        leftmost = std::min<int>(leftmost, sprite().rect.left);
    }
    EXPECT_LT(leftmost, width / 2 - 60) << "the old left margin still holds";
    ASSERT_TRUE(driver_change_screen(width / 3, driver_screen_height()));
    ASSERT_TRUE(driver_change_screen(40, 60));  // smaller than the character
    driver_run(1000);
    EXPECT_TRUE(driver_open_boxes().empty()) << "the message came again";
    EXPECT_EQ(driver_boxes_seen().size(), 1u);
}

TEST_F(Manners, RestsWhileTheScreenIsBlankAndTheAboutFilmToo) {
    start();
    auto about = open_dialog(2, "About Zumpley");
    ASSERT_TRUE(about.has_value());
    if (!driver_blank_screen(true)) GTEST_SKIP() << "this build cannot blank the screen";
    driver_run(driver_tick_ms() * 2);
    const Frame before = read_frame();
    const RECT film = driver_client_on_screen(about->window);
    const auto film_before = driver_pixels(film);
    driver_run(5000);
    const Frame after = read_frame();
    EXPECT_EQ(after.rect.left, before.rect.left);
    EXPECT_EQ(after.rect.top, before.rect.top);
    EXPECT_EQ(after.pixels, before.pixels) << "the character went on with the screen blank";
    EXPECT_EQ(driver_pixels(film), film_before) << "the About film went on with the screen blank";
    driver_blank_screen(false);
    driver_run(1000);
    EXPECT_NE(driver_pixels(film), film_before) << "the About film did not start again";
    EXPECT_TRUE(goes_on(200)) << "the character did not start again";
}

}  // namespace
