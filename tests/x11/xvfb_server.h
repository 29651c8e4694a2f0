// A private X server for one test: Xvfb on a free display number, started
// before the test and killed after it, plus small helpers
// that run the real X clients (xwininfo, xprop, xdotool, import) against it
// and a child process whose standard output the test reads line by line.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

namespace x11test {

struct XvfbServer {
    int number = -1;  // the display number, ":N"
    pid_t pid = -1;
    std::string name;  // ":N"
    // Set before the start: the server runs in an IPC namespace of its own,
    // as one on another host does, so that it cannot attach our shared memory
    // (needs root).
    bool apart = false;
};

// Starts Xvfb (screen 0 at the given size and depth, and any extra options)
// on a display number it finds free and waits until it accepts connections.
// False when it could not start.
bool start_xvfb(XvfbServer& server, int width = 1024, int height = 768, int depth = 24,
                const std::vector<std::string>& extra = {});
// Kills the server and waits for it. Safe to call twice.
void stop_xvfb(XvfbServer& server);

struct CommandResult {
    int status = -1;  // exit status, or -1 when the command could not run
    std::string out;  // standard output
};

// Runs argv[0] from PATH with DISPLAY set to the given display and returns
// its output; the command is killed after the timeout.
CommandResult run_client(const std::string& display, const std::vector<std::string>& argv,
                         std::chrono::milliseconds timeout = std::chrono::seconds(10));

// A program under test, started with DISPLAY set; its standard output is read
// through a pipe.
struct ChildProcess {
    pid_t pid = -1;
    int out_fd = -1;
    int err_fd = -1;
    std::string buffered;
    std::string err_text;
};

bool start_child(ChildProcess& child, const std::string& display, const std::vector<std::string>& argv);
// Reads the next line the child writes; false when the timeout passes or the
// child closes its output first.
bool read_line(ChildProcess& child, std::string& line, std::chrono::milliseconds timeout);
// Reads lines until one starts with the prefix; returns that line (or "" on timeout).
std::string wait_for_line(ChildProcess& child, const std::string& prefix,
                          std::chrono::milliseconds timeout = std::chrono::seconds(5));
// Waits for the child to exit; returns its exit status, or -1 on timeout (the
// child is then left running).
int wait_child(ChildProcess& child, std::chrono::milliseconds timeout);
// Everything the child wrote on standard error so far.
std::string child_errors(ChildProcess& child);
void kill_child(ChildProcess& child);
// The kernel's count of the times the process gave up the processor of its
// own accord (a sleep, a wait): its wake-ups. -1 when it cannot be read.
long voluntary_switches(pid_t pid);

}  // namespace x11test
