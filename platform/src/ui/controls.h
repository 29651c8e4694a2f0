// What the dialog, control, menu and message-box files share: the window
// classes they register, a canvas over a window's pixels, the font a
// control draws with, and the window procedures of the controls.
#pragma once

#include <windows.h>

#include "ui/canvas.h"
#include "ui/font.h"

namespace platform::ui {

// Class names, as dialog templates name them (compared without case).
constexpr const char* button_class = "Button";
constexpr const char* edit_class = "Edit";
constexpr const char* static_class = "Static";
constexpr const char* dialog_class = "#32770";
constexpr const char* menu_class = "#32768";
constexpr const char* message_box_class = "ZumpleyMessageBox";

// Registers the classes above once and hands the window layer our text
// painter for captions. Every entry point of this piece calls it first.
void ensure_ready();

// The client area of `window` as a canvas; false for an invalid window.
bool window_canvas(HWND window, Canvas* out);
Rect client_rect(HWND window);

// The font a control draws with: its dialog's template font, else the
// default font.
const Font* control_font(HWND control);

LRESULT CALLBACK button_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT CALLBACK edit_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT CALLBACK static_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT CALLBACK menu_window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT CALLBACK message_box_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

// Forget the records of windows that a fresh desktop dropped without
// destroying them (the window layer's reset); ensure_ready calls them.
void forget_buttons();
void forget_edits();
void forget_statics();
void forget_dialogs();
void forget_menu_tracking();
void forget_message_boxes();

// Sends the parent a WM_COMMAND notification (id in the low word, code in
// the high word, the control as lParam).
void notify_parent(HWND control, UINT code);

// A button's kind, from its style (BS_TYPEMASK).
inline bool is_radio_style(DWORD style) {
    DWORD kind = style & 0x0F;
    return kind == BS_RADIOBUTTON || kind == BS_AUTORADIOBUTTON;
}

}  // namespace platform::ui
