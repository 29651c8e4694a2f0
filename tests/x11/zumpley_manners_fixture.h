// The fixture of the whole-program cases among the user's doings: a server
// of the case's own, openbox when asked, Zumpley itself, and what the
// cases look at (its window's state, place and shape).
#pragma once

#include <gtest/gtest.h>

#include "program_windows.h"
#include "x_clients.h"
#include "xvfb_server.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>
#include <X11/extensions/shape.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

namespace manners_test {

using namespace std::chrono_literals;

// Polls conditions against a deadline and builds on that a fixture which runs the program on a
// private X server and watches it from outside. The server comes first, then openbox if the case
// wants it, then the program, since the later steps use the server's name. Position and map state
// are read through xwininfo, while the shape is read over the fixture's own connection, probe;
// both need the window id that start_program stores in sprite.
inline bool eventually(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (condition()) return true;
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(20ms);
    }
}

using x11test::voluntary_switches;

// There is no SetUp: each case picks its screen size and whether openbox runs. A failed ASSERT
// only returns from the start helper it stands in, so the cases wrap these calls in
// ASSERT_NO_FATAL_FAILURE.
class ZumpleyManners : public ::testing::Test {
protected:
    void start_server(int width, int height) {
        ASSERT_TRUE(x11test::start_xvfb(server, width, height)) << "Xvfb did not start";
        probe = XOpenDisplay(server.name.c_str());
        ASSERT_NE(probe, nullptr);
    }
    void TearDown() override {
        for (x11test::ChildProcess* c : {&program, &other, &window_manager}) x11test::kill_child(*c);
        // The connection is closed while the server still runs; Xlib ends the whole process when
        // it finds its server gone.
        if (probe) XCloseDisplay(probe);
        x11test::stop_xvfb(server);
    }

    void start_openbox() {
        ASSERT_TRUE(x11test::start_child(window_manager, server.name, {"/usr/bin/openbox", "--sm-disable"}));
        ASSERT_TRUE(eventually(
            [&] {
                return x11test::run_client(server.name, {"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"})
                           .out.find("window id") != std::string::npos;
            },
            10s))
            << "openbox did not start";
        std::this_thread::sleep_for(300ms);  // openbox names itself before it manages windows
    }

    void start_program() {
        ASSERT_TRUE(x11test::start_child(program, server.name, {ZUMPLEY_PROGRAM}));
        sprite = x11test::wait_for_viewable_window(server.name, "Zumpley");
        ASSERT_NE(sprite, 0ul) << "no Zumpley window appeared; " << x11test::child_errors(program);
    }

    // A missing field gives an empty string, so shown() and hidden() can both be false.
    std::string map_state() { return x11test::window_info(server.name, sprite)["Map State"]; }
    bool shown() { return map_state() == "IsViewable"; }
    bool hidden() { return map_state() == "IsUnMapped"; }
    int at(const char* field) {
        const auto info = x11test::window_info(server.name, sprite);
        auto it = info.find(field);
        // The -1 for a missing field is also a possible coordinate, one pixel off the screen's
        // left or top edge.
        return it == info.end() ? -1 : std::stoi(it->second);
    }
    int x() { return at("Absolute upper-left X"); }
    int y() { return at("Absolute upper-left Y"); }
    std::vector<XRectangle> shape() {
        int count = 0, ordering = 0;
        XRectangle* rects = XShapeGetRectangles(probe, sprite, ShapeBounding, &count, &ordering);
        std::vector<XRectangle> out(rects, rects + count);
        if (rects) XFree(rects);
        return out;
    }
    // The order of the rectangles counts: the same area listed differently is taken as another
    // shape.
    static bool same(const std::vector<XRectangle>& a, const std::vector<XRectangle>& b) {
        return a.size() == b.size() &&
               std::equal(a.begin(), a.end(), b.begin(), [](const XRectangle& p, const XRectangle& q) {
                   return p.x == q.x && p.y == q.y && p.width == q.width && p.height == q.height;
               });
    }
    // Whether the character moves or shows another picture within the time.
    bool goes_on_within(std::chrono::milliseconds timeout) {
        // The starting place and shape are taken once, so slow movement adds up over the polls
        // until it shows.
        const int x0 = x(), y0 = y();
        const auto shape0 = shape();
        return eventually([&] { return x() != x0 || y() != y0 || !same(shape(), shape0); }, timeout);
    }

    // The middle of the largest rectangle of the character's shape, in its
    // window: a point surely on the character.
    XPoint on_character() {
        int count = 0, ordering = 0;
        XRectangle* rects = XShapeGetRectangles(probe, sprite, ShapeBounding, &count, &ordering);
        // With no rectangles this stays all zero, and the point returned is the window's corner,
        // 0,0.
        XRectangle best{};
        for (int i = 0; i < count; ++i)
            if (long{rects[i].width} * rects[i].height > long{best.width} * best.height) best = rects[i];
        if (rects) XFree(rects);
        // A rectangle at 10,20 of 30 x 40 gives 25,40.
        return XPoint{static_cast<short>(best.x + best.width / 2),
                      static_cast<short>(best.y + best.height / 2)};
    }

    // Carries the character with the pointer so that its left edge lands near x.
    void carry_to(int target_x, int target_y) {
        // The grab point is an offset inside the window and is added to each target: grabbed at
        // 30, a left edge meant for 3400 needs the pointer at 3430.
        const XPoint grab = on_character();
        const int gx = grab.x, gy = grab.y;
        x11test::xdotool(server.name, {"mousemove", "--window", std::to_string(sprite), std::to_string(gx),
                                       std::to_string(gy)});
        x11test::xdotool(server.name, {"mousedown", "1"});
        // Gives the program time to take the press before the pointer leaves the spot.
        std::this_thread::sleep_for(200ms);
        // All four moves go to the same place; the repeats and pauses give the window time to
        // catch up before the button is released.
        for (int step = 1; step <= 4; ++step) {
            x11test::xdotool(server.name,
                             {"mousemove", std::to_string(target_x + gx), std::to_string(target_y + gy)});
            std::this_thread::sleep_for(100ms);
        }
        x11test::xdotool(server.name, {"mouseup", "1"});
    }

    x11test::XvfbServer server;
    x11test::ChildProcess program, other, window_manager;
    Display* probe = nullptr;
    unsigned long sprite = 0;
};

}  // namespace manners_test
