// Where the program's screen lands on the X screen, against real Xvfb
// servers: the primary monitor as the program's (0,0) and screen size, the
// integer scale (ZUMPLEY_SCALE, GDK_SCALE, Xft.dpi) with every surface drawn,
// shaped, clicked and read back at s x s pixels, and each colour depth
// showing the colours it is given.
#include <gtest/gtest.h>

#include "x11/x11_backend.h"
#include "x11/x11_display.h"
#include "x11/x11_screen_map.h"
#include "x11/x11_surfaces.h"
#include "ui/canvas.h"
#include "ui/font.h"

#include "backend_test_helpers.h"
#include "x_clients.h"
#include "xvfb_server.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>
#include <X11/extensions/Xrandr.h>
#include <X11/extensions/shape.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using namespace x11test;

// A picture in which neighbouring pixels differ, so that any shift or blur shows.
uint32_t picture_at(int x, int y) {
    return (static_cast<uint32_t>(x * 4) << 16) | (static_cast<uint32_t>(y * 2) << 8) |
           ((x + y) % 2 ? 0xff : 0x20);
}

TEST(X11ScreenMapChoice, PrimaryElseTheOneAtTheOriginElseTheFirst) {
    using platform::x11::MonitorBox;
    struct Case {
        const char* what;
        std::vector<MonitorBox> monitors;
        int chosen;
    };
    const Case cases[] = {
        {"none", {}, -1},
        {"one", {{0, 0, 1024, 768, false}}, 0},
        {"the primary, wherever it is", {{0, 0, 1280, 1024, false}, {1280, 0, 1920, 1080, true}}, 1},
        {"no primary: the one at the origin", {{1920, 0, 1280, 1024, false}, {0, 0, 1920, 1080, false}}, 1},
        {"no primary, none at the origin: the first",
         {{100, 50, 800, 600, false}, {900, 0, 800, 600, false}},
         0},
        {"a primary without area does not count", {{0, 0, 0, 0, true}, {0, 0, 800, 600, false}}, 1},
        {"nothing with area", {{0, 0, 0, 600, false}, {10, 10, 800, 0, true}}, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::x11::x11_choose_monitor(c.monitors.data(), static_cast<int>(c.monitors.size())),
                  c.chosen)
            << c.what;
}

TEST(X11ScreenMapScale, FromTheVariablesElseXftDpi) {
    struct Case {
        const char *zumpley, *gdk, *resources;
        int scale;
    };
    const Case cases[] = {
        {nullptr, nullptr, nullptr, 1},
        {nullptr, nullptr, "Xft.antialias:\t1\nXft.dpi:\t192\n", 2},
        {nullptr, nullptr, "Xft.dpi: 96\n", 1},
        {nullptr, nullptr, "Xft.dpi:\t144\n", 2},  // 1.5 steps round up
        {nullptr, nullptr, "Xft.dpi:\t120\n", 1},
        {nullptr, nullptr, "Xft.dpi:\t288\n", 3},
        {nullptr, nullptr, "Xft.dpi:\t48\n", 1},  // never below 1
        {nullptr, "2", "Xft.dpi:\t288\n", 2},     // GDK_SCALE over Xft.dpi
        {"3", "2", "Xft.dpi:\t96\n", 3},          // ZUMPLEY_SCALE over both
        {"", "2", nullptr, 2},                    // empty: not set
        {"0", "x", "Xft.dpi:\t192\n", 2},         // not a whole number from 1: ignored
        {"1.5", nullptr, nullptr, 1},
        {"1000", nullptr, nullptr, 8},  // at most 8
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::x11::x11_scale_from(c.zumpley, c.gdk, c.resources), c.scale)
            << (c.zumpley ? c.zumpley : "-") << " " << (c.gdk ? c.gdk : "-") << " "
            << (c.resources ? c.resources : "-");
}

// A backend on its own Xvfb; what the server holds before the backend opens
// (monitors, X resources, the scale variables) is set by the test first.
class ScreenMapOnX11 : public ::testing::Test {
protected:
    void TearDown() override {
        unsetenv("ZUMPLEY_SCALE");
        unsetenv("GDK_SCALE");
        if (backend) platform::x11::close_x11_backend();
        if (probe && server.pid > 0) XCloseDisplay(probe);
        x11test::stop_xvfb(server);
    }

    void start_server(int width, int height, int depth = 24) {
        ASSERT_TRUE(x11test::start_xvfb(server, width, height, depth)) << "Xvfb did not start";
        probe = XOpenDisplay(server.name.c_str());
        ASSERT_NE(probe, nullptr);
    }
    void open_backend() {
        const char* why = "";
        backend = platform::x11::open_x11_backend(server.name.c_str(), &why);
        ASSERT_NE(backend, nullptr) << why;
    }
    void add_monitor(const char* name, int x, int y, int w, int h, bool primary) {
        XRRMonitorInfo* monitor = XRRAllocateMonitor(probe, 0);
        ASSERT_NE(monitor, nullptr);
        monitor->name = XInternAtom(probe, name, False);
        monitor->primary = primary ? True : False;
        monitor->x = x;
        monitor->y = y;
        monitor->width = w;
        monitor->height = h;
        monitor->mwidth = w / 4;
        monitor->mheight = h / 4;
        XRRSetMonitor(probe, DefaultRootWindow(probe), monitor);
        XSync(probe, False);
        XRRFreeMonitors(monitor);
    }
    void set_resources(const std::string& text) {
        XChangeProperty(probe, DefaultRootWindow(probe), XA_RESOURCE_MANAGER, XA_STRING, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
        XSync(probe, False);
    }

    void sync() { sync_backend(); }
    // The backend's screen, in the program's coordinates.
    void expect_screen_size(int width, int height) {
        int w = 0, h = 0;
        backend->screen_size(&w, &h);
        EXPECT_EQ(w, width);
        EXPECT_EQ(h, height);
    }
    // Where the server has the surface's window on the X screen.
    void expect_window_at(SurfaceId id, const std::string& x, const std::string& y) {
        auto info = x11test::window_info(server.name, window_of(id));
        EXPECT_EQ(info["Absolute upper-left X"], x);
        EXPECT_EQ(info["Absolute upper-left Y"], y);
    }
    void xdotool(const std::vector<std::string>& args) { x11test::xdotool(server.name, args); }
    Event next_event(EventKind kind, std::chrono::milliseconds timeout = 3s) {
        const uint64_t deadline = backend->now_ms() + static_cast<uint64_t>(timeout.count());
        Event e;
        while (backend->wait_event(deadline, &e))
            if (e.kind == kind) return e;
        return Event{};
    }
    SurfaceId show(const SurfaceDesc& desc, const std::vector<uint32_t>& frame) {
        return x11test::show_frame(*backend, desc, frame);
    }

    x11test::XvfbServer server;
    Display* probe = nullptr;
    const platform::backend::Backend* backend = nullptr;
};

TEST_F(ScreenMapOnX11, ThePrimaryMonitorRightOfAnotherIsTheProgramsScreen) {
    start_server(1024, 768);
    // Two monitors side by side; the primary one is on the right, lower down.
    add_monitor("LEFT", 0, 0, 640, 768, false);
    add_monitor("RIGHT", 640, 100, 384, 600, true);
    open_backend();
    expect_screen_size(384, 600);

    // Windows are placed from the primary monitor's corner.
    SurfaceId id = show(kSprite, std::vector<uint32_t>(60 * 100, kRed));
    auto info = x11test::window_info(server.name, window_of(id));
    EXPECT_EQ(info["Absolute upper-left X"], "740");
    EXPECT_EQ(info["Absolute upper-left Y"], "220");
    EXPECT_EQ(info["Width"], "60");
    EXPECT_EQ(info["Height"], "100");
    backend->set_rect(id, {0, 0, 60, 100});
    sync();
    expect_window_at(id, "640", "100");
    backend->set_rect(id, kSprite.rect);
    sync();

    // The pointer in the same coordinates, on the window and, carried, beyond it.
    xdotool({"mousemove", "745", "230", "mousedown", "1"});
    Event down = next_event(EventKind::ButtonDown);
    ASSERT_EQ(down.kind, EventKind::ButtonDown);
    EXPECT_EQ(down.surface, id);
    EXPECT_EQ(down.x, 105);
    EXPECT_EQ(down.y, 130);
    backend->grab_pointer(id);
    xdotool({"mousemove", "650", "150"});
    Event move = next_event(EventKind::MouseMove);
    EXPECT_EQ(move.x, 10);
    EXPECT_EQ(move.y, 50);
    xdotool({"mousemove", "600", "50"});  // on the other monitor: left of and above the screen
    move = next_event(EventKind::MouseMove);
    EXPECT_EQ(move.x, -40);
    EXPECT_EQ(move.y, -50);
    xdotool({"mouseup", "1"});
    backend->ungrab_pointer();

    // The screen reads agree: the window where the program put it.
    std::vector<uint32_t> out(80 * 120, 0x123456);
    ASSERT_TRUE(backend->read_screen(90, 110, 80, 120, out.data(), 80));
    EXPECT_EQ(out[static_cast<size_t>(10 * 80 + 10)], kRed);
    EXPECT_EQ(out[static_cast<size_t>(109 * 80 + 69)], kRed);
    EXPECT_EQ(out[0], 0u);
    x11test::Screenshot shot;
    ASSERT_TRUE(x11test::take_screenshot(server.name, shot));
    EXPECT_EQ(shot.at(740, 220), kRed);
    EXPECT_NE(shot.at(100, 120), kRed);
}

// The monitor is looked up when the display opens and again when RandR
// says the screen changed; a screen-size query in between (the normal
// display mode asks one at each move) sends the server nothing.
TEST_F(ScreenMapOnX11, TheMonitorIsLookedUpAgainWhenRandRSaysTheScreenChanged) {
    start_server(1024, 768);
    open_backend();
    int w = 0, h = 0;
    const unsigned long before = NextRequest(platform::x11::x11().display);
    for (int i = 0; i < 100; ++i) backend->screen_size(&w, &h);
    EXPECT_EQ(NextRequest(platform::x11::x11().display), before) << "a screen-size query asked the server";
    EXPECT_EQ(w, 1024);
    EXPECT_EQ(h, 768);

    // A primary monitor set, then news of a changed screen (RandR tells of
    // output changes, not of monitors set by hand).
    add_monitor("RIGHT", 640, 100, 384, 600, true);
    x11test::run_client(server.name, {"xrandr", "--output", "screen", "--primary"});
    Event e;
    const uint64_t until = backend->now_ms() + 300;
    while (backend->wait_event(until, &e)) {}
    backend->screen_size(&w, &h);
    EXPECT_EQ(w, 384);
    EXPECT_EQ(h, 600);
    SurfaceId id = show(kSprite, std::vector<uint32_t>(60 * 100, kRed));
    expect_window_at(id, "740", "220");
}

TEST_F(ScreenMapOnX11, WithoutAPrimaryTheMonitorAtTheOriginIsTheScreen) {
    start_server(1024, 768);
    // A monitor away from the origin; the server's own one still covers the root from (0,0).
    add_monitor("RIGHT", 640, 100, 384, 600, false);
    open_backend();
    expect_screen_size(1024, 768);
    SurfaceId id = show(kSprite, std::vector<uint32_t>(60 * 100, kRed));
    expect_window_at(id, "100", "120");
}

// Each colour depth Xvfb offers as its root: the colours come out as given
// (within the depth's precision), on the screen and read back. An 8-bit
// screen has a colour map, where each colour is allocated.
class DepthOnX11 : public ScreenMapOnX11, public ::testing::WithParamInterface<int> {};

TEST_P(DepthOnX11, TheColoursShowAsGiven) {
    const int depth = GetParam();
    start_server(640, 480, depth);
    open_backend();
    const uint32_t colours[] = {kRed, kBlue, 0xffffff, 0xc0c0c0, 0x808080, 0xf0c090, 0x204060, 0x000080};
    std::vector<uint32_t> frame(60 * 100);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 60; ++x) frame[static_cast<size_t>(y * 60 + x)] = colours[(y / 13) % 8];
    SurfaceId id = show(kSprite, frame);
    (void)id;
    const int tolerance = depth >= 24 ? 0 : 8;  // 5 bits of a channel at 15 and 16
    auto near = [tolerance](uint32_t got, uint32_t want) {
        for (int shift : {16, 8, 0}) {
            const int a = static_cast<int>((got >> shift) & 0xff),
                      b = static_cast<int>((want >> shift) & 0xff);
            if (std::abs(a - b) > tolerance) return false;
        }
        return true;
    };
    x11test::Screenshot shot;
    ASSERT_TRUE(x11test::take_screenshot(server.name, shot));
    std::vector<uint32_t> out(60 * 100, 0x123456);
    ASSERT_TRUE(backend->read_screen(100, 120, 60, 100, out.data(), 60));
    for (int band = 0; band < 7; ++band) {
        const int y = band * 13 + 6;
        const uint32_t want = colours[band];
        EXPECT_TRUE(near(shot.at(130, 120 + y), want))
            << "depth " << depth << " band " << band << ": screen shows " << std::hex << shot.at(130, 120 + y)
            << " for " << want;
        EXPECT_TRUE(near(out[static_cast<size_t>(y * 60 + 30)], want))
            << "depth " << depth << " band " << band << ": read back " << std::hex
            << out[static_cast<size_t>(y * 60 + 30)] << " for " << want;
    }
}

// An 8-bit screen whose colour map another program has filled: each colour
// shows as the entry truly nearest it, all three channels weighed; a colour
// we allocated since the map was last read counts among the entries.
TEST_F(ScreenMapOnX11, OnAFullColourMapEachColourShowsAsItsNearestEntry) {
    start_server(640, 480, 8);
    open_backend();
    const Colormap map = DefaultColormap(probe, DefaultScreen(probe));
    // Every cell still free, as cells of the other program's own to set.
    std::vector<unsigned long> cells;
    for (unsigned long cell = 0; XAllocColorCells(probe, map, False, nullptr, 0, &cell, 1);)
        cells.push_back(cell);
    ASSERT_GE(cells.size(), 8u) << "Xvfb's 8-bit colour map had no room to fill";
    auto store = [&](unsigned long cell, uint32_t rgb) {
        XColor c{};
        c.pixel = cell;
        c.red = static_cast<unsigned short>(((rgb >> 16) & 0xff) * 257);
        c.green = static_cast<unsigned short>(((rgb >> 8) & 0xff) * 257);
        c.blue = static_cast<unsigned short>((rgb & 0xff) * 257);
        c.flags = DoRed | DoGreen | DoBlue;
        XStoreColor(probe, map, &c);
    };
    // Near in two channels but far in the third, one for each channel; one
    // a little off in all three; all farther from the colour asked for than
    // any entry the server set itself. The cell to be freed, far from them.
    const uint32_t far_red = 0x9e28c8, far_green = 0x8046c8, far_blue = 0x8028e6, all_off = 0x8a32d2;
    const uint32_t freed_colour = 0x00ff01;
    for (unsigned long cell : cells) store(cell, 0x000000);
    store(cells[0], far_red);
    store(cells[1], far_green);
    store(cells[2], far_blue);
    store(cells[3], all_off);
    store(cells[4], freed_colour);
    XSync(probe, False);

    auto shown = [&](const std::vector<uint32_t>& colours) {
        std::vector<uint32_t> frame(60 * 100);
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 60; ++x)
                frame[static_cast<size_t>(y * 60 + x)] =
                    colours[static_cast<size_t>(y / 10) % colours.size()];
        SurfaceId id = show(kSprite, frame);
        x11test::Screenshot shot;
        std::vector<uint32_t> seen;
        if (x11test::take_screenshot(server.name, shot))
            for (size_t band = 0; band < colours.size(); ++band)
                seen.push_back(shot.at(130, 120 + static_cast<int>(band) * 10 + 5));
        backend->destroy_surface(id);
        sync();
        return seen;
    };
    struct Case {
        uint32_t asked, shown;
    };
    const Case cases[] = {
        {0x8028c8, all_off},  // each of the others is off by 30 in one channel
        {0x9d29c9, far_red},  // the nearest, off by 1 in each
        {0x8045c7, far_green}, {0x8128e5, far_blue},
        {0xfefefe, 0xffffff},  // the server's own entries count too
    };
    std::vector<uint32_t> asked, expected;
    for (const Case& c : cases) {
        asked.push_back(c.asked);
        expected.push_back(c.shown);
    }
    EXPECT_EQ(shown(asked), expected);

    // A cell comes free: the next new colour takes it, and a colour near
    // that one, with the map full again, shows as it.
    XFreeColors(probe, map, &cells[4], 1, 0);
    XSync(probe, False);
    EXPECT_EQ(shown({0xc87828}), std::vector<uint32_t>{0xc87828});
    EXPECT_EQ(shown({0xcc7c2c}), std::vector<uint32_t>{0xc87828});
}

