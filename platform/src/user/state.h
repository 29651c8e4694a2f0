// The records of the window layer: classes, windows, timers, the message
// queue and the input state, kept in one process-wide record. Internal to
// platform/src/user; other pieces use the Win32 calls and user/hooks.h.
#pragma once

#include "backend.h"
#include "user/hooks.h"

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace platform::user {

struct WindowClass {
    std::string name;
    UINT style = 0;
    WNDPROC proc = nullptr;
    int class_extra = 0;
    int window_extra = 0;
    HINSTANCE instance = nullptr;
    HICON icon = nullptr;
    HICON small_icon = nullptr;
    HCURSOR cursor = nullptr;
    HBRUSH background = nullptr;
    ATOM atom = 0;
};

// A device context handed out for a window (BeginPaint, GetDC, GetWindowDC),
// kept for reuse so that painting allocates nothing after the first time.
struct PooledDc {
    HDC dc = nullptr;
    bool in_use = false;
};

struct Window {
    HWND handle = nullptr;
    std::shared_ptr<WindowClass> cls;
    WNDPROC proc = nullptr;
    DWORD style = 0;
    DWORD ex_style = 0;
    std::string text;
    HWND parent = nullptr;       // WS_CHILD windows only
    HWND owner = nullptr;        // top-level windows only
    std::vector<HWND> children;  // z-order, topmost first (= creation order)
    LONG_PTR id = 0;
    LONG_PTR user_data = 0;
    HINSTANCE instance = nullptr;
    std::vector<unsigned char> extra;

    // Top-level: screen coordinates; child: the parent's client coordinates.
    RECT rect{0, 0, 0, 0};
    FrameMetrics frame{0, 0, 0, 0, 0};  // as of creation or the last SWP_FRAMECHANGED

    bool destroying = false;
    bool created = false;

    // Painting. The update area is kept as its bounding rectangle, in client
    // coordinates.
    bool update_pending = false;
    RECT update{0, 0, 0, 0};
    bool erase_pending = false;
    bool frame_dirty = false;

    // Top-level only: the backend surface and the pixels the window draws into.
    platform::backend::SurfaceId surface = 0;
    bool surface_topmost = false;  // the layer the backend was last told
    std::vector<std::uint32_t> pixels;
    int surface_width = 0;
    int surface_height = 0;
    RECT dirty{0, 0, 0, 0};  // surface pixels drawn since the last present
    bool has_dirty = false;

    std::vector<PooledDc> dcs;

    // Shape (window coordinates); null region: the plain rectangle.
    HRGN region = nullptr;
    std::vector<RECT> shape;
};

struct Timer {
    HWND window = nullptr;
    UINT_PTR id = 0;
    UINT interval = 0;
    std::uint64_t due = 0;
    TIMERPROC proc = nullptr;
    std::uint64_t order = 0;
};

struct State {
    std::vector<std::shared_ptr<WindowClass>> classes;
    ATOM next_atom = 0xC000;
    std::unordered_map<std::uintptr_t, std::unique_ptr<Window>> windows;
    std::uintptr_t next_handle = 0x10010;
    std::vector<HWND> top_levels;     // z-order, topmost first
    std::vector<HWND> restack_group;  // scratch of raise_top_level, kept to spare allocations
    int cascade = 0;

    // Oldest first. Vectors keep their room, so a steady flow of messages
    // allocates nothing once they have grown.
    std::vector<MSG> posted;
    std::vector<MSG> input;
    bool quit_pending = false;
    int quit_code = 0;

    std::vector<Timer> timers;
    std::uint64_t timer_order = 0;
    UINT_PTR next_timer_id = 0x7FF0;  // ids for SetTimer(null window, 0, ...)

    // Input.
    HWND capture = nullptr;
    HWND focus = nullptr;
    HWND active = nullptr;
    HCURSOR cursor = nullptr;
    POINT pointer{0, 0};
    bool keys[256] = {};
    // Double clicks: the last press that could start one.
    HWND click_window = nullptr;
    UINT click_button = 0;
    std::uint64_t click_time = 0;
    POINT click_point{0, 0};
    // A caption drag in progress (window, pointer offset from its corner).
    HWND moving = nullptr;
    POINT moving_offset{0, 0};
    // The non-client button pressed (HTCLOSE), to act on its release.
    HWND nc_pressed = nullptr;
    LRESULT nc_pressed_hit = 0;

    TextPainter caption_painter = nullptr;
};

State& state();

// Looking windows up; null for a handle that is not (or no longer) a window.
Window* find(HWND window);
Window* top_level_of(Window* w);
HWND top_level_handle(HWND window);

// Geometry helpers, in screen coordinates.
RECT window_screen_rect(const Window* w);
RECT client_screen_rect(const Window* w);
RECT client_rect_in_surface(const Window* w);  // the client area in its top-level's pixels
POINT client_origin_screen(const Window* w);

// Painting helpers.
void invalidate_window(Window* w, const RECT* client_rect, bool erase, bool with_frame);
void present_dirty(Window* top);
void mark_dirty(Window* top, const RECT& surface_rect);
void resize_surface(Window* top);
bool find_paint_target(HWND filter, HWND* out);
void paint_frame(Window* w);
void free_window_dcs(Window* w);

// Timers and queue helpers.
void remove_window_timers(HWND window);
void remove_window_messages(HWND window);
bool next_timer_deadline(HWND filter, std::uint64_t* deadline);
void handle_backend_event(const platform::backend::Event& event);
std::uint64_t now();

// Window helpers used across files.
void activate_window(HWND window, WPARAM how);
// Whether a top-level window is in the topmost layer: WS_EX_TOPMOST, or
// owned (at any depth) by a window that is.
bool layer_topmost(const Window* w);
// Puts a top-level window at the top of its layer with its owned windows
// above it, each above its own owner, in the layer list and the backend
// (which also learns the layer of each, should it have changed).
void raise_top_level(Window* w);
void ensure_surface(Window* w);
void update_backend_shape(Window* w);
void drop_all();  // everything gone without messages (reset)

// System colours as surface pixels.
std::uint32_t sys_pixel(int index);

}  // namespace platform::user
