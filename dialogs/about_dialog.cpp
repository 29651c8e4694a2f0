/*
 * Shows a modeless dialog with a logo and a strip of film, drawn from bitmaps and memory DCs kept
 * in about_graphics. init_about fills that record and starts the timer; each tick moves the film
 * on and repaints its moving parts, and WM_DESTROY releases the record. The resting flag outlives
 * the dialog, so a film paused with no dialog open stays paused in the next one. Once fatal_flag
 * is set, ticks and paints do nothing.
 */
#include "dialogs/about_dialog.h"

#include "desktop/sprite_graphics.h"
#include "engine/engine.h"
#include "resources/resource_ids.h"
#include "shell/dialog_registry.h"
#include "shell/globals.h"

#include <cstdint>
#include <cstdlib>

int about_open = 0;
AboutGraphics about_graphics = {};
int32_t panel_x = 0;
int32_t panel_y = 0;
int awaiting_first_paint = 0;
// Runs through 0, 8, 6, 4, 2 and round again.
int32_t film_offset = 0;

namespace {

// The open dialog, and whether its film rests (nobody can see it).
HWND about_window = nullptr;
bool film_resting = false;

// Layout in dialog units of the 251 x 159 template, and pixels in the film.
constexpr int template_width = 251;
// The template size serves as a scale: a position in dialog units times the client size, divided
// by this, gives pixels.
constexpr int template_height = 159;
constexpr int film_frame_x = 13;
constexpr int film_frame_y = 10;
constexpr int left_holes_x = 2;
constexpr int right_holes_x = 77;
// Has to stay even, since the holes move 2 pixels a tick: with a pitch of 9 the step from 1 would
// land on 7 instead of 8, and the film would jerk.
constexpr int hole_pitch = 10;

// Gives the DC back before reporting. The result is true so that init_about can return it directly
// as its own answer to WM_INITDIALOG.
bool fail_about(HWND dialog, HDC window_dc, const char* text) {
    if (window_dc != nullptr) ReleaseDC(dialog, window_dc);
    fatal_error(dialog, text);
    return true;
}

// The handle goes into the record before the checks, so a bitmap whose size cannot be read is
// still released with the others.
bool load_sized(int id, HBITMAP* bitmap, int32_t* width, int32_t* height) {
    *bitmap = LoadBitmapA(app_instance, MAKEINTRESOURCEA(id));
    BITMAP info = {};
    if (*bitmap == nullptr || GetObjectA(*bitmap, sizeof info, &info) == 0) return false;
    *width = info.bmWidth;
    *height = info.bmHeight;
    return true;
}

BOOL init_about(HWND dialog) {
    about_open = 1;
    // Cleared first: a failed registration takes the main window and this
    // dialog down with it, and its WM_DESTROY must find nothing to delete.
    AboutGraphics& a = about_graphics;
    a = AboutGraphics{};
    if (!dialog_register(dialog)) return TRUE;  // reported; the windows are gone
    HDC window_dc = GetWindowDC(dialog);
    if (window_dc == nullptr) return fail_about(dialog, nullptr, "Fail to identify the dialog window");
    if (!load_sized(IDB_LOGO, &a.logo_bitmap, &a.logo_width, &a.logo_height))
        return fail_about(dialog, window_dc, "Fail to load bitmap image");
    a.logo_mask_bitmap = CreateBitmap(a.logo_width, a.logo_height, 1, 1, nullptr);
    if (a.logo_mask_bitmap == nullptr)
        return fail_about(dialog, window_dc, "Insufficient memory to create bitmap image");
    if (!load_sized(IDB_FILM_PANEL, &a.panel_bitmap, &a.panel_width, &a.panel_height) ||
        !load_sized(IDB_SPROCKET, &a.sprocket_bitmap, &a.sprocket_width, &a.sprocket_height))
        return fail_about(dialog, window_dc, "Fail to load bitmap image");
    a.cell_mask_bitmap = CreateBitmap(cell_width, cell_height, 1, 1, nullptr);
    // Made from the window's DC because a new memory DC holds a one-bit bitmap and would give a
    // monochrome one. Each creation waits for the one before, so testing film_bitmap covers all
    // three.
    a.cell_bitmap = a.cell_mask_bitmap ? CreateCompatibleBitmap(window_dc, cell_width, cell_height) : nullptr;
    a.film_bitmap =
        a.cell_bitmap ? CreateCompatibleBitmap(window_dc, a.panel_width, a.panel_height) : nullptr;
    if (a.film_bitmap == nullptr)
        return fail_about(dialog, window_dc, "Insufficient memory to create bitmap image");
    HDC* dcs[] = {&a.logo_dc,      &a.logo_mask_dc, &a.panel_dc, &a.sprocket_dc,
                  &a.cell_mask_dc, &a.cell_dc,      &a.film_dc};
    // The DCs made before a failure are already in the record, where about_graphics_release finds
    // them.
    for (HDC* dc : dcs) {
        *dc = CreateCompatibleDC(window_dc);
        if (*dc == nullptr)
            return fail_about(dialog, window_dc, "Insufficient memory to create memory device");
    }
    SelectObject(a.logo_dc, a.logo_bitmap);
    SelectObject(a.logo_mask_dc, a.logo_mask_bitmap);
    SelectObject(a.panel_dc, a.panel_bitmap);
    SelectObject(a.sprocket_dc, a.sprocket_bitmap);
    SelectObject(a.cell_mask_dc, a.cell_mask_bitmap);
    SelectObject(a.cell_dc, a.cell_bitmap);
    SelectObject(a.film_dc, a.film_bitmap);
    RECT client = {};
    GetClientRect(dialog, &client);
    a.client_width = client.right;
    a.client_height = client.bottom;
    // While nobody can see the screen the film starts when it comes back.
    if (!film_resting && SetTimer(dialog, 1, about_timer_interval(), nullptr) == 0)
        return fail_about(dialog, window_dc, "Too many clocks or timers! Fail to set timer");
    // Set only after the timer step has succeeded, so about_set_resting does not touch a dialog
    // that failed to initialise.
    about_window = dialog;
    // Multiplied before dividing to keep the precision: a client 502 wide puts the panel at 194 *
    // 502 / 251 = 388.
    panel_x = 194 * a.client_width / template_width;
    panel_y = 57 * a.client_height / template_height;
    dialog_anim_pick();
    // Holds the animation until it has been painted once, so a tick that comes early does not skip
    // its first image.
    awaiting_first_paint = 1;
    ReleaseDC(dialog, window_dc);
    return TRUE;
}

void paint_about(HWND dialog) {
    const AboutGraphics& a = about_graphics;
    awaiting_first_paint = 0;
    // A logo wider than the client starts at the left edge instead of at a negative x.
    const int logo_x = a.client_width < a.logo_width ? 0 : (a.client_width - a.logo_width) / 2;
    const int logo_y = a.client_height * 8 / template_height;
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(dialog, &paint);
    if (dc == nullptr) {
        fatal_error(dialog, "Fail to identify the dialog window for painting");
        return;
    }
    // The logo's black pixels let the dialog's face show through.
    SetBkColor(a.logo_dc, RGB(0, 0, 0));
    // Copying colour to monochrome turns pixels of the source's background colour white and the
    // others black. The AND below then clears only the logo's own pixels, and the OR fills them
    // in.
    BitBlt(a.logo_mask_dc, 0, 0, a.logo_width, a.logo_height, a.logo_dc, 0, 0, SRCCOPY);
    SetBkColor(dc, RGB(255, 255, 255));
    SetTextColor(dc, RGB(0, 0, 0));
    BitBlt(dc, logo_x, logo_y, a.logo_width, a.logo_height, a.logo_mask_dc, 0, 0, SRCAND);
    BitBlt(dc, logo_x, logo_y, a.logo_width, a.logo_height, a.logo_dc, 0, 0, SRCPAINT);

    // Panel, holes and character are put together off screen and reach the dialog in one copy, so
    // no half-drawn film shows.
    BitBlt(a.film_dc, 0, 0, a.panel_width, a.panel_height, a.panel_dc, 0, 0, SRCCOPY);
    draw_sprocket_column(a.film_dc, a.sprocket_dc, left_holes_x, film_offset, a.sprocket_height,
                         a.panel_height, a.sprocket_width);
    draw_sprocket_column(a.film_dc, a.sprocket_dc, right_holes_x, film_offset, a.sprocket_height,
                         a.panel_height, a.sprocket_width);
    const int image = dialog_anim_image();
    // The image number counts from 1 and its sign means mirrored: -5 draws cell 4 mirrored.
    draw_cell(a.cell_dc, std::abs(image) - 1, image < 0 ? 1 : 0);
    overlay_keyed(a.film_dc, film_frame_x, film_frame_y, a.cell_dc, a.cell_mask_dc);
    BitBlt(dc, panel_x, panel_y, a.panel_width, a.panel_height, a.film_dc, 0, 0, SRCCOPY);
    EndPaint(dialog, &paint);
}

void tick_about(HWND dialog) {
    const AboutGraphics& a = about_graphics;
    if (awaiting_first_paint == 0) dialog_anim_advance();
    film_offset = next_film_offset(film_offset);
    // Only the character and the two hole columns change, so painting is clipped to them and the
    // logo is left alone. With panel_x at 388 the columns start at 390 and 465 and the character
    // at 401.
    const RECT frame = {panel_x + film_frame_x, panel_y + film_frame_y, panel_x + film_frame_x + cell_width,
                        panel_y + film_frame_y + cell_height};
    const RECT left = {panel_x + left_holes_x, panel_y, panel_x + left_holes_x + a.sprocket_width,
                       panel_y + a.panel_height};
    const RECT right = {panel_x + right_holes_x, panel_y, panel_x + right_holes_x + a.sprocket_width,
                        panel_y + a.panel_height};
    InvalidateRect(dialog, &frame, FALSE);
    InvalidateRect(dialog, &left, FALSE);
    InvalidateRect(dialog, &right, FALSE);
    // Paints now, without waiting for the message queue to run empty.
    UpdateWindow(dialog);
}

void destroy_about(HWND dialog) {
    KillTimer(dialog, 1);
    // A dialog that failed in init_about was never recorded here.
    if (dialog == about_window) about_window = nullptr;
    about_graphics_release();
}

}  // namespace

