// A screen that changes while the program runs (a monitor unplugged, a new
// resolution, another primary monitor): the sprite window measures it
// again and the character plays on inside it.
#pragma once

#include <windows.h>

// WM_DISPLAYCHANGE of the sprite window.
void sprite_display_changed(HWND window);
void screen_change_reset();
