// The popup menu of the sprite window and its four commands.
#pragma once

#include <windows.h>

#include "resources/resource_ids.h"

enum MenuCommand : int {
    CommandExit = IDM_EXIT,
    CommandAbout = IDM_ABOUT,
    CommandContinue = IDM_CONTINUE,
    CommandOption = IDM_OPTION,
};

void open_popup_menu(HWND window, LPARAM lparam);
void run_menu_command(HWND window, WPARAM wparam);
