#include "desktop/popup_menu.h"

#include "desktop/sprite_graphics.h"
#include "dialogs/about_dialog.h"
#include "dialogs/options_dialog.h"
#include "shell/globals.h"

void open_popup_menu(HWND window, LPARAM lparam) {
    POINT point = {static_cast<LONG>(LOWORD(lparam)), static_cast<LONG>(HIWORD(lparam))};
    ClientToScreen(window, &point);
    // The choice arrives as WM_COMMAND; the timer keeps running meanwhile.
    TrackPopupMenu(graphics.popup_menu, 0, point.x, point.y, 0, window, nullptr);
}

void run_menu_command(HWND window, WPARAM wparam) {
    // clang-format off
    switch (LOWORD(wparam)) {
    case CommandExit:   DestroyWindow(main_window);    break;
    case CommandAbout:  open_about_dialog(window);     break;
    case CommandOption: open_options_dialog(window);   break;
    default:                                           break;  // Continue: the menu has closed
    }
    // clang-format on
}