INSTANTIATE_TEST_SUITE_P(Depths, DepthOnX11, ::testing::Values(8, 15, 16, 24),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::to_string(info.param) + "bits";
                         });

// At a scale s every program pixel is an s x s block of X pixels.
class ScaleOnX11 : public ScreenMapOnX11, public ::testing::WithParamInterface<int> {};

TEST_P(ScaleOnX11, SurfacesAreDrawnShapedClickedAndReadAtTheScale) {
    const int s = GetParam();
    setenv("ZUMPLEY_SCALE", std::to_string(s).c_str(), 1);
    start_server(960, 720);
    open_backend();
    expect_screen_size(960 / s, 720 / s);

    std::vector<uint32_t> frame(60 * 100);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 60; ++x) frame[static_cast<size_t>(y * 60 + x)] = picture_at(x, y);
    SurfaceId id = backend->create_surface(kSprite);
    const Rect body[] = {{10, 0, 30, 40}, {0, 40, 60, 100}};
    backend->set_shape(id, body, 2);
    backend->set_visible(id, true);
    backend->present(id, {frame.data(), 60, 100, 60}, {0, 0, 60, 100});
    sync();

    auto info = x11test::window_info(server.name, window_of(id));
    EXPECT_EQ(info["Absolute upper-left X"], std::to_string(100 * s));
    EXPECT_EQ(info["Absolute upper-left Y"], std::to_string(120 * s));
    EXPECT_EQ(info["Width"], std::to_string(60 * s));
    EXPECT_EQ(info["Height"], std::to_string(100 * s));

    // The bounding shape is the scaled one. The input shape is never set of
    // its own (the server's default, the whole scaled window), so input is
    // taken only inside the bounding shape: the clicks below prove it.
    {
        int count = 0, ordering = 0;
        XRectangle* got = XShapeGetRectangles(probe, window_of(id), ShapeBounding, &count, &ordering);
        long area = 0;
        for (int i = 0; i < count; ++i) area += long{got[i].width} * got[i].height;
        if (got) XFree(got);
        EXPECT_EQ(area, (20L * 40 + 60L * 60) * s * s);
    }
    {
        int count = 0, ordering = 0;
        XRectangle* got = XShapeGetRectangles(probe, window_of(id), ShapeInput, &count, &ordering);
        ASSERT_EQ(count, 1);
        EXPECT_EQ(got[0].x, 0);
        EXPECT_EQ(got[0].y, 0);
        EXPECT_EQ(got[0].width, 60 * s);
        EXPECT_EQ(got[0].height, 100 * s);
        XFree(got);
    }

    // Every pixel an s x s block of the picture, inside the shape; the desktop outside it.
    x11test::Screenshot shot;
    ASSERT_TRUE(x11test::take_screenshot(server.name, shot));
    int wrong = 0;
    for (int y = 0; y < 100 * s; ++y)
        for (int x = 0; x < 60 * s; ++x) {
            const int px = x / s, py = y / s;
            const bool inside = (px >= 10 && px < 30 && py < 40) || py >= 40;
            const uint32_t want = inside ? picture_at(px, py) : 0u;
            if (shot.at(100 * s + x, 120 * s + y) != want) ++wrong;
        }
    EXPECT_EQ(wrong, 0);

    // A partial present redraws just its blocks.
    std::vector<uint32_t> red(60 * 100, kRed);
    backend->present(id, {red.data(), 60, 100, 60}, {0, 40, 5, 45});
    sync();
    ASSERT_TRUE(x11test::take_screenshot(server.name, shot));
    EXPECT_EQ(shot.at(100 * s, 160 * s), kRed);
    EXPECT_EQ(shot.at(105 * s - 1, 165 * s - 1), kRed);
    EXPECT_EQ(shot.at(105 * s, 160 * s), picture_at(5, 40));
    backend->present(id, {frame.data(), 60, 100, 60}, {0, 0, 60, 100});

    // Another program's window under ours, to see where the presses go;
    // lowered before it is mapped, so it never covers ours.
    const Window below =
        XCreateSimpleWindow(probe, DefaultRootWindow(probe), 0, 0, 400 * s, 300 * s, 0, 0, 0);
    XSelectInput(probe, below, ButtonPressMask);
    XLowerWindow(probe, below);
    XMapWindow(probe, below);
    XSync(probe, False);
    auto pressed_below = [&](std::chrono::milliseconds timeout) {
        const uint64_t deadline = backend->now_ms() + static_cast<uint64_t>(timeout.count());
        XEvent ev;
        do {
            XSync(probe, False);
            if (XCheckWindowEvent(probe, below, ButtonPressMask, &ev)) return true;
        } while (backend->now_ms() < deadline);
        return false;
    };

    // A press on the scaled silhouette is ours, in program pixels; the last
    // X pixel of a block still belongs to it.
    xdotool({"mousemove", std::to_string(115 * s + s - 1), std::to_string(125 * s + s - 1), "click", "1"});
    Event down = next_event(EventKind::ButtonDown);
    ASSERT_EQ(down.kind, EventKind::ButtonDown);
    EXPECT_EQ(down.surface, id);
    EXPECT_EQ(down.x, 115);
    EXPECT_EQ(down.y, 125);
    EXPECT_FALSE(pressed_below(100ms)) << "a press on the silhouette reached the window below";
    // Beside the silhouette, inside the window: not ours, the window below's;
    // also in the last X pixel column before a block of the silhouette.
    for (int x : {105 * s, 110 * s - 1}) {
        xdotool({"mousemove", std::to_string(x), std::to_string(125 * s), "click", "1"});
        EXPECT_NE(next_event(EventKind::ButtonDown, 300ms).kind, EventKind::ButtonDown) << "at X pixel " << x;
        EXPECT_TRUE(pressed_below(2000ms))
            << "a press beside the silhouette at X pixel " << x << " did not reach the window below";
    }

    // The screen read gives one pixel per program pixel.
    std::vector<uint32_t> out(60 * 40, 0x123456);
    ASSERT_TRUE(backend->read_screen(100, 160, 60, 40, out.data(), 60));
    int misread = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 60; ++x)
            if (out[static_cast<size_t>(y * 60 + x)] != picture_at(x, 40 + y)) ++misread;
    EXPECT_EQ(misread, 0);
}

