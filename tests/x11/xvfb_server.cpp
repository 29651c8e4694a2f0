// Process plumbing for the X11 tests: Xvfb, X clients and the program under test.
#include "xvfb_server.h"

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace x11test {
namespace {

using Clock = std::chrono::steady_clock;

// Starts Xvfb, short client commands and long-running children by fork and exec, reads them
// through pipes and reaps them against deadlines. run_client does all of that in one call, while a
// ChildProcess keeps its pid, pipe ends and unread text between calls until kill_child releases
// them. A pid of -1 marks a process that is not running or already reaped, which is what makes
// repeated stops harmless. The argument arrays built for exec only point into the caller's
// strings, so those must stay alive until the exec.
std::vector<char*> c_args(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    return args;
}

// Waits for a child process with a deadline; -1 when it is still running.
int wait_pid_until(pid_t pid, Clock::time_point deadline) {
    for (;;) {
        int status = 0;
        // The child is looked at before the clock, so even a deadline already past gets one check.
        // run_client needs this when reading the output used up its time.
        pid_t r = waitpid(pid, &status, WNOHANG);
        if (r == pid) {
            if (WIFEXITED(status)) return WEXITSTATUS(status);
            // A death by signal is reported as shells do it: SIGKILL (9) gives 137, which cannot
            // be confused with the -1 of a timeout.
            if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
            return -1;
        }
        if (r < 0) return -1;
        if (Clock::now() >= deadline) return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// Stops at end of file or when a non-blocking descriptor has nothing waiting. On a blocking one it
// would hang until the writer closed its end, which is why start_child sets O_NONBLOCK on the
// error pipe.
void drain(int fd, std::string& into) {
    char buf[4096];
    for (;;) {
        ssize_t n = read(fd, buf, sizeof buf);
        if (n > 0) {
            into.append(buf, static_cast<size_t>(n));
            continue;
        }
        break;
    }
}

}  // namespace

bool start_xvfb(XvfbServer& server, int width, int height, int depth, const std::vector<std::string>& extra) {
    const std::string screen =
        std::to_string(width) + "x" + std::to_string(height) + "x" + std::to_string(depth);
    // The server picks a free display number itself and writes it once it
    // accepts connections: no race with tests starting beside this one.
    int fds[2];
    if (pipe(fds) != 0) return false;
    pid_t pid = fork();
    if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        return false;
    }
    if (pid == 0) {
        close(fds[0]);
        // Done after the fork, so only the server enters the new namespace and the test process
        // stays in its own. The exit closes the pipe, and the parent sees the failure without
        // waiting out its deadline.
        if (server.apart && unshare(CLONE_NEWIPC) != 0) _exit(126);
        int null_fd = open("/dev/null", O_RDWR);
        dup2(null_fd, 1);
        dup2(null_fd, 2);
        const std::string fd_text = std::to_string(fds[1]);
        std::vector<std::string> argv = {"Xvfb", "-displayfd", fd_text, "-screen", "0",
                                         screen, "-nolisten",  "tcp",   "-noreset"};
        argv.insert(argv.end(), extra.begin(), extra.end());
        auto args = c_args(argv);
        execvp(args[0], args.data());
        _exit(127);
    }
    // The parent's copy of the write end has to go, or a server that dies at once would never show
    // as end of file and the loop would wait the full 20 seconds.
    close(fds[1]);
    std::string text;
    const auto deadline = Clock::now() + std::chrono::seconds(20);
    // The number may arrive in pieces, so only the newline proves that it is complete.
    while (text.find('\n') == std::string::npos) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) break;
        pollfd p{fds[0], POLLIN, 0};
        int r = poll(&p, 1, static_cast<int>(left.count()));
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) break;
        char buf[32];
        ssize_t n = read(fds[0], buf, sizeof buf);
        if (n <= 0) break;
        text.append(buf, static_cast<size_t>(n));
    }
    close(fds[0]);
    if (text.find('\n') == std::string::npos || text[0] < '0' || text[0] > '9') {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        return false;
    }
    // stoi stops at the newline: "99\n" gives number 99 and name ":99".
    server.number = std::stoi(text);
    server.pid = pid;
    server.name = ":" + std::to_string(server.number);
    return true;
}

void stop_xvfb(XvfbServer& server) {
    // This guard also keeps a pid of -1 away from kill(), which would take it to mean every
    // process it may signal.
    if (server.pid <= 0) return;
    // Xvfb gets three seconds to end by itself before it is killed outright.
    kill(server.pid, SIGTERM);
    if (wait_pid_until(server.pid, Clock::now() + std::chrono::seconds(3)) < 0) {
        kill(server.pid, SIGKILL);
        waitpid(server.pid, nullptr, 0);
    }
    server.pid = -1;
}

// One deadline covers both reading the output and waiting for the exit. Output read before a
// timeout is kept, with status -1; a program that cannot be executed gives 127.
CommandResult run_client(const std::string& display, const std::vector<std::string>& argv,
                         std::chrono::milliseconds timeout) {
    CommandResult result;
    int fds[2];
    if (pipe(fds) != 0) return result;
    pid_t pid = fork();
    if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        return result;
    }
    if (pid == 0) {
        setenv("DISPLAY", display.c_str(), 1);
        dup2(fds[1], 1);
        int null_fd = open("/dev/null", O_RDWR);
        dup2(null_fd, 2);
        close(fds[0]);
        auto args = c_args(argv);
        execvp(args[0], args.data());
        _exit(127);
    }
    close(fds[1]);
    const auto deadline = Clock::now() + timeout;
    char buf[4096];
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) break;
        pollfd p{fds[0], POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
        ssize_t n = read(fds[0], buf, sizeof buf);
        // End of file comes only when every holder of the write end has closed it, so a background
        // process that inherited the output keeps this loop going until the deadline.
        if (n <= 0) break;
        result.out.append(buf, static_cast<size_t>(n));
    }
    close(fds[0]);
    result.status = wait_pid_until(pid, deadline);
    if (result.status < 0) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    return result;
}

