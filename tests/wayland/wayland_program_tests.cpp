// Zumpley on Wayland: the shared cases (tests/sessions/program_cases.cpp)
// on a headless sway, and what only a Wayland desktop has: a fullscreen
// window above the character's layer, and a desktop without the layer shell.
#include <gtest/gtest.h>

#include "program_windows.h"
#include "screen_reading.h"
#include "sway_session.h"
#include "weston_server.h"

#include <unistd.h>

#include <fstream>

#include <chrono>
#include <thread>

namespace sessiontest {

// Runs the program on a real compositor and judges it from outside, by screenshots, its error
// output and its count of context switches. The shared cases get their sway session from the
// factory here. The sway tests open with start_shown, which returns once the character is on the
// screen, so that later checks start from a known state. The tests also check that the program
// still runs, since one that had ended would show no pixels and make no wake-ups either.
std::unique_ptr<DesktopSession> make_desktop_session() { return std::make_unique<wltest::SwaySession>(); }

}  // namespace sessiontest

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

using x11test::voluntary_switches;

// Starts a sway and the program on it, and waits until its character shows.
void start_shown(wltest::SwaySession& session, x11test::ChildProcess& program) {
    std::string why;
    // A failed ASSERT leaves only this helper, not the test that called it. Callers therefore wrap
    // the call in ASSERT_NO_FATAL_FAILURE.
    ASSERT_TRUE(session.start({}, why)) << why;
    x11test::Screenshot shot;
    ASSERT_TRUE(session.screenshot(shot));
    // The bare desktop's colour is taken before the program starts; afterwards, pixels that differ
    // from it count as the character.
    const uint32_t ground = sessiontest::ground_colour(shot);
    ASSERT_TRUE(sessiontest::start_child_in(program, {ZUMPLEY_PROGRAM}, session.environment()));
    bool shown = false;
    for (int i = 0; i < 100 && !shown; ++i) {
        ASSERT_TRUE(session.screenshot(shot));
        // More than 300 differing pixels are asked for, so a few stray ones do not pass for the
        // character.
        shown = sessiontest::drawn_count(shot, ground, sessiontest::whole(shot)) > 300;
        if (!shown) std::this_thread::sleep_for(50ms);
    }
    ASSERT_TRUE(shown) << "the character did not show; " << x11test::child_errors(program);
}

TEST(ZumpleyOnSway, AFullscreenWindowCoversTheCharacter) {
    wltest::SwaySession session;
    x11test::ChildProcess program, film;
    ASSERT_NO_FATAL_FAILURE(start_shown(session, program));
    x11test::Screenshot shot;
    ASSERT_TRUE(wltest::start_solid_window(film, session.server, "2050a0", true))
        << "the fullscreen window did not show";
    // The character walks on below it: not one of its pixels shows, shot after shot.
    std::this_thread::sleep_for(200ms);
    // Counts the shots taken in the two seconds. At least four are required below, so the test
    // cannot pass on hardly a look.
    int covered = 0;
    for (const auto until = Clock::now() + 2s; Clock::now() < until;) {
        ASSERT_TRUE(session.screenshot(shot));
        const sessiontest::Box other = sessiontest::drawn_box(shot, 0x2050a0, sessiontest::whole(shot));
        EXPECT_TRUE(other.empty()) << "something shows over the fullscreen window at " << other.x << ","
                                   << other.y;
        ++covered;
    }
    EXPECT_GT(covered, 3);
    EXPECT_LT(x11test::wait_child(program, 1ms), 0)
        << "the program ended: " << x11test::child_errors(program);
    x11test::kill_child(film);
    x11test::kill_child(program);
}

// While the screen's output is switched off the program rests: no timer
// wakes it. It goes on when the output is back.
TEST(ZumpleyOnSway, MakesNoWakeUpsWhileTheScreenIsOff) {
    wltest::SwaySession session;
    x11test::ChildProcess program;
    ASSERT_NO_FATAL_FAILURE(start_shown(session, program));
    if (!wltest::set_output_power(session.server, false)) {
        // GTEST_SKIP returns from the test at once, so the program has to be ended before it.
        x11test::kill_child(program);
        GTEST_SKIP() << "this sway cannot switch its headless output off";
    }
    // Leaves the program time to notice the switched-off output, so its last work is not counted
    // below.
    std::this_thread::sleep_for(500ms);
    // A process that goes to sleep makes a voluntary switch, so each wake-up that ends in sleep
    // again adds one. A 50 ms timer would add about 200 in the 10 s; two are allowed for chance
    // events.
    const long before = voluntary_switches(program.pid);
    ASSERT_GE(before, 0);
    std::this_thread::sleep_for(10s);
    const long after = voluntary_switches(program.pid);
    RecordProperty("wake_ups_in_10_s", static_cast<int>(after - before));
    EXPECT_LE(after - before, 2) << "wake-ups in 10 s of a switched-off screen";

    ASSERT_TRUE(wltest::set_output_power(session.server, true));
    // A fresh count, so the switches made while the output was off do not help to reach the five.
    const long back = voluntary_switches(program.pid);
    std::this_thread::sleep_for(1s);
    EXPECT_GE(voluntary_switches(program.pid) - back, 5) << "the program did not go on within a second";
    EXPECT_LT(x11test::wait_child(program, 1ms), 0)
        << "the program ended: " << x11test::child_errors(program);
    x11test::kill_child(program);
}

TEST(ZumpleyOnWeston, WithoutTheLayerShellItRunsOnX11AndSaysWhy) {
    wltest::WestonServer weston;
    std::string why;
    ASSERT_TRUE(wltest::start_weston(weston, why)) << why;
    x11test::ChildProcess program;
    ASSERT_TRUE(sessiontest::start_child_in(program, {ZUMPLEY_PROGRAM}, wltest::weston_environment(weston)));
    const unsigned long window = x11test::wait_for_viewable_window(weston.x_display, "Zumpley");
    EXPECT_NE(window, 0ul) << "no Zumpley window on Xwayland; " << x11test::child_errors(program);
    // Gives a repeated message time to arrive before the errors are read; otherwise the check that
    // it is said once could miss it.
    std::this_thread::sleep_for(300ms);
    const std::string errors = x11test::child_errors(program);
    EXPECT_NE(errors.find("X11"), std::string::npos) << "it did not say why it runs on X11: " << errors;
    EXPECT_NE(errors.find("layer"), std::string::npos) << "it did not say what it missed: " << errors;
    // Said once.
    EXPECT_EQ(errors.find("X11"), errors.rfind("X11")) << errors;
    EXPECT_LT(x11test::wait_child(program, 1ms), 0) << "the program ended: " << errors;
    x11test::kill_child(program);
    wltest::stop_weston(weston);
}

}  // namespace
