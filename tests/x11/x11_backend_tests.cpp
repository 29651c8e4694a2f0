// The X11 backend against a real X server (its own Xvfb) and real clients:
// xwininfo and xprop read the windows, xdotool moves and clicks the pointer
// and types, xev stands for another program's window below ours, and
// ImageMagick's import takes the screenshots.
#include <gtest/gtest.h>

#include "x11/x11_backend.h"
#include "x11/x11_display.h"
#include "x11/x11_surfaces.h"

#include "backend_test_helpers.h"
#include "program_windows.h"
#include "x_clients.h"
#include "xvfb_server.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>
#include <X11/extensions/Xrandr.h>
#include <X11/extensions/shape.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using namespace x11test;

constexpr uint32_t kGreen = 0x00ff00;

class X11Backend : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(x11test::start_xvfb(server, 1024, 768)) << "Xvfb did not start";
        const char* why = "";
        backend = platform::x11::open_x11_backend(server.name.c_str(), &why);
        ASSERT_NE(backend, nullptr) << why;
        probe = XOpenDisplay(server.name.c_str());
        ASSERT_NE(probe, nullptr);
    }
    void TearDown() override {
        x11test::kill_child(below);
        platform::x11::close_x11_backend();
        if (probe && server.pid > 0) XCloseDisplay(probe);
        x11test::stop_xvfb(server);
    }

    void sync() { sync_backend(); }
    std::string xdotool(const std::vector<std::string>& args) { return x11test::xdotool(server.name, args); }

    // A shown surface filled with one colour.
    SurfaceId show_surface(const SurfaceDesc& desc, uint32_t colour) {
        SurfaceId id = backend->create_surface(desc);
        const int w = desc.rect.right - desc.rect.left, h = desc.rect.bottom - desc.rect.top;
        pixels.assign(static_cast<size_t>(w * h), colour);
        backend->set_visible(id, true);
        backend->present(id, {pixels.data(), w, h, w}, {0, 0, w, h});
        sync();
        return id;
    }

    // The next event of the kind, skipping others (and the modifier keys
    // themselves, which arrive as keys of their own); kind None on timeout.
    Event next_event(EventKind kind, std::chrono::milliseconds timeout = 3s) {
        const uint64_t deadline = backend->now_ms() + static_cast<uint64_t>(timeout.count());
        Event e;
        while (backend->wait_event(deadline, &e)) {
            const bool modifier_key = e.vkey >= 0x10 && e.vkey <= 0x12;
            if (e.kind == kind && !modifier_key) return e;
        }
        return Event{};
    }

    // Another program's window (xev) at the given place, reporting its clicks.
    void start_window_below(int x, int y, int w, int h) {
        const std::string geometry =
            std::to_string(w) + "x" + std::to_string(h) + "+" + std::to_string(x) + "+" + std::to_string(y);
        ASSERT_TRUE(x11test::start_xev(below, server.name, geometry));
        ASSERT_TRUE(x11test::xev_window_shown(server.name)) << "xev did not map its window";
    }

    x11test::XvfbServer server;
    const platform::backend::Backend* backend = nullptr;
    Display* probe = nullptr;
    x11test::ChildProcess below;
    std::vector<uint32_t> pixels;
};

TEST_F(X11Backend, ScreenSizeIsTheServersScreen) {
    int w = 0, h = 0;
    backend->screen_size(&w, &h);
    EXPECT_EQ(w, 1024);
    EXPECT_EQ(h, 768);
}

TEST_F(X11Backend, ScreenSizeIsThePrimaryMonitorsWhenThereIsOne) {
    // The backend looks the monitor up again when RandR tells of a changed
    // screen, as it does when a monitor comes or goes; for monitors set by
    // hand it says nothing, so the output's primary flag is changed after each.
    auto tell_of_change = [&](const char* primary_flag) {
        run_client(server.name, {"xrandr", "--output", "screen", primary_flag});
        Event e;
        const uint64_t until = backend->now_ms() + 300;
        while (backend->wait_event(until, &e)) {}
    };
    // A primary monitor covering part of the screen, as a second monitor beside it would leave it.
    XRRMonitorInfo* monitor = XRRAllocateMonitor(probe, 0);
    ASSERT_NE(monitor, nullptr);
    monitor->name = XInternAtom(probe, "ZUMPLEY-TEST", False);
    monitor->primary = True;
    monitor->x = 0;
    monitor->y = 0;
    monitor->width = 640;
    monitor->height = 480;
    monitor->mwidth = 160;
    monitor->mheight = 120;
    XRRSetMonitor(probe, DefaultRootWindow(probe), monitor);
    XSync(probe, False);
    tell_of_change("--primary");
    int w = 0, h = 0;
    backend->screen_size(&w, &h);
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 480);

    // Gone again: the root window's size.
    XRRDeleteMonitor(probe, DefaultRootWindow(probe), monitor->name);
    XSync(probe, False);
    XRRFreeMonitors(monitor);
    tell_of_change("--noprimary");
    backend->screen_size(&w, &h);
    EXPECT_EQ(w, 1024);
    EXPECT_EQ(h, 768);
}

TEST_F(X11Backend, SpriteSurfaceIsOverrideRedirectExactlyWhereItWasPut) {
    SurfaceId id = show_surface(kSprite, kRed);
    ASSERT_NE(id, 0u);
    auto info = x11test::window_info(server.name, window_of(id));
    EXPECT_EQ(info["Override Redirect State"], "yes");
    EXPECT_EQ(info["Map State"], "IsViewable");
    EXPECT_EQ(info["Absolute upper-left X"], "100");
    EXPECT_EQ(info["Absolute upper-left Y"], "120");
    EXPECT_EQ(info["Width"], "60");
    EXPECT_EQ(info["Height"], "100");
    EXPECT_EQ(info["Border width"], "0");

    backend->set_rect(id, {300, 40, 360, 140});
    sync();
    info = x11test::window_info(server.name, window_of(id));
    EXPECT_EQ(info["Absolute upper-left X"], "300");
    EXPECT_EQ(info["Absolute upper-left Y"], "40");

    backend->set_visible(id, false);
    sync();
    EXPECT_EQ(x11test::window_info(server.name, window_of(id))["Map State"], "IsUnMapped");
}

