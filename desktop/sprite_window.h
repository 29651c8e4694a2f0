// The sprite window: a borderless, topmost tool window one cell in size that
// follows the character, paints its frame, ticks the engine and carries it.
#pragma once

#include <windows.h>

// The tick's timer on the sprite window.
constexpr UINT_PTR main_timer_id = 1;

void register_sprite_class();
void create_sprite_window();
bool prepare_display_mode();
LRESULT CALLBACK sprite_window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
void window_tick(HWND window);
void paint_sprite_window(HWND window);
// Forgets a carry and the cursor it saved (a new start in the same process).
void sprite_window_reset();
