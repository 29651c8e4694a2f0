// The X11 backend on a private Xvfb, per scale factor: presenting the
// sprite window's 60 x 100 pixels (enlarged at scale 2 and 3), reading
// 60 x 100 pixels of the screen back, and presenting a dialog-sized surface
// whose text is drawn again at the scale. Each benchmark opens its own
// server with ZUMPLEY_SCALE set.
#include "x11/x11_backend.h"
#include "x11/x11_display.h"
#include "ui/canvas.h"
#include "ui/font.h"

#include "xvfb_server.h"

#include <benchmark/benchmark.h>

#include <X11/Xlib.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Session {
    x11test::XvfbServer server;
    const platform::backend::Backend* backend = nullptr;

    explicit Session(int scale) {
        setenv("ZUMPLEY_SCALE", std::to_string(scale).c_str(), 1);
        if (!x11test::start_xvfb(server, 1440, 1080)) return;
        const char* why = "";
        backend = platform::x11::open_x11_backend(server.name.c_str(), &why);
    }
    ~Session() {
        if (backend) platform::x11::close_x11_backend();
        x11test::stop_xvfb(server);
        unsetenv("ZUMPLEY_SCALE");
    }
    platform::backend::SurfaceId show(int w, int h) {
        const platform::backend::SurfaceDesc desc{
            {100, 120, 100 + w, 120 + h}, true, true, false, 0, "bench"};
        const platform::backend::SurfaceId id = backend->create_surface(desc);
        backend->set_visible(id, true);
        return id;
    }
    void sync() { XSync(platform::x11::x11().display, False); }
};

void BM_PresentSprite(benchmark::State& state) {
    Session session(static_cast<int>(state.range(0)));
    if (!session.backend) {
        state.SkipWithError("Xvfb did not start");
        return;
    }
    const platform::backend::SurfaceId id = session.show(60, 100);
    std::vector<uint32_t> frames[2] = {std::vector<uint32_t>(6000, 0xff8040),
                                       std::vector<uint32_t>(6000, 0x2080ff)};
    int n = 0;
    for (auto _ : state) {
        session.backend->present(id, {frames[n & 1].data(), 60, 100, 60}, {0, 0, 60, 100});
        session.sync();  // the server's work counted too
        ++n;
    }
}
BENCHMARK(BM_PresentSprite)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMicrosecond);

void BM_ReadScreen(benchmark::State& state) {
    Session session(static_cast<int>(state.range(0)));
    if (!session.backend) {
        state.SkipWithError("Xvfb did not start");
        return;
    }
    std::vector<uint32_t> out(6000);
    for (auto _ : state) {
        session.backend->read_screen(200, 150, 60, 100, out.data(), 60);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_ReadScreen)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMicrosecond);

void BM_PresentDialogWithText(benchmark::State& state) {
    Session session(static_cast<int>(state.range(0)));
    if (!session.backend) {
        state.SkipWithError("Xvfb did not start");
        return;
    }
    constexpr int W = 350, H = 300;
    const platform::backend::SurfaceId id = session.show(W, H);
    std::vector<uint32_t> pixels(W * H, 0xc0c0c0);
    platform::ui::Canvas canvas = platform::ui::make_canvas(pixels.data(), W, H, W);
    const platform::ui::Font* font = platform::ui::default_font();
    for (int line = 0; line < 12; ++line)
        platform::ui::draw_text(canvas, font, 10, 10 + line * 20, "Better, require more memory", 0);
    // Two pictures that differ in every row (the last column), so that each
    // present sends the whole dialog, texts and all, as after an uncovering:
    // the backend sends nothing for pixels it already shows.
    std::vector<uint32_t> other = pixels;
    for (int y = 0; y < H; ++y) other[static_cast<size_t>(y) * W + (W - 1)] = 0x808080;
    const uint32_t* frames[] = {pixels.data(), other.data()};
    session.backend->present(id, {pixels.data(), W, H, W}, {0, 0, W, H});
    int n = 0;
    for (auto _ : state) {
        session.backend->present(id, {frames[++n & 1], W, H, W}, {0, 0, W, H});
        session.sync();
    }
}
BENCHMARK(BM_PresentDialogWithText)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