TEST_F(X11Backend, TopmostSurfaceStaysAboveAPlainOneShownLater) {
    SurfaceId sprite = show_surface(kSprite, kRed);
    SurfaceDesc plain{{90, 110, 300, 300}, false, true, false, 0, "menu"};
    SurfaceId menu = show_surface(plain, kBlue);
    auto order = x11test::top_level_windows(server.name);
    ASSERT_GE(order.size(), 2u);
    EXPECT_EQ(order[0], window_of(sprite)) << "the topmost surface is not on top";
    EXPECT_EQ(order[1], window_of(menu));

    // Moving the sprite keeps it on top of a window another program opened.
    start_window_below(0, 0, 400, 400);
    backend->set_rect(sprite, {120, 130, 180, 230});
    sync();
    order = x11test::top_level_windows(server.name);
    EXPECT_EQ(order[0], window_of(sprite));
}

TEST_F(X11Backend, MovingTheSpriteKeepsAnOpenMenuAboveIt) {
    SurfaceId sprite = show_surface(kSprite, kRed);
    SurfaceDesc popup{{130, 150, 250, 250}, true, true, false, 0, "menu"};
    SurfaceId menu = show_surface(popup, kBlue);
    start_window_below(0, 0, 500, 500);  // another program's window, mapped last
    for (int step = 1; step <= 3; ++step)
        backend->set_rect(sprite, {100 + 10 * step, 120, 160 + 10 * step, 220});
    sync();
    auto order = x11test::top_level_windows(server.name);
    ASSERT_GE(order.size(), 3u);
    EXPECT_EQ(order[0], window_of(menu)) << "the menu went under the moving sprite";
    EXPECT_EQ(order[1], window_of(sprite)) << "the sprite is not over the other program's window";
}

TEST_F(X11Backend, ShapeRectanglesAreTheBoundingShapeAndInputFollowsIt) {
    SurfaceId id = show_surface(kSprite, kRed);
    const Rect rects[] = {{10, 0, 30, 40}, {0, 40, 60, 100}};
    backend->set_shape(id, rects, 2);
    sync();
    {
        int count = 0, ordering = 0;
        XRectangle* got = XShapeGetRectangles(probe, window_of(id), ShapeBounding, &count, &ordering);
        ASSERT_EQ(count, 2);
        long area = 0;
        int min_x = 1000, max_x = 0, min_y = 1000, max_y = 0;
        for (int i = 0; i < count; ++i) {
            area += long{got[i].width} * got[i].height;
            min_x = std::min(min_x, int{got[i].x});
            min_y = std::min(min_y, int{got[i].y});
            max_x = std::max(max_x, got[i].x + got[i].width);
            max_y = std::max(max_y, got[i].y + got[i].height);
        }
        XFree(got);
        EXPECT_EQ(area, 20 * 40 + 60 * 60);
        EXPECT_EQ(min_x, 0);
        EXPECT_EQ(min_y, 0);
        EXPECT_EQ(max_x, 60);
        EXPECT_EQ(max_y, 100);
    }
    // The input shape is never set of its own: the server's default (the
    // whole window), so input is taken only inside the bounding shape (the
    // clicks through it are tested below).
    {
        int count = 0, ordering = 0;
        XRectangle* got = XShapeGetRectangles(probe, window_of(id), ShapeInput, &count, &ordering);
        ASSERT_EQ(count, 1);
        EXPECT_EQ(got[0].width, 60);
        EXPECT_EQ(got[0].height, 100);
        XFree(got);
    }
    // xwininfo sees the window as shaped, with the shape's extents.
    const std::string shaped =
        run_client(server.name, {"xwininfo", "-shape", "-id", std::to_string(window_of(id))}).out;
    EXPECT_EQ(shaped.find("No window shape defined"), std::string::npos) << shaped;

    // No shape: the whole rectangle again.
    backend->set_shape(id, nullptr, -1);
    sync();
    int count = 0, ordering = 0;
    XRectangle* got = XShapeGetRectangles(probe, window_of(id), ShapeBounding, &count, &ordering);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(got[0].width, 60);
    EXPECT_EQ(got[0].height, 100);
    XFree(got);

    // An empty shape: nothing shows.
    backend->set_shape(id, nullptr, 0);
    sync();
    got = XShapeGetRectangles(probe, window_of(id), ShapeBounding, &count, &ordering);
    EXPECT_EQ(count, 0);
    if (got) XFree(got);
}

TEST_F(X11Backend, ClickOutsideTheShapeReachesTheWindowBelow) {
    start_window_below(50, 50, 300, 300);
    SurfaceId id = show_surface(kSprite, kRed);
    const Rect left_strip[] = {{0, 0, 20, 100}};
    backend->set_shape(id, left_strip, 1);
    sync();

    // Inside the rectangle, outside the shape: the other program's window.
    xdotool({"mousemove", "150", "150", "click", "1"});
    EXPECT_NE(x11test::wait_for_line(below, "ButtonPress", 3s), "")
        << "the click did not reach the window below";
    EXPECT_NE(next_event(EventKind::ButtonDown, 200ms).kind, EventKind::ButtonDown)
        << "the press came to us as well";

    // Inside the shape: ours.
    xdotool({"mousemove", "105", "150", "click", "1"});
    Event down = next_event(EventKind::ButtonDown);
    EXPECT_EQ(down.surface, id);
    EXPECT_EQ(down.x, 105);
    EXPECT_EQ(down.y, 150);
    EXPECT_EQ(down.button, platform::backend::ButtonLeft);
    EXPECT_EQ(x11test::wait_for_line(below, "ButtonPress", 300ms), "");
}

