// Zumpley as a user meets it, on a desktop of its own: the same cases on
// every desktop (make_desktop_session() says which). Everything is read off
// screenshots, never asked of the server: where the character stands, where
// its menu and dialogs open, what covers what.
#include <gtest/gtest.h>

#include "desktop_session.h"
#include "screen_reading.h"
#include "sprite_match.h"

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <thread>

namespace sessiontest {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using x11test::Screenshot;

// A tick long enough that the character stands still for the whole test,
// unless carried.
constexpr const char* kStill = "[Setup]\nTimer=100000\n";

struct Point {
    int x = 0, y = 0;
};

class ZumpleyOnDesktop : public ::testing::Test {
protected:
    void SetUp() override {
        session = make_desktop_session();
        std::string why;
        ASSERT_TRUE(session->start(options(), why)) << why;
        s = session->scale();
        // The program reads its settings beside itself: a copy of it in a folder of this test's own.
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(test->test_suite_name()) + "-" + test->name();
        for (char& c : name)
            if (c == '/') c = '-';
        folder = std::filesystem::path(ZUMPLEY_TEST_DIR) / (name + "-" + std::to_string(getpid()));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        std::filesystem::copy_file(ZUMPLEY_PROGRAM, folder / "zumpley");
        // With its Wayland backend, which it loads from beside itself.
        const auto module = std::filesystem::path(ZUMPLEY_PROGRAM).parent_path() / "zumpley-wayland.so";
        if (std::filesystem::exists(module)) std::filesystem::copy_file(module, folder / module.filename());
    }
    void TearDown() override {
        x11test::kill_child(program);
        x11test::kill_child(below);
        if (session) session->stop();
        std::error_code ignored;
        if (!HasFailure()) std::filesystem::remove_all(folder, ignored);
    }
    virtual SessionOptions options() { return {}; }

