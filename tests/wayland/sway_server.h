// A private headless sway for one test. sway refuses to run as root, so as
// root it runs as the unprivileged user 65534 (setpriv), with its config in
// a world-readable folder of its own and its runtime folder owned by that
// user; as anyone else it runs as that user. Its cursor theme, and its
// clients', is one of see-through cursors: sway draws the cursor into the
// output, and screenshots are to show the windows alone, as on X11. Plus
// swaymsg with the right socket and grim screenshots.
#pragma once

#include "child_environment.h"
#include "x_clients.h"
#include "xvfb_server.h"

#include <sys/types.h>

#include <string>
#include <vector>

namespace wltest {

struct SwayOptions {
    int width = 800, height = 600;  // HEADLESS-1's mode, in device pixels
    int scale = 1;
};

struct SwayServer {
    pid_t pid = -1;
    std::string folder;       // world-readable: the config, and the runtime folder in it
    std::string runtime_dir;  // XDG_RUNTIME_DIR, owned by the user sway runs as
    std::string socket;       // WAYLAND_DISPLAY
    std::string ipc_socket;   // SWAYSOCK
};

// Starts sway and waits until its Wayland and IPC sockets answer and
// HEADLESS-1 has the asked size and scale. False with the reason in `why`.
bool start_sway(SwayServer& server, const SwayOptions& options, std::string& why);
// Ends sway (SIGTERM, then SIGKILL) and removes its folder. Safe to call twice.
void stop_sway(SwayServer& server);
// Kills sway at once, as a crash would; its folder stays until stop_sway.
void kill_sway(SwayServer& server);

// A compositor's own scratch folder, world-readable (/tmp/zumpley-NAME-*),
// with its private runtime folder `run` in it; handed to user 65534 when
// the tests run as root. False with the reason in `why`.
bool make_compositor_folder(const std::string& name, std::string& folder, std::string& runtime_dir,
                            std::string& why);
// In a forked child, its standard streams already set: clears the
// environment but for PATH, HOME (the folder), XDG_RUNTIME_DIR and `extra`
// ("NAME=value"), dies with the tests and runs the compositor, as user 65534
// when the tests run as root. Never returns.
[[noreturn]] void exec_compositor(const std::string& folder, const std::string& runtime_dir,
                                  const std::vector<std::string>& extra,
                                  const std::vector<std::string>& args);

// Ends a compositor the tests started (SIGTERM, then SIGKILL after 3 s) and
// removes its folder; sets `pid` to -1 and empties `folder`.
void end_compositor(pid_t& pid, std::string& folder);

// The environment of a client of this sway: XDG_RUNTIME_DIR, WAYLAND_DISPLAY,
// SWAYSOCK and the see-through cursor theme;
// every other desktop variable taken away.
sessiontest::ChildEnvironment sway_environment(const SwayServer& server);

// Runs `swaymsg ARGS...` against this sway.
x11test::CommandResult swaymsg(const SwayServer& server, const std::vector<std::string>& args);
// Changes HEADLESS-1 (`swaymsg output HEADLESS-1 ARGS...`: "scale 2",
// "resolution 1024x768") and waits until sway reports the output's new
// logical width. False when sway refused it or it did not take.
bool set_output(const SwayServer& server, const std::vector<std::string>& args, int logical_width);
// Switches HEADLESS-1 off or on (`dpms`) and waits until sway reports it
// so. False when sway refused it or it did not take: sway 1.7 cannot
// commit a headless output switched off.
bool set_output_power(const SwayServer& server, bool on);
// All outputs, in device pixels, through `grim -t ppm -`.
bool grim_screenshot(const SwayServer& server, x11test::Screenshot& shot);

}  // namespace wltest