TEST_F(X11Backend, PressMovesAndReleaseArriveInScreenCoordinates) {
    SurfaceId id = show_surface(kSprite, kRed);
    xdotool({"mousemove", "110", "130", "mousedown", "1"});
    Event down = next_event(EventKind::ButtonDown);
    ASSERT_EQ(down.kind, EventKind::ButtonDown);
    EXPECT_EQ(down.surface, id);
    EXPECT_EQ(down.x, 110);
    EXPECT_EQ(down.y, 130);
    EXPECT_EQ(down.button, platform::backend::ButtonLeft);

    // While the button is held the moves come to us, even outside the window.
    xdotool({"mousemove", "400", "500"});
    Event move = next_event(EventKind::MouseMove);
    ASSERT_EQ(move.kind, EventKind::MouseMove);
    EXPECT_EQ(move.x, 400);
    EXPECT_EQ(move.y, 500);
    EXPECT_EQ(move.surface, 0u) << "the pointer is over no surface of ours";

    xdotool({"mouseup", "1"});
    Event up = next_event(EventKind::ButtonUp);
    ASSERT_EQ(up.kind, EventKind::ButtonUp);
    EXPECT_EQ(up.button, platform::backend::ButtonLeft);
    EXPECT_EQ(up.x, 400);
    EXPECT_EQ(up.y, 500);
    EXPECT_GE(up.time_ms, down.time_ms);
}

TEST_F(X11Backend, ButtonsAndModifiers) {
    struct Case {
        std::vector<std::string> keys;  // held during the click
        std::string button;
        uint8_t expected_button;
        uint8_t expected_modifiers;
    };
    const Case cases[] = {
        {{}, "3", platform::backend::ButtonRight, 0},
        {{}, "2", platform::backend::ButtonMiddle, 0},
        {{"shift"}, "1", platform::backend::ButtonLeft, platform::backend::ModShift},
        {{"ctrl"}, "1", platform::backend::ButtonLeft, platform::backend::ModControl},
    };
    show_surface(kSprite, kRed);
    xdotool({"mousemove", "120", "150"});
    for (const Case& c : cases) {
        for (const auto& k : c.keys) xdotool({"keydown", k});
        xdotool({"click", c.button});
        for (const auto& k : c.keys) xdotool({"keyup", k});
        Event down = next_event(EventKind::ButtonDown);
        EXPECT_EQ(down.button, c.expected_button) << "button " << c.button;
        EXPECT_EQ(down.modifiers, c.expected_modifiers) << "button " << c.button;
    }
}

TEST_F(X11Backend, ModifierKeysArriveAsKeysOfTheirOwn) {
    SurfaceDesc dialog{{200, 200, 400, 300}, false, false, true, 0, "Options"};
    SurfaceId id = show_surface(dialog, kBlue);
    backend->focus_surface(id);
    sync();
    xdotool({"key", "shift+b"});
    std::vector<Event> keys;
    Event e;
    while (keys.size() < 4 && backend->wait_event(backend->now_ms() + 3000, &e))
        if (e.kind == EventKind::KeyDown || e.kind == EventKind::KeyUp) keys.push_back(e);
    ASSERT_EQ(keys.size(), 4u);
    EXPECT_EQ(keys[0].kind, EventKind::KeyDown);
    EXPECT_EQ(keys[0].vkey, 0x10);
    EXPECT_EQ(keys[1].kind, EventKind::KeyDown);
    EXPECT_EQ(keys[1].vkey, 'B');
    EXPECT_EQ(keys[1].ch, uint32_t{'B'});
    EXPECT_EQ(keys[1].modifiers, platform::backend::ModShift);
    // The two releases, in whatever order the keys were let go.
    EXPECT_EQ(keys[2].kind, EventKind::KeyUp);
    EXPECT_EQ(keys[3].kind, EventKind::KeyUp);
    EXPECT_EQ(keys[2].vkey + keys[3].vkey, 0x10 + 'B');
}

TEST_F(X11Backend, KeysArriveAsVirtualKeysAndCharacters) {
    SurfaceDesc dialog{{200, 200, 400, 300}, false, false, true, 0, "Options"};
    SurfaceId id = show_surface(dialog, kBlue);
    backend->focus_surface(id);
    sync();
    struct Case {
        std::string key;
        uint16_t vkey;
        uint32_t ch;
    };
    const Case cases[] = {
        {"a", 'A', 'a'},        {"shift+a", 'A', 'A'}, {"Return", 0x0D, '\r'}, {"Escape", 0x1B, 27},
        {"Tab", 0x09, '\t'},    {"5", '5', '5'},       {"Left", 0x25, 0},      {"space", 0x20, ' '},
        {"BackSpace", 0x08, 8}, {"Delete", 0x2E, 0},   {"F1", 0x70, 0},        {"ctrl+c", 'C', 3},
    };
    for (const Case& c : cases) {
        xdotool({"key", c.key});
        Event down = next_event(EventKind::KeyDown);
        EXPECT_EQ(down.vkey, c.vkey) << c.key;
        EXPECT_EQ(down.ch, c.ch) << c.key;
        Event up = next_event(EventKind::KeyUp);
        EXPECT_EQ(up.vkey, c.vkey) << c.key;
    }
}

