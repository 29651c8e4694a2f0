// The Wayland desktop of the shared whole-program cases: a headless sway,
// its virtual pointer and keyboard, and grim.
#pragma once

#include "desktop_session.h"
#include "sway_server.h"
#include "virtual_input.h"

namespace wltest {

class SwaySession : public sessiontest::DesktopSession {
public:
    ~SwaySession() override { stop(); }
    bool start(const sessiontest::SessionOptions& options, std::string& why) override;
    void stop() override;
    void kill_server() override;
    sessiontest::ChildEnvironment environment() const override { return sway_environment(server); }
    int scale() const override { return scale_; }
    bool screenshot(x11test::Screenshot& shot) override { return grim_screenshot(server, shot); }
    void move_pointer(int x, int y) override { pointer_move(input, x / scale_, y / scale_); }
    void press(int button) override { pointer_button(input, button, true); }
    void release(int button) override { pointer_button(input, button, false); }
    void key(const std::string& name) override { keyboard_key(input, name); }
    void type(const std::string& text) override { keyboard_type(input, text); }
    bool start_window_below(x11test::ChildProcess& window) override;
    bool pressed_below(x11test::ChildProcess& window, std::chrono::milliseconds timeout) override;
    std::string clipboard_once(const std::string& expected) override;
    bool copy_text(const std::string& text) override;
    std::string lost_message() const override { return "connection to the Wayland compositor"; }

    SwayServer server;
    VirtualInput input;

private:
    int scale_ = 1;
};

// Starts the solid colour window of the tests (fullscreen or tiled) and
// waits until it says it shows. False when it did not.
bool start_solid_window(x11test::ChildProcess& window, const SwayServer& server, const std::string& colour,
                        bool fullscreen);

}  // namespace wltest
