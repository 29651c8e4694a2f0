// Zumpley itself on screens of other kinds, each on its own Xvfb: at an
// integer scale (ZUMPLEY_SCALE) the character's window, its pixels and its
// shape are the 1x ones made s times larger, a press on the scaled
// silhouette carries it, and the Options dialog is s times its size at
// scale 1 with sharp text; in display mode 0 on a scaled primary monitor
// beside another the copied background is the one under the window; on an
// 8-bit screen the character shows its colours.
#include <gtest/gtest.h>

#include "program_windows.h"
#include "x_clients.h"
#include "xvfb_server.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>
#include <X11/extensions/shape.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

class ZumpleyAtAScale : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        // 1440 x 1080 leaves the Options dialog room at scale 3.
        ASSERT_TRUE(x11test::start_xvfb(server, 1440, 1080)) << "Xvfb did not start";
        probe = XOpenDisplay(server.name.c_str());
        ASSERT_NE(probe, nullptr);
    }
    void TearDown() override {
        x11test::kill_child(program);
        if (probe) XCloseDisplay(probe);
        x11test::stop_xvfb(server);
    }

    // Starts the program at the scale (0: the variable unset) and finds its window.
    void start(int scale) {
        x11test::kill_child(program);
        sprite = 0;
        if (scale) setenv("ZUMPLEY_SCALE", std::to_string(scale).c_str(), 1);
        const bool started = x11test::start_child(program, server.name, {ZUMPLEY_PROGRAM});
        unsetenv("ZUMPLEY_SCALE");
        ASSERT_TRUE(started);
        sprite = x11test::wait_for_viewable_window(server.name, "Zumpley");
        ASSERT_NE(sprite, 0ul) << "no Zumpley window appeared; " << x11test::child_errors(program);
    }

    std::vector<XRectangle> shape_of(unsigned long window, int kind) {
        return x11test::shape_rectangles(probe, window, kind);
    }
    XRectangle largest_piece() {
        const auto rects = shape_of(sprite, ShapeBounding);
        XRectangle best{};
        for (const XRectangle& r : rects)
            if (long{r.width} * r.height > long{best.width} * best.height) best = r;
        return best;
    }
    int position(const char* field) { return std::stoi(x11test::window_info(server.name, sprite)[field]); }

    // Opens Options from the character's menu and returns its window's size.
    bool options_size(int& width, int& height, unsigned long* window = nullptr) {
        const XRectangle piece = largest_piece();
        const std::string x = std::to_string(piece.x + piece.width / 2),
                          y = std::to_string(piece.y + piece.height / 2);
        for (int attempt = 0; attempt < 5; ++attempt) {
            x11test::run_client(server.name, {"xdotool", "mousemove", "--window", std::to_string(sprite), x,
                                              y, "click", "3"});
            std::this_thread::sleep_for(150ms);
            x11test::run_client(server.name, {"xdotool", "key", "o"});
            for (int i = 0; i < 100; ++i) {
                for (unsigned long id : x11test::windows_named(server.name, "Zumpley - Option")) {
                    auto info = x11test::window_info(server.name, id);
                    if (info["Map State"] != "IsViewable") continue;
                    width = std::stoi(info["Width"]);
                    height = std::stoi(info["Height"]);
                    if (window) *window = id;
                    return true;
                }
                std::this_thread::sleep_for(20ms);
            }
            x11test::run_client(server.name, {"xdotool", "key", "Escape"});
        }
        return false;
    }

    x11test::XvfbServer server;
    x11test::ChildProcess program;
    unsigned long sprite = 0;
    Display* probe = nullptr;
};