TEST_F(X11Backend, DialogIsAManagedTransientDialogOfFixedSize) {
    SurfaceId owner = show_surface(kSprite, kRed);
    SurfaceDesc dialog{{200, 150, 520, 390}, false, false, true, owner, "Zumpley Options"};
    SurfaceId id = show_surface(dialog, kBlue);
    const Window w = window_of(id);
    auto info = x11test::window_info(server.name, w);
    EXPECT_EQ(info["Override Redirect State"], "no");
    EXPECT_EQ(info["Map State"], "IsViewable");
    const std::string props = x11test::window_properties(server.name, w);
    EXPECT_NE(props.find("WM_NAME(STRING) = \"Zumpley Options\""), std::string::npos) << props;
    EXPECT_NE(props.find("_NET_WM_NAME(UTF8_STRING) = \"Zumpley Options\""), std::string::npos) << props;
    EXPECT_NE(props.find("_NET_WM_WINDOW_TYPE(ATOM) = _NET_WM_WINDOW_TYPE_DIALOG"), std::string::npos)
        << props;
    char transient[64];
    std::snprintf(transient, sizeof transient, "WM_TRANSIENT_FOR(WINDOW): window id # 0x%lx",
                  window_of(owner));
    EXPECT_NE(props.find(transient), std::string::npos) << props;
    EXPECT_NE(props.find("program specified minimum size: 320 by 240"), std::string::npos) << props;
    EXPECT_NE(props.find("program specified maximum size: 320 by 240"), std::string::npos) << props;
    EXPECT_NE(props.find("WM_DELETE_WINDOW"), std::string::npos) << props;
    // No second frame from the window manager: moving and closing only.
    EXPECT_NE(props.find("_MOTIF_WM_HINTS(_MOTIF_WM_HINTS) = 0x3, 0x24, 0x0, 0x0, 0x0"), std::string::npos)
        << props;

    backend->set_title(id, "About Zumpley");
    sync();
    EXPECT_NE(x11test::window_properties(server.name, w).find("WM_NAME(STRING) = \"About Zumpley\""),
              std::string::npos);
}