    std::string settings_path() const { return (folder / "zumpley.ini").string(); }
    std::string settings_text() const {
        std::ifstream in(settings_path());
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // Starts the program with this settings file beside it (none when empty).
    void start_program(const std::string& ini, const std::vector<std::string>& args = {}) {
        if (!ini.empty()) std::ofstream(settings_path()) << ini;
        std::vector<std::string> argv{(folder / "zumpley").string()};
        argv.insert(argv.end(), args.begin(), args.end());
        ASSERT_TRUE(start_child_in(program, argv, session->environment()));
    }

    Screenshot shot() {
        Screenshot taken;
        for (int attempt = 0; attempt < 3; ++attempt)
            if (session->screenshot(taken)) return taken;
        ADD_FAILURE() << "no screenshot could be taken";
        return taken;
    }

    // Screenshots until two in a row, a short gap apart, are the same and
    // `ready` holds for it; the last one taken when the time runs out.
    template <typename Ready> Screenshot settled(Ready ready, std::chrono::milliseconds timeout = 5s) {
        const auto deadline = Clock::now() + timeout;
        Screenshot last = shot();
        for (;;) {
            std::this_thread::sleep_for(60ms);
            Screenshot next = shot();
            if (next.pixels == last.pixels && ready(next)) return next;
            last = std::move(next);
            if (Clock::now() >= deadline) return last;
        }
    }
    Screenshot settled() {
        return settled([](const Screenshot&) { return true; });
    }

    // The desktop without the program, taken before it draws anything:
    // whatever differs from it is the program's.
    void take_ground() { ground_shot = settled(); }
    Box drawn(const Screenshot& seen) const { return changed_box(ground_shot, seen); }
    int drawn_pixels(const Screenshot& seen, Box area) const {
        return differing_pixels(ground_shot, seen, area);
    }

    // Moves the pointer to the screen's corner farthest from what `seen`
    // shows of the program: where a desktop that draws the cursor into its
    // screenshots (sway) shows none of the program's cursors.
    void park(const Screenshot& seen) {
        const Box box = drawn(seen);
        const int cx = box.empty() ? 0 : box.x + box.w / 2, cy = box.empty() ? 0 : box.y + box.h / 2;
        const int w = seen.width, h = seen.height;
        session->move_pointer(cx < w / 2 ? w - 2 : 1, cy < h / 2 ? h - 2 : 1);
    }

    // Waits for the character to show and stand still, the pointer parked
    // away from it; its drawn box.
    Box still_character() {
        const auto shown = [&](const Screenshot& seen) {
            return drawn_pixels(seen, whole(seen)) > 300 * s * s;
        };
        park(settled(shown, 8s));
        current = settled(shown, 8s);
        return drawn(current);
    }

    // Takes the ground, starts the program with these settings and waits
    // for its character to stand still: its box. A character that never
    // shows fails the test.
    void start_shown(Box& box, const std::string& ini = kStill) {
        take_ground();
        start_program(ini);
        box = still_character();
        ASSERT_FALSE(box.empty()) << "the character did not show; " << x11test::child_errors(program);
    }

    // The screen as it was before (a menu or a dialog gone again).
    void expect_screen_back(const Screenshot& before, const char* what) {
        park(current);
        const Screenshot after =
            settled([&](const Screenshot& seen) { return seen.pixels == before.pixels; });
        EXPECT_TRUE(after.pixels == before.pixels) << what;
    }

    // A point well inside the character's outline: drawn, with its
    // neighbours drawn too, nearest the middle of its box.
    Point inside(const Screenshot& seen, Box box) {
        Point best{-1, -1};
        long best_distance = -1;
        const int cx = box.x + box.w / 2, cy = box.y + box.h / 2, r = 2 * s;
        for (int y = box.y + r; y < box.y + box.h - r; ++y)
            for (int x = box.x + r; x < box.x + box.w - r; ++x) {
                bool solid = true;
                for (int dy = -r; dy <= r && solid; ++dy)
                    for (int dx = -r; dx <= r && solid; ++dx)
                        solid = seen.at(x + dx, y + dy) != ground_shot.at(x + dx, y + dy);
                const long d = long(x - cx) * (x - cx) + long(y - cy) * (y - cy);
                if (solid && (best_distance < 0 || d < best_distance)) {
                    best = {x, y};
                    best_distance = d;
                }
            }
        return best;
    }

    void click(Point p, int button = 1) {
        session->move_pointer(p.x, p.y);
        session->press(button);
        session->release(button);
    }

    // Carries the character from `from` (on it) to `to` and drops it there.
    void carry(Point from, Point to) {
        session->move_pointer(from.x, from.y);
        session->press(1);
        session->move_pointer((from.x + to.x) / 2, (from.y + to.y) / 2);
        session->move_pointer(to.x, to.y);
        session->release(1);
    }

    // Opens the menu with a right click at `at` and returns its box: what
    // changed on the screen, once it stands still.
    Box open_menu(Point at) {
        const Screenshot before = settled();
        click(at, 3);
        const Screenshot open = settled([&](const Screenshot& s) {
            const Box b = changed_box(before, s);
            return b.w >= 30 * this->s && b.h >= 30 * this->s;
        });
        menu_shot = open;
        return changed_box(before, open);
    }

    // The menu's entries, top to bottom: the rows of text inside its frame.
    std::vector<Box> menu_entries(Box menu) {
        const int inset = 4 * s;
        return text_bands(menu_shot,
                          {menu.x + inset, menu.y + inset, menu.w - 2 * inset, menu.h - 2 * inset});
    }

    // Opens the menu on the character and clicks its entry number `entry`
    // (0 Continue, 1 Option, 2 About, 3 Exit). False, with a failure, when
    // the menu did not show its four entries.
    bool choose(int entry) {
        const Box box = drawn(current);
        const Point on = inside(current, box);
        const Box menu = open_menu(on);
        const std::vector<Box> entries = menu_entries(menu);
        EXPECT_EQ(entries.size(), 4u) << "the menu at " << menu.x << "," << menu.y << " (" << menu.w << " x "
                                      << menu.h << ") does not show four entries";
        if (entries.size() != 4u) return false;
        const Box& e = entries[size_t(entry)];
        click({e.x + e.w / 3, e.y + e.h / 2});
        park(current);
        return true;
    }

    // Opens a dialog through the menu and returns its box: the new large
    // part of the screen.
    Box open_dialog(int entry) {
        const Screenshot before = settled();
        if (!choose(entry)) return {};
        const Screenshot open = settled([&](const Screenshot& s) {
            const Box b = changed_box(before, s);
            return b.w > 150 * this->s && b.h > 100 * this->s;
        });
        dialog_shot = open;
        return changed_box(before, open);
    }

    // Carries the character under the dialog's middle: nothing of it shows
    // there (the dialog may only redraw a focus mark as it takes the
    // keyboard), nor anywhere else.
    void expect_above_the_character(Box dialog) {
        const Box box = drawn(current);
        const Point on = inside(current, box);
        ASSERT_GE(on.x, 0);
        // A loaded machine may give the new dialog the keyboard (its caption
        // and first field redrawn) well after it first shows: the picture to
        // compare with is the one after that, as after the drop below.
        std::this_thread::sleep_for(300ms);
        const Screenshot before = settled();
        const Point to{dialog.x + dialog.w / 2, dialog.y + dialog.h / 2};
        carry(on, to);
        std::this_thread::sleep_for(300ms);
        const Screenshot after = settled();
        int character = 0, showing = 0;
        for (int y = box.y; y < box.y + box.h; ++y)
            for (int x = box.x; x < box.x + box.w; ++x) {
                if (current.at(x, y) == ground_shot.at(x, y)) continue;
                ++character;
                const int nx = x + to.x - on.x, ny = y + to.y - on.y;
                if (nx < 0 || ny < 0 || nx >= after.width || ny >= after.height) continue;
                showing += after.at(nx, ny) == current.at(x, y) && before.at(nx, ny) != current.at(x, y);
            }
        EXPECT_LT(showing, character / 10) << "the character shows over the dialog";
        const Box changed = changed_box(before, after);
        EXPECT_LT(differing_pixels(before, after, dialog), character / 3)
            << "the dialog changed under the drop: what changed on the screen spans " << changed.x << ","
            << changed.y << " (" << changed.w << " x " << changed.h << "), the dialog " << dialog.x << ","
            << dialog.y << " (" << dialog.w << " x " << dialog.h << ")";
        const Box elsewhere = drawn(after);
        EXPECT_TRUE(dialog.contains(elsewhere.x, elsewhere.y) &&
                    dialog.contains(elsewhere.x + elsewhere.w - 1, elsewhere.y + elsewhere.h - 1))
            << "something is drawn outside the dialog at " << elsewhere.x << "," << elsewhere.y;
    }

    // Clicks a plain part of the dialog (its face by the top-left corner),
    // so that it has the keyboard however the desktop hands it out.
    void focus_dialog(Box dialog) { click({dialog.x + 2 * s, dialog.y + 2 * s}); }

    // The dialog's first edit field from the top: the first white box at
    // least 30 program pixels wide and 8 high (the white lines of frames and
    // buttons are thinner).
    Box first_field(Box dialog) {
        for (int y = dialog.y; y < dialog.y + dialog.h; ++y)
            for (int x = dialog.x; x < dialog.x + dialog.w; ++x) {
                int run = 0;
                while (x + run < dialog.x + dialog.w && dialog_shot.at(x + run, y) == 0xffffff) ++run;
                if (run < 30 * s) {
                    x += run;
                    continue;
                }
                int h = 0;
                while (y + h < dialog.y + dialog.h && dialog_shot.at(x + run / 2, y + h) == 0xffffff) ++h;
                if (h >= 8 * s) return {x, y, run, h};
                x += run;
            }
        return {};
    }

    // Waits for the screen to show none of the dialog any more.
    bool closed(Box dialog) {
        const Screenshot after =
            settled([&](const Screenshot& s) { return drawn_pixels(s, dialog) < dialog.w * dialog.h / 4; });
        return drawn_pixels(after, dialog) < dialog.w * dialog.h / 4;
    }

    bool running() { return x11test::wait_child(program, 1ms) < 0; }

    std::unique_ptr<DesktopSession> session;
    int s = 1;
    std::filesystem::path folder;
    x11test::ChildProcess program, below;
    Screenshot ground_shot, current, menu_shot, dialog_shot;
};

// In every display mode the character looks cut out of the desktop: modes
// 1 and 2 cut the window to its outline, mode 0 paints it over a copy of
// the screen beneath.
class ZumpleyShaped : public ZumpleyOnDesktop, public ::testing::WithParamInterface<int> {};

TEST_P(ZumpleyShaped, TheCharacterShowsShapedWalksAndChangesPicture) {
    take_ground();
    // A short tick: from any start the character walks and changes picture
    // three times within 300 ticks.
    start_program("[Setup]\nMode=" + std::to_string(GetParam()) + "\nTimer=40\n");
    std::set<std::pair<int, int>> places;
    std::set<std::pair<int, bool>> pictures;
    int shots = 0, matched = 0;
    const auto deadline = Clock::now() + 20s;
    while ((places.size() < 3 || pictures.size() < 3) && Clock::now() < deadline) {
        const Screenshot seen = shot();
        const Box box = drawn(seen);
        if (box.empty()) continue;
        ++shots;
        ASSERT_EQ(key_green_count(seen), 0) << "the key colour shows at " << box.x << "," << box.y;
        ASSERT_LE(box.w, 60 * s);
        ASSERT_LE(box.h, 100 * s);
        // See-through: the desktop shows between the outline and its box, at
        // the corners of the box most of all.
        const int shown = drawn_pixels(seen, box);
        ASSERT_GT(shown, 300 * s * s);
        ASSERT_LT(shown, box.w * box.h * 9 / 10);
        // Each picture is a cell of the sprite sheet, its key colour the
        // desktop below; a shot that meets the window between its shape and
        // its paint is passed over.
        const CellMatch cell = match_cell(seen, ground_shot, box, s);
        if (cell.found) {
            ++matched;
            places.insert({cell.x, cell.y});
            pictures.insert({cell.cell, cell.mirrored});
        }
        std::this_thread::sleep_for(100ms);
    }
    EXPECT_GE(matched, shots * 3 / 4)
        << "only " << matched << " of " << shots << " screenshots show a picture of the sprite sheet";
    EXPECT_GE(places.size(), 3u) << "the character did not walk in " << shots << " screenshots";
    EXPECT_GE(pictures.size(), 3u) << "the character's picture did not change in " << shots << " screenshots";
    EXPECT_TRUE(running()) << x11test::child_errors(program);
}

INSTANTIATE_TEST_SUITE_P(Modes, ZumpleyShaped, ::testing::Values(0, 1, 2),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "Mode" + std::to_string(info.param);
                         });

TEST_F(ZumpleyOnDesktop, AClickOnASeeThroughCornerReachesTheWindowBelow) {
    ASSERT_TRUE(session->start_window_below(below)) << "the window below did not show";
    Box box;
    ASSERT_NO_FATAL_FAILURE(start_shown(box));
    Point corner{-1, -1};
    for (Point c : {Point{box.x, box.y}, Point{box.x + box.w - 1, box.y}, Point{box.x, box.y + box.h - 1},
                    Point{box.x + box.w - 1, box.y + box.h - 1}})
        if (corner.x < 0 && current.at(c.x, c.y) == ground_shot.at(c.x, c.y)) corner = c;
    ASSERT_GE(corner.x, 0) << "no corner of the character's box is see-through";
    click(corner);
    EXPECT_TRUE(session->pressed_below(below, 3s))
        << "the click at " << corner.x << "," << corner.y << " did not reach the window below";
    // The character was not picked up: it stands where it stood.
    const Screenshot after = settled();
    EXPECT_EQ(drawn(after).x, box.x);
    EXPECT_EQ(drawn(after).y, box.y);
}

TEST_F(ZumpleyOnDesktop, ACarryFollowsThePointerExactlyAndDropsWhereReleased) {
    ASSERT_TRUE(session->start_window_below(below)) << "the window below did not show";
    Box box;
    ASSERT_NO_FATAL_FAILURE(start_shown(box));
    const Point grab = inside(current, box);
    ASSERT_GE(grab.x, 0);
    // Where the pointer holds the cell: it stays so for the whole carry.
    const CellMatch standing = match_cell(current, ground_shot, box, s);
    ASSERT_TRUE(standing.found) << "the character is not a cell of the sprite sheet";
    const Point hold{grab.x - standing.x, grab.y - standing.y};
    session->move_pointer(grab.x, grab.y);
    session->press(1);
    // Picked up, the character may change to its carried picture: follow
    // that one from its first place on.
    const Point start{session->scale() * 400, session->scale() * 300};
    session->move_pointer(start.x, start.y);
    Screenshot seen = settled();
    const Box carried = drawn(seen);
    const uint64_t picture = picture_hash(seen, carried);
    const Point steps[] = {{start.x + 70 * s, start.y + 40 * s},
                           {start.x - 120 * s, start.y + 90 * s},
                           {start.x - 150 * s, start.y - 130 * s},
                           {start.x + 33 * s, start.y - 17 * s}};
    for (Point to : steps) {
        session->move_pointer(to.x, to.y);
        seen = settled([&](const Screenshot& s) {
            const Box b = drawn(s);
            return b.x == carried.x + to.x - start.x && b.y == carried.y + to.y - start.y;
        });
        const Box now = drawn(seen);
        EXPECT_EQ(now.x, carried.x + to.x - start.x) << "carried to " << to.x << "," << to.y;
        EXPECT_EQ(now.y, carried.y + to.y - start.y) << "carried to " << to.x << "," << to.y;
        EXPECT_EQ(picture_hash(seen, now), picture) << "the carried picture changed on the way";
    }
    const Box last = drawn(seen);
    session->release(1);
    park(seen);
    std::this_thread::sleep_for(300ms);
    seen = settled();
    // Dropped, the character may show another picture, but its cell stays
    // where the button was released.
    const Box dropped = drawn(seen);
    ASSERT_FALSE(dropped.empty()) << "the character is gone after the drop";
    const CellMatch landed = match_cell(seen, ground_shot, dropped, s);
    ASSERT_TRUE(landed.found) << "the dropped character is not a cell of the sprite sheet";
    const Point released = steps[std::size(steps) - 1];
    EXPECT_EQ(landed.x, released.x - hold.x) << "released over " << last.x << "," << last.y;
    EXPECT_EQ(landed.y, released.y - hold.y) << "released over " << last.x << "," << last.y;
    // Nothing of the program holds the pointer any more.
    click({5 * s, session->scale() * 595});
    EXPECT_TRUE(session->pressed_below(below, 3s)) << "the pointer is still held after the drop";
    EXPECT_TRUE(running()) << x11test::child_errors(program);
}

TEST_F(ZumpleyOnDesktop, ARightClickOpensTheMenuAtThePointerAndContinueClosesIt) {
    Box box;
    ASSERT_NO_FATAL_FAILURE(start_shown(box));
    // Well inside the screen, where the menu opens as asked.
    carry(inside(current, box), {200 * s, 150 * s});
    const Box moved = still_character();
    const Point at = inside(current, moved);
    const Screenshot before = current;
    const Box menu = open_menu(at);
    ASSERT_FALSE(menu.empty()) << "no menu opened";
    EXPECT_EQ(menu.x, at.x) << "the menu's left edge is not at the pointer";
    EXPECT_EQ(menu.y, at.y) << "the menu's top edge is not at the pointer";
    const std::vector<Box> entries = menu_entries(menu);
    ASSERT_EQ(entries.size(), 4u) << "Continue, Option, About and Exit";
    click({entries[0].x + entries[0].w / 3, entries[0].y + entries[0].h / 2});
    expect_screen_back(before, "the menu did not close");
    EXPECT_TRUE(running()) << x11test::child_errors(program);
}

TEST_F(ZumpleyOnDesktop, AClickOutsideTheMenuClosesIt) {
    Box box;
    ASSERT_NO_FATAL_FAILURE(start_shown(box));
    carry(inside(current, box), {200 * s, 150 * s});
    still_character();
    const Screenshot before = current;
    const Box menu = open_menu(inside(current, drawn(current)));
    ASSERT_FALSE(menu.empty()) << "no menu opened";
    click({700 * s, 550 * s});
    expect_screen_back(before, "the menu did not close");
    EXPECT_TRUE(running()) << x11test::child_errors(program);
}

TEST_F(ZumpleyOnDesktop, OptionsShowAboveTheCharacterAndSaveWhatIsTyped) {
    Box box;
    ASSERT_NO_FATAL_FAILURE(start_shown(box));
    const Box dialog = open_dialog(1);
    ASSERT_GT(dialog.w, 150 * s) << "the Options dialog did not show";
    expect_above_the_character(dialog);
    // A click into "Top Margin" puts the caret after its 0; Tab goes on to
    // "Left Margin" with its text chosen whole, so that typing replaces it,
    // and three more to "Speed (ms)", whose still tick is beyond what the
    // dialog takes; Enter presses OK.
    const Box top = first_field(dialog);
    ASSERT_FALSE(top.empty()) << "no edit field in the dialog";
    click({top.x + top.w - 3 * s, top.y + top.h / 2});
    session->type("37");
    session->key("Tab");
    session->type("12");
    for (int i = 0; i < 3; ++i) session->key("Tab");
    session->type("250");
    session->key("Return");
    EXPECT_TRUE(closed(dialog)) << "Enter did not close the Options dialog";
    std::string text;
    for (int i = 0; i < 100 && text.find("Timer=250") == std::string::npos; ++i) {
        text = settings_text();
        std::this_thread::sleep_for(30ms);
    }
    EXPECT_NE(text.find("Top Margin=37"), std::string::npos) << text;
    EXPECT_NE(text.find("Left Margin=12"), std::string::npos) << text;
    EXPECT_NE(text.find("Timer=250"), std::string::npos) << text;
    EXPECT_TRUE(running()) << x11test::child_errors(program);
}

TEST_F(ZumpleyOnDesktop, EscapeClosesOptionsWithoutSaving) {
    Box box;
    ASSERT_NO_FATAL_FAILURE(start_shown(box));
    const Box dialog = open_dialog(1);
    ASSERT_GT(dialog.w, 150 * s) << "the Options dialog did not show";
    const Box top = first_field(dialog);
    ASSERT_FALSE(top.empty()) << "no edit field in the dialog";
    click({top.x + top.w - 3 * s, top.y + top.h / 2});
    session->type("55");
    session->key("Escape");
    EXPECT_TRUE(closed(dialog)) << "Escape did not close the Options dialog";
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(settings_text(), kStill);
    EXPECT_TRUE(running()) << x11test::child_errors(program);
}

// Copy and paste between the Options fields and another program of the
// desktop's, with real keys: a margin copied with Ctrl+C is what the other
// program reads, and its text pasted with Shift+Insert is saved by OK.
TEST_F(ZumpleyOnDesktop, AMarginCopiedGoesToTheDesktopsClipboardAndItsTextIsPasted) {
    Box box;
    ASSERT_NO_FATAL_FAILURE(
        start_shown(box, "[Setup]\r\nTimer=100000\r\nTop Margin=11\r\nLeft Margin=22\r\n"));
    const Box dialog = open_dialog(1);
    ASSERT_GT(dialog.w, 150 * s) << "the Options dialog did not show";
    const Box top = first_field(dialog);
    ASSERT_FALSE(top.empty()) << "no edit field in the dialog";
    click({top.x + top.w - 3 * s, top.y + top.h / 2});
    session->key("ctrl+a");
    session->key("ctrl+c");
    EXPECT_EQ(session->clipboard_once("11"), "11");
    ASSERT_TRUE(session->copy_text("25")) << "the other program could not copy";
    ASSERT_EQ(session->clipboard_once("25"), "25") << "the other program did not take the clipboard";
    session->key("Tab");  // "Left Margin", its text chosen whole
    session->key("shift+Insert");
    for (int i = 0; i < 3; ++i) session->key("Tab");
    session->type("250");  // "Speed (ms)": the still tick is beyond what the dialog takes
    session->key("Return");
    EXPECT_TRUE(closed(dialog)) << "Enter did not close the Options dialog";
    std::string text;
    for (int i = 0; i < 100 && text.find("Left Margin=25") == std::string::npos; ++i) {
        text = settings_text();
        std::this_thread::sleep_for(30ms);
    }
    EXPECT_NE(text.find("Left Margin=25"), std::string::npos) << text;
    EXPECT_NE(text.find("Top Margin=11"), std::string::npos) << text;
    EXPECT_TRUE(running()) << x11test::child_errors(program);
}

// The About dialog closes on Enter (its OK) and on Escape.
class ZumpleyAbout : public ZumpleyOnDesktop, public ::testing::WithParamInterface<const char*> {};

TEST_P(ZumpleyAbout, ShowsAboveTheCharacterAndClosesOnItsKey) {
    Box box;
    ASSERT_NO_FATAL_FAILURE(start_shown(box));
    const Box dialog = open_dialog(2);
    ASSERT_GT(dialog.w, 150 * s) << "the About dialog did not show";
    expect_above_the_character(dialog);
    focus_dialog(dialog);
    // OK is its only control: Tab keeps it.
    session->key("Tab");
    session->key(GetParam());
    EXPECT_TRUE(closed(dialog)) << GetParam() << " did not close the About dialog";
    EXPECT_TRUE(running()) << x11test::child_errors(program);
}

INSTANTIATE_TEST_SUITE_P(Keys, ZumpleyAbout, ::testing::Values("Return", "Escape"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param);
                         });

