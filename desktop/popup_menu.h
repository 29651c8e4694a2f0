// The popup menu of the sprite window and its four commands.
#pragma once

#include <windows.h>

enum MenuCommand : int {
    CommandExit = 40004,
    CommandAbout = 40005,
    CommandContinue = 40006,
    CommandOption = 40007,
};

void open_popup_menu(HWND window, LPARAM lparam);
void run_menu_command(HWND window, WPARAM wparam);