// Another program's window over ours, gone again: the part it uncovered is
// repainted in whole program pixels, the enlarged pixels its right or bottom
// edge cut through included, however thin the part.
TEST_P(ScaleOnX11, AnUncoveredPartIsRepaintedInWholeEnlargedPixels) {
    const int s = GetParam();
    setenv("ZUMPLEY_SCALE", std::to_string(s).c_str(), 1);
    start_server(960, 720);
    open_backend();
    const uint32_t cover = 0x00ff00;
    struct Case {
        const char* what;
        int x, y, width, height;  // the other window, in X pixels of the screen
    };
    // Our window stands at program pixels 100,120 to 160,220.
    const Case cases[] = {
        {"a right edge inside a pixel", 110 * s, 130 * s, 5 * s + 1, 10 * s},
        {"a bottom edge inside a pixel", 110 * s, 130 * s, 10 * s, 5 * s + 1},
        {"both inside a pixel", 110 * s + 1, 130 * s + 1, 3 * s, 3 * s},
        {"thinner than a pixel across", 150 * s, 150 * s, s - 1, 4 * s},
        {"thinner than a pixel down", 105 * s, 200 * s, 4 * s, s - 1},
    };
    const SurfaceDesc plain{{100, 120, 160, 220}, false, false, false, 0, "plain"};
    const std::vector<uint32_t> frame(60 * 100, kBlue);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SurfaceId id = show(plain, frame);
        auto answer_exposures = [&] {
            Event e;
            while (backend->wait_event(backend->now_ms() + 200, &e))
                if (e.kind == EventKind::Exposed && e.surface == id)
                    backend->present(id, {frame.data(), 60, 100, 60}, {0, 0, 60, 100});
            sync();
        };
        answer_exposures();
        XSetWindowAttributes attributes{};
        attributes.override_redirect = True;
        attributes.background_pixel = cover;
        const Window other =
            XCreateWindow(probe, DefaultRootWindow(probe), c.x, c.y, static_cast<unsigned>(c.width),
                          static_cast<unsigned>(c.height), 0, CopyFromParent, InputOutput, CopyFromParent,
                          CWOverrideRedirect | CWBackPixel, &attributes);
        XMapRaised(probe, other);
        XSync(probe, False);
        answer_exposures();
        XDestroyWindow(probe, other);
        XSync(probe, False);
        answer_exposures();
        x11test::Screenshot shot;
        ASSERT_TRUE(x11test::take_screenshot(server.name, shot));
        // Every X pixel of each program pixel the other window touched.
        const int left = c.x / s * s, top = c.y / s * s;
        const int right = (c.x + c.width + s - 1) / s * s, bottom = (c.y + c.height + s - 1) / s * s;
        int wrong = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x) wrong += shot.at(x, y) != kBlue ? 1 : 0;
        EXPECT_EQ(wrong, 0) << "of the X pixels " << left << "," << top << " to " << right << "," << bottom;
        backend->destroy_surface(id);
        sync();
    }
}

