// A whole Win32 program (demo_program: a shaped topmost tool window with a
// timer, a menu and a captioned window it owns) on the X11 backend, started
// through the Linux main on its own Xvfb and looked at with the stock X
// clients, the way a user's desktop would meet Zumpley.
#include <gtest/gtest.h>

#include "x_clients.h"
#include "xvfb_server.h"

#include <X11/Xlib.h>
#include <X11/extensions/shape.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using x11test::run_client;

// Runs the demo program as a separate process on a fresh X server for each test, and judges it
// purely from outside: by the lines it prints, its exit status, its window properties and the
// pixels on the screen. The fixture starts the server, and each test that needs the program then
// calls start_program, which waits for "ready" and stores the two window ids the checks use. Input
// goes in through xdotool or a raw X event, and the test waits for the matching printed line
// before it looks at windows or pixels, since the program reacts in its own time.
constexpr uint32_t kRed = 0xff0000, kBlue = 0x0000ff;
constexpr int kX = 100, kY = 120;  // where the program puts its sprite window

class X11Program : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(x11test::start_xvfb(server, 1024, 768)) << "Xvfb did not start"; }
    // The children go before the server, so they are ended by the kill and not by a lost
    // connection. The test that stops the server itself passes through here too, so each of these
    // calls also has to cope with something that has already ended.
    void TearDown() override {
        x11test::kill_child(program);
        x11test::kill_child(below);
        x11test::stop_xvfb(server);
    }

    void start_program() {
        ASSERT_TRUE(x11test::start_child(program, server.name,
                                         {DEMO_PROGRAM, std::to_string(kX), std::to_string(kY)}));
        // The window searches start only after this line, so their time limit does not have to
        // cover the program's start.
        ASSERT_NE(x11test::wait_for_line(program, "ready", 10s), "") << x11test::child_errors(program);
        sprite = find_window("Demo Sprite");
        dialog = find_window("Demo Dialog");
        ASSERT_NE(sprite, 0ul);
        ASSERT_NE(dialog, 0ul);
    }

    // Polls up to 200 times with 10 ms between tries, so at least two seconds pass before it gives
    // up. It returns 0 for "not found", which is never a valid X window id. With several windows
    // of the same title, the first one listed is taken.
    unsigned long find_window(const std::string& title) {
        for (int i = 0; i < 200; ++i) {
            auto ids = x11test::windows_named(server.name, title);
            if (!ids.empty()) return ids.front();
            std::this_thread::sleep_for(10ms);
        }
        return 0;
    }

    void xdotool(const std::vector<std::string>& args) { x11test::xdotool(server.name, args); }

    void start_window_below(int x, int y, int w, int h) {
        const std::string geometry =
            std::to_string(w) + "x" + std::to_string(h) + "+" + std::to_string(x) + "+" + std::to_string(y);
        // xev reports button events alone here, so a "ButtonPress" line in its output means a
        // click reached this window.
        ASSERT_TRUE(x11test::start_child(below, server.name,
                                         {"/usr/bin/xev", "-geometry", geometry, "-event", "button"}));
        // "Event Tester" is the title xev gives its window; waiting for it means the window exists
        // before the test goes on.
        ASSERT_NE(find_window("Event Tester"), 0ul);
    }

    x11test::XvfbServer server;
    x11test::ChildProcess program, below;
    unsigned long sprite = 0, dialog = 0;
};

TEST_F(X11Program, SpriteWindowIsOverrideRedirectAtItsPositionWithItsShape) {
    start_program();
    auto info = x11test::window_info(server.name, sprite);
    EXPECT_EQ(info["Override Redirect State"], "yes");
    EXPECT_EQ(info["Map State"], "IsViewable");
    EXPECT_EQ(info["Absolute upper-left X"], std::to_string(kX));
    EXPECT_EQ(info["Absolute upper-left Y"], std::to_string(kY));
    EXPECT_EQ(info["Width"], "60");
    EXPECT_EQ(info["Height"], "100");

    Display* probe = XOpenDisplay(server.name.c_str());
    ASSERT_NE(probe, nullptr);
    int count = 0, ordering = 0;
    // The server may cut the shape into any number of rectangles, so the test does not expect a
    // fixed list. They do not overlap, so a right edge of at most 30 for each and a total area of
    // 3000 together mean the left half of the 60 x 100 window.
    XRectangle* rects = XShapeGetRectangles(probe, sprite, ShapeBounding, &count, &ordering);
    long area = 0;
    for (int i = 0; i < count; ++i) {
        EXPECT_LE(rects[i].x + rects[i].width, 30);
        area += long{rects[i].width} * rects[i].height;
    }
    if (rects) XFree(rects);
    EXPECT_EQ(area, 30 * 100);
    // The input shape is not set of its own (the server's default, the whole
    // window): input is taken only inside the bounding shape.
    rects = XShapeGetRectangles(probe, sprite, ShapeInput, &count, &ordering);
    // An ASSERT, because rects[0] is read right after it.
    ASSERT_EQ(count, 1);
    EXPECT_EQ(rects[0].x, 0);
    EXPECT_EQ(rects[0].y, 0);
    EXPECT_EQ(rects[0].width, 60);
    EXPECT_EQ(rects[0].height, 100);
    XFree(rects);
    XCloseDisplay(probe);

    // The timer ticks.
    EXPECT_NE(x11test::wait_for_line(program, "tick", 3s), "");
}

