// ModeNormal's transparency: the window shows a copy of the desktop beneath
// it with the character over that copy. The copy is taken again at every
// move, and move_sprite_window is the one way the window is moved.
#pragma once

#include <windows.h>

void capture_background();
void move_sprite_window(HWND window, int old_x, int old_y);
