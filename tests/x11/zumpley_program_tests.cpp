// Zumpley itself on the X11 backend, on its own Xvfb: the character's window
// appears as the desktop should show it, its menu opens on a right press,
// and the program ends when the X server does.
#include <gtest/gtest.h>

#include "program_windows.h"
#include "x_clients.h"
#include "xvfb_server.h"

#include <X11/Xlib.h>
#include <X11/extensions/shape.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

struct Shape {
    std::vector<XRectangle> rects;
};

class ZumpleyOnX11 : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(x11test::start_xvfb(server, 800, 600)) << "Xvfb did not start";
        before_start();
        ASSERT_TRUE(x11test::start_child(program, server.name, {program_path()}));
        sprite = x11test::wait_for_viewable_window(server.name, "Zumpley");
        ASSERT_NE(sprite, 0ul) << "no Zumpley window appeared; " << x11test::child_errors(program);
        probe = XOpenDisplay(server.name.c_str());
        ASSERT_NE(probe, nullptr);
    }
    void TearDown() override {
        if (probe && server.pid > 0) XCloseDisplay(probe);
        x11test::kill_child(program);
        x11test::stop_xvfb(server);
    }

    virtual void before_start() {}
    virtual std::string program_path() { return ZUMPLEY_PROGRAM; }

    Shape shape_of(unsigned long window, int kind) {
        return {x11test::shape_rectangles(probe, window, kind)};
    }

    // Right-clicks the middle of the largest piece of the character's outline
    // until the popup menu shows; its window, or 0.
    unsigned long open_menu() {
        const Shape bounding = shape_of(sprite, ShapeBounding);
        if (bounding.rects.empty()) return 0;
        XRectangle best = bounding.rects.front();
        for (const XRectangle& r : bounding.rects)
            if (long{r.width} * r.height > long{best.width} * best.height) best = r;
        const std::string x = std::to_string(best.x + best.width / 2),
                          y = std::to_string(best.y + best.height / 2);
        unsigned long menu = 0;
        for (int attempt = 0; attempt < 5 && !menu; ++attempt) {
            x11test::run_client(server.name, {"xdotool", "mousemove", "--window", std::to_string(sprite), x,
                                              y, "click", "3"});
            for (int i = 0; i < 50 && !menu; ++i) {
                for (unsigned long id : x11test::top_level_windows(server.name)) {
                    if (id == sprite) continue;
                    auto info = x11test::window_info(server.name, id);
                    if (info["Map State"] == "IsViewable" && info["Override Redirect State"] == "yes")
                        menu = id;
                }
                if (!menu) std::this_thread::sleep_for(20ms);
            }
        }
        return menu;
    }

    x11test::XvfbServer server;
    x11test::ChildProcess program;
    unsigned long sprite = 0;
    Display* probe = nullptr;
};

TEST_F(ZumpleyOnX11, TheCharactersWindowIsAShapedOverrideRedirectCell) {
    auto info = x11test::window_info(server.name, sprite);
    EXPECT_EQ(info["Override Redirect State"], "yes");
    EXPECT_EQ(info["Width"], "60");
    EXPECT_EQ(info["Height"], "100");
    // Without a settings file the window is cut to the character's outline.
    const Shape bounding = shape_of(sprite, ShapeBounding);
    const Shape input = shape_of(sprite, ShapeInput);
    EXPECT_GT(bounding.rects.size(), 1u);
    // Input follows the bounding shape: the input shape is the server's
    // default, the whole window, never set of its own.
    ASSERT_EQ(input.rects.size(), 1u);
    EXPECT_EQ(input.rects[0].width, 60);
    EXPECT_EQ(input.rects[0].height, 100);
    long area = 0;
    for (const XRectangle& r : bounding.rects) area += long{r.width} * r.height;
    EXPECT_GT(area, 300);
    EXPECT_LT(area, 60 * 100);
}

TEST_F(ZumpleyOnX11, ItsPixelsAreOnTheScreenInsideItsWindow) {
    // Take the window's place and the screen in one moment between ticks:
    // retry when the character moved in between.
    auto still = x11test::screenshot_while_still(server.name, sprite);
    ASSERT_TRUE(still.taken);
    ASSERT_TRUE(still.stood_still) << "the window never stood still for a screenshot";
    const x11test::Screenshot& shot = still.shot;
    const int x0 = still.x, y0 = still.y;
    int drawn = 0, outside = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 60; ++x)
            if (x0 + x >= 0 && x0 + x < shot.width && y0 + y >= 0 && y0 + y < shot.height &&
                shot.at(x0 + x, y0 + y) != 0)
                ++drawn;
    // The black desktop everywhere else.
    for (int y = 0; y < shot.height; y += 7)
        for (int x = 0; x < shot.width; x += 7) {
            const bool in_window = x >= x0 && x < x0 + 60 && y >= y0 && y < y0 + 100;
            if (!in_window && shot.at(x, y) != 0) ++outside;
        }
    EXPECT_GT(drawn, 300) << "the character is not drawn in its window";
    EXPECT_EQ(outside, 0);
}