TEST_F(X11Program, ScreenshotShowsTheWindowsPixelsWhereTheyShouldBe) {
    start_program();
    x11test::Screenshot shot;
    ASSERT_TRUE(x11test::take_screenshot(server.name, shot));
    // The four points are corners of the two colour halves: red in rows 0 to 49, blue in rows 50
    // to 99, both in columns 0 to 29.
    EXPECT_EQ(shot.at(kX, kY), kRed);
    EXPECT_EQ(shot.at(kX + 29, kY + 49), kRed);
    EXPECT_EQ(shot.at(kX, kY + 50), kBlue);
    EXPECT_EQ(shot.at(kX + 29, kY + 99), kBlue);
    // Outside the shape, and beside the window, the desktop shows.
    EXPECT_NE(shot.at(kX + 30, kY), kRed);
    EXPECT_NE(shot.at(kX + 59, kY + 99), kBlue);
    EXPECT_NE(shot.at(kX - 1, kY), kRed);
    EXPECT_NE(shot.at(kX, kY + 100), kBlue);
}

TEST_F(X11Program, ClickOutsideTheShapeGoesToTheWindowBelow) {
    // Started first, so that the program's window is mapped above it. It spans 50 to 349 both ways
    // and so lies under both click points, (145,170) and (110,170).
    start_window_below(50, 50, 300, 300);
    start_program();
    xdotool({"mousemove", std::to_string(kX + 45), std::to_string(kY + 50), "click", "1"});
    EXPECT_NE(x11test::wait_for_line(below, "ButtonPress", 3s), "");
    xdotool({"mousemove", std::to_string(kX + 10), std::to_string(kY + 50), "click", "1"});
    // Had the first click also reached the program, the line found here would be "down 45 50".
    const std::string down = x11test::wait_for_line(program, "down", 3s);
    EXPECT_EQ(down, "down 10 50") << "only the click inside the shape is the program's";
    EXPECT_EQ(x11test::wait_for_line(below, "ButtonPress", 300ms), "");
}

TEST_F(X11Program, PressMovesAndReleaseCarryTheWindow) {
    start_program();
    xdotool({"mousemove", std::to_string(kX + 10), std::to_string(kY + 20), "mousedown", "1"});
    ASSERT_EQ(x11test::wait_for_line(program, "down", 3s), "down 10 20");
    // The first step already puts the pointer 60 pixels from the window's old left edge, beyond
    // its 30 pixel wide shape. The last one ends at (310,240); less the (10,20) at which the
    // window was held, that puts its corner at (300,220).
    for (int step = 1; step <= 4; ++step)
        xdotool({"mousemove", std::to_string(kX + 10 + 50 * step), std::to_string(kY + 20 + 25 * step)});
    xdotool({"mouseup", "1"});
    EXPECT_EQ(x11test::wait_for_line(program, "up", 3s),
              "up " + std::to_string(kX + 200) + " " + std::to_string(kY + 100));
    auto info = x11test::window_info(server.name, sprite);
    EXPECT_EQ(info["Absolute upper-left X"], std::to_string(kX + 200));
    EXPECT_EQ(info["Absolute upper-left Y"], std::to_string(kY + 100));
    // Carried to its new place, the picture went with it.
    x11test::Screenshot shot;
    ASSERT_TRUE(x11test::take_screenshot(server.name, shot));
    EXPECT_EQ(shot.at(kX + 205, kY + 105), kRed);
    EXPECT_NE(shot.at(kX + 5, kY + 5), kRed);
}