namespace {

// A settings folder of this test process's own, empty, for the programs it
// starts: the user's real settings never change what a test sees, and a
// test never writes them.
const std::string& private_config_home() {
    // Never destroyed: the clean-up at exit still reads it.
    static const std::string* const folder = [] {
        // mkdtemp writes the chosen name over the X's, so the pattern must be a writable array and
        // not a pointer to a literal.
        char pattern[] = "/tmp/zumpley-test-config-XXXXXX";
        const char* made = mkdtemp(pattern);
        auto* name = new std::string(made ? made : "/nonexistent/zumpley-test-config");
        // A forked child inherits this handler, but it leaves through _exit when exec fails, which
        // skips it. With exit() the child would delete the folder while the test still uses it.
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(private_config_home(), ignored);
        });
        return name;
    }();
    return *folder;
}

}  // namespace

bool start_child(ChildProcess& child, const std::string& display, const std::vector<std::string>& argv) {
    // Fetched before the fork, so that the parent creates the folder once and all its children
    // share it.
    const std::string& config = private_config_home();
    int out[2], err[2];
    if (pipe(out) != 0) return false;
    if (pipe(err) != 0) {
        close(out[0]);
        close(out[1]);
        return false;
    }
    pid_t pid = fork();
    if (pid < 0) return false;
    if (pid == 0) {
        // An empty display removes the variable, so the child does not inherit the desktop the
        // tests run on.
        if (display.empty())
            unsetenv("DISPLAY");
        else
            setenv("DISPLAY", display.c_str(), 1);
        setenv("XDG_CONFIG_HOME", config.c_str(), 1);
        dup2(out[1], 1);
        dup2(err[1], 2);
        close(out[0]);
        close(err[0]);
        auto args = c_args(argv);
        // Unlike run_client this does not search PATH, so argv[0] has to be a path such as
        // "/bin/sh".
        execv(args[0], args.data());
        _exit(127);
    }
    close(out[1]);
    close(err[1]);
    // Only the error pipe is non-blocking, since child_errors reads it without polling; read_line
    // polls the output pipe before each read.
    fcntl(err[0], F_SETFL, O_NONBLOCK);
    child.pid = pid;
    child.out_fd = out[0];
    child.err_fd = err[0];
    return true;
}

// Lines already buffered are served before the clock is checked, so they are returned even with no
// time left. A last line without a newline stays in the buffer and is never returned.
bool read_line(ChildProcess& child, std::string& line, std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        auto nl = child.buffered.find('\n');
        if (nl != std::string::npos) {
            line = child.buffered.substr(0, nl);
            child.buffered.erase(0, nl + 1);
            return true;
        }
        if (child.out_fd < 0) return false;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) return false;
        pollfd p{child.out_fd, POLLIN, 0};
        int r = poll(&p, 1, static_cast<int>(left.count()));
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return false;
        char buf[4096];
        ssize_t n = read(child.out_fd, buf, sizeof buf);
        if (n <= 0) {
            close(child.out_fd);
            child.out_fd = -1;
            continue;
        }
        child.buffered.append(buf, static_cast<size_t>(n));
    }
}

// Lines that do not match are dropped, so a later wait cannot find them. The time left is worked
// out anew for each line, which keeps a talkative child from stretching the timeout.
std::string wait_for_line(ChildProcess& child, const std::string& prefix, std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    std::string line;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0 || !read_line(child, line, left)) return "";
        if (line.rfind(prefix, 0) == 0) return line;
    }
}

int wait_child(ChildProcess& child, std::chrono::milliseconds timeout) {
    if (child.pid <= 0) return -1;
    int status = wait_pid_until(child.pid, Clock::now() + timeout);
    // The pid is forgotten once the child is reaped, because the system may give the number to
    // another process that kill_child would then hit. After a timeout it is kept.
    if (status >= 0) child.pid = -1;
    return status;
}

// What is drained is added to err_text, so each call returns the whole text so far, and text
// fetched before kill_child can still be read after it.
std::string child_errors(ChildProcess& child) {
    if (child.err_fd >= 0) drain(child.err_fd, child.err_text);
    return child.err_text;
}

long voluntary_switches(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    // The prefix is 24 characters long, and stol skips the blank space after it. The line for
    // nonvoluntary switches starts differently and does not match.
    while (std::getline(status, line))
        if (line.rfind("voluntary_ctxt_switches:", 0) == 0) return std::stol(line.substr(24));
    return -1;
}

// Each handle is reset after its release, so the call also suits a child that never started or was
// already killed. The buffered text is left as it is.
void kill_child(ChildProcess& child) {
    if (child.pid > 0) {
        kill(child.pid, SIGKILL);
        waitpid(child.pid, nullptr, 0);
        child.pid = -1;
    }
    if (child.out_fd >= 0) {
        close(child.out_fd);
        child.out_fd = -1;
    }
    if (child.err_fd >= 0) {
        close(child.err_fd);
        child.err_fd = -1;
    }
}

}  // namespace x11test