// Bytes this process has written so far, to the X connection among others.
long long bytes_written() {
    FILE* f = std::fopen("/proc/self/io", "r");
    if (!f) return -1;
    long long value = -1;
    char name[32] = {};
    for (long long v = 0; std::fscanf(f, "%31[^:]: %lld\n", name, &v) == 2;)
        if (std::string(name) == "wchar") value = v;
    std::fclose(f);
    return value;
}

// At a scale the enlarged picture goes through shared memory too, made only
// where rows changed: a tick's present of the sprite writes a request, not
// the picture, and the screen shows every block right, a changed band and
// the rows left as they were. Without MIT-SHM it goes through the
// connection and shows the same.
TEST_P(ScaleOnX11, PresentsGoThroughSharedMemoryAndShowTheSame) {
    const int s = GetParam();
    setenv("ZUMPLEY_SCALE", std::to_string(s).c_str(), 1);
    for (const bool shared : {true, false}) {
        SCOPED_TRACE(shared ? "a server offering MIT-SHM" : "a server without MIT-SHM");
        if (shared)
            start_server(960, 720);
        else
            ASSERT_TRUE(x11test::start_xvfb(server, 960, 720, 24, {"-extension", "MIT-SHM"}));
        open_backend();
        std::vector<uint32_t> frame(60 * 100);
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 60; ++x) frame[static_cast<size_t>(y * 60 + x)] = picture_at(x, y);
        SurfaceId id = backend->create_surface(kSprite);
        backend->set_visible(id, true);
        backend->present(id, {frame.data(), 60, 100, 60}, {0, 0, 60, 100});
        sync();
        EXPECT_EQ(platform::x11::x11_surface(id)->shared.image != nullptr, shared);

        // New pictures, whole, in a band of rows or in a block inside rows,
        // as ticks present them.
        struct Change {
            int left, top, right, bottom;
        };
        const Change changes[] = {{0, 0, 60, 100}, {0, 30, 60, 50},  {20, 40, 31, 62},
                                  {0, 0, 60, 100}, {59, 10, 60, 12}, {0, 90, 1, 100}};
        long long most = 0;
        int tick = 0;
        for (const Change& c : changes) {
            ++tick;
            for (int y = c.top; y < c.bottom; ++y)
                for (int x = c.left; x < c.right; ++x)
                    frame[static_cast<size_t>(y * 60 + x)] = picture_at(x + tick, y) ^ 0x010101u;
            const long long before = bytes_written();
            backend->present(id, {frame.data(), 60, 100, 60}, {0, 0, 60, 100});
            sync();
            most = std::max(most, bytes_written() - before);
        }
        if (shared)
            EXPECT_LT(most, 2048) << "a present wrote the picture to the connection";
        else
            EXPECT_GT(most, 60 * 100 * 4) << "no picture went through the connection";

        x11test::Screenshot shot;
        ASSERT_TRUE(x11test::take_screenshot(server.name, shot));
        int wrong = 0;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 60; ++x)
                for (int dy = 0; dy < s; ++dy)
                    for (int dx = 0; dx < s; ++dx)
                        if (shot.at((100 + x) * s + dx, (120 + y) * s + dy) !=
                            (frame[static_cast<size_t>(y * 60 + x)] & 0xffffffu))
                            ++wrong;
        EXPECT_EQ(wrong, 0);
        platform::x11::close_x11_backend();
        backend = nullptr;
        if (probe) XCloseDisplay(probe);
        probe = nullptr;
        x11test::stop_xvfb(server);
    }
}

