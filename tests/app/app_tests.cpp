// Zumpley as a whole, started the way a user starts it and watched on the
// screen: start-up, wandering, the window's shape and transparency, the
// carry, the menu, both dialogs and the failure messages.
#include "app_test_support.h"

#include "resources/resource_ids.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

class App : public ::testing::Test {
protected:
    void SetUp() override { driver_open(); }
    void TearDown() override { driver_close(); }

    void start(const std::optional<std::string>& ini) {
        ASSERT_TRUE(driver_start(ini));
        ASSERT_TRUE(driver_until(sprite_shown, 10000)) << "the sprite window never showed";
    }

    // Ticks in this build's time, with room for a slow machine.
    void ticks(int n) { driver_run(driver_tick_ms() * n); }
};

int width(const RECT& r) { return r.right - r.left; }
int height(const RECT& r) { return r.bottom - r.top; }

TEST_F(App, StartsWithoutSettingsFileInModeOneWithNoMarginsAndCreatesNoFile) {
    start(std::nullopt);
    const SeenWindow w = sprite();
    EXPECT_EQ(width(w.rect), 60);
    EXPECT_EQ(height(w.rect), 100);
    EXPECT_GE(w.rect.left, 0);
    EXPECT_GE(w.rect.top, 0);
    EXPECT_LE(w.rect.right, driver_screen_width());
    EXPECT_LE(w.rect.bottom, driver_screen_height());
    // Mode 1 cuts the window to the character's silhouette.
    auto shape = driver_shape(w.window);
    ASSERT_TRUE(shape.has_value());
    const Match m = match_shape(resource_picture("mask-sheet.bmp"), *shape);
    EXPECT_EQ(m.wrong, 0);
    driver_run(1000);
    EXPECT_FALSE(driver_settings_exists());
    EXPECT_TRUE(driver_open_boxes().empty());
}

struct WanderCase {
    int mode;
    int left, top, right, bottom;
};

class Wander : public App, public ::testing::WithParamInterface<WanderCase> {};

TEST_P(Wander, StaysInsideTheMarginsAndMoves) {
    const WanderCase c = GetParam();
    start(ini_with("Mode=" + std::to_string(c.mode) + "\r\nLeft Margin=" + std::to_string(c.left) +
                   "\r\nTop Margin=" + std::to_string(c.top) + "\r\nRight Margin=" + std::to_string(c.right) +
                   "\r\nBottom Margin=" + std::to_string(c.bottom) + "\r\n"));
    std::set<std::pair<int, int>> places;
    // Some sequences of choices keep the character standing for long:
    // watched on while it has hardly moved.
    for (int i = 0; i < 1000 && (i < 250 || places.size() <= 3); ++i) {
        const RECT r = sprite().rect;
        places.insert({static_cast<int>(r.left), static_cast<int>(r.top)});
        EXPECT_GE(r.left, c.left);
        EXPECT_GE(r.top, c.top);
        EXPECT_LE(r.right, driver_screen_width() - c.right);
        EXPECT_LE(r.bottom, driver_screen_height() - c.bottom);
        ticks(1);
    }
    EXPECT_GT(places.size(), 3u) << "the character hardly moved";
}

INSTANTIATE_TEST_SUITE_P(EachDisplayMode, Wander,
                         ::testing::Values(WanderCase{0, 100, 50, 200, 80}, WanderCase{1, 0, 0, 0, 0},
                                           WanderCase{2, 300, 200, 300, 200}, WanderCase{3, 10, 20, 30, 40}),
                         [](const ::testing::TestParamInfo<WanderCase>& info) {
                             return "Mode" + std::to_string(info.param.mode);
                         });

class RegionMode : public App, public ::testing::WithParamInterface<int> {};

TEST_P(RegionMode, ShapeIsTheSilhouetteOfTheCellShown) {
    start(ini_with("Mode=" + std::to_string(GetParam()) + "\r\n"));
    const Picture mask = resource_picture("mask-sheet.bmp");
    const Picture sheet = resource_picture("sprite-sheet.bmp");
    ASSERT_GT(mask.width, 0);
    int checked = 0;
    std::set<bool> mirrors;
    for (int i = 0; i < 200 && (checked < 20 || mirrors.size() < 2); ++i) {
        ticks(1);
        const SeenWindow w = sprite();
        auto shape = driver_shape(w.window);
        ASSERT_TRUE(shape.has_value());
        const Match m = match_shape(mask, *shape);
        ASSERT_EQ(m.wrong, 0) << "no cell has this silhouette";
        // The pixels inside the shape are the cell, drawn mirrored with the
        // shape: judged on reads the window stood still around.
        const std::optional<Frame> frame = settled_frame(driver_tick_ms() / 4);
        if (!frame) continue;
        const std::vector<Shown> shown = pictures_shown(sheet, mask, true, *frame);
        if (shown.empty() && !reads_the_same_later(*frame, driver_tick_ms() / 4)) continue;
        ASSERT_FALSE(shown.empty()) << "tick " << i
                                    << ": the pixels inside the shape are no cell of that silhouette";
        ++checked;
        // A cell that looks the same either way tells no mirroring.
        if (std::all_of(shown.begin(), shown.end(),
                        [&](const Shown& s) { return s.mirrored == shown[0].mirrored; }))
            mirrors.insert(shown[0].mirrored);
    }
    EXPECT_GE(checked, 10);
    EXPECT_EQ(mirrors.size(), 2u) << "the frames checked were all "
                                  << (mirrors.count(true) ? "mirrored" : "plain");
}

