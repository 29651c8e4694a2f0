// Moves the pointer of several X displays to the same places at the same
// moments, every PERIOD_MS (default 2500), for bench/compare-oneko: a
// character that follows the pointer keeps running, and every server under
// measure (the idle one too) gets the same moves. Runs until killed.
//   pointer_moves [--period MS] DISPLAY...
#include <X11/Xlib.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

int main(int argc, char** argv) {
    long period_ms = 2500;
    int first = 1;
    if (argc > 2 && std::strcmp(argv[1], "--period") == 0) {
        period_ms = std::atol(argv[2]);
        first = 3;
    }
    if (first >= argc || period_ms <= 0) {
        std::fprintf(stderr, "usage: pointer_moves [--period MS] DISPLAY...\n");
        return 2;
    }
    std::vector<Display*> displays;
    for (int i = first; i < argc; ++i) {
        Display* d = XOpenDisplay(argv[i]);
        if (d == nullptr) {
            std::fprintf(stderr, "pointer_moves: cannot open display %s\n", argv[i]);
            return 1;
        }
        displays.push_back(d);
    }
    // Places as fractions of the screen, far enough apart that the cat has a
    // run between any two.
    static const int places[][2] = {{10, 15}, {85, 80}, {20, 75}, {80, 20},
                                    {50, 50}, {5, 90},  {95, 10}, {35, 30}};
    const size_t count = sizeof places / sizeof places[0];
    timespec next{};
    clock_gettime(CLOCK_MONOTONIC, &next);
    for (size_t n = 0;; n = (n + 1) % count) {
        for (Display* d : displays) {
            const int screen = DefaultScreen(d);
            const int x = DisplayWidth(d, screen) * places[n][0] / 100;
            const int y = DisplayHeight(d, screen) * places[n][1] / 100;
            XWarpPointer(d, None, DefaultRootWindow(d), 0, 0, 0, 0, x, y);
            XFlush(d);
        }
        next.tv_nsec += period_ms % 1000 * 1'000'000L;
        next.tv_sec += period_ms / 1000 + next.tv_nsec / 1'000'000'000L;
        next.tv_nsec %= 1'000'000'000L;
        while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, nullptr) == EINTR) {}
    }
}