TEST_F(ZumpleyOnDesktop, ExitEndsTheProgramWithCodeZero) {
    Box box;
    ASSERT_NO_FATAL_FAILURE(start_shown(box));
    ASSERT_TRUE(choose(3));
    EXPECT_EQ(x11test::wait_child(program, 3s), 0) << x11test::child_errors(program);
}

TEST_F(ZumpleyOnDesktop, QuitEndsTheRunningCopy) {
    Box box;
    ASSERT_NO_FATAL_FAILURE(start_shown(box));
    const x11test::CommandResult quit =
        run_in({(folder / "zumpley").string(), "--quit"}, session->environment());
    EXPECT_EQ(quit.status, 0);
    EXPECT_EQ(x11test::wait_child(program, 3s), 0) << x11test::child_errors(program);
}

TEST_F(ZumpleyOnDesktop, LosingTheDesktopEndsItWithinASecond) {
    Box box;
    ASSERT_NO_FATAL_FAILURE(start_shown(box));
    session->kill_server();
    EXPECT_EQ(x11test::wait_child(program, 1s), 1);
    EXPECT_NE(x11test::child_errors(program).find(session->lost_message()), std::string::npos)
        << x11test::child_errors(program);
}

// HiDPI: every program pixel an s x s block of device pixels, text drawn at
// the device's own pixels.
class ZumpleyAtScaleTwo : public ZumpleyOnDesktop {
protected:
    SessionOptions options() override { return {800, 600, 2}; }
};

