// The About dialog: logo, picture, credits and a piece of film in which the
// character plays one of the dialog animations while the sprocket holes roll.
#pragma once

#include <windows.h>

#include <cstdint>

struct AboutGraphics {
    HBITMAP logo_bitmap;
    HBITMAP panel_bitmap;
    HBITMAP sprocket_bitmap;
    HBITMAP cell_mask_bitmap;
    HBITMAP cell_bitmap;
    HBITMAP film_bitmap;
    HBITMAP logo_mask_bitmap;
    HDC logo_dc;
    HDC panel_dc;
    HDC sprocket_dc;
    HDC cell_mask_dc;
    HDC cell_dc;
    HDC film_dc;
    HDC logo_mask_dc;
    int32_t client_width, client_height;
    int32_t logo_width, logo_height;
    int32_t panel_width, panel_height;
    int32_t sprocket_width, sprocket_height;
};

extern int about_open;
extern AboutGraphics about_graphics;
extern int32_t panel_x, panel_y;
extern int awaiting_first_paint;
extern int32_t film_offset;

void open_about_dialog(HWND owner);
INT_PTR CALLBACK about_dialog_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);

// The film's new sprocket offset after one tick: up 2 pixels, period 10.
int32_t next_film_offset(int32_t offset);
// The dialog's timer interval: the engine's one and a half ticks.
UINT about_timer_interval();
// Stops the film while nobody can see it, and starts it again; holds for a
// dialog opened meanwhile too.
void about_set_resting(bool resting);
// Deletes what the dialog drew with and clears the record.
void about_graphics_release();
// The dialog's surfaces released and its state as at process start.
void about_reset();
// Draws the sprocket holes of one column into the film at x.
void draw_sprocket_column(HDC film, HDC sprocket, int x, int offset, int sprocket_height, int panel_height,
                          int sprocket_width);