// Can find the record full, partly filled after a failed init_about, or already empty.
void about_graphics_release() {
    AboutGraphics& a = about_graphics;
    release_surfaces(
        {&a.logo_dc, &a.logo_mask_dc, &a.panel_dc, &a.sprocket_dc, &a.cell_mask_dc, &a.cell_dc, &a.film_dc},
        {&a.logo_bitmap, &a.logo_mask_bitmap, &a.panel_bitmap, &a.sprocket_bitmap, &a.cell_mask_bitmap,
         &a.cell_bitmap, &a.film_bitmap});
    // Nothing is left to delete a second time.
    a = AboutGraphics{};
}

int32_t next_film_offset(int32_t offset) {
    offset -= 2;
    // The holes repeat every 10 pixels, so going from 0 to 8 looks the same as going to -2.
    return offset < 0 ? hole_pitch - 2 : offset;
}

UINT about_timer_interval() {
    // The engine holds one and a half ticks, computed without overflow;
    // handed over as the 32-bit value it is, the system bounds it.
    return static_cast<UINT>(behaviour_engine->dialog_tick_interval);
}

void draw_sprocket_column(HDC film, HDC sprocket, int x, int offset, int sprocket_height, int panel_height,
                          int sprocket_width) {
    // Starts one pitch above the offset so that a hole leaving at the top is still drawn.
    for (int y = offset - hole_pitch; y < panel_height; y += hole_pitch) {
        // With offset 8 and holes 6 high, y is -2: source rows 2 to 5 land on film rows 0 to 3.
        if (y < 0 && y + sprocket_height > 0)
            BitBlt(film, x, 0, sprocket_width, y + sprocket_height, sprocket, 0, -y, SRCCOPY);
        else if (y + sprocket_height > panel_height)
            BitBlt(film, x, y, sprocket_width, panel_height - y, sprocket, 0, 0, SRCCOPY);
        else if (y >= 0)
            BitBlt(film, x, y, sprocket_width, sprocket_height, sprocket, 0, 0, SRCCOPY);
    }
}