TEST_F(X11Backend, CloseBoxArrivesAsCloseRequest) {
    SurfaceDesc dialog{{200, 150, 400, 300}, false, false, true, 0, "Options"};
    SurfaceId id = show_surface(dialog, kBlue);
    // What a window manager sends when the user clicks the close box.
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = window_of(id);
    e.xclient.message_type = XInternAtom(probe, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(probe, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(probe, window_of(id), False, NoEventMask, &e);
    XFlush(probe);
    Event close = next_event(EventKind::CloseRequest);
    EXPECT_EQ(close.kind, EventKind::CloseRequest);
    EXPECT_EQ(close.surface, id);
}

TEST_F(X11Backend, UncoveredSurfaceAsksForItsPixelsAgain) {
    SurfaceDesc dialog{{200, 150, 400, 300}, false, false, true, 0, "Options"};
    SurfaceId id = show_surface(dialog, kBlue);
    SurfaceDesc popup{{250, 200, 350, 260}, true, true, false, 0, "menu"};
    SurfaceId menu = show_surface(popup, kRed);
    // Forget the exposures of the first showing.
    Event e;
    while (backend->wait_event(backend->now_ms() + 100, &e)) {}
    backend->set_visible(menu, false);
    Event exposed = next_event(EventKind::Exposed);
    EXPECT_EQ(exposed.kind, EventKind::Exposed);
    EXPECT_EQ(exposed.surface, id);
}

// A new shape shows parts the server never kept. A walking character
// presents the whole picture after each new shape: nothing more is asked of
// the window layer then. What the new shape uncovered and no present has
// sent since is asked for, once.
TEST_F(X11Backend, ANewShapeAsksForWhatNoPresentSentSince) {
    struct Case {
        const char* what;
        Rect presented;  // empty: no present after the new shape
        bool asks;
    };
    const Case cases[] = {
        {"no present after the shape", {0, 0, 0, 0}, true},
        {"the top half presented", {0, 0, 60, 50}, true},
        {"the whole presented", {0, 0, 60, 100}, false},
    };
    std::vector<uint32_t> frame(60 * 100, kRed);
    for (const Case& c : cases) {
        SurfaceId id = backend->create_surface(kSprite);
        const Rect left_half[] = {{0, 0, 30, 100}};
        backend->set_shape(id, left_half, 1);
        backend->set_visible(id, true);
        backend->present(id, {frame.data(), 60, 100, 60}, {0, 0, 60, 100});
        sync();
        // The first showing's exposure, answered as the window layer would:
        // nothing is stale before the new shape.
        Event e;
        while (backend->wait_event(backend->now_ms() + 200, &e))
            if (e.kind == EventKind::Exposed)
                backend->present(id, {frame.data(), 60, 100, 60}, {0, 0, 60, 100});

        const Rect whole[] = {{0, 0, 60, 100}};
        backend->set_shape(id, whole, 1);
        if (c.presented.right > c.presented.left)
            backend->present(id, {frame.data(), 60, 100, 60}, c.presented);
        sync();
        const Event exposed = next_event(EventKind::Exposed, 500ms);
        EXPECT_EQ(exposed.kind == EventKind::Exposed, c.asks) << c.what;
        if (c.asks) {
            EXPECT_EQ(exposed.surface, id) << c.what;
            EXPECT_NE(next_event(EventKind::Exposed, 300ms).kind, EventKind::Exposed)
                << c.what << ": asked once";
            // The present it asks for sends the lost part even with the same pixels.
            backend->present(id, {frame.data(), 60, 100, 60}, {0, 0, 60, 100});
            sync();
        }
        x11test::Screenshot shot;
        ASSERT_TRUE(x11test::take_screenshot(server.name, shot));
        EXPECT_EQ(shot.at(150, 170), kRed)
            << c.what << ": the part the new shape uncovered shows the picture";
        EXPECT_EQ(shot.at(150, 190), kRed) << c.what;
        backend->destroy_surface(id);
        sync();
    }
}

// The pixels of a 60 x 100 window that its bounding shape holds, as the
// server reports the shape.
std::vector<bool> shape_cover(Display* display, Window window) {
    std::vector<bool> inside(60 * 100, false);
    int count = 0, ordering = 0;
    XRectangle* got = XShapeGetRectangles(display, window, ShapeBounding, &count, &ordering);
    for (int i = 0; i < count; ++i)
        for (int y = std::max(0, int{got[i].y}); y < std::min(100, got[i].y + got[i].height); ++y)
            for (int x = std::max(0, int{got[i].x}); x < std::min(60, got[i].x + got[i].width); ++x)
                inside[static_cast<size_t>(y * 60 + x)] = true;
    if (got) XFree(got);
    return inside;
}

std::vector<bool> cover_of(const std::vector<Rect>& rects) {
    std::vector<bool> inside(60 * 100, false);
    for (const Rect& r : rects)
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) inside[static_cast<size_t>(y * 60 + x)] = true;
    return inside;
}

// A silhouette that differs from the one before only where its strips end
// at the bottom is a new shape all the same.
TEST_F(X11Backend, ASilhouetteDifferingOnlyInWhereItsStripsEndIsANewShape) {
    struct Case {
        const char* what;
        std::vector<Rect> before, after;
    };
    const Case cases[] = {
        {"the only strip shorter", {{10, 0, 50, 100}}, {{10, 0, 50, 60}}},
        {"the first strip longer", {{0, 0, 20, 40}, {20, 0, 60, 90}}, {{0, 0, 20, 70}, {20, 0, 60, 90}}},
        {"the last strip shorter",
         {{0, 10, 20, 80}, {20, 10, 40, 80}, {40, 10, 60, 99}},
         {{0, 10, 20, 80}, {20, 10, 40, 80}, {40, 10, 60, 98}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SurfaceId id = show_surface(kSprite, kRed);
        backend->set_shape(id, c.before.data(), static_cast<int>(c.before.size()));
        sync();
        ASSERT_EQ(shape_cover(probe, window_of(id)), cover_of(c.before));
        backend->set_shape(id, c.after.data(), static_cast<int>(c.after.size()));
        sync();
        EXPECT_EQ(shape_cover(probe, window_of(id)), cover_of(c.after));
        backend->destroy_surface(id);
        sync();
    }
}

// What the server lost is sent again by the next present, even of the same
// pixels: the rows a window of ours uncovered, from the very first, or the
// whole window after a new shape; rows it kept are not sent. A mark another
// client drew there stays to tell them.
TEST_F(X11Backend, APresentSendsEveryRowTheServerLostAndNoOther) {
    const uint32_t mark = 0x00ff00;
    auto draw_mark = [&](SurfaceId id, int top, int bottom, int width) {
        GC gc = XCreateGC(probe, window_of(id), 0, nullptr);
        XSetForeground(probe, gc, mark);
        XFillRectangle(probe, window_of(id), gc, 0, top, static_cast<unsigned>(width),
                       static_cast<unsigned>(bottom - top));
        XFreeGC(probe, gc);
        XSync(probe, False);
    };
    auto take_events = [&](SurfaceId id, int w, int h, bool answer) {
        Event e;
        while (backend->wait_event(backend->now_ms() + 200, &e))
            if (answer && e.kind == EventKind::Exposed && e.surface == id)
                backend->present(id, {pixels.data(), w, h, w}, {0, 0, w, h});
    };
    x11test::Screenshot shot;
    {
        SCOPED_TRACE("uncovered by a window of ours");
        // A plain window, 200 x 150 at 200,150; a menu over its rows 50 to 109.
        SurfaceDesc plain{{200, 150, 400, 300}, false, false, false, 0, "plain"};
        SurfaceId id = show_surface(plain, kBlue);
        const std::vector<uint32_t> blue = pixels;
        SurfaceDesc popup{{250, 200, 350, 260}, true, true, false, 0, "menu"};
        SurfaceId menu = show_surface(popup, kRed);
        pixels = blue;
        take_events(id, 200, 150, true);
        draw_mark(id, 0, 10, 200);  // rows the server keeps: ours no longer
        draw_mark(id, 120, 150, 200);
        backend->set_visible(menu, false);
        sync();
        const Event exposed = next_event(EventKind::Exposed);
        ASSERT_EQ(exposed.kind, EventKind::Exposed);
        ASSERT_EQ(exposed.surface, id);
        backend->present(id, {pixels.data(), 200, 150, 200}, {0, 0, 200, 150});
        take_events(id, 200, 150, true);
        sync();
        ASSERT_TRUE(x11test::take_screenshot(server.name, shot));
        for (int y : {200, 201, 230, 258, 259})
            for (int x : {250, 300, 349}) EXPECT_EQ(shot.at(x, y), kBlue) << "lost at " << x << "," << y;
        for (int y : {150, 159, 270, 299})
            for (int x : {200, 300, 399}) EXPECT_EQ(shot.at(x, y), mark) << "kept at " << x << "," << y;
        backend->destroy_surface(menu);
        backend->destroy_surface(id);
        sync();
    }
    {
        SCOPED_TRACE("reshaped");
        SurfaceId id = show_surface(kSprite, kRed);
        const Rect left_half[] = {{0, 0, 30, 100}};
        backend->set_shape(id, left_half, 1);
        sync();
        take_events(id, 60, 100, true);
        const Rect whole[] = {{0, 0, 60, 100}};
        backend->set_shape(id, whole, 1);
        sync();
        draw_mark(id, 0, 100, 60);  // what the server may show of parts it never kept
        backend->present(id, {pixels.data(), 60, 100, 60}, {0, 0, 60, 100});
        take_events(id, 60, 100, true);
        sync();
        ASSERT_TRUE(x11test::take_screenshot(server.name, shot));
        for (int y : {120, 121, 170, 218, 219})
            for (int x : {100, 129, 130, 159}) EXPECT_EQ(shot.at(x, y), kRed) << "at " << x << "," << y;
        backend->destroy_surface(id);
        sync();
    }
}

TEST_F(X11Backend, PresentedPixelsShowOnTheScreenThroughTheShape) {
    SurfaceId id = backend->create_surface(kSprite);
    std::vector<uint32_t> frame(60 * 100);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 60; ++x) frame[static_cast<size_t>(y * 60 + x)] = y < 50 ? kRed : kBlue;
    const Rect body[] = {{0, 0, 30, 100}};  // the left half only
    backend->set_shape(id, body, 1);
    backend->set_visible(id, true);
    backend->present(id, {frame.data(), 60, 100, 60}, {0, 0, 60, 100});
    sync();

    x11test::Screenshot shot;
    ASSERT_TRUE(x11test::take_screenshot(server.name, shot));
    EXPECT_EQ(shot.at(100, 120), kRed);
    EXPECT_EQ(shot.at(129, 169), kRed);
    EXPECT_EQ(shot.at(100, 170), kBlue);
    EXPECT_EQ(shot.at(129, 219), kBlue);
    EXPECT_NE(shot.at(130, 120), kRed) << "outside the shape the desktop shows";
    EXPECT_NE(shot.at(159, 219), kBlue);
    EXPECT_NE(shot.at(99, 120), kRed);

    // A present of only a dirty part leaves the rest as it was.
    std::vector<uint32_t> green(60 * 100, kGreen);
    backend->present(id, {green.data(), 60, 100, 60}, {0, 0, 10, 10});
    sync();
    ASSERT_TRUE(x11test::take_screenshot(server.name, shot));
    EXPECT_EQ(shot.at(105, 125), kGreen);
    EXPECT_EQ(shot.at(115, 135), kRed);

    // Moved: the content moves with the window.
    backend->set_rect(id, {500, 400, 560, 500});
    backend->present(id, {frame.data(), 60, 100, 60}, {0, 0, 60, 100});
    sync();
    ASSERT_TRUE(x11test::take_screenshot(server.name, shot));
    EXPECT_EQ(shot.at(510, 410), kRed);
    EXPECT_NE(shot.at(110, 130), kRed);
}

TEST_F(X11Backend, ReadScreenSeesOurWindowsAndBlackOutside) {
    SurfaceId id = show_surface(kSprite, kRed);
    (void)id;
    std::vector<uint32_t> out(80 * 120, 0x123456);
    ASSERT_TRUE(backend->read_screen(90, 110, 80, 120, out.data(), 80));
    EXPECT_EQ(out[static_cast<size_t>(10 * 80 + 10)], kRed);   // (100, 120)
    EXPECT_EQ(out[static_cast<size_t>(109 * 80 + 69)], kRed);  // (159, 219)
    EXPECT_EQ(out[0], 0u);                                     // (90, 110): the black root
    EXPECT_EQ(out[static_cast<size_t>(119 * 80 + 79)], 0u);

    // Partly off the screen: the outside reads black, the rest as it is.
    std::vector<uint32_t> edge(20 * 20, 0x123456);
    ASSERT_TRUE(backend->read_screen(-10, -10, 20, 20, edge.data(), 20));
    for (uint32_t p : edge) EXPECT_EQ(p, 0u);
    // A stride wider than the read leaves the gap alone.
    std::vector<uint32_t> wide(10 * 4, 0x123456);
    ASSERT_TRUE(backend->read_screen(100, 120, 2, 4, wide.data(), 10));
    EXPECT_EQ(wide[0], kRed);
    EXPECT_EQ(wide[1], kRed);
    EXPECT_EQ(wide[2], 0x123456u);
}

TEST_F(X11Backend, GrabSendsEveryPointerEventToUs) {
    start_window_below(400, 300, 200, 200);
    SurfaceDesc menu{{100, 100, 200, 200}, true, true, false, 0, "menu"};
    SurfaceId id = show_surface(menu, kBlue);
    backend->grab_pointer(id);
    sync();
    xdotool({"mousemove", "450", "350", "click", "1"});
    Event down = next_event(EventKind::ButtonDown);
    EXPECT_EQ(down.kind, EventKind::ButtonDown);
    EXPECT_EQ(down.surface, 0u) << "a press outside every surface of ours";
    EXPECT_EQ(down.x, 450);
    EXPECT_EQ(down.y, 350);
    EXPECT_EQ(x11test::wait_for_line(below, "ButtonPress", 300ms), "") << "the grab let the press through";

    // Keys reach a menu through the grab, with no focus given to it.
    xdotool({"key", "Down"});
    EXPECT_EQ(next_event(EventKind::KeyDown).vkey, 0x28);

    backend->ungrab_pointer();
    sync();
    xdotool({"click", "1"});
    EXPECT_NE(x11test::wait_for_line(below, "ButtonPress", 3s), "") << "the press after the grab went astray";
}

// The cursor the server shows now, through XFixes.
struct ShownCursor {
    int width = 0, height = 0, hot_x = 0, hot_y = 0;
    std::vector<uint32_t> argb;
};
ShownCursor shown_cursor(Display* display) {
    ShownCursor c;
    XFixesCursorImage* image = XFixesGetCursorImage(display);
    if (!image) return c;
    c.width = image->width;
    c.height = image->height;
    c.hot_x = image->xhot;
    c.hot_y = image->yhot;
    for (int i = 0; i < c.width * c.height; ++i) c.argb.push_back(static_cast<uint32_t>(image->pixels[i]));
    XFree(image);
    return c;
}

TEST_F(X11Backend, CursorsShowOverOurWindowsAndDuringAGrab) {
    SurfaceId id = show_surface(kSprite, kRed);
    // A hand-like test picture: a black square with a white inner square,
    // transparent around them.
    std::vector<uint32_t> picture(32 * 32, 0);
    for (int y = 4; y < 28; ++y)
        for (int x = 4; x < 28; ++x)
            picture[static_cast<size_t>(y * 32 + x)] =
                (x >= 10 && x < 22 && y >= 10 && y < 22) ? 0xffffffffu : 0xff000000u;
    const platform::backend::CursorImage grab_cursor{109, 32, 32, 15, 15, picture.data()};
    xdotool({"mousemove", "120", "150"});
    backend->set_cursor(&grab_cursor);
    sync();
    ShownCursor c = shown_cursor(probe);
    ASSERT_EQ(c.width, 32);
    ASSERT_EQ(c.height, 32);
    EXPECT_EQ(c.hot_x, 15);
    EXPECT_EQ(c.hot_y, 15);
    EXPECT_EQ(c.argb[0] >> 24, 0u) << "outside the picture the cursor is transparent";
    EXPECT_EQ(c.argb[5 * 32 + 5], 0xff000000u);
    EXPECT_EQ(c.argb[15 * 32 + 15], 0xffffffffu);

    // During a grab it shows wherever the pointer is.
    backend->grab_pointer(id);
    xdotool({"mousemove", "700", "600"});
    sync();
    EXPECT_EQ(shown_cursor(probe).hot_x, 15);
    backend->ungrab_pointer();

    // Back to the standard arrow.
    xdotool({"mousemove", "120", "150"});
    backend->set_cursor(nullptr);
    sync();
    c = shown_cursor(probe);
    EXPECT_GT(c.width, 0);
    EXPECT_NE(c.hot_x, 15);
}

TEST_F(X11Backend, WaitEndsAtTheDeadlineOrAtTheNextEvent) {
    Event e;
    const uint64_t start = backend->now_ms();
    EXPECT_FALSE(backend->wait_event(start + 60, &e));
    EXPECT_GE(backend->now_ms(), start + 60) << "returned before the deadline";
    // A deadline already past only looks.
    EXPECT_FALSE(backend->wait_event(0, &e));

    // With no deadline the wait ends with an event that another client causes.
    show_surface(kSprite, kRed);
    x11test::ChildProcess later;
    ASSERT_TRUE(x11test::start_child(later, server.name,
                                     {"/bin/sh", "-c", "sleep 0.2; xdotool mousemove 110 130 click 1"}));
    bool got = false;
    while (backend->wait_event(UINT64_MAX, &e))
        if (e.kind == EventKind::ButtonDown) {
            got = true;
            break;
        }
    EXPECT_TRUE(got);
    x11test::wait_child(later, 3s);
    x11test::kill_child(later);
}

TEST_F(X11Backend, ConnectionClosedByTheServerIsReportedAsLost) {
    SurfaceId id = show_surface(kSprite, kRed);
    char window[32];
    std::snprintf(window, sizeof window, "0x%lx", window_of(id));
    // What a user's xkill does: the server closes our connection, and goes on.
    EXPECT_EQ(run_client(server.name, {"xkill", "-id", window}).status, 0);
    Event e;
    while (backend->wait_event(backend->now_ms() + 3000, &e) && e.kind != EventKind::ConnectionLost) {}
    EXPECT_EQ(e.kind, EventKind::ConnectionLost);
    EXPECT_TRUE(platform::x11::x11_connection_lost());
    EXPECT_FALSE(backend->wait_event(0, &e));
}

TEST_F(X11Backend, LostServerIsReportedOnceAndPromptly) {
    SurfaceId id = show_surface(kSprite, kRed);
    // The probe goes first: it cannot be closed once its server is gone.
    XCloseDisplay(probe);
    probe = nullptr;
    x11test::stop_xvfb(server);
    const auto start = std::chrono::steady_clock::now();
    Event e;
    // Events read before the end may come first; the loss follows them.
    while (backend->wait_event(UINT64_MAX, &e) && e.kind != EventKind::ConnectionLost) {}
    EXPECT_EQ(e.kind, EventKind::ConnectionLost);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
    EXPECT_TRUE(platform::x11::x11_connection_lost());
    // Nothing after it: no second report, no wait, and the other calls are harmless.
    EXPECT_FALSE(backend->wait_event(UINT64_MAX, &e));
    backend->set_rect(id, {0, 0, 60, 100});
    backend->present(id, {pixels.data(), 60, 100, 60}, {0, 0, 60, 100});
    std::vector<uint32_t> out(4);
    EXPECT_FALSE(backend->read_screen(0, 0, 2, 2, out.data(), 2));
    backend->destroy_surface(id);
    probe = nullptr;  // its server is gone
}

// Should the program not end after the loss (a loop that keeps waiting),
// the backend ends the process itself.
TEST(X11BackendLoss, AProgramThatDoesNotEndIsEndedSoonAfter) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    x11test::XvfbServer server;
    ASSERT_TRUE(x11test::start_xvfb(server, 640, 480));
    EXPECT_EXIT(
        {
            const char* why = "";
            const platform::backend::Backend* backend =
                platform::x11::open_x11_backend(server.name.c_str(), &why);
            if (!backend) std::_Exit(2);
            x11test::stop_xvfb(server);
            Event e;
            for (;;) {  // never ends by itself
                backend->wait_event(backend->now_ms() + 50, &e);
                std::this_thread::sleep_for(10ms);
            }
        },
        ::testing::ExitedWithCode(1), "did not end after the X display was lost");
    x11test::stop_xvfb(server);
}

// Whether this process may start a server in an IPC namespace of its own.
bool can_run_apart() {
    const pid_t child = fork();
    if (child == 0) _exit(unshare(CLONE_NEWIPC) == 0 ? 0 : 1);
    int status = 0;
    return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Presents go through shared memory where the server offers it and can
// attach ours, and through the connection where it cannot: no MIT-SHM, an
// attach the server refuses (it sees other shared memory), another host
// (reached over TCP, and apart from us). The screen shows the same either
// way, for whole presents, dirty parts, unchanged pixels and a window made
// larger; screen reads agree.
TEST(X11BackendSharedMemory, PresentsShowTheSameWithAndWithoutIt) {
    struct Case {
        const char* what;
        std::vector<std::string> options;
        bool apart;  // the server in an IPC namespace of its own
        bool tcp;    // reached as another host is, over TCP
        bool shared;
    };
    const Case cases[] = {
        {"a server offering MIT-SHM", {}, false, false, true},
        {"a server without MIT-SHM", {"-extension", "MIT-SHM"}, false, false, false},
        {"a server that refuses the attach", {}, true, false, false},
        {"another host", {"-listen", "tcp"}, true, true, false},
    };
    const bool apart_possible = can_run_apart();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.apart && !apart_possible) {
            std::printf(
                "skipped \"%s\": only root may start a server apart from this process's shared memory\n",
                c.what);
            continue;
        }
        x11test::XvfbServer server;
        server.apart = c.apart;
        ASSERT_TRUE(x11test::start_xvfb(server, 640, 480, 24, c.options));
        const std::string name = c.tcp ? "127.0.0.1" + server.name : server.name;
        const char* why = "";
        const platform::backend::Backend* backend = platform::x11::open_x11_backend(name.c_str(), &why);
        ASSERT_NE(backend, nullptr) << why;
        SurfaceId id = backend->create_surface(kSprite);
        std::vector<uint32_t> frame(60 * 100);
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 60; ++x) frame[static_cast<size_t>(y * 60 + x)] = y < 50 ? kRed : kBlue;
        backend->set_visible(id, true);
        backend->present(id, {frame.data(), 60, 100, 60}, {0, 0, 60, 100});
        sync_backend();
        EXPECT_EQ(platform::x11::x11_surface(id)->shared.image != nullptr, c.shared);
        x11test::Screenshot shot;
        ASSERT_TRUE(x11test::take_screenshot(server.name, shot));
        EXPECT_EQ(shot.at(100, 120), kRed);
        EXPECT_EQ(shot.at(159, 219), kBlue);

        // A dirty part only; then the same pixels again, which change nothing.
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 10; ++x) frame[static_cast<size_t>(y * 60 + x)] = kGreen;
        backend->present(id, {frame.data(), 60, 100, 60}, {0, 0, 10, 10});
        backend->present(id, {frame.data(), 60, 100, 60}, {0, 0, 60, 100});
        sync_backend();
        ASSERT_TRUE(x11test::take_screenshot(server.name, shot));
        EXPECT_EQ(shot.at(105, 125), kGreen);
        EXPECT_EQ(shot.at(115, 135), kRed);
        EXPECT_EQ(shot.at(130, 200), kBlue);
        std::vector<uint32_t> out(60 * 100, 0x123456);
        ASSERT_TRUE(backend->read_screen(100, 120, 60, 100, out.data(), 60));
        EXPECT_EQ(out[0], kGreen);
        EXPECT_EQ(out[60 * 20 + 20], kRed);
        EXPECT_EQ(out[60 * 99 + 59], kBlue);

        // Larger: the new size is presented whole.
        backend->set_rect(id, {100, 120, 180, 240});
        std::vector<uint32_t> large(80 * 120, kBlue);
        backend->present(id, {large.data(), 80, 120, 80}, {0, 0, 80, 120});
        sync_backend();
        ASSERT_TRUE(x11test::take_screenshot(server.name, shot));
        EXPECT_EQ(shot.at(105, 125), kBlue);
        EXPECT_EQ(shot.at(179, 239), kBlue);
        platform::x11::close_x11_backend();
        x11test::stop_xvfb(server);
    }
}