TEST_P(ZumpleyAtAScale, TheWindowItsPixelsAndItsShapeAreScaled) {
    const int s = GetParam();
    ASSERT_NO_FATAL_FAILURE(start(s));
    auto info = x11test::window_info(server.name, sprite);
    EXPECT_EQ(info["Width"], std::to_string(60 * s));
    EXPECT_EQ(info["Height"], std::to_string(100 * s));

    // The silhouette in whole blocks. Input follows it: the input shape is
    // the server's default, the whole scaled window, never set of its own.
    const auto bounding = shape_of(sprite, ShapeBounding), input = shape_of(sprite, ShapeInput);
    ASSERT_GT(bounding.size(), 1u);
    ASSERT_EQ(input.size(), 1u);
    EXPECT_EQ(input[0].x, 0);
    EXPECT_EQ(input[0].y, 0);
    EXPECT_EQ(input[0].width, 60 * s);
    EXPECT_EQ(input[0].height, 100 * s);
    long area = 0;
    int unaligned = 0;
    for (const XRectangle& r : bounding) {
        area += long{r.width} * r.height;
        if (r.x % s || r.y % s || r.width % s || r.height % s) ++unaligned;
    }
    EXPECT_EQ(unaligned, 0);
    EXPECT_GT(area, 300L * s * s);
    EXPECT_LT(area, 6000L * s * s);

    // Every pixel of the character an s x s block of one colour.
    for (int attempt = 0; attempt < 20; ++attempt) {
        const int x0 = position("Absolute upper-left X"), y0 = position("Absolute upper-left Y");
        x11test::Screenshot shot;
        ASSERT_TRUE(x11test::take_screenshot(server.name, shot));
        if (position("Absolute upper-left X") != x0 || position("Absolute upper-left Y") != y0) continue;
        int drawn = 0, mixed = 0;
        for (int by = 0; by < 100; ++by)
            for (int bx = 0; bx < 60; ++bx) {
                const int x = x0 + bx * s, y = y0 + by * s;
                if (x < 0 || y < 0 || x + s > shot.width || y + s > shot.height) continue;
                const uint32_t first = shot.at(x, y);
                if (first != 0) ++drawn;
                for (int dy = 0; dy < s; ++dy)
                    for (int dx = 0; dx < s; ++dx)
                        if (shot.at(x + dx, y + dy) != first) ++mixed;
            }
        EXPECT_GT(drawn, 300) << "the character is not drawn";
        EXPECT_EQ(mixed, 0) << "pixels inside a block differ: not a whole-pixel scale";
        return;
    }
    FAIL() << "the window never stood still for a screenshot";
}

TEST_P(ZumpleyAtAScale, APressOnTheScaledSilhouetteCarriesIt) {
    const int s = GetParam();
    ASSERT_NO_FATAL_FAILURE(start(s));
    const XRectangle piece = largest_piece();
    ASSERT_GT(piece.width, 0);
    const int gx = piece.x + piece.width / 2, gy = piece.y + piece.height / 2;
    x11test::run_client(server.name, {"xdotool", "mousemove", "--window", std::to_string(sprite),
                                      std::to_string(gx), std::to_string(gy), "mousedown", "1"});
    const int x0 = position("Absolute upper-left X"), y0 = position("Absolute upper-left Y");
    const int px = x0 + gx, py = y0 + gy;
    // Moves of whole blocks move the window by as much (targets in program
    // pixels, well inside the screen; the pointer keeps its place in its block).
    const int targets[][2] = {{200, 150}, {260, 180}, {150, 120}};
    for (const auto& target : targets) {
        const int tx = target[0] * s + px % s, ty = target[1] * s + py % s;
        x11test::run_client(server.name, {"xdotool", "mousemove", std::to_string(tx), std::to_string(ty)});
        bool followed = false;
        for (int i = 0; i < 100 && !followed; ++i) {
            followed = position("Absolute upper-left X") == x0 + tx - px &&
                       position("Absolute upper-left Y") == y0 + ty - py;
            if (!followed) std::this_thread::sleep_for(10ms);
        }
        EXPECT_TRUE(followed) << "to " << target[0] << "," << target[1] << " the window stands at "
                              << position("Absolute upper-left X") << ","
                              << position("Absolute upper-left Y");
    }
    x11test::run_client(server.name, {"xdotool", "mouseup", "1"});
    EXPECT_EQ(x11test::child_errors(program).find("X error"), std::string::npos)
        << x11test::child_errors(program);
}

