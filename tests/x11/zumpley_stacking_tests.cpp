// Zumpley's own dialogs, boxes and menu above it under openbox on a busy
// machine: run alone (it keeps every processor busy for its seconds).
#include "zumpley_manners_fixture.h"

#include <sched.h>

namespace {

using namespace std::chrono_literals;
using manners_test::eventually;
using manners_test::ZumpleyManners;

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

// Keeps this process, and all it starts from now on (the server, openbox,
// the program, the spinners), on two processors of those it may use: a
// small machine, whose every core the spinners fill, however many the
// host has and without slowing the other cases on it. Returns how many
// processors it kept (the host's own count should it have only one, or
// should the kernel refuse).
unsigned keep_to_two_processors() {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return std::thread::hardware_concurrency();
    cpu_set_t two;
    CPU_ZERO(&two);
    unsigned kept = 0;
    for (int cpu = 0; cpu < CPU_SETSIZE && kept < 2; ++cpu)
        if (CPU_ISSET(cpu, &allowed)) {
            CPU_SET(cpu, &two);
            ++kept;
        }
    if (kept == 0 || sched_setaffinity(0, sizeof two, &two) != 0) return std::thread::hardware_concurrency();
    return kept;
}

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
    // The looks that saw it above a window of its own.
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
                if (lowest_own >= 0) continue;  // only where the character stands matters now
                XWindowAttributes a;
                if (XGetWindowAttributes(probe_, w, &a) && a.map_state == IsViewable)
                    lowest_own = static_cast<int>(i);
            }
            XUngrabServer(probe_);
            XFlush(probe_);
            std::vector<Window> children_copy(children, children + n);
            if (children) XFree(children);
            ++looks_;
            if (lowest_own >= 0) ++with_own_;
            const bool above = lowest_own >= 0 && sprite_at > lowest_own;
            // Each look is one moment on the server, between two requests:
            // a single one above its own counts.
            if (above && above_++ == 0) first_ = describe(children_copy[static_cast<size_t>(lowest_own)]);
            // Each look holds every other client up: a pause between looks
            // leaves the server to the program and the window manager most
            // of the time.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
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
    const unsigned processors = keep_to_two_processors();
    ASSERT_NO_FATAL_FAILURE(start_server(1024, 768));
    ASSERT_NO_FATAL_FAILURE(start_openbox());
    ASSERT_NO_FATAL_FAILURE(start_program());
    StackingWatch watch(server.name, sprite, program.pid);
    ASSERT_TRUE(watch.opened());
    // Every processor busy for the test's few seconds, no more.
    BusyMachine busy(std::min(4u, std::max(2u, processors)));

    auto key = [&](const char* k) { x11test::xdotool(server.name, {"key", k}); };
    auto viewable = [&](const char* title) {
        for (unsigned long id : x11test::windows_named(server.name, title))
            if (x11test::window_info(server.name, id)["Map State"] == "IsViewable") return true;
        return false;
    };
    // Opens the menu on the character and chooses the entry by its mnemonic.
    auto choose = [&](const char* mnemonic, const char* title) {
        for (int attempt = 0; attempt < 8; ++attempt) {
            const XPoint grab = on_character();
            x11test::xdotool(server.name, {"mousemove", "--window", std::to_string(sprite),
                                           std::to_string(grab.x), std::to_string(grab.y), "click", "3"});
            std::this_thread::sleep_for(300ms);
            key(mnemonic);
            if (eventually([&] { return viewable(title); }, 3s)) return true;
            key("Escape");
        }
        return false;
    };
    int boxes = 0;
    // The character's window and a box share the caption "Zumpley".
    auto boxes_shown = [&] { return x11test::windows_named(server.name, "Zumpley").size() > 1; };
    // A box is modal: its dialog ignores a close while it shows. Closed by
    // the exact title, as "Zumpley" alone would name the dialogs too.
    auto dismiss_boxes = [&] {
        for (int attempt = 0; attempt < 4 && boxes_shown(); ++attempt) {
            x11test::run_client(server.name, {"wmctrl", "-F", "-c", "Zumpley"});
            eventually([&] { return !boxes_shown(); }, 3s);
        }
    };
    // Closed as the window manager's close button would (a key can come
    // before the dialog has the focus on a busy machine). A box that came
    // up late, after its wait, goes first.
    auto close = [&](const char* title) {
        for (int attempt = 0; attempt < 4 && viewable(title); ++attempt) {
            dismiss_boxes();
            x11test::run_client(server.name, {"wmctrl", "-F", "-c", title});
            if (eventually([&] { return !viewable(title); }, 3s)) return true;
        }
        return !viewable(title);
    };
    for (int round = 0; round < 3; ++round) {
        ASSERT_TRUE(choose("o", "Zumpley - Option")) << "Options did not open";
        std::this_thread::sleep_for(300ms);
        // A left margin far too wide: OK brings the error box.
        for (const char* k : {"Tab", "Tab", "Tab", "End"}) key(k);
        x11test::xdotool(server.name, {"type", "99999"});
        key("Return");
        if (eventually(boxes_shown, 3s)) {
            ++boxes;
            std::this_thread::sleep_for(300ms);
            key("Return");
            if (!eventually([&] { return !boxes_shown(); }, 1s)) dismiss_boxes();
        }
        ASSERT_TRUE(close("Zumpley - Option")) << "Options did not close";
        ASSERT_TRUE(choose("a", "About Zumpley")) << "About did not open";
        std::this_thread::sleep_for(500ms);
        ASSERT_TRUE(close("About Zumpley")) << "About did not close";
    }
    watch.stop();
    RecordProperty("looks", watch.looks());
    RecordProperty("looks_with_its_own", watch.with_its_own());
    RecordProperty("looks_above_its_own", watch.above_its_own());
    EXPECT_GT(boxes, 0) << "no message box opened";
    EXPECT_GT(watch.with_its_own(), 50) << "the watch saw too little";
    EXPECT_EQ(watch.above_its_own(), 0)
        << "the character stood above its own window in " << watch.above_its_own() << " of "
        << watch.with_its_own() << " looks with one shown, first over " << watch.first_;
}

}  // namespace