INSTANTIATE_TEST_SUITE_P(Scales, ScaleOnX11, ::testing::Values(2, 3),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "x" + std::to_string(info.param);
                         });

TEST_F(ScreenMapOnX11, TheScaleFollowsXftDpiUnlessAVariableSaysOtherwise) {
    start_server(960, 720);
    set_resources("Xft.dpi:\t192\n");
    struct Case {
        const char *zumpley, *gdk;
        int scale;
    };
    const Case cases[] = {{nullptr, nullptr, 2}, {nullptr, "3", 3}, {"1", "3", 1}};
    for (const Case& c : cases) {
        if (c.zumpley)
            setenv("ZUMPLEY_SCALE", c.zumpley, 1);
        else
            unsetenv("ZUMPLEY_SCALE");
        if (c.gdk)
            setenv("GDK_SCALE", c.gdk, 1);
        else
            unsetenv("GDK_SCALE");
        open_backend();
        int w = 0, h = 0;
        backend->screen_size(&w, &h);
        EXPECT_EQ(w, 960 / c.scale);
        EXPECT_EQ(h, 720 / c.scale);
        platform::x11::close_x11_backend();
        backend = nullptr;
    }
}

// Text drawn by the window layer is drawn again with the larger font: its
// edges fall inside blocks, where a plain enlargement has none.
TEST_F(ScreenMapOnX11, TextIsDrawnSharpAtTheScaleWhileThePixelsShowIt) {
    setenv("ZUMPLEY_SCALE", "2", 1);
    start_server(960, 720);
    open_backend();
    const platform::ui::Font* font = platform::ui::default_font();
    ASSERT_NE(font, nullptr);
    constexpr int W = 200, H = 40;
    constexpr uint32_t kFace = 0xc0c0c0;
    std::vector<uint32_t> face(W * H, kFace);
    const SurfaceDesc desc{{10, 10, 10 + W, 10 + H}, true, true, false, 0, "text"};
    SurfaceId id = backend->create_surface(desc);
    backend->set_visible(id, true);
    platform::ui::Canvas canvas = platform::ui::make_canvas(face.data(), W, H, W);
    auto present = [&](const Rect& dirty) {
        backend->present(id, {face.data(), W, H, W}, dirty);
        sync();
    };
    // Blocks whose four pixels differ, and the black pixels, on the screen.
    auto look = [&](int& mixed, int& black) {
        x11test::Screenshot shot;
        ASSERT_TRUE(x11test::take_screenshot(server.name, shot));
        mixed = black = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                const int sx = 20 + 2 * x, sy = 20 + 2 * y;
                const uint32_t a = shot.at(sx, sy);
                if (shot.at(sx + 1, sy) != a || shot.at(sx, sy + 1) != a || shot.at(sx + 1, sy + 1) != a)
                    ++mixed;
                for (int dy = 0; dy < 2; ++dy)
                    for (int dx = 0; dx < 2; ++dx) black += shot.at(sx + dx, sy + dy) == 0;
            }
    };
    int mixed = 0, black = 0;
    platform::ui::draw_text(canvas, font, 5, 5, "Sharp text", 0);
    present({0, 0, W, H});
    look(mixed, black);
    EXPECT_GT(mixed, 20) << "the text is only enlarged";
    EXPECT_GT(black, 100);

    // Presented again over unchanged pixels (an uncovered window): still sharp.
    present({0, 0, W, H});
    look(mixed, black);
    EXPECT_GT(mixed, 20);

    // Painted over without text: the sharp text goes too.
    std::fill(face.begin(), face.end(), kFace);
    present({0, 0, W, H});
    look(mixed, black);
    EXPECT_EQ(black, 0) << "a text no longer in the pixels still shows";

    // Something else drawn across an older text: the enlarged pixels show, as they are.
    platform::ui::draw_text(canvas, font, 5, 5, "Sharp text", 0);
    present({0, 0, W, H});
    platform::ui::fill_rect(canvas, platform::ui::Rect{0, 0, W, 8}, 0xffffff);
    present({0, 0, W, H});
    look(mixed, black);
    EXPECT_LT(mixed, 5);
    EXPECT_GT(black, 0) << "the one-size text is still in the pixels";
}

