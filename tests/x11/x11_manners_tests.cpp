// How the backend's windows behave among other programs' windows, under a
// window manager (openbox), under compositors (picom, xcompmgr), on
// XWayland (weston's headless backend), and what it sends the server: each
// test starts what it needs on its own server and stops it.
#include <gtest/gtest.h>

#include "x11/x11_backend.h"
#include "x11/x11_display.h"
#include "x11/x11_surfaces.h"

#include "backend_test_helpers.h"
#include "x_clients.h"
#include "xvfb_server.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/shape.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using namespace x11test;

constexpr uint32_t kWallpaper = 0x3080c0;

// Waits for a condition, a bounded number of times; true once it holds.
bool eventually(const std::function<bool()>& condition, std::chrono::milliseconds timeout = 5s) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (condition()) return true;
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(20ms);
    }
}

class X11Manners : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(x11test::start_xvfb(server, 640, 480)) << "Xvfb did not start"; }
    void TearDown() override {
        for (x11test::ChildProcess* c : {&helper, &other}) x11test::kill_child(*c);
        if (backend) platform::x11::close_x11_backend();
        if (probe) XCloseDisplay(probe);
        x11test::stop_xvfb(server);
    }

    void open_backend() {
        const char* why = "";
        backend = platform::x11::open_x11_backend(display().c_str(), &why);
        ASSERT_NE(backend, nullptr) << why;
        probe = XOpenDisplay(display().c_str());
        ASSERT_NE(probe, nullptr);
    }
    virtual std::string display() { return server.name; }

    void sync() { sync_backend(); }
    // Lets the backend read what arrived (a reparenting, an exposure).
    void pump(std::chrono::milliseconds for_ms = 50ms) {
        Event e;
        const uint64_t until = backend->now_ms() + static_cast<uint64_t>(for_ms.count());
        while (backend->wait_event(until, &e)) {}
    }

    // Whether the backend tells of an exposure of the surface within 3 s.
    bool exposed(SurfaceId id) {
        Event e{};
        bool seen = false;
        const uint64_t until = backend->now_ms() + 3000;
        while (!seen && backend->wait_event(until, &e))
            seen = e.kind == EventKind::Exposed && e.surface == id;
        return seen;
    }

    SurfaceId show(const SurfaceDesc& desc, const std::vector<uint32_t>& frame) {
        return x11test::show_frame(*backend, desc, frame);
    }

    // The root's children bottom to top, as the server stacks them.
    std::vector<Window> stacking() {
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        std::vector<Window> order;
        if (XQueryTree(probe, DefaultRootWindow(probe), &root, &parent, &children, &count)) {
            order.assign(children, children + count);
            XFree(children);
        }
        return order;
    }
    // The root's child that holds the window (itself, or a window manager's frame).
    Window top_level_of(Window w) {
        for (;;) {
            Window root = 0, parent = 0;
            Window* children = nullptr;
            unsigned count = 0;
            if (!XQueryTree(probe, w, &root, &parent, &children, &count)) return 0;
            if (children) XFree(children);
            if (parent == root) return w;
            w = parent;
        }
    }
    int place_of(Window w) {
        auto order = stacking();
        auto it = std::find(order.begin(), order.end(), top_level_of(w));
        return it == order.end() ? -1 : static_cast<int>(it - order.begin());
    }

    bool root_has(const char* property) {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        XGetWindowProperty(probe, DefaultRootWindow(probe), XInternAtom(probe, property, False), 0, 1, False,
                           AnyPropertyType, &type, &format, &count, &after, &data);
        if (data) XFree(data);
        return count > 0;
    }

    // Another program's window (xev), mapped last.
    Window start_other_window(int x, int y, int w, int h) {
        const std::string geometry =
            std::to_string(w) + "x" + std::to_string(h) + "+" + std::to_string(x) + "+" + std::to_string(y);
        EXPECT_TRUE(x11test::start_child(other, display(),
                                         {"/usr/bin/xev", "-geometry", geometry, "-event", "button"}));
        Window found = 0;
        eventually([&] {
            auto ids = x11test::windows_named(display(), "Event Tester");
            if (!ids.empty() && x11test::window_info(display(), ids.front())["Map State"] == "IsViewable")
                found = ids.front();
            return found != 0;
        });
        return found;
    }

    x11test::XvfbServer server;
    const platform::backend::Backend* backend = nullptr;
    Display* probe = nullptr;
    x11test::ChildProcess helper, other;
};