void open_about_dialog(HWND owner) {
    // The flag is set during WM_INITDIALOG, which CreateDialogParamA sends before it returns.
    if (about_open) return;
    CreateDialogParamA(app_instance, MAKEINTRESOURCEA(IDD_ABOUT), owner, about_dialog_proc, 0);
}

INT_PTR CALLBACK about_dialog_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG: return init_about(dialog);
    case WM_PAINT:
        if (fatal_flag) return FALSE;
        paint_about(dialog);
        return FALSE;
    case WM_TIMER:
        if (fatal_flag) return FALSE;
        tick_about(dialog);
        return FALSE;
    case WM_COMMAND:
        // Compares the whole wparam, so only a notification code of 0, a plain click, matches.
        if (wparam == IDOK || wparam == IDCANCEL) {
            // WM_DESTROY runs inside this call, so the timer and surfaces are gone before the
            // dialog is unregistered.
            DestroyWindow(dialog);
            dialog_unregister(dialog);
            about_open = 0;
            return TRUE;
        }
        return FALSE;
    case WM_DESTROY: destroy_about(dialog); return FALSE;
    default: return FALSE;
    }
}

void about_set_resting(bool resting) {
    if (resting == film_resting) return;
    // Recorded even with no dialog open, because init_about reads it to decide whether to start
    // the timer.
    film_resting = resting;
    if (about_window == nullptr) return;
    if (resting)
        KillTimer(about_window, 1);
    else if (SetTimer(about_window, 1, about_timer_interval(), nullptr) == 0)
        fatal_error(about_window, "Too many clocks or timers! Fail to set timer");
}

void about_reset() {
    about_window = nullptr;
    film_resting = false;
    about_graphics_release();
    about_open = 0;
    panel_x = panel_y = 0;
    film_offset = 0;
    awaiting_first_paint = 0;
}
