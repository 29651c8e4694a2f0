// The driver of the whole-program tests: runs Zumpley as a user meets it and
// looks at the screen. Two implementations: on the headless desktop (virtual
// time, in this process) and under Windows or Wine (the real zumpley.exe as a
// child process, real time, real input).
#pragma once

#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

struct SeenWindow {
    HWND window;
    std::string class_name;
    std::string title;
    RECT rect;
    bool visible;
};

struct SeenBox {
    std::string text;
    std::string caption;
    UINT icon;  // the MB_ICON* of the icon shown, 0 for none
};

// The desktop the program runs on, with a wallpaper the tests know.
void driver_open();
void driver_close();
int driver_screen_width();
int driver_screen_height();
// The wallpaper's colour at a screen pixel.
COLORREF driver_wallpaper(int x, int y);

// Starts the program with this settings file beside it (none when empty).
bool driver_start(const std::optional<std::string>& ini);
// The same, without waiting for the character to show: it may stay hidden.
bool driver_start_unseen(const std::optional<std::string>& ini);
// Lets the program run for about ms milliseconds.
void driver_run(int ms);
// Runs the program until done() holds or about ms milliseconds have passed.
bool driver_until(const std::function<bool()>& done, int ms);
// How long the program's tick is in this run, as the settings file sets it.
int driver_tick_ms();
// Settings text that sets a tick short enough for the tests of this build.
std::string driver_tick_line();

// The program's visible top-level windows, topmost first.
std::vector<SeenWindow> driver_windows();
std::optional<SeenWindow> driver_find(const char* class_name, const char* title);
// The window's shape in window coordinates; nullopt when it is a plain rectangle.
std::optional<std::vector<RECT>> driver_shape(HWND window);
COLORREF driver_pixel(int x, int y);
// Moves a window as a user drags it by its caption.
void driver_move_window(HWND window, int x, int y);
// A window's client area in screen coordinates.
RECT driver_client_on_screen(HWND window);
// One read of a screen rectangle, rows top-down, as COLORREFs.
std::vector<COLORREF> driver_pixels(const RECT& rect);

void driver_mouse_move(int x, int y);
void driver_mouse_down(bool left);
void driver_mouse_up(bool left);
HWND driver_capture();
// The cursor the program shows; nullopt where another process's cursor
// cannot be told reliably (the Windows driver).
std::optional<HCURSOR> driver_cursor();
// A key press and release, to whatever has the program's keyboard focus
// (the open menu, a dialog's control).
void driver_key(int virtual_key);

// Clicks into a dialog's field and selects its whole text, as a tab into it would.
void driver_select_field(HWND dialog, int id);
// Ctrl with a letter key ('C', 'X', 'V'), to whatever has the focus.
void driver_control_key(char letter);
// The clipboard the program shares with other programs, as one of them:
// its text now ("(none)" when it holds none), and text put there.
std::string driver_clipboard();
void driver_set_clipboard(const char* text);
// The message boxes now open, oldest first, and answering the first with OK.
std::vector<SeenBox> driver_open_boxes();
bool driver_answer_box();
// Every box seen since the start (the headless desktop records them; the
// Windows driver records those it answered).
std::vector<SeenBox> driver_boxes_seen();

// Dialog controls, as a user would work them.
void driver_set_field(HWND dialog, int id, const char* text);
void driver_press(HWND dialog, int id);
std::string driver_field(HWND dialog, int id);
bool driver_checked(HWND dialog, int id);

bool driver_ended(int* exit_code);
// Another program's window comes in front: covering the whole screen
// (fullscreen) or a part of it; driver_other_window_away takes it away.
void driver_other_window(bool fullscreen);
void driver_other_window_away();
// Whether the desktop tells a program when another program's window comes
// to the front (Wine 8 sends no EVENT_SYSTEM_FOREGROUND).
bool driver_foreground_changes_told();
// The screen becomes width x height; false where this build cannot change it.
bool driver_change_screen(int width, int height);
// The screen saver blanks the screen (true) or it comes back; false where
// this build cannot.
bool driver_blank_screen(bool blanked);
bool driver_settings_exists();
std::string driver_settings_text();
// Puts a folder where the settings file belongs, so that no save can
// succeed (true), or takes it away again.
void driver_block_settings(bool blocked);