TEST_F(ZumpleyOnX11, RightPressOnTheCharacterOpensTheMenu) {
    const unsigned long menu = open_menu();
    ASSERT_NE(menu, 0ul) << "no menu window opened";
    EXPECT_EQ(x11test::top_level_windows(server.name).front(), menu) << "the menu is not on top";
    // Esc closes it again.
    x11test::run_client(server.name, {"xdotool", "key", "Escape"});
    bool closed = false;
    for (int i = 0; i < 100 && !closed; ++i) {
        closed = x11test::window_info(server.name, menu)["Map State"] != "IsViewable";
        if (!closed) std::this_thread::sleep_for(20ms);
    }
    EXPECT_TRUE(closed);
    EXPECT_EQ(x11test::child_errors(program).find("X error"), std::string::npos)
        << x11test::child_errors(program);
}

TEST_F(ZumpleyOnX11, ALeftPressCarriesTheCharacterWithThePointer) {
    const Shape bounding = shape_of(sprite, ShapeBounding);
    ASSERT_FALSE(bounding.rects.empty());
    XRectangle best = bounding.rects.front();
    for (const XRectangle& r : bounding.rects)
        if (long{r.width} * r.height > long{best.width} * best.height) best = r;
    const int gx = best.x + best.width / 2, gy = best.y + best.height / 2;
    x11test::run_client(server.name, {"xdotool", "mousemove", "--window", std::to_string(sprite),
                                      std::to_string(gx), std::to_string(gy), "mousedown", "1"});
    // Carried, the character stays under the pointer: each move of the
    // pointer moves the window by as much (inside the screen's limits).
    auto info = x11test::window_info(server.name, sprite);
    int x0 = std::stoi(info["Absolute upper-left X"]), y0 = std::stoi(info["Absolute upper-left Y"]);
    const int px = x0 + gx, py = y0 + gy;
    const int targets[][2] = {{300, 250}, {420, 300}, {250, 200}};
    for (const auto& t : targets) {
        x11test::run_client(server.name,
                            {"xdotool", "mousemove", std::to_string(t[0]), std::to_string(t[1])});
        bool followed = false;
        for (int i = 0; i < 100 && !followed; ++i) {
            info = x11test::window_info(server.name, sprite);
            followed = std::stoi(info["Absolute upper-left X"]) == x0 + t[0] - px &&
                       std::stoi(info["Absolute upper-left Y"]) == y0 + t[1] - py;
            if (!followed) std::this_thread::sleep_for(10ms);
        }
        EXPECT_TRUE(followed) << "to " << t[0] << "," << t[1] << " the window stands at "
                              << info["Absolute upper-left X"] << "," << info["Absolute upper-left Y"];
    }
    x11test::run_client(server.name, {"xdotool", "mouseup", "1"});
    // Dropped, it is the program's again: nothing of ours holds the pointer.
    x11test::ChildProcess below;
    ASSERT_TRUE(x11test::start_xev(below, server.name, "100x100+650+450"));
    x11test::run_client(server.name, {"xdotool", "mousemove", "700", "500", "click", "1"});
    EXPECT_NE(x11test::wait_for_line(below, "ButtonPress", 3s), "")
        << "the pointer is still grabbed after the drop";
    x11test::kill_child(below);
    EXPECT_EQ(x11test::child_errors(program).find("X error"), std::string::npos)
        << x11test::child_errors(program);
}

TEST_F(ZumpleyOnX11, KillingTheXServerEndsItWithinASecond) {
    XCloseDisplay(probe);
    probe = nullptr;
    x11test::stop_xvfb(server);
    EXPECT_EQ(x11test::wait_child(program, 1s), 1);
    EXPECT_NE(x11test::child_errors(program).find("connection to the X display"), std::string::npos);
}

