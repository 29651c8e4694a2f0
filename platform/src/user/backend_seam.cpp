// The backend in use, and the inert one that stands in before any is
// installed: no display, a 1024 x 768 screen, waiting on the real clock.
#include "backend.h"

#include "gdi/surface.h"

#include <chrono>
#include <thread>

namespace platform::backend {
namespace {

std::uint64_t inert_now() {
    using namespace std::chrono;
    return static_cast<std::uint64_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

bool inert_wait(std::uint64_t deadline_ms, Event*) {
    std::uint64_t now = inert_now();
    if (deadline_ms == UINT64_MAX) {
        // Nothing can ever arrive: sleep in long steps rather than spin.
        for (;;) std::this_thread::sleep_for(std::chrono::seconds(60));
    }
    if (deadline_ms > now) std::this_thread::sleep_for(std::chrono::milliseconds(deadline_ms - now));
    return false;
}

SurfaceId inert_next = 0;

// clang-format off
const Backend inert = {
    "inert",
    [](int* w, int* h) { *w = 1024; *h = 768; },
    [](const SurfaceDesc&) -> SurfaceId { return ++inert_next; },
    [](SurfaceId) {},
    [](SurfaceId, const char*) {},
    [](SurfaceId, bool) {},
    [](SurfaceId, const Rect&) {},
    [](SurfaceId, bool) {},
    [](SurfaceId) {},
    [](SurfaceId, const Rect*, int) {},
    [](SurfaceId, const PixelView&, const Rect&) {},
    [](int, int, int, int, std::uint32_t*, int) { return false; },
    [](const CursorImage*) {},
    [](SurfaceId) {},
    []() {},
    [](SurfaceId) {},
    inert_now,
    inert_wait,
    nullptr,
    nullptr,  // no desktop clipboard: the window layer keeps its own
    nullptr,
    nullptr,  // nothing known of other programs' windows
    nullptr,
};
// clang-format on

const Backend* installed = nullptr;

// CreateDCA("DISPLAY") reads the screen through whichever backend is in use.
void display_size(void*, int* w, int* h) { current().screen_size(w, h); }
bool display_read(void*, int x, int y, int w, int h, std::uint32_t* out, int stride) {
    return current().read_screen(x, y, w, h, out, stride);
}
const ScreenSource display_source{nullptr, display_size, display_read};

}  // namespace

void install(const Backend* backend) {
    installed = backend;
    platform::gdi::set_screen_source(&display_source);
}

const Backend& current() { return installed ? *installed : inert; }

}  // namespace platform::backend