TEST_F(ZumpleyAtScaleTwo, TheCharacterIsDrawnInTwoByTwoBlocksAndDialogTextIsSharp) {
    ASSERT_EQ(s, 2);
    take_ground();
    ASSERT_EQ(ground_shot.width, 1600);
    start_program(kStill);
    const Box box = still_character();
    ASSERT_FALSE(box.empty()) << "the character did not show; " << x11test::child_errors(program);
    EXPECT_LE(box.w, 120);
    EXPECT_LE(box.h, 200);
    EXPECT_TRUE(box.w > 60 || box.h > 100) << "the character is drawn at one device pixel a pixel";
    EXPECT_EQ(box.x % 2, 0);
    EXPECT_EQ(box.y % 2, 0);
    EXPECT_EQ(uneven_blocks(current, box), 0) << "the character is not made of 2 x 2 blocks";
    // 120 x 200 device pixels: a cell of the sheet, each pixel a block, the key colour see-through.
    EXPECT_TRUE(match_cell(current, ground_shot, box, 2).found)
        << "the character is not a cell of the sheet at twice its size";
    const Box dialog = open_dialog(2);
    ASSERT_GT(dialog.w, 300) << "the About dialog did not show";
    EXPECT_GT(uneven_blocks(dialog_shot, dialog), 100) << "the dialog's text is drawn in 2 x 2 blocks";
}

}  // namespace
}  // namespace sessiontest
