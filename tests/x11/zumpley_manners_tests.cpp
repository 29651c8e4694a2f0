// Zumpley among the user's doings on a real X server, each case on its own
// Xvfb: it steps aside for a fullscreen xterm under openbox and for a window
// covering the screen without a window manager, comes back inside a screen
// that shrinks, and makes (almost) no wake-ups while the screen saver has
// blanked the screen.
#include "zumpley_manners_fixture.h"

namespace {

using namespace std::chrono_literals;
using manners_test::eventually;
using manners_test::voluntary_switches;
using manners_test::ZumpleyManners;

// Puts the program into situations a user would cause and checks from outside, by window state,
// position and wake-up count, how it reacts. Each case starts its own server and program through
// the fixture and first shows the ordinary behaviour, so that the later change can be put down to
// the event. Expected reactions are polled with a time limit, while the absence of a reaction is
// checked after a fixed sleep.
TEST_F(ZumpleyManners, StepsAsideForAFullscreenXtermUnderOpenbox) {
    ASSERT_NO_FATAL_FAILURE(start_server(1024, 768));
    ASSERT_NO_FATAL_FAILURE(start_openbox());
    ASSERT_NO_FATAL_FAILURE(start_program());
    ASSERT_TRUE(x11test::start_child(other, server.name, {"/usr/bin/xterm", "-title", "OtherProgram"}));
    ASSERT_NE(x11test::wait_for_viewable_window(server.name, "OtherProgram"), 0ul);
    // Makes the xterm the active window while it is still of normal size, so that being active
    // alone is shown not to hide the character.
    x11test::run_client(server.name, {"wmctrl", "-a", "OtherProgram"});
    std::this_thread::sleep_for(300ms);
    EXPECT_TRUE(shown()) << "the character stepped aside for a window that is not fullscreen";

    x11test::run_client(server.name, {"wmctrl", "-r", "OtherProgram", "-b", "add,fullscreen"});
    EXPECT_TRUE(eventually([&] { return hidden(); }, 1s)) << "the character stayed over the fullscreen xterm";
    // The place is noted while the window is hidden, to be compared with where it comes back.
    const int x0 = x(), y0 = y();
    // A second look catches a character that hides and then returns while the xterm is still
    // fullscreen.
    std::this_thread::sleep_for(1s);
    EXPECT_TRUE(hidden());

    x11test::run_client(server.name, {"wmctrl", "-r", "OtherProgram", "-b", "remove,fullscreen"});
    EXPECT_TRUE(eventually([&] { return shown(); }, 1s)) << "the character did not come back";
    // The distances on both axes are added, which leaves room for a few steps after the return: 12
    // across and 5 down make 17 and pass.
    EXPECT_LE(std::abs(x() - x0) + std::abs(y() - y0), 20) << "it came back elsewhere";
    EXPECT_TRUE(goes_on_within(5s)) << "it came back but stands still";
}

TEST_F(ZumpleyManners, StepsAsideForAWindowCoveringTheScreenWithoutAWindowManager) {
    ASSERT_NO_FATAL_FAILURE(start_server(800, 600));
    ASSERT_NO_FATAL_FAILURE(start_program());
    ASSERT_TRUE(x11test::start_xev(other, server.name, "300x200+10+10"));
    std::this_thread::sleep_for(300ms);
    EXPECT_TRUE(shown()) << "the character stepped aside for a small window";
    // The small window goes first, so the next one covers the screen alone and the same
    // ChildProcess can be used again.
    x11test::kill_child(other);

    ASSERT_TRUE(x11test::start_xev(other, server.name, "800x600+0+0"));
    EXPECT_TRUE(eventually([&] { return hidden(); }, 1s)) << "the character stayed over the covering window";
    x11test::kill_child(other);
    EXPECT_TRUE(eventually([&] { return shown(); }, 1s)) << "the character did not come back";
}

TEST_F(ZumpleyManners, ComesBackInsideAScreenThatShrinks) {
    ASSERT_NO_FATAL_FAILURE(start_server(3840, 1080));
    ASSERT_NO_FATAL_FAILURE(start_program());
    // A carry can miss when the character changes between the look at its shape and the press,
    // hence up to five tries. Any place from 3000 on lies well outside the later 1920 pixels.
    for (int attempt = 0; attempt < 5 && x() < 3000; ++attempt) carry_to(3400, 500);
    ASSERT_GE(x(), 3000) << "the character could not be carried to the right";

    // The screen becomes the left half: a monitor of 1920 x 1080 as the
    // primary one, and RandR's news of a changed screen.
    XRRMonitorInfo* monitor = XRRAllocateMonitor(probe, 0);
    ASSERT_NE(monitor, nullptr);
    monitor->name = XInternAtom(probe, "LEFT", False);
    monitor->primary = True;
    monitor->width = 1920;
    monitor->height = 1080;
    // Millimetres: 480 x 270 for 1920 x 1080 makes four pixels to the millimetre both ways.
    monitor->mwidth = 480;
    monitor->mheight = 270;
    XRRSetMonitor(probe, DefaultRootWindow(probe), monitor);
    // Waits until the server has handled the new monitor, so that xrandr, on a connection of its
    // own, runs after the change.
    XSync(probe, False);
    XRRFreeMonitors(monitor);
    x11test::run_client(server.name, {"xrandr", "--output", "screen", "--primary"});

    // 60 is the window's width, so the furthest left edge allowed is 1860.
    EXPECT_TRUE(eventually([&] { return x() >= 0 && x() + 60 <= 1920; }, 1s))
        << "the character stayed outside the smaller screen, at x = " << x();
    // Two seconds of looking, as a character that came back inside could still walk out again.
    for (int i = 0; i < 20; ++i) {
        std::this_thread::sleep_for(100ms);
        ASSERT_LE(x() + 60, 1920) << "the character walked off the smaller screen";
    }
}

TEST_F(ZumpleyManners, MakesNoWakeUpsWhileTheScreenIsBlank) {
    ASSERT_NO_FATAL_FAILURE(start_server(800, 600));
    ASSERT_NO_FATAL_FAILURE(start_program());
    // Shows that the character moves at all; otherwise standing still later would prove nothing.
    ASSERT_TRUE(goes_on_within(5s));
    x11test::run_client(server.name, {"xset", "s", "activate"});
    // Lets the program settle after the blanking, so that its reaction is not counted.
    std::this_thread::sleep_for(500ms);
    const int x0 = x(), y0 = y();
    const long before = voluntary_switches(program.pid);
    // Two failed reads would both be -1, and their difference of 0 would pass as no wake-ups.
    ASSERT_GE(before, 0);
    std::this_thread::sleep_for(10s);
    const long after = voluntary_switches(program.pid);
    RecordProperty("wake_ups_in_10_s", static_cast<int>(after - before));
    // A timer running every 100 ms would make about 100 wake-ups in this time, so a limit of 2
    // leaves room only for stray ones.
    EXPECT_LE(after - before, 2) << "wake-ups in 10 s of a blank screen";
    EXPECT_EQ(x(), x0);
    EXPECT_EQ(y(), y0);

    x11test::run_client(server.name, {"xset", "s", "reset"});
    EXPECT_TRUE(goes_on_within(2s)) << "the character did not go on when the screen came back";
}

}  // namespace
