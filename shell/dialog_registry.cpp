/*
 * Keeps the open dialogs in a singly linked list, newest at the head, and offers a message to each
 * in turn until one takes it.
 */
#include "shell/dialog_registry.h"

#include "shell/globals.h"

DialogEntry* dialog_registry_head = nullptr;

bool dialog_register(HWND dialog) {
    auto* entry = static_cast<DialogEntry*>(guarded_alloc(sizeof(DialogEntry)));
    if (entry == nullptr) return false;  // reported, and the main window is gone
    entry->dialog = dialog;
    entry->next = dialog_registry_head;
    dialog_registry_head = entry;
    return true;
}

void dialog_registry_release() {
    while (dialog_registry_head != nullptr) {
        DialogEntry* entry = dialog_registry_head;
        // The head moves on first, because next lies in the memory about to be freed.
        dialog_registry_head = entry->next;
        guarded_free(entry);
    }
}

void dialog_unregister(HWND dialog) {
    // The pointer that leads to entry: the head or the previous next, so the first entry unlinks
    // like the others.
    DialogEntry** link = &dialog_registry_head;
    for (DialogEntry* entry = dialog_registry_head; entry != nullptr; entry = entry->next) {
        if (entry->dialog == dialog) {
            *link = entry->next;
            guarded_free(entry);
            return;
        }
        link = &entry->next;
    }
}

bool dialog_dispatch(MSG* message) {
    for (DialogEntry* entry = dialog_registry_head; entry != nullptr; entry = entry->next)
        if (IsDialogMessageA(entry->dialog, message)) return true;
    // No dialog took it, so the caller translates and dispatches it.
    return false;
}
