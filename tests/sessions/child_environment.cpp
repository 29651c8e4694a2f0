// fork and exec with the environment changed in the child only.
#include "child_environment.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <thread>

namespace sessiontest {
namespace {

using Clock = std::chrono::steady_clock;

// Removals come first, so a name in both lists ends up set. An entry splits at its first '=':
// "A=b=c" gives A the value "b=c", "A=" gives it an empty one, and an entry without '=' is
// skipped.
void apply(const ChildEnvironment& environment) {
    for (const std::string& name : environment.unset) unsetenv(name.c_str());
    for (const std::string& entry : environment.set) {
        const auto eq = entry.find('=');
        if (eq != std::string::npos) setenv(entry.substr(0, eq).c_str(), entry.c_str() + eq + 1, 1);
    }
}

void exec_argv(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    // The pointers borrow the strings of argv, which must stay unchanged until execvp replaces the
    // process.
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    // Reached only when execvp fails. _exit keeps the forked copy from returning into the caller's
    // code and from running its exit handlers or flushing stdio buffers copied from the parent.
    _exit(127);
}

}  // namespace

ChildEnvironment desktop_free_environment() {
    return {{},
            {"DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET", "XDG_RUNTIME_DIR", "SWAYSOCK", "ZUMPLEY_BACKEND",
             "ZUMPLEY_SCALE", "GDK_SCALE", "XDG_SESSION_TYPE"}};
}

bool start_child_in(x11test::ChildProcess& child, const std::vector<std::string>& argv,
                    const ChildEnvironment& environment) {
    int out[2], err[2];
    if (pipe(out) != 0) return false;
    if (pipe(err) != 0) {
        close(out[0]);
        close(out[1]);
        return false;
    }
    pid_t pid = fork();
    if (pid < 0) {
        for (int fd : {out[0], out[1], err[0], err[1]}) close(fd);
        return false;
    }
    if (pid == 0) {
        apply(environment);
        dup2(out[1], 1);
        dup2(err[1], 2);
        // Descriptors 1 and 2 keep the write ends open; the originals would otherwise be inherited
        // by the program.
        for (int fd : {out[0], out[1], err[0], err[1]}) close(fd);
        exec_argv(argv);
    }
    // While the parent held a write end, its reads would never meet end of file.
    close(out[1]);
    close(err[1]);
    fcntl(err[0], F_SETFL, O_NONBLOCK);
    child.pid = pid;
    child.out_fd = out[0];
    child.err_fd = err[0];
    child.buffered.clear();
    child.err_text.clear();
    return true;
}

x11test::CommandResult run_in(const std::vector<std::string>& argv, const ChildEnvironment& environment,
                              std::chrono::milliseconds timeout) {
    x11test::CommandResult result;
    x11test::ChildProcess child;
    if (!start_child_in(child, argv, environment)) return result;
    // One deadline covers both reading and exit: with 10 s allowed and output ending after 3 s,
    // about 7 s remain for the wait.
    const auto deadline = Clock::now() + timeout;
    char buf[65536];
    while (child.out_fd >= 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) break;
        pollfd p{child.out_fd, POLLIN, 0};
        int r = poll(&p, 1, static_cast<int>(left.count()));
        // An interrupted poll goes round again with the time left recomputed, so signals don't
        // extend the timeout.
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) break;
        ssize_t n = read(child.out_fd, buf, sizeof buf);
        if (n <= 0) break;
        result.out.append(buf, static_cast<size_t>(n));
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    // Past the deadline `left` is zero or negative; the wait still gets 1 ms.
    result.status = x11test::wait_child(child, std::max(left, std::chrono::milliseconds(1)));
    x11test::kill_child(child);
    return result;
}

}  // namespace sessiontest