class X11Stacking : public X11Manners, public ::testing::WithParamInterface<bool> {
public:
    void run() {
        const bool with_wm = GetParam();
        if (with_wm) {
            ASSERT_TRUE(x11test::start_child(helper, server.name, {"/usr/bin/openbox", "--sm-disable"}));
        }
        open_backend();
        if (with_wm) {
            ASSERT_TRUE(eventually([&] { return root_has("_NET_SUPPORTING_WM_CHECK"); }))
                << "openbox did not start";
            // openbox names itself before it has finished starting, and loses a
            // window mapped meanwhile: map one of the probe's until it is framed.
            Window test = XCreateSimpleWindow(probe, DefaultRootWindow(probe), 0, 0, 10, 10, 0, 0, 0);
            bool framed = false;
            for (int attempt = 0; attempt < 20 && !framed; ++attempt) {
                XUnmapWindow(probe, test);
                XMapWindow(probe, test);
                XSync(probe, False);
                framed = eventually([&] { return top_level_of(test) != test; }, 300ms);
            }
            ASSERT_TRUE(framed) << "openbox manages no window";
            XDestroyWindow(probe, test);
            XSync(probe, False);
        }
        std::vector<uint32_t> red(60 * 100, kRed), blue(200 * 150, kBlue);
        SurfaceId sprite = show(kSprite, red);
        SurfaceId sprite_id = sprite;
        SurfaceDesc dialog_desc{{80, 100, 280, 250}, true, false, true, sprite_id, "Zumpley - Option"};
        SurfaceId dialog = show(dialog_desc, blue);
        SurfaceDesc box_desc{{120, 140, 300, 240}, true, false, true, dialog, "Zumpley"};
        std::vector<uint32_t> box_pixels(180 * 100, 0xffffff);
        SurfaceId box = show(box_desc, box_pixels);
        if (with_wm) {
            // Until openbox has framed both, there is nothing to stack against.
            ASSERT_TRUE(eventually([&] {
                pump(10ms);
                return top_level_of(window_of(dialog)) != window_of(dialog) &&
                       top_level_of(window_of(box)) != window_of(box);
            })) << "openbox did not frame the dialogs";
            pump();
        }
        Window other_window = start_other_window(0, 0, 400, 400);
        ASSERT_NE(other_window, 0ul);
        for (int step = 1; step <= 6; ++step) {
            backend->set_rect(sprite, {100 + 7 * step, 120, 160 + 7 * step, 220});
            pump(20ms);
            sync();
            const int s = place_of(window_of(sprite)), d = place_of(window_of(dialog)),
                      b = place_of(window_of(box)), o = place_of(other_window);
            EXPECT_LT(s, d) << "step " << step << ": the character walked over the dialog it owns";
            EXPECT_LT(d, b) << "step " << step << ": the dialog went over its box";
            EXPECT_GT(s, o) << "step " << step << ": the character is under another program's window";
        }
        if (with_wm) {
            EXPECT_EQ(x11test::child_errors(helper).find("rror"), std::string::npos);
        }
    }
};

TEST_P(X11Stacking, OwnedWindowsStayAboveTheWalkingCharacterAndItAboveOthers) { run(); }
INSTANTIATE_TEST_SUITE_P(WindowManager, X11Stacking, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("UnderOpenbox") : std::string("WithoutOne");
                         });

