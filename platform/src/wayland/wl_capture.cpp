// One shared-memory buffer, kept between reads and made again only when a
// read needs more room or another layout; the frame object is the
// protocol's own per read.
#include "wayland/wl_capture.h"

#include "wayland/wl_buffers.h"
#include "wayland/wl_connection.h"
#include "wayland/wl_outputs.h"

#include "wlr-screencopy-unstable-v1-client.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstring>

namespace platform::wayland {
namespace {

// Copies a rectangle of the screen's output into the caller's pixels by way of wlr-screencopy. A
// read clears the caller's rectangle, asks for the part that lies on the screen, and has the
// listener's callbacks fill a Frame on its own stack while wait_for handles events. Once a usable
// layout is known, fit_target makes the shared-memory target match it, the compositor copies into
// that, and the rows are scaled and converted to 0x00RRGGBB. The target is shared by successive
// reads until wl_capture_release gives it up.
struct Frame {
    uint32_t format = 0, width = 0, height = 0, stride = 0;
    bool described = false;  // a buffer event with a format we read came
    bool listed = false;     // every buffer kind was offered
    bool done = false;       // ready or failed
    bool ok = false;
    bool y_invert = false;
};

// `memory` and `buffer` are two ends of the same shared pages: the compositor writes through the
// buffer and we read through the mapping. The layout fields record what the buffer was made for.
struct Target {
    void* memory = nullptr;
    size_t bytes = 0;
    wl_buffer* buffer = nullptr;
    uint32_t format = 0, width = 0, height = 0, stride = 0;
} target;

void on_buffer(void* data, zwlr_screencopy_frame_v1* frame, uint32_t format, uint32_t width, uint32_t height,
               uint32_t stride) {
    auto* f = static_cast<Frame*>(data);
    // Before version 3 the shm buffer is the only one offered.
    if (zwlr_screencopy_frame_v1_get_version(frame) < 3) f->listed = true;
    // Of the formats offered, the first 32-bit one the read can take.
    if (f->described) return;
    // All four formats take four bytes a pixel, which the copy loop relies on when it reads rows
    // as uint32_t. A frame offered only in other formats stays undescribed, and the read fails.
    if (format != WL_SHM_FORMAT_XRGB8888 && format != WL_SHM_FORMAT_ARGB8888 &&
        format != WL_SHM_FORMAT_XBGR8888 && format != WL_SHM_FORMAT_ABGR8888)
        return;
    f->format = format;
    f->width = width;
    f->height = height;
    f->stride = stride;
    f->described = true;
}

void on_flags(void* data, zwlr_screencopy_frame_v1*, uint32_t flags) {
    static_cast<Frame*>(data)->y_invert = flags & ZWLR_SCREENCOPY_FRAME_V1_FLAGS_Y_INVERT;
}

void on_ready(void* data, zwlr_screencopy_frame_v1*, uint32_t, uint32_t, uint32_t) {
    auto* f = static_cast<Frame*>(data);
    f->done = f->ok = true;
}

// `done` without `ok`: the wait ends and the read returns false.
void on_failed(void* data, zwlr_screencopy_frame_v1*) { static_cast<Frame*>(data)->done = true; }
void on_damage(void*, zwlr_screencopy_frame_v1*, uint32_t, uint32_t, uint32_t, uint32_t) {}
void on_dmabuf(void*, zwlr_screencopy_frame_v1*, uint32_t, uint32_t, uint32_t) {}

void on_buffer_done(void* data, zwlr_screencopy_frame_v1*) { static_cast<Frame*>(data)->listed = true; }

const zwlr_screencopy_frame_v1_listener frame_listener = {on_buffer, on_flags,  on_ready,      on_failed,
                                                          on_damage, on_dmabuf, on_buffer_done};

void drop_target() {
    if (target.buffer) wl_buffer_destroy(target.buffer);
    if (target.memory) munmap(target.memory, target.bytes);
    // Clears the layout too, so that the next fit_target cannot match a buffer that is gone.
    target = Target{};
}

// Any difference in layout makes a new buffer, since the protocol treats a copy into a mismatched
// buffer as an error. When the mapping fails, the old buffer is already gone and the target stays
// empty.
bool fit_target(const Frame& f) {
    if (target.buffer && target.format == f.format && target.width == f.width && target.height == f.height &&
        target.stride == f.stride)
        return true;
    drop_target();
    const size_t bytes = static_cast<size_t>(f.stride) * f.height;
    wl_shm_pool* pool = nullptr;
    void* memory = shm_map(bytes, &pool);
    if (!memory) return false;
    target.memory = memory;
    target.bytes = bytes;
    target.buffer =
        wl_shm_pool_create_buffer(pool, 0, static_cast<int32_t>(f.width), static_cast<int32_t>(f.height),
                                  static_cast<int32_t>(f.stride), f.format);
    // The buffer keeps the pool's storage alive, so the pool object can go now; our own mapping
    // stays until drop_target.
    wl_shm_pool_destroy(pool);
    target.format = f.format;
    target.width = f.width;
    target.height = f.height;
    target.stride = f.stride;
    return true;
}

// Handles the compositor's events until `until` holds or the time is up.
template <typename Until> bool wait_for(Until until, uint64_t deadline_ms) {
    bool ignored = false;
    while (!until() && !wl().lost && wl_now_ms() < deadline_ms) wl_wait(deadline_ms, -1, &ignored);
    // Asked again after the loop, so that an event handled in the last wait still counts when the
    // deadline has passed meanwhile.
    return until() && !wl().lost;
}

}  // namespace

bool wl_capture_offered() { return wl().screencopy != nullptr && wl_screen_output() != nullptr; }

bool wl_capture_read(int x, int y, int width, int height, uint32_t* out, int stride) {
    const WlOutputInfo* screen = wl_screen_output();
    if (!wl().screencopy || !screen || wl().lost || width <= 0 || height <= 0) return false;
    // `stride` counts pixels, not bytes. Clearing comes before clipping, so whatever the copy
    // below does not reach stays black.
    for (int r = 0; r < height; ++r)
        std::memset(out + static_cast<size_t>(r) * static_cast<size_t>(stride), 0,
                    static_cast<size_t>(width) * 4);
    // With x = -10 and width = 100 on a wide screen, left is 0, right is 90 and w is 90; the copy
    // then starts at column left - x = 10 of the caller's row.
    const int left = std::max(x, 0), top = std::max(y, 0);
    const int right = std::min(x + width, screen->width), bottom = std::min(y + height, screen->height);
    if (right <= left || bottom <= top) return true;  // all of it off the screen: black
    const int w = right - left, h = bottom - top;

    Frame f;
    // The 0 leaves the pointer out of the picture.
    zwlr_screencopy_frame_v1* frame =
        zwlr_screencopy_manager_v1_capture_output_region(wl().screencopy, 0, screen->output, left, top, w, h);
    zwlr_screencopy_frame_v1_add_listener(frame, &frame_listener, &f);
    wl_flush();
    // One deadline covers both waits together, the description and the copy.
    const uint64_t deadline = wl_now_ms() + 1000;
    // A failure can come before the listing is complete, so `done` ends the first wait as well and
    // is then ruled out before the copy.
    if (wait_for([&] { return f.listed || f.done; }, deadline) && !f.done && f.described && fit_target(f)) {
        zwlr_screencopy_frame_v1_copy(frame, target.buffer);
        wl_flush();
        wait_for([&] { return f.done; }, deadline);
    }
    // Reached on every path once the frame exists: the callbacks write through the address of `f`,
    // which goes away on return.
    zwlr_screencopy_frame_v1_destroy(frame);
    if (!f.ok || !target.memory) return false;

    // The frame is in device pixels: at a scale each program pixel is one of them.
    const bool swapped = f.format == WL_SHM_FORMAT_XBGR8888 || f.format == WL_SHM_FORMAT_ABGR8888;
    for (int r = 0; r < h; ++r) {
        // Picks the nearest source row at or above: with h = 100 and a frame 150 high, r = 50
        // reads row 75. An inverted frame is counted from the bottom, so row 0 becomes row 149.
        uint32_t sy = static_cast<uint32_t>(r) * f.height / static_cast<uint32_t>(h);
        if (f.y_invert) sy = f.height - 1 - sy;
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const char*>(target.memory) +
                                                            static_cast<size_t>(sy) * f.stride);
        uint32_t* dst = out + static_cast<size_t>(top - y + r) * static_cast<size_t>(stride) + (left - x);
        for (int c = 0; c < w; ++c) {
            // Columns are scaled like the rows. A swapped pixel trades its red and blue bytes,
            // 0x332211 becoming 0x112233, and the top byte is dropped in both cases.
            const uint32_t p = row[static_cast<uint32_t>(c) * f.width / static_cast<uint32_t>(w)];
            dst[c] = swapped ? (p & 0xFF) << 16 | (p & 0xFF00) | (p >> 16 & 0xFF) : p & 0xFFFFFF;
        }
    }
    return true;
}

void wl_capture_release() { drop_target(); }

}  // namespace platform::wayland