// A sharp text partly painted over, with only the painted part presented:
// what is left of it shows enlarged as it is, across the whole text, not
// sharp beyond the part presented.
TEST_F(ScreenMapOnX11, ATextPaintedOverInPartIsNoLongerSharpAnywhere) {
    setenv("ZUMPLEY_SCALE", "2", 1);
    start_server(960, 720);
    open_backend();
    const platform::ui::Font* font = platform::ui::default_font();
    ASSERT_NE(font, nullptr);
    constexpr int W = 200, H = 40;
    constexpr uint32_t kFace = 0xc0c0c0;
    struct Case {
        const char* what;
        platform::ui::Rect painted;
        uint32_t colour;
    };
    const Case cases[] = {
        {"its top rows", platform::ui::Rect{0, 0, W, 8}, 0xffffff},
        {"its first letters", platform::ui::Rect{0, 0, 20, H}, kFace},
    };
    for (const Case& c : cases) {
        std::vector<uint32_t> face(W * H, kFace);
        const SurfaceDesc desc{{10, 10, 10 + W, 10 + H}, true, true, false, 0, "text"};
        SurfaceId id = backend->create_surface(desc);
        backend->set_visible(id, true);
        platform::ui::Canvas canvas = platform::ui::make_canvas(face.data(), W, H, W);
        platform::ui::draw_text(canvas, font, 5, 5, "Sharp text", 0);
        backend->present(id, {face.data(), W, H, W}, {0, 0, W, H});
        platform::ui::fill_rect(canvas, c.painted, c.colour);
        backend->present(id, {face.data(), W, H, W},
                         {c.painted.left, c.painted.top, c.painted.right, c.painted.bottom});
        sync();
        x11test::Screenshot shot;
        ASSERT_TRUE(x11test::take_screenshot(server.name, shot));
        int mixed = 0, black = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                if (c.painted.contains(x, y)) continue;
                const int sx = 20 + 2 * x, sy = 20 + 2 * y;
                const uint32_t p = shot.at(sx, sy);
                if (shot.at(sx + 1, sy) != p || shot.at(sx, sy + 1) != p || shot.at(sx + 1, sy + 1) != p)
                    ++mixed;
                if (p == 0) ++black;
            }
        EXPECT_LT(mixed, 5) << "painted over " << c.what << ": the rest of the text is still sharp";
        EXPECT_GT(black, 20) << "painted over " << c.what << ": the rest of the one-size text does not show";
        backend->destroy_surface(id);
    }
}

