// The open modeless dialogs, offered every message of the main loop so that
// Tab, Enter and Esc work in them. The most recently opened comes first.
#pragma once

#include <windows.h>

struct DialogEntry {
    DialogEntry* next;
    HWND dialog;
};

extern DialogEntry* dialog_registry_head;

void dialog_register(HWND dialog);
void dialog_unregister(HWND dialog);
bool dialog_dispatch(MSG* message);
