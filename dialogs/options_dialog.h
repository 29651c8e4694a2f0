// The Options dialog: edits the pending display mode, margins and speed,
// validates them on OK and saves them for the next start.
#pragma once

#include <windows.h>

#include <cstdint>

extern int options_open;

void open_options_dialog(HWND owner);
// The dialog's state as at process start.
void options_reset();
INT_PTR CALLBACK options_dialog_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);

// One numeric field's text: valid when, trimmed, it is one to four digits.
bool read_numeric_text(const char* text, int32_t* value);