// Display mode 0: a rectangular window showing the character over a copy
// of what the screen had beneath it, read back from the root window.
class ZumpleyOnX11ModeNormal : public ZumpleyOnX11 {
protected:
    void before_start() override {
        // Another program's window under the whole stage: its white is what the
        // copied background must show.
        ASSERT_TRUE(x11test::start_xev(below, server.name, "800x600+0+0"));
        ASSERT_TRUE(x11test::xev_window_shown(server.name));
        // The program reads its settings beside itself: a copy of it, in a folder of this test's own.
        folder = std::filesystem::path(ZUMPLEY_TEST_DIR) / ("mode0-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder);
        std::filesystem::copy_file(ZUMPLEY_PROGRAM, folder / "zumpley",
                                   std::filesystem::copy_options::overwrite_existing);
        std::ofstream(folder / "zumpley.ini") << "[Setup]\nMode=0\n";
    }
    std::string program_path() override { return (folder / "zumpley").string(); }
    void TearDown() override {
        x11test::kill_child(below);
        ZumpleyOnX11::TearDown();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    std::filesystem::path folder;
    x11test::ChildProcess below;
};

TEST_F(ZumpleyOnX11ModeNormal, TheWindowShowsTheCharacterOverTheScreenBeneathIt) {
    const Shape bounding = shape_of(sprite, ShapeBounding);
    ASSERT_EQ(bounding.rects.size(), 1u) << "mode 0 keeps the window rectangular";
    EXPECT_EQ(bounding.rects[0].width, 60);
    EXPECT_EQ(bounding.rects[0].height, 100);
    auto still = x11test::screenshot_while_still(server.name, sprite);
    ASSERT_TRUE(still.taken);
    ASSERT_TRUE(still.stood_still) << "the window never stood still for a screenshot";
    const x11test::Screenshot& shot = still.shot;
    const int x0 = still.x, y0 = still.y;
    const auto [white, black, other] = x11test::count_ground(shot, x0, y0, 60, 100);
    EXPECT_GT(white, 1000) << "the copied background does not show around the character";
    EXPECT_GT(other, 300) << "the character is not drawn";
    // The character's outline is dark; the black of an empty root must not show through.
    EXPECT_LT(black, 1000);
}

// Copy and paste in the Options dialog between Zumpley and another X
// program, xclip, with real keys.
class ZumpleyOnX11Options : public ZumpleyOnX11 {
protected:
    void before_start() override {
        folder = std::filesystem::path(ZUMPLEY_TEST_DIR) / ("options-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder);
        std::filesystem::copy_file(ZUMPLEY_PROGRAM, folder / "zumpley",
                                   std::filesystem::copy_options::overwrite_existing);
        std::ofstream(folder / "zumpley.ini")
            << "[Setup]\r\nMode=1\r\nTimer=400\r\nTop Margin=11\r\nLeft Margin=22\r\n";
    }
    std::string program_path() override { return (folder / "zumpley").string(); }
    void TearDown() override {
        ZumpleyOnX11::TearDown();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    void key(const std::string& keys) {
        x11test::run_client(server.name, {"xdotool", "key", "--clearmodifiers", keys});
        std::this_thread::sleep_for(150ms);
    }
    // What another program reads from the clipboard, once it reads `expected`
    // (asked again for a while: the program handles the keys in its own time).
    std::string clipboard_once(const std::string& expected) {
        std::string out;
        for (int i = 0; i < 30 && out != expected; ++i) {
            if (i) std::this_thread::sleep_for(100ms);
            out = x11test::run_client(server.name, {"xclip", "-o", "-selection", "clipboard"}, 5s).out;
        }
        return out;
    }
    std::string settings() {
        std::ifstream in(folder / "zumpley.ini", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    std::filesystem::path folder;
};

TEST_F(ZumpleyOnX11Options, AMarginCopiedGoesToXclipAndXclipsTextIsPasted) {
    ASSERT_NE(open_menu(), 0ul) << "no menu window opened";
    key("o");  // Option
    const unsigned long dialog = x11test::wait_for_viewable_window(server.name, "Zumpley - Option");
    ASSERT_NE(dialog, 0ul) << "the Options dialog did not open";
    std::this_thread::sleep_for(200ms);
    key("Tab");
    key("Tab");  // the top margin, its text selected
    key("ctrl+c");
    EXPECT_EQ(clipboard_once("11"), "11");
    // Another program copies; Zumpley pastes it into the left margin.
    // (xclip's serving half stays in the background; only the shell is waited for.)
    x11test::ChildProcess shell;
    ASSERT_TRUE(x11test::start_child(
        shell, server.name, {"/bin/sh", "-c", "printf 25 | xclip -i -selection clipboard >/dev/null 2>&1"}));
    EXPECT_EQ(x11test::wait_child(shell, 5s), 0);
    x11test::kill_child(shell);
    ASSERT_EQ(clipboard_once("25"), "25") << "xclip did not take the clipboard";
    key("Tab");  // the left margin
    key("shift+Insert");
    key("Return");  // OK
    bool saved = false;
    for (int i = 0; i < 100 && !saved; ++i) {
        saved = settings().find("Left Margin=25\r\n") != std::string::npos;
        if (!saved) std::this_thread::sleep_for(50ms);
    }
    EXPECT_TRUE(saved) << settings();
    EXPECT_NE(settings().find("Top Margin=11\r\n"), std::string::npos) << settings();
    EXPECT_EQ(x11test::child_errors(program).find("X error"), std::string::npos)
        << x11test::child_errors(program);
}

}  // namespace