TEST_F(ScreenMapOnX11, CursorsAreScaledWithTheWindows) {
    setenv("ZUMPLEY_SCALE", "2", 1);
    start_server(960, 720);
    open_backend();
    SurfaceId id = show(kSprite, std::vector<uint32_t>(60 * 100, kRed));
    (void)id;
    std::vector<uint32_t> picture(32 * 32, 0);
    for (int y = 4; y < 28; ++y)
        for (int x = 4; x < 28; ++x)
            picture[static_cast<size_t>(y * 32 + x)] =
                (x >= 10 && x < 22 && y >= 10 && y < 22) ? 0xffffffffu : 0xff000000u;
    const platform::backend::CursorImage cursor{109, 32, 32, 15, 15, picture.data()};
    xdotool({"mousemove", "240", "300"});
    backend->set_cursor(&cursor);
    sync();
    XFixesCursorImage* shown = XFixesGetCursorImage(probe);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->width, 64);
    EXPECT_EQ(shown->height, 64);
    EXPECT_EQ(shown->xhot, 30);
    EXPECT_EQ(shown->yhot, 30);
    auto at = [shown](int x, int y) { return static_cast<uint32_t>(shown->pixels[y * shown->width + x]); };
    EXPECT_EQ(at(7, 7) >> 24, 0u);
    EXPECT_EQ(at(8, 8), 0xff000000u);
    EXPECT_EQ(at(19, 19), 0xff000000u);
    EXPECT_EQ(at(20, 20), 0xffffffffu);
    EXPECT_EQ(at(43, 43), 0xffffffffu);
    EXPECT_EQ(at(44, 44), 0xff000000u);
    XFree(shown);
}

TEST_F(ScreenMapOnX11, AScaledScreenOnThePrimaryMonitor) {
    setenv("ZUMPLEY_SCALE", "2", 1);
    start_server(1280, 720);
    add_monitor("RIGHT", 640, 0, 640, 720, true);
    open_backend();
    expect_screen_size(320, 360);
    SurfaceId id = show(kSprite, std::vector<uint32_t>(60 * 100, kRed));
    expect_window_at(id, std::to_string(640 + 200), "240");
    xdotool({"mousemove", "861", "251", "click", "1"});
    Event down = next_event(EventKind::ButtonDown);
    EXPECT_EQ(down.surface, id);
    EXPECT_EQ(down.x, 110);
    EXPECT_EQ(down.y, 125);
    std::vector<uint32_t> out(4, 0x123456);
    ASSERT_TRUE(backend->read_screen(159, 219, 2, 2, out.data(), 2));
    EXPECT_EQ(out[0], kRed);
    EXPECT_EQ(out[3], 0u);
}

}  // namespace
