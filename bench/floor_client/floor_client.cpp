// The floor of a per-tick X client, for bench/compare-oneko: it wakes once
// per tick, sends one XNoOp and flushes, and does nothing else (no window,
// no event read). Its CPU and the X server's while it runs are what a tick
// alone costs the kernel and the server on this machine, before any work.
//   floor_client [TICK_MS]   (default 150)
#include <X11/Xlib.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>

int main(int argc, char** argv) {
    const long tick_ms = argc > 1 ? std::atol(argv[1]) : 150;
    if (argc > 2 || tick_ms <= 0) {
        std::fprintf(stderr, "usage: floor_client [TICK_MS]\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "floor_client: cannot open the display (is DISPLAY set?)\n");
        return 1;
    }
    timespec next{};
    clock_gettime(CLOCK_MONOTONIC, &next);
    for (;;) {
        next.tv_nsec += tick_ms % 1000 * 1'000'000L;
        next.tv_sec += tick_ms / 1000 + next.tv_nsec / 1'000'000'000L;
        next.tv_nsec %= 1'000'000'000L;
        while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, nullptr) == EINTR) {}
        XNoOp(display);
        XFlush(display);
    }
}