// A wallpaper the compositors paint: a root pixmap named by _XROOTPMAP_ID.
void set_wallpaper(Display* d) {
    const Window root = DefaultRootWindow(d);
    const int w = DisplayWidth(d, DefaultScreen(d)), h = DisplayHeight(d, DefaultScreen(d));
    Pixmap p = XCreatePixmap(d, root, static_cast<unsigned>(w), static_cast<unsigned>(h),
                             static_cast<unsigned>(DefaultDepth(d, DefaultScreen(d))));
    GC gc = XCreateGC(d, p, 0, nullptr);
    XSetForeground(d, gc, kWallpaper);
    XFillRectangle(d, p, gc, 0, 0, static_cast<unsigned>(w), static_cast<unsigned>(h));
    XFreeGC(d, gc);
    XSetWindowBackgroundPixmap(d, root, p);
    XClearWindow(d, root);
    XChangeProperty(d, root, XInternAtom(d, "_XROOTPMAP_ID", False), XA_PIXMAP, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&p), 1);
    XSync(d, False);
}

struct Compositor {
    const char* label;
    std::vector<std::string> argv;
};

void PrintTo(const Compositor& c, std::ostream* os) { *os << c.label; }

class X11Compositor : public X11Manners, public ::testing::WithParamInterface<Compositor> {};

// A shaped character over a wallpaper: the screen shows the silhouette and,
// everywhere else, the wallpaper untouched (no shadow, no dark box).
TEST_P(X11Compositor, NoPixelOutsideTheSilhouetteDiffersFromTheWallpaper) {
    open_backend();
    set_wallpaper(probe);
    ASSERT_TRUE(x11test::start_child(helper, server.name, GetParam().argv));
    const Atom cm = XInternAtom(probe, "_NET_WM_CM_S0", False);
    // Bounded waits longer than the default: with the whole suite running,
    // a compositor's start and each screenshot take a while.
    ASSERT_TRUE(eventually([&] { return XGetSelectionOwner(probe, cm) != None; }, 20s))
        << "the compositor did not start";

    std::vector<uint32_t> red(60 * 100, kRed);
    SurfaceId id = backend->create_surface(kSprite);
    const Rect body[] = {{20, 10, 40, 90}, {10, 40, 50, 60}};
    backend->set_shape(id, body, 2);
    backend->set_visible(id, true);
    backend->present(id, {red.data(), 60, 100, 60}, {0, 0, 60, 100});
    sync();
    auto inside = [&](int x, int y) {
        for (const Rect& r : body)
            if (x >= 100 + r.left && x < 100 + r.right && y >= 120 + r.top && y < 120 + r.bottom) return true;
        return false;
    };
    // Another program's window, with no hints: once its shadow shows, the
    // compositor is painting, shadows and all.
    XSetWindowAttributes attrs{};
    attrs.override_redirect = True;
    attrs.background_pixel = 0xffffff;
    Window marker = XCreateWindow(probe, DefaultRootWindow(probe), 520, 400, 40, 40, 0, CopyFromParent,
                                  InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel, &attrs);
    XMapRaised(probe, marker);
    XSync(probe, False);
    auto near_marker = [](int x, int y) { return x >= 460 && y >= 340; };
    x11test::Screenshot shot;
    ASSERT_TRUE(eventually(
        [&] {
            pump(10ms);
            return x11test::take_screenshot(server.name, shot) && shot.at(130, 170) == kRed &&
                   shot.at(5, 5) == kWallpaper && shot.at(512, 392) != kWallpaper;
        },
        20s))
        << "the compositor never showed the character and another window's shadow over the wallpaper";
    int differing = 0, first_x = -1, first_y = -1;
    for (int y = 0; y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x)
            if (!inside(x, y) && !near_marker(x, y) && shot.at(x, y) != kWallpaper && differing++ == 0) {
                first_x = x;
                first_y = y;
            }
    EXPECT_EQ(differing, 0) << "first at (" << first_x << ", " << first_y << ")";
    for (const Rect& r : body) EXPECT_EQ(shot.at(100 + r.left, 120 + r.top), kRed);
}

// picom honours the shadow hint; xcompmgr, whose -c draws a shadow under
// every window, spares only docks, and only when started with -C.
INSTANTIATE_TEST_SUITE_P(
    Shadows, X11Compositor,
    ::testing::Values(Compositor{"picom",
                                 {"/usr/bin/picom", "-c", "--backend", "xrender", "--config", "/dev/null"}},
                      Compositor{"xcompmgr", {"/usr/bin/xcompmgr", "-c", "-C"}}),
    [](const ::testing::TestParamInfo<Compositor>& info) { return std::string(info.param.label); });

