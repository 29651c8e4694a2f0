// Zumpley among the user's doings on a real X server, each case on its own
// Xvfb: it steps aside for a fullscreen xterm under openbox and for a window
// covering the screen without a window manager, comes back inside a screen
// that shrinks, and makes (almost) no wake-ups while the screen saver has
// blanked the screen.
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

namespace {

using namespace std::chrono_literals;

bool eventually(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (condition()) return true;
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(20ms);
    }
}

// The kernel's count of the times the process gave up the processor of its
// own accord (a sleep, a wait): its wake-ups.
long voluntary_switches(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("voluntary_ctxt_switches:", 0) == 0) return std::stol(line.substr(24));
    return -1;
}

class ZumpleyManners : public ::testing::Test {
protected:
    void start_server(int width, int height) {
        ASSERT_TRUE(x11test::start_xvfb(server, width, height)) << "Xvfb did not start";
        probe = XOpenDisplay(server.name.c_str());
        ASSERT_NE(probe, nullptr);
    }
    void TearDown() override {
        for (x11test::ChildProcess* c : {&program, &other, &window_manager}) x11test::kill_child(*c);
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

    std::string map_state() { return x11test::window_info(server.name, sprite)["Map State"]; }
    bool shown() { return map_state() == "IsViewable"; }
    bool hidden() { return map_state() == "IsUnMapped"; }
    int at(const char* field) {
        const auto info = x11test::window_info(server.name, sprite);
        auto it = info.find(field);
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
    static bool same(const std::vector<XRectangle>& a, const std::vector<XRectangle>& b) {
        return a.size() == b.size() &&
               std::equal(a.begin(), a.end(), b.begin(), [](const XRectangle& p, const XRectangle& q) {
                   return p.x == q.x && p.y == q.y && p.width == q.width && p.height == q.height;
               });
    }
    // Whether the character moves or shows another picture within the time.
    bool goes_on_within(std::chrono::milliseconds timeout) {
        const int x0 = x(), y0 = y();
        const auto shape0 = shape();
        return eventually([&] { return x() != x0 || y() != y0 || !same(shape(), shape0); }, timeout);
    }

    // Carries the character with the pointer so that its left edge lands near x.
    void carry_to(int target_x, int target_y) {
        int count = 0, ordering = 0;
        XRectangle* rects = XShapeGetRectangles(probe, sprite, ShapeBounding, &count, &ordering);
        XRectangle best{};
        for (int i = 0; i < count; ++i)
            if (long{rects[i].width} * rects[i].height > long{best.width} * best.height) best = rects[i];
        if (rects) XFree(rects);
        const int gx = best.x + best.width / 2, gy = best.y + best.height / 2;
        x11test::xdotool(server.name, {"mousemove", "--window", std::to_string(sprite), std::to_string(gx),
                                       std::to_string(gy)});
        x11test::xdotool(server.name, {"mousedown", "1"});
        std::this_thread::sleep_for(200ms);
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

TEST_F(ZumpleyManners, StepsAsideForAFullscreenXtermUnderOpenbox) {
    ASSERT_NO_FATAL_FAILURE(start_server(1024, 768));
    ASSERT_NO_FATAL_FAILURE(start_openbox());
    ASSERT_NO_FATAL_FAILURE(start_program());
    ASSERT_TRUE(x11test::start_child(other, server.name, {"/usr/bin/xterm", "-title", "OtherProgram"}));
    ASSERT_NE(x11test::wait_for_viewable_window(server.name, "OtherProgram"), 0ul);
    x11test::run_client(server.name, {"wmctrl", "-a", "OtherProgram"});
    std::this_thread::sleep_for(300ms);
    EXPECT_TRUE(shown()) << "the character stepped aside for a window that is not fullscreen";

    x11test::run_client(server.name, {"wmctrl", "-r", "OtherProgram", "-b", "add,fullscreen"});
    EXPECT_TRUE(eventually([&] { return hidden(); }, 1s)) << "the character stayed over the fullscreen xterm";
    const int x0 = x(), y0 = y();
    std::this_thread::sleep_for(1s);
    EXPECT_TRUE(hidden());

    x11test::run_client(server.name, {"wmctrl", "-r", "OtherProgram", "-b", "remove,fullscreen"});
    EXPECT_TRUE(eventually([&] { return shown(); }, 1s)) << "the character did not come back";
    EXPECT_LE(std::abs(x() - x0) + std::abs(y() - y0), 20) << "it came back elsewhere";
    EXPECT_TRUE(goes_on_within(5s)) << "it came back but stands still";
}

TEST_F(ZumpleyManners, StepsAsideForAWindowCoveringTheScreenWithoutAWindowManager) {
    ASSERT_NO_FATAL_FAILURE(start_server(800, 600));
    ASSERT_NO_FATAL_FAILURE(start_program());
    ASSERT_TRUE(x11test::start_xev(other, server.name, "300x200+10+10"));
    std::this_thread::sleep_for(300ms);
    EXPECT_TRUE(shown()) << "the character stepped aside for a small window";
    x11test::kill_child(other);

    ASSERT_TRUE(x11test::start_xev(other, server.name, "800x600+0+0"));
    EXPECT_TRUE(eventually([&] { return hidden(); }, 1s)) << "the character stayed over the covering window";
    x11test::kill_child(other);
    EXPECT_TRUE(eventually([&] { return shown(); }, 1s)) << "the character did not come back";
}

TEST_F(ZumpleyManners, ComesBackInsideAScreenThatShrinks) {
    ASSERT_NO_FATAL_FAILURE(start_server(3840, 1080));
    ASSERT_NO_FATAL_FAILURE(start_program());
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
    monitor->mwidth = 480;
    monitor->mheight = 270;
    XRRSetMonitor(probe, DefaultRootWindow(probe), monitor);
    XSync(probe, False);
    XRRFreeMonitors(monitor);
    x11test::run_client(server.name, {"xrandr", "--output", "screen", "--primary"});

    EXPECT_TRUE(eventually([&] { return x() >= 0 && x() + 60 <= 1920; }, 1s))
        << "the character stayed outside the smaller screen, at x = " << x();
    for (int i = 0; i < 20; ++i) {
        std::this_thread::sleep_for(100ms);
        ASSERT_LE(x() + 60, 1920) << "the character walked off the smaller screen";
    }
}

TEST_F(ZumpleyManners, MakesNoWakeUpsWhileTheScreenIsBlank) {
    ASSERT_NO_FATAL_FAILURE(start_server(800, 600));
    ASSERT_NO_FATAL_FAILURE(start_program());
    ASSERT_TRUE(goes_on_within(5s));
    x11test::run_client(server.name, {"xset", "s", "activate"});
    std::this_thread::sleep_for(500ms);
    const int x0 = x(), y0 = y();
    const long before = voluntary_switches(program.pid);
    ASSERT_GE(before, 0);
    std::this_thread::sleep_for(10s);
    const long after = voluntary_switches(program.pid);
    RecordProperty("wake_ups_in_10_s", static_cast<int>(after - before));
    EXPECT_LE(after - before, 2) << "wake-ups in 10 s of a blank screen";
    EXPECT_EQ(x(), x0);
    EXPECT_EQ(y(), y0);

    x11test::run_client(server.name, {"xset", "s", "reset"});
    EXPECT_TRUE(goes_on_within(2s)) << "the character did not go on when the screen came back";
}

// Keeps the processors busy while it lives: a few processes that only spin.
class BusyMachine {
public:
    explicit BusyMachine(unsigned count) {
        for (unsigned i = 0; i < count; ++i) {
            const pid_t pid = fork();
            if (pid == 0) {
                volatile unsigned long n = 0;
                for (;;) n = n + 1;
            }
            if (pid > 0) pids_.push_back(pid);
        }
    }
    ~BusyMachine() {
        for (pid_t pid : pids_) kill(pid, SIGKILL);
        for (pid_t pid : pids_) waitpid(pid, nullptr, 0);
    }
    size_t size() const { return pids_.size(); }

private:
    std::vector<pid_t> pids_;
};

// Watches the server's stacking from a connection of its own, as fast as
// it can: counts the looks in which the character stood above a window of
// its own program (a dialog's frame, a message box's, a menu).
class StackingWatch {
public:
    StackingWatch(const std::string& display, unsigned long sprite, pid_t program)
        : sprite_(sprite), program_(program) {
        probe_ = XOpenDisplay(display.c_str());
        if (probe_) thread_ = std::thread([this] { run(); });
    }
    ~StackingWatch() { stop(); }
    void stop() {
        done_ = true;
        if (thread_.joinable()) thread_.join();
        if (probe_) XCloseDisplay(probe_);
        probe_ = nullptr;
    }
    bool opened() const { return probe_ != nullptr; }
    int looks() const { return looks_; }
    int above_its_own() const { return above_; }
    // The looks that saw a window of its own shown over the screen.
    int with_its_own() const { return with_own_; }

private:
    static int ignore_errors(Display*, XErrorEvent*) { return 0; }

    // Whether the window or one inside it carries the program's process id.
    bool ours(Window w, int depth = 0) {
        const Atom pid_atom = XInternAtom(probe_, "_NET_WM_PID", False);
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        bool found = false;
        if (XGetWindowProperty(probe_, w, pid_atom, 0, 1, False, AnyPropertyType, &type, &format, &count,
                               &after, &data) == Success &&
            data && count == 1 && format == 32)
            found = static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data)) == program_;
        if (data) XFree(data);
        if (found || depth >= 3) return found;
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned n = 0;
        if (XQueryTree(probe_, w, &root, &parent, &children, &n)) {
            for (unsigned i = 0; i < n && !found; ++i) found = ours(children[i], depth + 1);
            if (children) XFree(children);
        }
        return found;
    }

    void run() {
        XSetErrorHandler(ignore_errors);
        std::map<Window, bool> known;
        while (!done_) {
            Window root = 0, parent = 0;
            Window* children = nullptr;
            unsigned n = 0;
            // One look is one moment: nobody else's requests run meanwhile.
            XGrabServer(probe_);
            if (!XQueryTree(probe_, DefaultRootWindow(probe_), &root, &parent, &children, &n)) {
                XUngrabServer(probe_);
                continue;
            }
            int sprite_at = -1, lowest_own = -1;
            for (unsigned i = 0; i < n; ++i) {
                const Window w = children[i];
                if (w == sprite_) {
                    sprite_at = static_cast<int>(i);
                    continue;
                }
                auto it = known.find(w);
                if (it == known.end()) it = known.emplace(w, ours(w)).first;
                if (!it->second) continue;
                XWindowAttributes a;
                if (XGetWindowAttributes(probe_, w, &a) && a.map_state == IsViewable && lowest_own < 0)
                    lowest_own = static_cast<int>(i);
            }
            XUngrabServer(probe_);
            XFlush(probe_);
            std::vector<Window> children_copy(children, children + n);
            if (children) XFree(children);
            ++looks_;
            if (lowest_own >= 0) ++with_own_;
            if (lowest_own >= 0 && sprite_at > lowest_own) {
                if (above_++ == 0) first_ = describe(children_copy[static_cast<size_t>(lowest_own)]);
            }
        }
    }

    std::string describe(Window w) {
        std::string out = std::to_string(w);
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned n = 0;
        char* name = nullptr;
        if (XFetchName(probe_, w, &name) && name) {
            out += std::string(" '") + name + "'";
            XFree(name);
        }
        XWindowAttributes a;
        if (XGetWindowAttributes(probe_, w, &a)) out += a.override_redirect ? " OR" : " managed";
        if (XQueryTree(probe_, w, &root, &parent, &children, &n)) {
            for (unsigned i = 0; i < n; ++i) {
                if (XFetchName(probe_, children[i], &name) && name) {
                    out += std::string(" child '") + name + "'";
                    XFree(name);
                }
            }
            if (children) XFree(children);
        }
        return out;
    }

public:
    // The window of its own the character stood above first.
    std::string first_;

private:
    Display* probe_ = nullptr;
    unsigned long sprite_;
    pid_t program_;
    std::thread thread_;
    std::atomic<bool> done_{false};
    std::atomic<int> looks_{0}, above_{0}, with_own_{0};
};

TEST_F(ZumpleyManners, ItsOwnDialogsMenuAndBoxesAreAlwaysAboveItOnABusyMachine) {
    ASSERT_NO_FATAL_FAILURE(start_server(1024, 768));
    ASSERT_NO_FATAL_FAILURE(start_openbox());
    ASSERT_NO_FATAL_FAILURE(start_program());
    StackingWatch watch(server.name, sprite, program.pid);
    ASSERT_TRUE(watch.opened());
    // Every processor busy for the test's few seconds, no more.
    BusyMachine busy(std::min(8u, std::max(2u, std::thread::hardware_concurrency())));

    auto key = [&](const char* k) { x11test::xdotool(server.name, {"key", k}); };
    auto viewable = [&](const char* title) {
        for (unsigned long id : x11test::windows_named(server.name, title))
            if (x11test::window_info(server.name, id)["Map State"] == "IsViewable") return true;
        return false;
    };
    // Opens the menu on the character and chooses the entry by its mnemonic.
    auto choose = [&](const char* mnemonic, const char* title) {
        for (int attempt = 0; attempt < 8; ++attempt) {
            int count = 0, ordering = 0;
            XRectangle* rects = XShapeGetRectangles(probe, sprite, ShapeBounding, &count, &ordering);
            XRectangle best{};
            for (int i = 0; i < count; ++i)
                if (long{rects[i].width} * rects[i].height > long{best.width} * best.height) best = rects[i];
            if (rects) XFree(rects);
            x11test::xdotool(server.name, {"mousemove", "--window", std::to_string(sprite),
                                           std::to_string(best.x + best.width / 2),
                                           std::to_string(best.y + best.height / 2), "click", "3"});
            std::this_thread::sleep_for(300ms);
            key(mnemonic);
            if (eventually([&] { return viewable(title); }, 3s)) return true;
            key("Escape");
        }
        return false;
    };
    int boxes = 0;
    for (int round = 0; round < 3; ++round) {
        ASSERT_TRUE(choose("o", "Zumpley - Option")) << "Options did not open";
        std::this_thread::sleep_for(300ms);
        // A left margin far too wide: OK brings the error box.
        for (const char* k : {"Tab", "Tab", "Tab", "End"}) key(k);
        x11test::xdotool(server.name, {"type", "99999"});
        key("Return");
        if (eventually([&] { return x11test::windows_named(server.name, "Zumpley").size() > 1; }, 3s)) {
            ++boxes;
            std::this_thread::sleep_for(300ms);
            key("Return");
        }
        std::this_thread::sleep_for(300ms);
        key("Escape");
        ASSERT_TRUE(eventually([&] { return !viewable("Zumpley - Option"); }, 5s)) << "Options did not close";
        ASSERT_TRUE(choose("a", "About Zumpley")) << "About did not open";
        std::this_thread::sleep_for(500ms);
        key("Escape");
        ASSERT_TRUE(eventually([&] { return !viewable("About Zumpley"); }, 5s)) << "About did not close";
    }
    watch.stop();
    RecordProperty("looks", watch.looks());
    RecordProperty("looks_with_its_own", watch.with_its_own());
    EXPECT_GT(boxes, 0) << "no message box opened";
    EXPECT_GT(watch.with_its_own(), 50) << "the watch saw too little";
    EXPECT_EQ(watch.above_its_own(), 0)
        << "the character stood above its own window in " << watch.above_its_own() << " of "
        << watch.with_its_own() << " looks, first that of " << watch.first_;
}

}  // namespace
