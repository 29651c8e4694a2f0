// The one seam between the window layer (platform/src/user, ui) and a
// display. The window layer keeps every window, message, timer and pixel
// itself; a backend only shows top-level surfaces, reports input, shows the
// cursor and waits. Two backends implement it: x11 (the real desktop) and
// headless (an in-memory desktop for tests and films).
//
// Conventions for every function below:
// - Coordinates are screen pixels, origin at the screen's top-left corner,
//   x to the right, y down. A surface's rectangle is the whole window,
//   frame and caption included: the window layer draws frames itself, so a
//   backend never adds decorations of its own.
// - Pixels are 32-bit 0x00RRGGBB (blue in the lowest byte, the top byte
//   ignored), rows top-down, `stride` counted in pixels, not bytes.
// - Times are milliseconds of the backend's monotonic clock (now_ms). The
//   headless clock is virtual and starts at 0; the x11 clock is
//   CLOCK_MONOTONIC.
// - Everything runs on the program's one thread; no function is called
//   concurrently and none may call back into the window layer.
// - Surface ids are chosen by the backend, never 0.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform::backend {

using SurfaceId = std::uint32_t;  // 0: none

struct Rect {
    int left, top, right, bottom;  // right and bottom exclusive
};

// A read-only view of pixels owned by the caller.
struct PixelView {
    const std::uint32_t* pixels;
    int width;
    int height;
    int stride;  // pixels per row, >= width
};

// What a top-level window asks of its surface when it is created.
struct SurfaceDesc {
    Rect rect;          // screen rectangle of the whole window
    bool topmost;       // WS_EX_TOPMOST: above every non-topmost surface
    bool tool;          // WS_EX_TOOLWINDOW or no caption: no taskbar entry;
                        // x11 makes such windows override-redirect
    bool has_caption;   // WS_CAPTION: a managed window (dialog, message box)
    SurfaceId owner;    // owner's surface (transient-for), 0 when none
    const char* title;  // window text, UTF-8/Latin-1, never null
};

// A cursor image: 32-bit 0xAARRGGBB pixels (alpha 0 transparent, 255
// opaque), hot spot inside. `id` is the HCURSOR value, kept so that the
// headless desktop can report which cursor shows.
struct CursorImage {
    std::uintptr_t id;
    int width;
    int height;
    int hot_x;
    int hot_y;
    const std::uint32_t* argb;  // width * height pixels, rows top-down
};

enum class EventKind : std::uint8_t {
    None,
    MouseMove,       // pointer moved to (x, y)
    ButtonDown,      // button pressed at (x, y)
    ButtonUp,        // button released at (x, y)
    KeyDown,         // key pressed (or auto-repeated); `vkey`, `ch`
    KeyUp,           // key released; `vkey`
    CloseRequest,    // the user asked the desktop to close `surface` (x11: WM_DELETE_WINDOW)
    Exposed,         // `surface` lost its pixels and needs them presented again
    ConnectionLost,  // the display is gone; no event follows (see wait_event)
    // The program's screen changed size (a monitor unplugged, a new
    // resolution, another primary monitor): screen_size tells the new one.
    DisplayChanged,
    // The active window changed, or the one that is active changed its
    // rectangle or its fullscreen state: foreign_active tells the new one.
    ForegroundChanged,
    // The screen was blanked or came back: screen_blanked tells which.
    BlankChanged
};

enum MouseButton : std::uint8_t {
    ButtonLeft = 1,
    ButtonRight = 2,
    ButtonMiddle = 3
};

// Modifier bits held at the moment of the event.
enum Modifier : std::uint8_t {
    ModShift = 1,
    ModControl = 2,
    ModAlt = 4
};

struct Event {
    EventKind kind = EventKind::None;
    // The surface under the pointer for mouse events, after the shapes are
    // taken into account (0 when the pointer is over no surface of ours); the
    // surface concerned for CloseRequest and Exposed; 0 for key events (the
    // window layer keeps its own focus).
    SurfaceId surface = 0;
    int x = 0, y = 0;            // pointer in screen coordinates (every event)
    std::uint8_t button = 0;     // MouseButton, for ButtonDown/ButtonUp
    std::uint8_t modifiers = 0;  // Modifier bits
    std::uint16_t vkey = 0;      // Win32 virtual-key code (VK_RETURN, 'A', ...)
    std::uint32_t ch = 0;        // character the key types with the current
                                 // modifiers (Latin-1), 0 when none
    std::uint64_t time_ms = 0;   // now_ms() when the event happened
};

// Whatever a backend answers for a message box; see message_box_shown.
struct MessageBoxNotice {
    std::uintptr_t owner;  // HWND of the owner, 0 when none
    std::uintptr_t box;    // HWND of the box's own window
    const char* text;
    const char* caption;
    unsigned type;  // MB_* flags as passed to MessageBoxA
};

struct Backend {
    const char* name;

    // Screen size in pixels.
    void (*screen_size)(int* width, int* height);