INSTANTIATE_TEST_SUITE_P(CacheAndLive, RegionMode, ::testing::Values(1, 2),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "Mode" + std::to_string(info.param);
                         });

// ModeNormal: the window is a rectangle showing the desktop under it.
TEST_F(App, NormalModeShowsTheWallpaperAroundTheCharacterAfterMovesInEveryDirection) {
    start(
        ini_with("Mode=0\r\nLeft Margin=100\r\nTop Margin=100\r\nRight Margin=100\r\nBottom Margin=100\r\n"));
    const Picture sheet = resource_picture("sprite-sheet.bmp");
    EXPECT_FALSE(driver_shape(sprite().window).has_value() && driver_shape(sprite().window)->size() > 1);
    POINT start_at = {};
    ASSERT_TRUE(grab_character(&start_at));
    const POINT steps[] = {{7, 0},    {0, 9},  {-5, 0},   {0, -11}, {13, 17},
                           {-19, -3}, {70, 0}, {0, -120}, {-3, 4}};
    POINT at = start_at;
    for (const POINT step : steps) {
        for (int i = 0; i < 3; ++i) {
            at.x += step.x;
            at.y += step.y;
            driver_mouse_move(at.x, at.y);
        }
        // Carried, the character stands still while it animates.
        bool perfect = driver_until(
            [&] {
                const RECT r = sprite().rect;
                const Match m = match_normal_frame(sheet, r, driver_pixels(r));
                return m.wrong == 0 && m.green == 0;
            },
            3000);
        const RECT r = sprite().rect;
        const Match m = match_normal_frame(sheet, r, driver_pixels(r));
        EXPECT_TRUE(perfect) << "after a step of (" << step.x << ", " << step.y << "): " << m.wrong
                             << " pixels wrong, " << m.green << " green";
    }
    driver_mouse_up(true);
}

TEST_F(App, NormalModeWanderingShowsTheWallpaperAroundTheCharacterNeverTheKeyColour) {
    start(ini_with("Mode=0\r\n"));
    const Picture sheet = resource_picture("sprite-sheet.bmp");
    int steady = 0, perfect = 0;
    for (int i = 0; i < 80; ++i) {
        ticks(1);
        const RECT r = sprite().rect;
        const std::vector<COLORREF> screen = driver_pixels(r);
        EXPECT_EQ(std::count(screen.begin(), screen.end(), RGB(0, 255, 0)), 0);
        // In real time a read can fall between a move and its paint: judge
        // only the reads the window stood still around.
        if (sprite().rect.left != r.left || sprite().rect.top != r.top) continue;
        ++steady;
        perfect += match_normal_frame(sheet, r, screen).wrong == 0 ? 1 : 0;
    }
    ASSERT_GT(steady, 20);
    EXPECT_GE(perfect * 10, steady * 9) << perfect << " of " << steady << " frames exact";
}

TEST_F(App, PressMovesAndReleaseCarryTheCharacterClampedToTheStage) {
    start(ini_with("Mode=1\r\nLeft Margin=50\r\nTop Margin=40\r\nRight Margin=30\r\nBottom Margin=20\r\n"));
    POINT grab = {};
    ASSERT_TRUE(grab_character(&grab));
    const RECT before = sprite().rect;
    // A move well inside the stage carries the window by the same amount.
    const int dx = grab.x > driver_screen_width() / 2 ? -80 : 80;
    const int dy = grab.y > driver_screen_height() / 2 ? -60 : 60;
    driver_mouse_move(grab.x + dx / 2, grab.y + dy / 2);
    driver_mouse_move(grab.x + dx, grab.y + dy);
    EXPECT_TRUE(driver_until(
        [&] { return sprite().rect.left == before.left + dx && sprite().rect.top == before.top + dy; }, 3000))
        << "window at " << sprite().rect.left << "," << sprite().rect.top;
    // Far beyond the top-left corner: held at the stage limits.
    driver_mouse_move(2, 2);
    EXPECT_TRUE(driver_until([] { return sprite().rect.left == 50 && sprite().rect.top == 40; }, 3000))
        << "window at " << sprite().rect.left << "," << sprite().rect.top;
    driver_mouse_move(driver_screen_width() - 2, driver_screen_height() - 2);
    EXPECT_TRUE(driver_until(
        [] {
            return sprite().rect.right == driver_screen_width() - 30 &&
                   sprite().rect.bottom == driver_screen_height() - 20;
        },
        3000))
        << "window at " << sprite().rect.right << "," << sprite().rect.bottom;
    driver_mouse_up(true);
    EXPECT_TRUE(driver_until([] { return driver_capture() == nullptr; }, 3000));
}

