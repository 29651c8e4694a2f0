// Starting a program under test with an environment of its own: the
// variables that name its desktop set (DISPLAY, WAYLAND_DISPLAY, ...) and
// the others of this process taken away, so that it finds only the desktop
// the test gave it. Read it with the functions of xvfb_server.h.
#pragma once

#include "xvfb_server.h"

#include <string>
#include <vector>

namespace sessiontest {

struct ChildEnvironment {
    std::vector<std::string> set;    // "NAME=value"
    std::vector<std::string> unset;  // names
};

// Starts argv[0] (a path, or a name found on PATH) with its standard output and
// error on pipes. False when it could not be started.
bool start_child_in(x11test::ChildProcess& child, const std::vector<std::string>& argv,
                    const ChildEnvironment& environment);

// Runs argv to its end (killed after the timeout) and returns its status and output.
x11test::CommandResult run_in(const std::vector<std::string>& argv, const ChildEnvironment& environment,
                              std::chrono::milliseconds timeout = std::chrono::seconds(10));

// The variables every desktop's environment takes away before it sets its own.
ChildEnvironment desktop_free_environment();

}  // namespace sessiontest