// What is sent: a present of the pixels the window already shows sends no
// image (another client's drawing over the window stays), while a real
// change, and the pixels of a window that lost them, are sent.
TEST_F(X11Manners, UnchangedPixelsAreNotSentAgain) {
    open_backend();
    std::vector<uint32_t> red(60 * 100, kRed);
    SurfaceId id = show(kSprite, red);
    // Another client paints a mark over our window: the server now shows it.
    GC gc = XCreateGC(probe, window_of(id), 0, nullptr);
    XSetForeground(probe, gc, kBlue);
    XFillRectangle(probe, window_of(id), gc, 0, 0, 10, 10);
    XSync(probe, False);
    backend->present(id, {red.data(), 60, 100, 60}, {0, 0, 60, 100});
    sync();
    x11test::Screenshot shot;
    ASSERT_TRUE(x11test::take_screenshot(server.name, shot));
    EXPECT_EQ(shot.at(105, 125), kBlue) << "the same pixels were sent again";
    // A change in one row sends that row.
    red[5 * 60 + 5] = 0x00ff00;
    backend->present(id, {red.data(), 60, 100, 60}, {0, 0, 60, 100});
    sync();
    ASSERT_TRUE(x11test::take_screenshot(server.name, shot));
    EXPECT_EQ(shot.at(105, 125), 0x00ff00u);
    EXPECT_EQ(shot.at(104, 125), kRed) << "the changed row was not sent whole";
    EXPECT_EQ(shot.at(105, 126), kBlue) << "rows that did not change were sent";
    // Hidden and shown again: the window's pixels are gone, all are sent.
    backend->set_visible(id, false);
    backend->set_visible(id, true);
    XFillRectangle(probe, window_of(id), gc, 0, 0, 10, 10);
    XSync(probe, False);
    backend->present(id, {red.data(), 60, 100, 60}, {0, 0, 60, 100});
    sync();
    ASSERT_TRUE(x11test::take_screenshot(server.name, shot));
    EXPECT_EQ(shot.at(106, 126), kRed);
    // An exposure (another window over ours, then gone) asks for them again.
    pump();
    XFillRectangle(probe, window_of(id), gc, 0, 0, 10, 10);
    XSync(probe, False);
    std::vector<uint32_t> cover(100 * 100, 0);
    SurfaceDesc over{{90, 110, 190, 210}, true, true, false, 0, "menu"};
    SurfaceId menu = show(over, cover);
    backend->set_visible(menu, false);
    ASSERT_TRUE(exposed(id));
    backend->present(id, {red.data(), 60, 100, 60}, {0, 0, 60, 100});
    sync();
    ASSERT_TRUE(x11test::take_screenshot(server.name, shot));
    EXPECT_EQ(shot.at(106, 126), kRed);
    XFreeGC(probe, gc);
}

// A shape that grows shows pixels the server never kept: the present after
// it sends them, though they did not change; a part the present leaves out
// comes back through the exposure.
TEST_F(X11Manners, AGrownShapeShowsThePixelsBehindIt) {
    open_backend();
    std::vector<uint32_t> red(60 * 100, kRed);
    SurfaceId id = backend->create_surface(kSprite);
    const Rect strip[] = {{0, 0, 20, 100}};
    backend->set_shape(id, strip, 1);
    backend->set_visible(id, true);
    backend->present(id, {red.data(), 60, 100, 60}, {0, 0, 60, 100});
    sync();
    pump();  // the first showing's exposure, answered as the window layer would
    backend->present(id, {red.data(), 60, 100, 60}, {0, 0, 60, 100});
    const Rect whole[] = {{0, 0, 60, 100}};
    backend->set_shape(id, whole, 1);
    backend->present(id, {red.data(), 60, 100, 60}, {0, 0, 60, 50});
    sync();
    x11test::Screenshot shot;
    ASSERT_TRUE(x11test::take_screenshot(server.name, shot));
    EXPECT_EQ(shot.at(140, 130), kRed) << "the newly shown pixels were not sent";
    // The lower half, left out of that present, is asked for again.
    ASSERT_TRUE(exposed(id));
    backend->present(id, {red.data(), 60, 100, 60}, {0, 0, 60, 100});
    sync();
    ASSERT_TRUE(x11test::take_screenshot(server.name, shot));
    EXPECT_EQ(shot.at(140, 200), kRed) << "the exposed pixels were not sent";
}

