// Process-wide values and error reporting. show_diagnostic is declared by the
// engine, which reports its loader and table findings through it before any
// window exists.
#include "shell/globals.h"

#include "engine/engine.h"

#include <cstdlib>

HINSTANCE app_instance = nullptr;
HWND main_window = nullptr;
int fatal_flag = 0;

void fatal_error(HWND failed_window, const char* text) {
    // Set before the box: its modal loop keeps delivering timer and paint
    // messages, whose handlers must already be idle.
    fatal_flag = 1;
    MessageBoxA(main_window, text, "Zumpley", MB_OK | MB_ICONWARNING);
    if (failed_window == nullptr) return;
    if (failed_window != main_window) DestroyWindow(failed_window);
    DestroyWindow(main_window);
}

void* guarded_alloc(std::size_t size) {
    void* memory = std::malloc(size == 0 ? 1 : size);
    if (memory != nullptr) return memory;
    MessageBoxA(main_window, "Out of memory", "Zumpley", MB_OK | MB_ICONERROR);
    DestroyWindow(main_window);
    return nullptr;
}

void guarded_free(void* memory) { std::free(memory); }

void show_diagnostic(const char* text) { MessageBoxA(nullptr, text, "Zumpley", MB_OK | MB_ICONERROR); }

void globals_reset() {
    app_instance = nullptr;
    main_window = nullptr;
    fatal_flag = 0;
}
