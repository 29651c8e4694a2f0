// The X11 desktop of the shared whole-program cases: Xvfb with no window
// manager, driven through xdotool and read through ImageMagick's import.
#include "desktop_session.h"
#include "program_windows.h"

#include <thread>

namespace sessiontest {
namespace {

// Gives one test a private Xvfb screen and turns its pointer, key, screenshot and clipboard
// requests into runs of X client programs against that server's display name. start() has to
// succeed first, because it fills in the server name and the scale that the other calls read. The
// scale enlarges both the screen and the window placed below the character, and reaches the
// program under test through its environment.
class XvfbSession : public DesktopSession {
public:
    bool start(const SessionOptions& options, std::string& why) override {
        scale_ = options.scale;
        // The options give the unscaled size: 800 x 600 at scale 2 asks Xvfb for a 1600 x 1200
        // screen.
        if (!x11test::start_xvfb(server, options.width * scale_, options.height * scale_)) {
            why = "Xvfb did not start";
            return false;
        }
        return true;
    }
    void stop() override { x11test::stop_xvfb(server); }
    // A later stop() does no harm: stop_xvfb has reset the pid by then and returns at once.
    void kill_server() override { x11test::stop_xvfb(server); }
    ChildEnvironment environment() const override {
        ChildEnvironment env = desktop_free_environment();
        env.set.push_back("DISPLAY=" + server.name);
        if (scale_ > 1) env.set.push_back("ZUMPLEY_SCALE=" + std::to_string(scale_));
        return env;
    }
    int scale() const override { return scale_; }
    bool screenshot(x11test::Screenshot& shot) override {
        return x11test::take_screenshot(server.name, shot);
    }
    void move_pointer(int x, int y) override {
        x11test::xdotool(server.name, {"mousemove", std::to_string(x), std::to_string(y)});
    }
    void press(int button) override { x11test::xdotool(server.name, {"mousedown", std::to_string(button)}); }
    void release(int button) override { x11test::xdotool(server.name, {"mouseup", std::to_string(button)}); }
    void key(const std::string& name) override { x11test::xdotool(server.name, {"key", name}); }
    void type(const std::string& text) override { x11test::xdotool(server.name, {"type", text}); }
    bool start_window_below(x11test::ChildProcess& window) override {
        const std::string geometry =
            std::to_string(800 * scale_) + "x" + std::to_string(600 * scale_) + "+0+0";
        return x11test::start_xev(window, server.name, geometry) && x11test::xev_window_shown(server.name);
    }
    bool pressed_below(x11test::ChildProcess& window, std::chrono::milliseconds timeout) override {
        return !x11test::wait_for_line(window, "ButtonPress", timeout).empty();
    }
    std::string clipboard_once(const std::string& expected) override {
        std::string out;
        // At most 30 reads, 100 ms apart. The last text read is returned even when it never
        // matched, so the caller's assertion can show what was there.
        for (int i = 0; i < 30 && out != expected; ++i) {
            if (i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
            out = x11test::run_client(server.name, {"xclip", "-o", "-selection", "clipboard"},
                                      std::chrono::seconds(5))
                      .out;
        }
        return out;
    }
    bool copy_text(const std::string& text) override {
        // xclip's serving half stays in the background; only the shell is waited for.
        x11test::ChildProcess shell;
        // The text travels as $1 ("sh" fills $0), so the shell does not interpret quotes or dollar
        // signs in it, and '%s' keeps its percent signs literal.
        if (!x11test::start_child(
                shell, server.name,
                {"/bin/sh", "-c", "printf '%s' \"$1\" | xclip -i -selection clipboard >/dev/null 2>&1", "sh",
                 text}))
            return false;
        const int status = x11test::wait_child(shell, std::chrono::seconds(5));
        x11test::kill_child(shell);
        return status == 0;
    }
    std::string lost_message() const override { return "connection to the X display"; }

private:
    x11test::XvfbServer server;
    int scale_ = 1;
};

}  // namespace

std::unique_ptr<DesktopSession> make_desktop_session() { return std::make_unique<XvfbSession>(); }

}  // namespace sessiontest
