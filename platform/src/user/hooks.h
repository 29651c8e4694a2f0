// What the window layer offers the rest of platform/ beyond the Win32 calls:
// direct access to a window's pixels (for text and controls drawn in
// software), a text painter for the captions the layer draws itself, the
// message-box notice to the backend, and a reset for test desktops.
#pragma once

#include "backend.h"

#include <windows.h>

#include <cstdint>
#include <vector>

namespace platform::user {

// A writable view of pixels: 0x00RRGGBB, rows top-down, stride in pixels.
// `origin_x`/`origin_y` is where (0, 0) of the window's client area lies in
// `pixels`; `clip` is the part of the view that belongs to the window
// (its client area, cut by its parents), in the view's own coordinates.
struct WindowPixels {
    std::uint32_t* pixels;
    int width;
    int height;
    int stride;
    int origin_x;
    int origin_y;
    RECT clip;
};

// The client area of any window (child or top-level) inside its top-level
// surface. False for an invalid window. The view stays valid until the
// top-level window is resized or destroyed. Drawing here is shown at the
// next present: after EndPaint/ReleaseDC, or at once with present_window.
bool window_pixels(HWND window, WindowPixels* out);
// Presents the window's top-level surface now.
void present_window(HWND window);

// Draws one line of text in the window layer's own frames (captions).
// Installed by the text code (ui); without it captions show no text.
// `bold` asks for the caption weight. The painter clips to `clip`.
using TextPainter = void (*)(const WindowPixels& target, int x, int y, const char* text, COLORREF colour,
                             bool bold, const RECT& clip);
void set_caption_text_painter(TextPainter painter);

// Called by MessageBoxA once its window is shown: the backend's answer (the
// headless hook) when there is one. True with *answer and *after_ms set
// when the box is to be answered without the user.
bool message_box_shown(HWND owner, HWND box, const char* text, const char* caption, UINT type, int* answer,
                       unsigned* after_ms);

// Frame sizes the layer draws for a style (each side), and the caption
// height (0 without WS_CAPTION), so that dialogs can size their windows
// from a client size.
struct FrameMetrics {
    int left, top, right, bottom;  // the non-client band on each side, caption included in top
    int caption;                   // caption bar height, 0 without one
};
FrameMetrics frame_metrics(DWORD style, DWORD ex_style);

// What a test desktop's driver reads of the layer, between the program's
// turns: the top-level windows, topmost first (hidden ones among them),
// what it tells of each, and the cursor shown.
const std::vector<HWND>& top_level_windows();
struct TopLevelFacts {
    HWND window;  // the top-level window itself
    HWND owner;
    const char* class_name;
    const char* title;
    RECT rect;  // screen rectangle
    DWORD style;
    DWORD ex_style;
    platform::backend::SurfaceId surface;
    const std::vector<RECT>* shape;  // window coordinates; null for the plain rectangle
};
// The facts of the top-level window that holds window (itself when it is
// one); false when window is not a window. Valid until the layer next runs.
bool top_level_facts(HWND window, TopLevelFacts* out);
HCURSOR shown_cursor();  // null: the standard arrow

// Drops every window, class, timer, message, capture and focus without
// calling any window procedure: a fresh layer for the next test desktop.
// The clipboard is closed and forgets its text too.
void reset();
void clipboard_reset();

// Destroys every window still open as DestroyWindow does, so that each
// procedure frees what it holds (a picture control its bitmap and context);
// a test desktop's close does this before reset.
void destroy_all();

}  // namespace platform::user
