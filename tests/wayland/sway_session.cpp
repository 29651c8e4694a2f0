// SwaySession: the Wayland side of tests/sessions.
#include "sway_session.h"

#include <thread>

namespace wltest {

bool SwaySession::start(const sessiontest::SessionOptions& options, std::string& why) {
    scale_ = options.scale;
    SwayOptions sway;
    sway.width = options.width * scale_;
    sway.height = options.height * scale_;
    sway.scale = scale_;
    if (!start_sway(server, sway, why)) return false;
    if (!open_virtual_input(input, server, options.width, options.height, why)) return false;
    // The pointer starts in a far corner, away from where the program draws.
    pointer_move(input, options.width - 1, options.height - 1);
    return true;
}

void SwaySession::stop() {
    close_virtual_input(input);
    stop_sway(server);
}

void SwaySession::kill_server() { kill_sway(server); }

bool SwaySession::start_window_below(x11test::ChildProcess& window) {
    return start_solid_window(window, server, "ffffff", false);
}

bool SwaySession::pressed_below(x11test::ChildProcess& window, std::chrono::milliseconds timeout) {
    return !x11test::wait_for_line(window, "press ", timeout).empty();
}

// wl-paste and wl-copy reach the selection through sway's data control,
// without a window or the keyboard of their own.
std::string SwaySession::clipboard_once(const std::string& expected) {
    std::string out;
    for (int i = 0; i < 30 && out != expected; ++i) {
        if (i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        out = sessiontest::run_in({"wl-paste", "-n"}, sway_environment(server), std::chrono::seconds(5)).out;
    }
    return out;
}

bool SwaySession::copy_text(const std::string& text) {
    // wl-copy's serving half stays in the background; only the shell is waited for.
    return sessiontest::run_in({"/bin/sh", "-c", "printf '%s' \"$1\" | wl-copy >/dev/null 2>&1", "sh", text},
                               sway_environment(server))
               .status == 0;
}

bool start_solid_window(x11test::ChildProcess& window, const SwayServer& server, const std::string& colour,
                        bool fullscreen) {
    std::vector<std::string> argv{ZUMPLEY_WL_SOLID_CLIENT, colour};
    if (fullscreen) argv.push_back("fullscreen");
    if (!sessiontest::start_child_in(window, argv, sway_environment(server))) return false;
    return !x11test::wait_for_line(window, "shown ", std::chrono::seconds(5)).empty();
}

}  // namespace wltest
