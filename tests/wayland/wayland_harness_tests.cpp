// The Wayland test harness on real clients: sway starts as an unprivileged
// user and ends, grim reads what our solid window and foot show, the
// virtual pointer and keyboard reach a window where asked, a scale doubles
// the device pixels, and Weston brings its X server.
#include <gtest/gtest.h>

#include "screen_reading.h"
#include "sway_session.h"
#include "weston_server.h"

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

namespace {

using namespace std::chrono_literals;

// Drives a real sway, and in one test Weston, and checks what comes back along two paths: pixels
// from screenshots, and input from the lines the solid window writes. The Harness fixture starts a
// session before each of its tests and stops it afterwards, so no window outlives its test. Screen
// tests look for pixels that differ from a given colour, so an empty box means that colour fills
// the whole shot. Input tests send an event through the session, then wait for the window's line
// about it.
uid_t process_uid(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("Uid:", 0) == 0) return uid_t(std::stoul(line.substr(4)));
    return uid_t(-1);
}

class Harness : public ::testing::Test {
protected:
    // A fatal failure here skips the test's body, but gtest still calls TearDown, which then meets
    // a window and perhaps a session that never started.
    void SetUp() override {
        std::string why;
        ASSERT_TRUE(session.start(options(), why)) << why;
    }
    void TearDown() override {
        x11test::kill_child(window);
        session.stop();
    }
    // SetUp asks for this once the object is fully built, so a derived fixture's override is used;
    // a call from the constructor would not reach it.
    virtual sessiontest::SessionOptions options() { return {}; }

    wltest::SwaySession session;
    x11test::ChildProcess window;
};