// A right press while the left is held opens the menu, whose loop takes the
// capture and keeps the left release: the carry ends there, and the
// character walks on by itself afterwards.
TEST_F(App, ACarryWhoseCaptureTheMenuTakesEndsThere) {
    start(
        ini_with("Mode=1\r\nLeft Margin=150\r\nRight Margin=250\r\nTop Margin=50\r\nBottom Margin=250\r\n"));
    POINT grab = {};
    ASSERT_TRUE(grab_character(&grab));
    driver_mouse_down(false);
    driver_mouse_up(false);
    ASSERT_TRUE(driver_until([] { return driver_find("#32768", nullptr).has_value(); }, 3000));
    driver_mouse_up(true);
    driver_run(driver_tick_ms() * 2);
    if (driver_find("#32768", nullptr).has_value()) choose_menu_entry(0);
    ASSERT_FALSE(driver_find("#32768", nullptr).has_value());
    // Pointer away from the character, so nothing of it touches the window.
    driver_mouse_move(5, driver_screen_height() - 5);
    const RECT held = sprite().rect;
    EXPECT_TRUE(driver_until([&] { return sprite().rect.left != held.left || sprite().rect.top != held.top; },
                             driver_tick_ms() * 400))
        << "the character stays where it was let go";
    EXPECT_EQ(driver_capture(), nullptr);
}

// A second left press while carrying keeps the cursor the first one saved:
// the release brings back the cursor from before the carry.
TEST_F(App, ASecondPressWhileCarryingKeepsTheCursorToRestore) {
    start(
        ini_with("Mode=1\r\nLeft Margin=150\r\nRight Margin=250\r\nTop Margin=50\r\nBottom Margin=250\r\n"));
    if (!driver_cursor()) GTEST_SKIP() << "this driver cannot tell the program's cursor";
    // One plain carry: what its release shows is what a carry restores.
    POINT grab = {};
    ASSERT_TRUE(grab_character(&grab));
    const std::optional<HCURSOR> carrying = driver_cursor();
    driver_mouse_up(true);
    ASSERT_TRUE(driver_until([] { return driver_capture() == nullptr; }, 3000));
    const std::optional<HCURSOR> restored = driver_cursor();
    ASSERT_NE(restored, carrying) << "no cursor of its own while carrying";

    driver_run(1000);
    ASSERT_TRUE(grab_character(&grab));
    EXPECT_EQ(driver_cursor(), carrying);
    // Later and elsewhere than a double click.
    driver_mouse_move(grab.x + 20, grab.y + 20);
    driver_run(1000);
    driver_mouse_down(true);
    driver_run(driver_tick_ms());
    driver_mouse_up(true);
    EXPECT_TRUE(driver_until([] { return driver_capture() == nullptr; }, 3000));
    EXPECT_EQ(driver_cursor(), restored);
}

TEST_F(App, RightClickOpensTheMenuAtThePointerAndExitEndsWithCodeZero) {
    // Away from the screen's edges, where the menu would be moved to fit.
    start(
        ini_with("Mode=1\r\nLeft Margin=150\r\nRight Margin=250\r\nTop Margin=50\r\nBottom Margin=250\r\n"));
    std::optional<SeenWindow> menu;
    POINT at = {};
    for (int attempt = 0; attempt < 8 && !menu; ++attempt) menu = open_menu_at(at = grab_point());
    ASSERT_TRUE(menu.has_value());
    EXPECT_EQ(menu->rect.left, at.x);
    EXPECT_EQ(menu->rect.top, at.y);
    choose_menu_entry(3);
    int code = -1;
    ASSERT_TRUE(driver_until([&] { return driver_ended(&code); }, 10000));
    EXPECT_EQ(code, 0);
}