// A repaint of part of a surface (the About dialog's film) sends that part
// from the same place in the picture, on a 24- and a 16-bit screen.
class X11PartialPresent : public X11Manners, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        ASSERT_TRUE(x11test::start_xvfb(server, 640, 480, GetParam())) << "Xvfb did not start";
    }
};

TEST_P(X11PartialPresent, APartIsTakenFromTheSamePlaceInThePicture) {
    open_backend();
    const int w = 120, h = 90;
    // Every pixel its own colour, exact in 16 bits too (5-6-5 steps).
    auto colour = [](int x, int y) -> uint32_t {
        return (static_cast<uint32_t>(x * 2 & 0xf8) << 16) | (static_cast<uint32_t>(y * 2 & 0xfc) << 8) |
               0x80;
    };
    std::vector<uint32_t> black(static_cast<size_t>(w * h), 0), picture(static_cast<size_t>(w * h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) picture[static_cast<size_t>(y * w + x)] = colour(x, y);
    SurfaceDesc desc{{50, 60, 50 + w, 60 + h}, false, false, true, 0, "About Zumpley"};
    SurfaceId id = show(desc, black);
    const Rect part{33, 21, 97, 70};
    backend->present(id, {picture.data(), w, h, w}, part);
    sync();
    x11test::Screenshot shot;
    ASSERT_TRUE(x11test::take_screenshot(server.name, shot));
    int wrong = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool in = x >= part.left && x < part.right && y >= part.top && y < part.bottom;
            const uint32_t want = in ? colour(x, y) : 0u;
            // Compared at the screen's precision (5-6-5 bits on a 16-bit screen).
            const uint32_t precision = GetParam() == 16 ? 0xf8fcf8u : 0xffffffu;
            if ((shot.at(50 + x, 60 + y) & precision) != (want & precision) && wrong++ < 3)
                ADD_FAILURE() << "(" << x << ", " << y << ") shows " << std::hex << shot.at(50 + x, 60 + y)
                              << ", not " << want;
        }
    EXPECT_EQ(wrong, 0);
}

INSTANTIATE_TEST_SUITE_P(Depths, X11PartialPresent, ::testing::Values(24, 16),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::to_string(info.param) + "Bits";
                         });

// After the X server is gone, closing the backend frees every surface and
// its image: nothing is left for the leak checker.
TEST_F(X11Manners, SurfacesAreFreedAfterTheConnectionIsLost) {
    open_backend();
    std::vector<uint32_t> red(60 * 100, kRed);
    show(kSprite, red);
    SurfaceDesc dialog{{200, 150, 400, 300}, false, false, true, 0, "Options"};
    std::vector<uint32_t> blue(200 * 150, kBlue);
    show(dialog, blue);
    XCloseDisplay(probe);
    probe = nullptr;
    x11test::stop_xvfb(server);
    Event e;
    while (backend->wait_event(backend->now_ms() + 3000, &e) && e.kind != EventKind::ConnectionLost) {}
    ASSERT_TRUE(platform::x11::x11_connection_lost());
    ASSERT_EQ(platform::x11::x11_stack().size(), 2u);
    platform::x11::close_x11_backend();
    backend = nullptr;
    EXPECT_TRUE(platform::x11::x11_stack().empty()) << "surfaces (and their images) left after the loss";
}

