// Process-wide values shared by every window of the program, and the three
// ways it reports trouble to the user.
#pragma once

#include <windows.h>

#include <cstddef>

extern HINSTANCE app_instance;  // every resource is loaded from it
extern HWND main_window;        // the sprite window; null until created
extern int fatal_flag;          // once set, no window draws or ticks again

// The three as at process start.
void globals_reset();

// Warning box owned by the main window; then destroys the failed window (if
// any, and if it is not the main window) and the main window.
void fatal_error(HWND failed_window, const char* text);

// Heap memory, or null after "Out of memory" has been shown and the main
// window destroyed.
void* guarded_alloc(std::size_t size);
void guarded_free(void* memory);
