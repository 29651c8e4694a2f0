// The headless desktop: an in-memory screen for tests and films. It replaces
// the display: a wallpaper, the program's top-level windows composed in
// z-order through their shapes, a virtual clock that timers follow, input
// injected at screen coordinates, and a hook that answers message boxes.
//
// Two ways to drive it:
//
// 1. Direct: the test itself calls the Win32 API on its own thread. The
//    clock moves only through zh_advance, or when the test's own
//    GetMessageA waits for a timer (the clock jumps to the deadline).
//    Waiting with nothing pending and no timer is a test bug: it aborts
//    with a message.
//
// 2. Driven: the program (WinMain, or any entry function) runs on a
//    thread of its own, and control passes back and forth so that only one
//    side runs at a time: deterministic, single-threaded in effect. The
//    program runs only inside zh_run* and the input calls; whenever it
//    waits, the clock jumps to its next timer deadline while that lies in
//    the time granted, and otherwise control comes back to the driver.
//
// Example (a whole-program test):
//
//   zh_open(1024, 768, RGB(0, 128, 128));
//   zh_launch_winmain();                 // start-up runs until the program waits
//   zh_run(1000);                        // one second of virtual time
//   auto windows = zh_windows();         // find the sprite window
//   const ZhWindow& w = windows.front();
//   zh_mouse_move(w.rect.left + 30, w.rect.top + 50);
//   zh_mouse_down(ZH_RIGHT);             // the popup menu opens
//   zh_key(VK_ESCAPE);
//   COLORREF c = zh_pixel(10, 10);       // read the composed screen
//   zh_set_message_box_hook([](const ZhMessageBox& box) {
//     return ZhBoxAnswer{IDOK, 0};       // close every box at once
//   });
//   int code = 0;
//   bool ended = zh_ended(&code);
//   zh_close();                          // ends the program if still running
//
// Every function here is called from the driver's thread (the test's main
// thread), never from inside the program, except the message-box hook,
// which runs on the program's thread while the driver waits.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// ---- The desktop -------------------------------------------------------------------

// Installs the headless backend with a screen of width x height filled with
// the wallpaper colour, the clock at 0, no input, the pointer at (0, 0).
// Any windows, classes, timers and messages left from an earlier desktop
// are dropped first (without messages to their procedures).
void zh_open(int width, int height, COLORREF wallpaper);
// A wallpaper picture instead of a colour: 0x00RRGGBB pixels, rows
// top-down, width x height of the screen.
void zh_set_wallpaper_pixels(const std::uint32_t* pixels);
// Ends a program still running (its thread is abandoned at its next wait),
// drops every window. Safe to call twice.
void zh_close();

// ---- The program ---------------------------------------------------------------------

// Runs entry(arg) on the program thread; returns once the program first
// waits with nothing to do at the current virtual time (or has ended).
// False when a program is already running.
bool zh_launch(int (*entry)(void* arg), void* arg);
// True (and its result in *exit_code when given) once the entry returned.
bool zh_ended(int* exit_code);

// Starts the program's WinMain(instance, null, "", SW_SHOWNORMAL).
// Inline so that only binaries that call it need a WinMain.
int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR command_line, int show);
inline bool zh_launch_winmain() {
    return zh_launch(
        [](void*) -> int {
            return WinMain(reinterpret_cast<HINSTANCE>(static_cast<std::uintptr_t>(0x400000)), nullptr,
                           const_cast<LPSTR>(""), SW_SHOWNORMAL);
        },
        nullptr);
}

// ---- Time ---------------------------------------------------------------------------

// Virtual milliseconds since zh_open.
std::uint64_t zh_now();
// Driven: lets the program run for ms of virtual time; every timer due in
// that time fires at its deadline. Returns when the clock reached now + ms
// and the program waits (or has ended).
void zh_run(std::uint32_t ms);
// Driven: lets the program handle everything due at the current time.
void zh_run_until_idle();
// Direct: moves the clock by ms (timers due fire when the test next pumps
// messages).
void zh_advance(std::uint32_t ms);

// ---- What the user is doing -----------------------------------------------------------