// A 16-bit screen: the surfaces' 32-bit pixels are converted on the way
// out and on the way back.
TEST(X11BackendSixteenBits, PresentAndReadBackConvertThePixels) {
    x11test::XvfbServer server;
    ASSERT_TRUE(x11test::start_xvfb(server, 640, 480, 16));
    const char* why = "";
    const platform::backend::Backend* backend = platform::x11::open_x11_backend(server.name.c_str(), &why);
    ASSERT_NE(backend, nullptr) << why;
    EXPECT_FALSE(platform::x11::x11().direct_pixels);
    SurfaceId id = backend->create_surface(kSprite);
    std::vector<uint32_t> frame(60 * 100);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 60; ++x)
            frame[static_cast<size_t>(y * 60 + x)] = x < 30 ? kRed : (y < 50 ? kBlue : 0xffffff);
    backend->set_visible(id, true);
    backend->present(id, {frame.data(), 60, 100, 60}, {0, 0, 60, 100});
    XSync(platform::x11::x11().display, False);

    std::vector<uint32_t> out(60 * 100, 0x123456);
    ASSERT_TRUE(backend->read_screen(100, 120, 60, 100, out.data(), 60));
    EXPECT_EQ(out[0], kRed);
    EXPECT_EQ(out[40], kBlue);
    EXPECT_EQ(out[60 * 99 + 59], 0xffffffu);
    x11test::Screenshot shot;
    ASSERT_TRUE(x11test::take_screenshot(server.name, shot));
    EXPECT_EQ(shot.at(100, 120), kRed);
    EXPECT_EQ(shot.at(140, 120), kBlue);
    platform::x11::close_x11_backend();
    x11test::stop_xvfb(server);
}

}  // namespace
