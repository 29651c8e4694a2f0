// The in-memory desktop behind the headless backend: the screen, its
// surfaces in z-order with their shapes, the virtual clock, the queue of
// injected events, and the hand-over between the test driver and a program
// running on its own thread.
#pragma once

#include "backend.h"

#include <windows.h>

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "zumpley_headless.h"

namespace platform::headless {

struct HSurface {
    platform::backend::SurfaceId id = 0;
    platform::backend::Rect rect{0, 0, 0, 0};
    bool visible = false;
    bool topmost = false;
    bool managed = false;               // made with a caption
    std::vector<std::uint32_t> pixels;  // rect-sized, presented content
    int width = 0, height = 0;
    bool shaped = false;
    std::vector<platform::backend::Rect> shape;  // as set, in the surface's coordinates
    // width * height, 1 inside the shape: drawn from shape when first read
    // after a change, as a walking character's shape changes far more often
    // than anything reads the screen or asks what lies under the pointer.
    mutable std::vector<std::uint8_t> mask;
    mutable bool mask_stale = false;
};

struct Desktop {
    int width = 1024, height = 768;
    std::vector<std::uint32_t> wallpaper;
    std::vector<HSurface> surfaces;
    std::vector<platform::backend::SurfaceId> order;  // topmost first
    platform::backend::SurfaceId next_id = 1;
    std::uint64_t clock = 0;
    std::vector<platform::backend::Event> events;  // oldest first; a vector keeps its room between events
    std::uintptr_t cursor = 0;
    platform::backend::SurfaceId grab = 0;
    int pointer_x = 0, pointer_y = 0;
    bool keys[256] = {};
    std::function<ZhBoxAnswer(const ZhMessageBox&)> box_hook;
    std::vector<ZhMessageBox> boxes;
    // The desktop's clipboard (UTF-8), shared by the program and the driver.
    bool clipboard_has_text = false;
    std::string clipboard;
    // What a test says the user is doing: another program's window active
    // (and what it covers), the screen blanked.
    bool foreign_active = false;
    std::uintptr_t foreign_id = 0;
    platform::backend::Rect foreign_rect{0, 0, 0, 0};
    bool blanked = false;

    // Driven mode.
    bool driven = false;  // a program thread exists and has not ended
    bool ended = false;
    int exit_code = 0;
    std::uint64_t budget_end = 0;  // the program may run until the clock reaches this
};

Desktop& desktop();

// The hand-over. Only one side runs at a time.
struct Handover {
    std::mutex mutex;
    std::condition_variable cv;
    bool program_turn = false;
    std::uint64_t generation = 0;  // a new desktop abandons a parked old program
};
Handover& handover();

const platform::backend::Backend& headless_backend();
HSurface* surface(platform::backend::SurfaceId id);
platform::backend::SurfaceId surface_at(int x, int y);
void compose(int x, int y, int width, int height, std::uint32_t* out, int stride);

// Driver side: lets the program run until it waits beyond budget_end.
void run_program_until(std::uint64_t budget_end);

}  // namespace platform::headless