// The screen becomes width x height (a monitor changed); the program's
// windows get WM_DISPLAYCHANGE. The wallpaper keeps its top-left part.
void zh_set_screen_size(int width, int height);
// Another program's window becomes the active one, covering rect (screen
// coordinates; the whole screen for a fullscreen window); null: the active
// window is no longer another program's. The program hears it as a
// foreground change.
void zh_set_foreign_window(const RECT* rect);
// The screen saver blanks the screen (true) or the screen comes back.
void zh_set_blanked(bool blanked);

// ---- Input --------------------------------------------------------------------------

enum ZhButton {
    ZH_LEFT = 1,
    ZH_RIGHT = 2,
    ZH_MIDDLE = 3
};

// Each call queues the input at the current time and, when driven, lets
// the program handle it (zh_run_until_idle). Coordinates are screen pixels.
void zh_mouse_move(int x, int y);
void zh_mouse_down(ZhButton button);
void zh_mouse_up(ZhButton button);
// Move, press and release at (x, y).
void zh_click(int x, int y, ZhButton button = ZH_LEFT);
// A key press and release: VK_* or an upper-case letter or digit. With
// shift true, VK_SHIFT is held around it.
void zh_key(int virtual_key, bool shift = false);
void zh_key_down(int virtual_key);
void zh_key_up(int virtual_key);
// Types each character: its key press (with shift for upper case and the
// shifted symbols) and release.
void zh_type(const char* text);
// Asks the desktop to close the window's surface, as a window manager's
// close button would.
void zh_close_request(HWND window);

// ---- What shows ---------------------------------------------------------------------

int zh_screen_width();
int zh_screen_height();
// The composed screen pixel as a COLORREF (RGB(r, g, b)); black outside.
COLORREF zh_pixel(int x, int y);
// The whole composed screen, 0x00RRGGBB, rows top-down.
std::vector<std::uint32_t> zh_screen();

struct ZhWindow {
    HWND window;
    HWND owner;
    std::string class_name;
    std::string title;
    RECT rect;  // screen rectangle
    bool visible;
    DWORD style;
    DWORD ex_style;
    bool managed;             // its surface was made as a captioned (window-manager) window
    bool shaped;              // false: the plain rectangle
    std::vector<RECT> shape;  // window coordinates, when shaped
};
// The top-level windows, topmost first (z-order, hidden ones last).
std::vector<ZhWindow> zh_windows();
// The first top-level window of that class (and title, when given); null
// when none.
HWND zh_find(const char* class_name, const char* title = nullptr);

HCURSOR zh_cursor();  // the cursor shown (null: the standard arrow)
HWND zh_capture();    // the window with the mouse capture, or null
HWND zh_focus();      // the window with the keyboard focus, or null

// ---- Message boxes --------------------------------------------------------------------

struct ZhMessageBox {
    HWND owner;
    HWND box;  // the box's own window; IsWindow(box) while it is open
    std::string text;
    std::string caption;
    UINT type;  // MB_* flags as passed
    UINT icon;  // type & MB_ICONMASK
};
struct ZhBoxAnswer {
    int answer;              // button id returned by MessageBoxA (IDOK ...); 0: leave
                             // the box open for the driver's own input
    std::uint32_t after_ms;  // virtual time the box stays open first
};
// Sees every message box as it opens. The hook runs on the program's
// thread in the middle of MessageBoxA: it may look (zh_windows, zh_pixel)
// but must not call zh_run*, the input calls or zh_close. Without a hook (or with an answer of
// 0) the box stays open until input closes it. Every box is also recorded.
void zh_set_message_box_hook(std::function<ZhBoxAnswer(const ZhMessageBox&)> hook);
// Every box shown since zh_open, in order.
const std::vector<ZhMessageBox>& zh_message_boxes();

// ---- The clipboard --------------------------------------------------------------------

// The desktop's clipboard as another program would use it, in UTF-8 with
// "\n" line ends: what the program pastes next, or null for a clipboard
// that holds nothing. Empty at zh_open.
void zh_set_clipboard(const char* utf8);
// What the clipboard holds (the program's copy, or what zh_set_clipboard
// put there); false when it holds no text.
bool zh_clipboard(std::string* utf8);