// A double click with the left button opens the same menu, at the pointer;
// the carry the first click began ends with it.
TEST_F(App, LeftDoubleClickOpensTheMenuAtThePointer) {
    start(
        ini_with("Mode=1\r\nLeft Margin=150\r\nRight Margin=250\r\nTop Margin=50\r\nBottom Margin=250\r\n"));
    std::optional<SeenWindow> menu;
    POINT at = {};
    for (int attempt = 0; attempt < 8 && !menu; ++attempt) {
        at = grab_point();
        driver_mouse_move(at.x, at.y);
        driver_mouse_down(true);
        driver_mouse_up(true);
        driver_mouse_down(true);
        driver_mouse_up(true);
        driver_until([&] { return (menu = driver_find("#32768", nullptr)).has_value(); }, 1000);
    }
    ASSERT_TRUE(menu.has_value()) << "no menu after a double click on the character";
    EXPECT_EQ(menu->rect.left, at.x);
    EXPECT_EQ(menu->rect.top, at.y);
    choose_menu_entry(0);
    EXPECT_FALSE(driver_find("#32768", nullptr).has_value());
    EXPECT_EQ(driver_capture(), nullptr);
    EXPECT_FALSE(driver_ended(nullptr));
}

TEST_F(App, ContinueClosesTheMenuAndTheCharacterGoesOn) {
    start(ini_with("Mode=2\r\n"));
    ASSERT_TRUE(open_menu().has_value());
    choose_menu_entry(0);
    EXPECT_FALSE(driver_find("#32768", nullptr).has_value());
    EXPECT_FALSE(driver_ended(nullptr));
}

TEST_F(App, MenuOpensAgainAfterContinue) {
    start(ini_with("Mode=1\r\n"));
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(open_menu().has_value()) << "time " << i;
        choose_menu_entry(0);
    }
}

TEST_F(App, OptionAndAboutEachOpenOnce) {
    // The character keeps to the top, the dialogs go to the bottom.
    start(ini_with("Mode=1\r\nBottom Margin=380\r\n"));
    ASSERT_TRUE(open_dialog(1, "Zumpley - Option").has_value());
    ASSERT_TRUE(open_dialog(2, "About Zumpley").has_value());
    // Chosen again while open: nothing new.
    ASSERT_TRUE(open_menu().has_value());
    choose_menu_entry(1);
    ASSERT_TRUE(open_menu().has_value());
    choose_menu_entry(2);
    driver_run(300);
    int options = 0, about = 0;
    for (const SeenWindow& w : driver_windows()) {
        options += w.title == "Zumpley - Option" ? 1 : 0;
        about += w.title == "About Zumpley" ? 1 : 0;
    }
    EXPECT_EQ(options, 1);
    EXPECT_EQ(about, 1);
}

TEST_F(App, ExitWithAboutOpenEndsWithCodeZero) {
    start(ini_with("Mode=0\r\nBottom Margin=380\r\n"));
    ASSERT_TRUE(open_dialog(2, "About Zumpley").has_value());
    ASSERT_TRUE(open_menu().has_value());
    choose_menu_entry(3);
    int code = -1;
    ASSERT_TRUE(driver_until([&] { return driver_ended(&code); }, 10000));
    EXPECT_EQ(code, 0);
}

TEST_F(App, BadMarginInTheFileIsReportedOnceAndTheCharacterRunsWithoutMargins) {
    ASSERT_TRUE(driver_start(ini_with("Mode=1\r\nLeft Margin=5000\r\nTop Margin=30\r\n")));
    ASSERT_TRUE(driver_until([] { return !driver_open_boxes().empty(); }, 10000));
    const std::vector<SeenBox> boxes = driver_open_boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Invalid Margin Values !");
    EXPECT_EQ(boxes[0].caption, "Zumpley");
    ASSERT_TRUE(driver_answer_box());
    ASSERT_TRUE(driver_until(sprite_shown, 10000));
    auto dialog = open_dialog(1, "Zumpley - Option");
    ASSERT_TRUE(dialog.has_value());
    for (int id : {IDC_EDIT_TOP, IDC_EDIT_LEFT, IDC_EDIT_BOTTOM, IDC_EDIT_RIGHT})
        EXPECT_EQ(driver_field(dialog->window, id), "0") << "field " << id;
    EXPECT_TRUE(driver_open_boxes().empty());
}

TEST_F(App, MarginsNearTheIntegerLimitsAreRefusedNotWrapped) {
    // Left + right wrap to a small number in 32 bits; they must not fit.
    ASSERT_TRUE(driver_start(ini_with("Left Margin=2147483647\r\nRight Margin=2147483647\r\n")));
    ASSERT_TRUE(driver_until([] { return !driver_open_boxes().empty(); }, 10000));
    EXPECT_EQ(driver_open_boxes().at(0).text, "Invalid Margin Values !");
    ASSERT_TRUE(driver_answer_box());
    ASSERT_TRUE(driver_until(sprite_shown, 10000));
}

}  // namespace