TEST_P(ZumpleyAtAScale, TheOptionsDialogIsScaleTimesItsSize) {
    const int s = GetParam();
    ASSERT_NO_FATAL_FAILURE(start(0));
    int w1 = 0, h1 = 0;
    ASSERT_TRUE(options_size(w1, h1)) << "no Options dialog at scale 1";
    ASSERT_NO_FATAL_FAILURE(start(s));
    int w = 0, h = 0;
    unsigned long dialog = 0;
    ASSERT_TRUE(options_size(w, h, &dialog)) << "no Options dialog at scale " << s;
    EXPECT_EQ(w, w1 * s);
    EXPECT_EQ(h, h1 * s);

    // Its text is drawn with the larger font: glyph edges fall inside the
    // s x s blocks, which a plain enlargement never does. The frame and the
    // controls' edges stay in whole blocks.
    std::this_thread::sleep_for(200ms);
    auto info = x11test::window_info(server.name, dialog);
    const int x0 = std::stoi(info["Absolute upper-left X"]), y0 = std::stoi(info["Absolute upper-left Y"]);
    x11test::Screenshot shot;
    ASSERT_TRUE(x11test::take_screenshot(server.name, shot));
    int mixed = 0;
    for (int y = y0; y + s <= y0 + h && y + s <= shot.height; y += s)
        for (int x = x0; x + s <= x0 + w && x + s <= shot.width; x += s) {
            const uint32_t first = shot.at(x, y);
            bool same = true;
            for (int dy = 0; dy < s && same; ++dy)
                for (int dx = 0; dx < s && same; ++dx) same = shot.at(x + dx, y + dy) == first;
            if (!same) ++mixed;
        }
    EXPECT_GT(mixed, 1000) << "the dialog's text is not drawn at the scale";
}

INSTANTIATE_TEST_SUITE_P(Scales, ZumpleyAtAScale, ::testing::Values(2, 3),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "x" + std::to_string(info.param);
                         });

// An 8-bit screen has a colour map: the character in its own colours, not black.
TEST(ZumpleyOnAnEightBitScreen, TheCharacterShowsItsColours) {
    x11test::XvfbServer server;
    ASSERT_TRUE(x11test::start_xvfb(server, 800, 600, 8)) << "Xvfb did not start";
    x11test::ChildProcess program;
    ASSERT_TRUE(x11test::start_child(program, server.name, {ZUMPLEY_PROGRAM}));
    const unsigned long sprite = x11test::wait_for_viewable_window(server.name, "Zumpley");
    ASSERT_NE(sprite, 0ul) << "no Zumpley window appeared; " << x11test::child_errors(program);
    auto still = x11test::screenshot_while_still(server.name, sprite);
    ASSERT_TRUE(still.taken);
    EXPECT_TRUE(still.stood_still) << "the window never stood still for a screenshot";
    if (still.stood_still) {
        const x11test::Screenshot& shot = still.shot;
        const int x0 = still.x, y0 = still.y;
        int drawn = 0;
        std::set<uint32_t> colours;
        for (int y = std::max(y0, 0); y < std::min(y0 + 100, shot.height); ++y)
            for (int x = std::max(x0, 0); x < std::min(x0 + 60, shot.width); ++x)
                if (shot.at(x, y) != 0) {
                    ++drawn;
                    colours.insert(shot.at(x, y));
                }
        EXPECT_GT(drawn, 300) << "the character is drawn black";
        EXPECT_GE(colours.size(), 4u) << "the character's colours are missing";
    }
    EXPECT_EQ(x11test::child_errors(program).find("X error"), std::string::npos)
        << x11test::child_errors(program);
    x11test::kill_child(program);
    x11test::stop_xvfb(server);
}