TEST_F(X11Program, RightPressOpensTheMenuWindowAtThePointer) {
    start_program();
    // Taken before the click, so that the menu can be told apart as the window whose id is not in
    // this list.
    const auto before = x11test::top_level_windows(server.name);
    xdotool({"mousemove", std::to_string(kX + 10), std::to_string(kY + 30), "click", "3"});
    ASSERT_EQ(x11test::wait_for_line(program, "menu", 3s),
              "menu " + std::to_string(kX + 10) + " " + std::to_string(kY + 30));
    unsigned long menu = 0;
    for (int i = 0; i < 200 && !menu; ++i) {
        for (unsigned long id : x11test::top_level_windows(server.name)) {
            bool known = false;
            for (unsigned long b : before) known = known || b == id;
            // A window can exist before it is mapped, so a new id counts only once it is viewable;
            // until then the loop tries again.
            if (!known && x11test::window_info(server.name, id)["Map State"] == "IsViewable") menu = id;
        }
        if (!menu) std::this_thread::sleep_for(10ms);
    }
    ASSERT_NE(menu, 0ul) << "no menu window appeared";
    auto info = x11test::window_info(server.name, menu);
    EXPECT_EQ(info["Override Redirect State"], "yes");
    EXPECT_EQ(info["Absolute upper-left X"], std::to_string(kX + 10));
    EXPECT_EQ(info["Absolute upper-left Y"], std::to_string(kY + 30));
    EXPECT_EQ(x11test::top_level_windows(server.name).front(), menu) << "the menu is not on top";
    // Esc closes it (the keyboard comes through the menu's grab).
    xdotool({"key", "Escape"});
    EXPECT_EQ(x11test::wait_for_line(program, "menu closed", 3s), "menu closed");
}

TEST_F(X11Program, CaptionedWindowIsAManagedWindowWithItsTitle) {
    start_program();
    auto info = x11test::window_info(server.name, dialog);
    EXPECT_EQ(info["Override Redirect State"], "no");
    EXPECT_EQ(info["Map State"], "IsViewable");
    const std::string props = x11test::window_properties(server.name, dialog);
    EXPECT_NE(props.find("WM_NAME(STRING) = \"Demo Dialog\""), std::string::npos) << props;
    EXPECT_NE(props.find("_NET_WM_WINDOW_TYPE_DIALOG"), std::string::npos) << props;
    char transient[64];
    // Built from the sprite's id in lowercase hex, the way xprop prints it, so the check proves
    // which window is the owner and not just that there is one.
    std::snprintf(transient, sizeof transient, "window id # 0x%lx", sprite);
    EXPECT_NE(props.find(std::string("WM_TRANSIENT_FOR(WINDOW): ") + transient), std::string::npos) << props;

    // The close box of a window manager arrives as WM_CLOSE.
    Display* probe = XOpenDisplay(server.name.c_str());
    ASSERT_NE(probe, nullptr);
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = dialog;
    e.xclient.message_type = XInternAtom(probe, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(probe, "WM_DELETE_WINDOW", False));
    // With an empty event mask the server delivers the event to the client that created the
    // window, whatever events that client selected.
    XSendEvent(probe, dialog, False, NoEventMask, &e);
    // Closing the connection also flushes it, which sends the event still waiting in Xlib's
    // buffer.
    XCloseDisplay(probe);
    EXPECT_EQ(x11test::wait_for_line(program, "close", 3s), "close");
}

TEST_F(X11Program, KillingTheXServerEndsTheProgramWithinASecond) {
    start_program();
    x11test::stop_xvfb(server);
    const int status = x11test::wait_child(program, 1s);
    EXPECT_EQ(status, 1) << "the program did not end within a second of the server";
    EXPECT_NE(x11test::child_errors(program).find("connection to the X display"), std::string::npos)
        << x11test::child_errors(program);
}

TEST_F(X11Program, ClosingItsConnectionEndsTheProgram) {
    start_program();
    char window[32];
    std::snprintf(window, sizeof window, "0x%lx", sprite);
    // xkill makes the server drop the program's connection while the server itself runs on, so
    // this reaches the same ending as a dead server by another way. The -id option spares it from
    // asking for a click on a window.
    EXPECT_EQ(run_client(server.name, {"xkill", "-id", window}).status, 0);
    EXPECT_EQ(x11test::wait_child(program, 2s), 1);
    EXPECT_NE(x11test::child_errors(program).find("connection to the X display"), std::string::npos);
}

TEST_F(X11Program, WithoutADisplayTheProgramSaysSoAndEnds) {
    // An empty display name and a display number with no server behind it must end in the same
    // message and status.
    for (const char* display : {"", ":999"}) {
        x11test::ChildProcess p;
        ASSERT_TRUE(x11test::start_child(p, display, {DEMO_PROGRAM}));
        EXPECT_EQ(x11test::wait_child(p, 5s), 1) << "DISPLAY=" << display;
        EXPECT_NE(x11test::child_errors(p).find("cannot open the X display"), std::string::npos)
            << x11test::child_errors(p);
        // This child is local to the loop, so TearDown does not know of it. The checks above are
        // EXPECTs, so a failing one still gets here.
        x11test::kill_child(p);
    }
}

}  // namespace