// A Wayland session: weston's headless backend with XWayland, started on a
// runtime folder of its own; its X display is the one it announces.
class X11OnXWayland : public X11Manners {
protected:
    void SetUp() override {
        char folder[] = "/tmp/zumpley-weston-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        runtime_dir = folder;
        setenv("XDG_RUNTIME_DIR", folder, 1);
        const std::string socket = "zumpley-" + std::to_string(getpid());
        ASSERT_TRUE(x11test::start_child(helper, "",
                                         {"/usr/bin/weston", "--backend=headless-backend.so", "--xwayland",
                                          "--socket=" + socket, "--idle-time=0"}));
        std::string log;
        ASSERT_TRUE(eventually(
            [&] {
                log += x11test::child_errors(helper);
                const size_t at = log.find("xserver listening on display ");
                if (at == std::string::npos) return false;
                const size_t colon = log.find(':', at), end = log.find_first_not_of("0123456789", colon + 1);
                if (end == std::string::npos) return false;
                x_display = log.substr(colon, end - colon);
                return true;
            },
            10s))
            << "weston announced no X display: " << log;
    }
    void TearDown() override {
        // Our connections end before weston takes XWayland down with it.
        x11test::kill_child(other);
        if (backend) platform::x11::close_x11_backend();
        backend = nullptr;
        if (probe) XCloseDisplay(probe);
        probe = nullptr;
        X11Manners::TearDown();
        unsetenv("XDG_RUNTIME_DIR");
        std::error_code ignored;
        std::filesystem::remove_all(runtime_dir, ignored);
    }
    std::string display() override { return x_display; }

    std::string runtime_dir, x_display;
};

// Shaped and moving, the character takes a click only on its silhouette;
// elsewhere in its cell the click goes to the window beneath. (XWayland
// here does not move its pointer for XTEST, so the pointer stays where it
// is and the window moves under it.)
TEST_F(X11OnXWayland, TheShapedCharacterTakesClicksOnlyOnItsSilhouette) {
    open_backend();
    EXPECT_TRUE(platform::x11::x11().xwayland) << "XWayland was not recognised";
    Window below = start_other_window(0, 0, 1000, 600);
    ASSERT_NE(below, 0ul);
    Window root = 0, child = 0;
    int px = 0, py = 0, wx = 0, wy = 0;
    unsigned mask = 0;
    ASSERT_TRUE(XQueryPointer(probe, DefaultRootWindow(probe), &root, &child, &px, &py, &wx, &wy, &mask));

    std::vector<uint32_t> red(60 * 100, kRed);
    SurfaceId id = backend->create_surface(kSprite);
    const Rect left_strip[] = {{0, 0, 20, 100}};
    backend->set_shape(id, left_strip, 1);
    backend->set_visible(id, true);
    backend->present(id, {red.data(), 60, 100, 60}, {0, 0, 60, 100});
    // The pointer inside the cell, outside the shape.
    backend->set_rect(id, {px - 40, py - 50, px + 20, py + 50});
    sync();
    EXPECT_EQ(x11test::window_info(display(), window_of(id))["Absolute upper-left X"],
              std::to_string(px - 40));
    pump();
    run_client(display(), {"xdotool", "click", "1"});
    EXPECT_NE(x11test::wait_for_line(other, "ButtonPress", 3s), "")
        << "the click did not reach the window below";
    Event e{};
    bool ours = false;
    uint64_t until = backend->now_ms() + 300;
    while (!ours && backend->wait_event(until, &e)) ours = e.kind == EventKind::ButtonDown;
    EXPECT_FALSE(ours) << "a click outside the silhouette came to us";

    // Moved so that the pointer is on the silhouette: ours.
    backend->set_rect(id, {px - 10, py - 50, px + 50, py + 50});
    sync();
    pump();
    run_client(display(), {"xdotool", "click", "1"});
    ours = false;
    until = backend->now_ms() + 3000;
    while (!ours && backend->wait_event(until, &e)) ours = e.kind == EventKind::ButtonDown && e.surface == id;
    EXPECT_TRUE(ours) << "a click on the silhouette did not come to us";
    EXPECT_EQ(e.x, px);
    EXPECT_EQ(e.y, py);
    EXPECT_EQ(x11test::wait_for_line(other, "ButtonPress", 300ms), "");
}

