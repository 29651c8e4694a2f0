// Weston's start and end.
#include "weston_server.h"

#include "sway_server.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

namespace wltest {
namespace {

using Clock = std::chrono::steady_clock;

// Starts a headless Weston in a folder of its own, follows its log until the X display is named,
// and ends it again. start_weston fills the WestonServer step by step, and the X display comes
// last, so weston_environment is complete only after a successful start. The forked child becomes
// the compositor, while the parent polls the log and the socket under one 15 s deadline.
std::string read_all(const std::string& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

bool start_weston(WestonServer& server, std::string& why) {
    const bool as_root = getuid() == 0;
    if (!make_compositor_folder("weston", server.folder, server.runtime_dir, why)) return false;
    server.socket = "weston-test";
    const std::string log = server.runtime_dir + "/weston.log";
    const std::vector<std::string> args = {"weston",       "--backend=headless-backend.so",
                                           "--xwayland",   "--socket=" + server.socket,
                                           "--width=800",  "--height=600",
                                           "--log=" + log, "--idle-time=0"};
    const pid_t pid = fork();
    if (pid < 0) {
        why = "fork failed";
        return false;
    }
    if (pid == 0) {
        // The child's standard streams go to /dev/null, which keeps Weston out of the test's own
        // output; its messages are read from the log file.
        const int null_fd = open("/dev/null", O_RDWR);
        dup2(null_fd, 0);
        dup2(null_fd, 1);
        dup2(null_fd, 2);
        exec_compositor(server.folder, server.runtime_dir, {}, args);
    }
    server.pid = pid;
    const auto deadline = Clock::now() + std::chrono::seconds(15);
    while (Clock::now() < deadline) {
        int status = 0;
        // With WNOHANG this gives 0 while Weston runs and its pid once it has ended. That also
        // reaps it, so the pid is cleared: the kernel may give the number to another process.
        if (waitpid(pid, &status, WNOHANG) == pid) {
            server.pid = -1;
            why = "Weston ended at its start: " + read_all(log);
            return false;
        }
        const std::string text = read_all(log);
        const auto at = text.find("xserver listening on display ");
        struct stat st {};
        if (at != std::string::npos && stat((server.runtime_dir + "/" + server.socket).c_str(), &st) == 0) {
            const auto start = at + std::string("xserver listening on display ").size();
            // Cuts the name at the next blank or line end: "xserver listening on display :1" gives
            // ":1".
            server.x_display = text.substr(start, text.find_first_of(" \r\n", start) - start);
            if (!as_root) return true;
            // Xwayland lets in only the user it runs as: that user lets this one in too.
            // Xwayland starts at the first connection, this one.
            for (; Clock::now() < deadline; std::this_thread::sleep_for(std::chrono::milliseconds(50))) {
                const auto allowed = sessiontest::run_in(
                    {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "xhost",
                     "+si:localuser:root"},
                    {{"DISPLAY=" + server.x_display, "PATH=/usr/bin:/bin"}, {"XAUTHORITY"}});
                // A failed xhost is tried again every 50 ms until the deadline shared with the
                // wait above.
                if (allowed.status == 0) return true;
            }
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // The log is read before stop_weston, which removes the folder it lies in.
    why = "Weston did not start within 15 s: " + read_all(log);
    stop_weston(server);
    return false;
}

void stop_weston(WestonServer& server) { end_compositor(server.pid, server.folder); }

sessiontest::ChildEnvironment weston_environment(const WestonServer& server) {
    sessiontest::ChildEnvironment env = sessiontest::desktop_free_environment();
    env.set.push_back("XDG_RUNTIME_DIR=" + server.runtime_dir);
    env.set.push_back("WAYLAND_DISPLAY=" + server.socket);
    env.set.push_back("DISPLAY=" + server.x_display);
    return env;
}

}  // namespace wltest
