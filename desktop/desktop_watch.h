// The character's manners with what the user is doing. It steps aside
// (hidden, not ticking) while another program's fullscreen window is in
// front on its monitor, unless the settings keep it above such windows; it
// rests (not ticking, the About dialog's film too) while the display is
// off or blanked by the screen saver, or the session is locked. Each is
// noticed when the system reports it (a foreground change, a power or
// session notice), never by looking at every tick.
#pragma once

#include <windows.h>

// Starts listening for the sprite window and looks at the desktop once.
void desktop_watch_start(HWND window);
// Stops listening (the sprite window is being destroyed).
void desktop_watch_stop();
// The sprite window's WM_POWERBROADCAST and WM_WTSSESSION_CHANGE.
void desktop_watch_power(WPARAM wparam, LPARAM lparam);
void desktop_watch_session(WPARAM wparam);
// Looks at the foreground window again (the screen changed).
void desktop_watch_check();
// True while nothing ticks.
bool desktop_resting();
// True while the character has stepped aside for a fullscreen window.
bool desktop_stepped_aside();
void desktop_watch_reset();