// Display mode 0 at scale 2 on a primary monitor right of another: the
// background the window copies from the screen is what lies under it there
// (another program's white window covering just that monitor), not the
// black of the root at the program's coordinates taken as the root's.
TEST(ZumpleyModeNormalOnAScaledPrimaryMonitor, TheCopiedBackgroundIsTheOneUnderTheWindow) {
    x11test::XvfbServer server;
    // At scale 2 the program's screen is 480 x 540: taken as root coordinates
    // its reads would fall on the left monitor, where only the root shows.
    ASSERT_TRUE(x11test::start_xvfb(server, 1920, 1080)) << "Xvfb did not start";
    Display* probe = XOpenDisplay(server.name.c_str());
    ASSERT_NE(probe, nullptr);
    const char* names[] = {"LEFT", "RIGHT"};
    const int places[][4] = {{0, 0, 960, 1080}, {960, 0, 960, 1080}};
    for (int i = 0; i < 2; ++i) {
        XRRMonitorInfo* monitor = XRRAllocateMonitor(probe, 0);
        ASSERT_NE(monitor, nullptr);
        monitor->name = XInternAtom(probe, names[i], False);
        monitor->primary = i == 1 ? True : False;
        monitor->x = places[i][0];
        monitor->y = places[i][1];
        monitor->width = places[i][2];
        monitor->height = places[i][3];
        monitor->mwidth = monitor->width / 4;
        monitor->mheight = monitor->height / 4;
        XRRSetMonitor(probe, DefaultRootWindow(probe), monitor);
        XRRFreeMonitors(monitor);
    }
    XSync(probe, False);
    x11test::ChildProcess below;
    ASSERT_TRUE(x11test::start_xev(below, server.name, "960x1080+960+0"));
    ASSERT_TRUE(x11test::xev_window_shown(server.name));

    const auto folder =
        std::filesystem::path(ZUMPLEY_TEST_DIR) / ("mode0-scaled-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(ZUMPLEY_PROGRAM, folder / "zumpley",
                               std::filesystem::copy_options::overwrite_existing);
    std::ofstream(folder / "zumpley.ini") << "[Setup]\nMode=0\n";
    setenv("ZUMPLEY_SCALE", "2", 1);
    x11test::ChildProcess program;
    const bool started = x11test::start_child(program, server.name, {(folder / "zumpley").string()});
    unsetenv("ZUMPLEY_SCALE");
    ASSERT_TRUE(started);
    const unsigned long sprite = x11test::wait_for_viewable_window(server.name, "Zumpley");
    ASSERT_NE(sprite, 0ul) << "no Zumpley window appeared; " << x11test::child_errors(program);

    auto still = x11test::screenshot_while_still(server.name, sprite);
    ASSERT_TRUE(still.taken);
    EXPECT_TRUE(still.stood_still) << "the window never stood still for a screenshot";
    if (still.stood_still) {
        const x11test::Screenshot& shot = still.shot;
        const int x0 = still.x, y0 = still.y;
        EXPECT_EQ(still.info["Width"], "120");
        EXPECT_EQ(still.info["Height"], "200");
        EXPECT_GE(x0, 960) << "the window is not on the primary monitor";
        const auto [white, black, other] = x11test::count_ground(shot, x0, y0, 120, 200);
        EXPECT_GT(white, 4000) << "the copied background does not show around the character";
        EXPECT_GT(other, 1200) << "the character is not drawn";
        EXPECT_LT(black, 4000) << "the background was read from elsewhere on the root";
    }
    EXPECT_EQ(x11test::child_errors(program).find("X error"), std::string::npos)
        << x11test::child_errors(program);
    x11test::kill_child(program);
    x11test::kill_child(below);
    XCloseDisplay(probe);
    x11test::stop_xvfb(server);
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

}  // namespace