TEST_F(Harness, SwayRunsAsAnUnprivilegedUserAndEndsWithItsFolder) {
    const std::string folder = session.server.folder;
    struct stat st {};
    ASSERT_EQ(stat(folder.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0755u) << "the user sway runs as cannot read its config";
    // Only root can hand sway to another user, so the uid checks make sense only then. The runtime
    // folder must belong to that user with mode 0700, as XDG_RUNTIME_DIR requires.
    if (getuid() == 0) {
        EXPECT_EQ(process_uid(session.server.pid), 65534u);
        ASSERT_EQ(stat(session.server.runtime_dir.c_str(), &st), 0);
        EXPECT_EQ(st.st_uid, 65534u);
        EXPECT_EQ(st.st_mode & 0777, 0700u);
    }
    const auto outputs = wltest::swaymsg(session.server, {"-t", "get_outputs", "-r"});
    EXPECT_EQ(outputs.status, 0);
    EXPECT_NE(outputs.out.find("HEADLESS-1"), std::string::npos) << outputs.out;
    // The pid and the folder are copied before stop(), because the checks after it still need
    // them. TearDown calls stop() a second time.
    const pid_t pid = session.server.pid;
    session.stop();
    // Signal 0 sends nothing and only asks whether the pid exists. An ended but unreaped child
    // still exists, so this also requires that sway was waited for.
    EXPECT_NE(kill(pid, 0), 0) << "sway is still running";
    EXPECT_FALSE(std::filesystem::exists(folder));
}

TEST_F(Harness, GrimReadsTheSolidWindowAndFootPixelByPixel) {
    ASSERT_TRUE(wltest::start_solid_window(window, session.server, "123456", false));
    std::this_thread::sleep_for(100ms);
    x11test::Screenshot shot;
    ASSERT_TRUE(session.screenshot(shot));
    ASSERT_EQ(shot.width, 800);
    ASSERT_EQ(shot.height, 600);
    // Tiled alone, without borders: the whole output is the window.
    const sessiontest::Box other = sessiontest::drawn_box(shot, 0x123456, sessiontest::whole(shot));
    EXPECT_TRUE(other.empty()) << "not the window at " << other.x << "," << other.y << " (" << other.w
                               << " x " << other.h << ")";
    x11test::ChildProcess foot;
    ASSERT_TRUE(sessiontest::start_child_in(foot, {"foot"}, session.environment()));
    int foot_pixels = 0;
    // Counts pixels that are not the solid window's colour. A quarter of the output is 120000
    // pixels; foot tiled beside the window takes about half, 240000, so borders or matching pixels
    // do not matter. The pauses alone allow 5 s.
    for (int i = 0; i < 100 && foot_pixels < 800 * 600 / 4; ++i) {
        std::this_thread::sleep_for(50ms);
        ASSERT_TRUE(session.screenshot(shot));
        foot_pixels = sessiontest::drawn_count(shot, 0x123456, sessiontest::whole(shot));
    }
    EXPECT_GE(foot_pixels, 800 * 600 / 4) << "foot's window does not show";
    // TearDown ends only the fixture's own window, so a further client has to be ended here.
    x11test::kill_child(foot);
}

TEST_F(Harness, TheFullscreenWindowCoversTheOutputAboveATiledOne) {
    ASSERT_TRUE(wltest::start_solid_window(window, session.server, "ffffff", false));
    x11test::ChildProcess fullscreen;
    ASSERT_TRUE(wltest::start_solid_window(fullscreen, session.server, "2050a0", true));
    x11test::Screenshot shot;
    sessiontest::Box other;
    // The new window may need some frames to fill the output. The loop stops at the first shot
    // that is all 2050a0; otherwise the last box found goes into the message.
    for (int i = 0; i < 50; ++i) {
        ASSERT_TRUE(session.screenshot(shot));
        other = sessiontest::drawn_box(shot, 0x2050a0, sessiontest::whole(shot));
        if (other.empty()) break;
        std::this_thread::sleep_for(20ms);
    }
    EXPECT_TRUE(other.empty()) << "not the fullscreen window at " << other.x << "," << other.y;
    x11test::kill_child(fullscreen);
}

TEST_F(Harness, TheVirtualPointerPressesWhereAsked) {
    ASSERT_TRUE(wltest::start_solid_window(window, session.server, "ffffff", false));
    // On the 800 x 600 output 0,0 and 799,599 are the first and last pixels, so a position off by
    // one or wrongly scaled shows up at the edges.
    const struct { int x, y, button; } cases[] = {{123, 45, 1}, {799, 599, 3}, {0, 0, 1}, {400, 300, 3}};
    for (const auto& c : cases) {
        session.move_pointer(c.x, c.y);
        session.press(c.button);
        session.release(c.button);
        const std::string expected =
            std::to_string(c.button) + " " + std::to_string(c.x) + " " + std::to_string(c.y);
        EXPECT_EQ(x11test::wait_for_line(window, "press ", 2s), "press " + expected);
        EXPECT_EQ(x11test::wait_for_line(window, "release ", 2s), "release " + expected);
    }
    // The seat keeps its pointer between the moves: a drag reports where it ends.
    session.move_pointer(10, 10);
    session.press(1);
    session.move_pointer(300, 200);
    session.release(1);
    // The press at 10,10 also made a line, which nobody read; the wait for "release " passes over
    // it.
    EXPECT_EQ(x11test::wait_for_line(window, "release ", 2s), "release 1 300 200");
}

TEST_F(Harness, TheVirtualKeyboardTypesIntoTheFocusedWindow) {
    ASSERT_TRUE(wltest::start_solid_window(window, session.server, "ffffff", false));
    // Evdev codes: Tab 15, Return 28, Escape 1, a 30, 3 4.
    const struct {
        const char* name;
        const char* line;
    } keys[] = {{"Tab", "key 15 pressed"}, {"Return", "key 28 pressed"}, {"Escape", "key 1 pressed"}};
    for (const auto& k : keys) {
        session.key(k.name);
        EXPECT_EQ(x11test::wait_for_line(window, "key ", 2s), k.line) << k.name;
        // The press and release lines share the prefix "key ", so the two waits also check their
        // order. Here "key 15 pressed" becomes "key 15 released".
        EXPECT_EQ(x11test::wait_for_line(window, "key ", 2s),
                  std::string(k.line).replace(std::string(k.line).find("pressed"), 7, "released"));
    }
    session.type("a3");
    EXPECT_EQ(x11test::wait_for_line(window, "key ", 2s), "key 30 pressed");
    EXPECT_EQ(x11test::wait_for_line(window, "key ", 2s), "key 30 released");
    EXPECT_EQ(x11test::wait_for_line(window, "key ", 2s), "key 4 pressed");
}

TEST_F(Harness, KillingSwayEndsItsClients) {
    ASSERT_TRUE(wltest::start_solid_window(window, session.server, "ffffff", false));
    session.kill_server();
    // wait_child gives a negative number while the child still runs, so zero or more means the
    // client ended by itself within the second.
    EXPECT_GE(x11test::wait_child(window, 1s), 0) << "the client did not notice the compositor gone";
}

TEST_F(Harness, SwaymsgChangesTheOutputsScaleAndSize) {
    // The rows build on each other and must keep their order: scale 2 makes 800 device pixels 400
    // logical ones, it still holds when the width becomes 1024, giving 512, and scale 1 brings
    // that back to 1024.
    const struct {
        std::vector<std::string> args;
        int logical_width, device_width, device_height;
    } changes[] = {{{"scale", "2"}, 400, 800, 600},
                   {{"resolution", "1024x768"}, 512, 1024, 768},
                   {{"scale", "1"}, 1024, 1024, 768}};
    for (const auto& c : changes) {
        ASSERT_TRUE(wltest::set_output(session.server, c.args, c.logical_width))
            << c.args[0] << " " << c.args[1];
        x11test::Screenshot shot;
        ASSERT_TRUE(session.screenshot(shot));
        EXPECT_EQ(shot.width, c.device_width) << c.args[0] << " " << c.args[1];
        EXPECT_EQ(shot.height, c.device_height) << c.args[0] << " " << c.args[1];
    }
}

class HarnessAtScaleTwo : public Harness {
protected:
    // The size is in logical pixels: 800 x 600 at scale 2 gives the 1600 x 1200 screenshots the
    // test expects.
    sessiontest::SessionOptions options() override { return {800, 600, 2}; }
};

TEST_F(HarnessAtScaleTwo, ScreenshotsAreInDevicePixelsAndThePointerInLogicalOnes) {
    const auto outputs = wltest::swaymsg(session.server, {"-t", "get_outputs", "-r"});
    EXPECT_NE(outputs.out.find("\"scale\": 2.0"), std::string::npos) << outputs.out;
    ASSERT_TRUE(wltest::start_solid_window(window, session.server, "00ff80", false));
    x11test::Screenshot shot;
    ASSERT_TRUE(session.screenshot(shot));
    EXPECT_EQ(shot.width, 1600);
    EXPECT_EQ(shot.height, 1200);
    // The session's pointer takes device pixels; the window sees logical ones.
    session.move_pointer(1000, 500);
    session.press(1);
    session.release(1);
    // 1000 / 2 = 500 and 500 / 2 = 250. Without the division x = 1000 would lie outside the 800
    // logical pixels.
    EXPECT_EQ(x11test::wait_for_line(window, "press ", 2s), "press 1 500 250");
}

TEST(WestonHarness, WestonStartsWithAnXServerBesideIt) {
    wltest::WestonServer weston;
    std::string why;
    ASSERT_TRUE(wltest::start_weston(weston, why)) << why;
    EXPECT_EQ(weston.x_display.rfind(":", 0), 0u) << weston.x_display;
    // xwininfo has to connect to the X server to describe its root window, so status 0 shows that
    // the display answers, not just that it was named. The width is the one start_weston passes to
    // Weston.
    const auto root = sessiontest::run_in({"xwininfo", "-root"}, wltest::weston_environment(weston));
    EXPECT_EQ(root.status, 0) << "Xwayland does not answer on " << weston.x_display;
    EXPECT_NE(root.out.find("Width: 800"), std::string::npos) << root.out;
    const std::string folder = weston.folder;
    wltest::stop_weston(weston);
    EXPECT_FALSE(std::filesystem::exists(folder));
}

}  // namespace
