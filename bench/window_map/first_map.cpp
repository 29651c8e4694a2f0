// Runs a program and prints the milliseconds from just before its exec to the
// first window mapped on the screen (a map of any child of the root window),
// then the program's pid; the program keeps running, its output going to
// /dev/null.
//   first_map PROGRAM [ARGS...]
#include <X11/Xlib.h>

#include <cstdio>
#include <ctime>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace {

double now_ms() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: first_map PROGRAM [ARGS...]\n");
        return 2;
    }
    // A server just started may not take connections yet: tried for 5 s.
    Display* display = XOpenDisplay(nullptr);
    for (int i = 0; display == nullptr && i < 100; ++i) {
        usleep(50000);
        display = XOpenDisplay(nullptr);
    }
    if (display == nullptr) {
        std::fprintf(stderr, "first_map: cannot open the display (is DISPLAY set?)\n");
        return 1;
    }
    // Listening before the program starts: no map can be missed.
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);
    const double start = now_ms();
    const pid_t child = fork();
    if (child == 0) {
        close(ConnectionNumber(display));
        // Our output is read to its end: the program must not hold it open.
        const int quiet = open("/dev/null", O_WRONLY);
        if (quiet >= 0) dup2(quiet, STDOUT_FILENO);
        execvp(argv[1], argv + 1);
        _exit(127);
    }
    if (child < 0) {
        std::fprintf(stderr, "first_map: cannot start %s\n", argv[1]);
        return 1;
    }
    const double deadline = start + 10000;
    while (now_ms() < deadline) {
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == MapNotify) {
                std::printf("%.3f %d\n", now_ms() - start, int(child));
                return 0;
            }
        }
        pollfd p{ConnectionNumber(display), POLLIN, 0};
        poll(&p, 1, 100);
    }
    std::fprintf(stderr, "first_map: %s mapped no window within 10 s\n", argv[1]);
    std::printf("-1 %d\n", int(child));
    return 1;
}
