// The open modeless dialogs, offered every message of the main loop so that
// Tab, Enter and Esc work in them. The most recently opened comes first.
#pragma once

#include <windows.h>

struct DialogEntry {
    DialogEntry* next;
    HWND dialog;
};

extern DialogEntry* dialog_registry_head;

// False when there was no memory for the entry: reported, and the main
// window (with every dialog it owns) is already destroyed.
bool dialog_register(HWND dialog);
// Forgets every entry.
void dialog_registry_release();
void dialog_unregister(HWND dialog);
bool dialog_dispatch(MSG* message);