    // Makes a hidden surface; 0 when it cannot. Content is undefined until
    // the first present.
    SurfaceId (*create_surface)(const SurfaceDesc& desc);
    void (*destroy_surface)(SurfaceId surface);
    void (*set_title)(SurfaceId surface, const char* title);
    // Shows or hides. A shown surface goes above every other surface of its
    // layer (topmost or not); showing never takes input focus from another
    // program for a tool surface.
    void (*set_visible)(SurfaceId surface, bool visible);
    // New screen rectangle (position and size). The content keeps its
    // top-left until the next present.
    void (*set_rect)(SurfaceId surface, const Rect& rect);
    void (*set_topmost)(SurfaceId surface, bool topmost);
    // Puts the surface above every other of its layer.
    void (*raise)(SurfaceId surface);
    // The visible and clickable shape in surface coordinates: the union of
    // `count` rectangles. count < 0: no shape, the whole rectangle. count 0:
    // nothing shows and no click lands. Pointer events inside the surface but
    // outside its shape belong to whatever lies below.
    void (*set_shape)(SurfaceId surface, const Rect* rects, int count);
    // Copies the part `dirty` (surface coordinates, clipped to the surface)
    // of `pixels` (the whole surface, pixels.width x pixels.height) to the
    // screen before returning; the caller may reuse the pixels at once.
    void (*present)(SurfaceId surface, const PixelView& pixels, const Rect& dirty);

    // Reads back what the screen shows, every surface of ours composed over
    // the desktop, into out (width x height, stride in pixels). Parts outside
    // the screen read as black. False when the screen cannot be read.
    bool (*read_screen)(int x, int y, int width, int height, std::uint32_t* out, int stride);

    // Shows the cursor over every surface of ours; null: the standard arrow.
    // The image stays valid until the next call.
    void (*set_cursor)(const CursorImage* cursor);
    // Pointer grab while a window has the capture: every pointer event comes
    // to us, wherever the pointer is, until ungrab_pointer.
    void (*grab_pointer)(SurfaceId surface);
    void (*ungrab_pointer)();
    // Keyboard focus to the surface (for dialogs and message boxes the user
    // clicks or tabs into); may be ignored by the desktop.
    void (*focus_surface)(SurfaceId surface);

    // Milliseconds of the backend's monotonic clock.
    std::uint64_t (*now_ms)();

    // Waits for the next event until the clock reaches `deadline_ms`
    // (deadline_ms == UINT64_MAX: no deadline; deadline_ms <= now_ms(): only
    // look). True with *out filled when an event arrived; false when the
    // deadline passed first. Never spins: the x11 backend sleeps in poll(),
    // the headless backend moves its virtual clock to the deadline or hands
    // control back to the test driver. A lost connection is reported once as
    // an event of kind ConnectionLost (after which the window layer ends the
    // program: it destroys its windows and posts WM_QUIT); later calls return
    // false at once.
    bool (*wait_event)(std::uint64_t deadline_ms, Event* out);

    // Called by MessageBoxA once the box is shown. True when the backend
    // answers the box itself (the headless desktop's hook): *answer is the
    // button id to return and *after_ms how long the box stays open first
    // (its modal loop keeps running meanwhile). False (x11): the user
    // answers. May be null.
    bool (*message_box_shown)(const MessageBoxNotice& notice, int* answer, unsigned* after_ms);

    // The desktop's clipboard, shared with other programs: text only, as
    // UTF-8 with "\n" line ends. Both null: not offered; the window layer
    // then keeps a clipboard of the process's own.
    //
    // Takes the clipboard. text null: it holds nothing; otherwise the backend
    // keeps a copy of the `size` bytes and hands them to every program that
    // asks, until another program takes the clipboard or the backend closes.
    // False when the desktop would not let us have it.
    bool (*clipboard_set)(const char* text, std::size_t size);
    // The clipboard's text into *out. Another program's answer is waited for
    // a bounded time (never longer than a few seconds, events keep queuing
    // meanwhile); false, *out empty, when the clipboard holds no text, its
    // owner did not answer in time, or the answer was unreadable.
    bool (*clipboard_get)(std::string* out);
    // ---- What the user is doing. Null: not offered (the program then sees
    // no other program's window in front and a screen that is never blank).

    // True when the active window is another program's (not ours, not the
    // desktop itself): *id names it (any value but 0, the same while it
    // stays active) and *rect is what it covers in screen coordinates; a
    // fullscreen window covers its whole monitor. x11: _NET_ACTIVE_WINDOW
    // with _NET_WM_STATE_FULLSCREEN, or, with no window manager, a mapped
    // window that covers the whole screen. Changes come as
    // ForegroundChanged; asked only then, and at start.
    bool (*foreign_active)(std::uintptr_t* id, Rect* rect);
    // True while the screen saver has blanked the screen or the display is
    // switched off. Changes come as BlankChanged.
    bool (*screen_blanked)();
};

// The backend in use; installed once before the first window is made (the
// Linux main installs x11, tests and films install headless). Null until
// then: the window layer then uses an inert backend that shows nothing, has
// a 1024 x 768 screen and waits on the real clock.
void install(const Backend* backend);
const Backend& current();

}  // namespace platform::backend