// The screen read sees no Wayland desktop: said once on standard error,
// with the display mode that needs no screen read.
TEST_F(X11OnXWayland, AScreenReadSaysOnceThatItCannotSeeTheDesktop) {
    open_backend();
    std::vector<uint32_t> out(60 * 100);
    ::testing::internal::CaptureStderr();
    backend->read_screen(0, 0, 60, 100, out.data(), 60);
    backend->read_screen(10, 10, 60, 100, out.data(), 60);
    const std::string said = ::testing::internal::GetCapturedStderr();
    const size_t first = said.find("Wayland session");
    ASSERT_NE(first, std::string::npos) << said;
    EXPECT_NE(said.find("display mode 1"), std::string::npos) << said;
    EXPECT_EQ(said.find("Wayland session", first + 1), std::string::npos) << "said more than once: " << said;
}

#ifdef ZUMPLEY_PROGRAM
// Zumpley itself on XWayland, in each region mode: its window cut to the
// character's outline, walking, with no X error and, in these modes, no
// word about the screen read.
class ZumpleyOnXWayland : public X11OnXWayland, public ::testing::WithParamInterface<int> {
protected:
    void TearDown() override {
        x11test::kill_child(program);
        X11OnXWayland::TearDown();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    x11test::ChildProcess program;
    std::filesystem::path folder;
};

TEST_P(ZumpleyOnXWayland, TheCharacterIsShapedAndWalks) {
    folder = std::filesystem::path(runtime_dir + "-program");
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(ZUMPLEY_PROGRAM, folder / "zumpley",
                               std::filesystem::copy_options::overwrite_existing);
    // Quick ticks: from some start times (the choices are seeded by the
    // clock) the character stands a long while before its first step, 120
    // ticks and more, on any X server; at 15 ms a tick even 1000 of them
    // fit in the wait below.
    std::ofstream(folder / "zumpley.ini") << "[Setup]\nMode=" << GetParam() << "\nTimer=15\n";
    ASSERT_TRUE(x11test::start_child(program, display(), {(folder / "zumpley").string()}));
    unsigned long sprite = 0;
    ASSERT_TRUE(eventually([&] {
        for (unsigned long id : x11test::windows_named(display(), "Zumpley"))
            if (x11test::window_info(display(), id)["Map State"] == "IsViewable") sprite = id;
        return sprite != 0;
    })) << "no Zumpley window appeared; "
        << x11test::child_errors(program);
    probe = XOpenDisplay(display().c_str());
    ASSERT_NE(probe, nullptr);
    int count = 0, ordering = 0;
    XRectangle* rects = XShapeGetRectangles(probe, sprite, ShapeBounding, &count, &ordering);
    long area = 0;
    for (int i = 0; i < count; ++i) area += long{rects[i].width} * rects[i].height;
    if (rects) XFree(rects);
    EXPECT_GT(count, 1);
    EXPECT_GT(area, 300);
    EXPECT_LT(area, 60 * 100);
    auto where = [&] {
        auto info = x11test::window_info(display(), sprite);
        return info["Absolute upper-left X"] + "," + info["Absolute upper-left Y"];
    };
    const std::string first = where();
    EXPECT_TRUE(eventually([&] { return where() != first; }, 20s))
        << "the character did not move from " << first;
    const std::string errors = x11test::child_errors(program);
    EXPECT_EQ(errors.find("X error"), std::string::npos) << errors;
    EXPECT_EQ(errors.find("Wayland session"), std::string::npos) << errors;
}

INSTANTIATE_TEST_SUITE_P(RegionModes, ZumpleyOnXWayland, ::testing::Values(1, 2),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "Mode" + std::to_string(info.param);
                         });
#endif

// On a plain X server nothing is said.
TEST_F(X11Manners, AScreenReadOnAnXServerSaysNothing) {
    open_backend();
    EXPECT_FALSE(platform::x11::x11().xwayland);
    std::vector<uint32_t> out(60 * 100);
    ::testing::internal::CaptureStderr();
    backend->read_screen(0, 0, 60, 100, out.data(), 60);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

}  // namespace
