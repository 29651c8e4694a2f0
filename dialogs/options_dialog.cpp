/*
 * Edits the pending settings in a modeless dialog. WM_INITDIALOG fills the controls from them; OK
 * reads the controls into an Entries, checks it, copies it into settings and saves. Only the
 * pending fields take new values, so the mode in use does not change here. A refused entry or a
 * failed save leaves the dialog open with the settings as they were.
 */
#include "dialogs/options_dialog.h"

#include "engine/engine.h"
#include "resources/resource_ids.h"
#include "shell/dialog_registry.h"
#include "shell/globals.h"
#include "shell/settings.h"

#include <cstdio>
#include <cstring>
#include <string>

int options_open = 0;

namespace {

enum OptionsControl : int {
    RadioRegionCache = IDC_RADIO_CACHE,
    RadioRegionLive = IDC_RADIO_LIVE,
    EditTop = IDC_EDIT_TOP,
    EditLeft = IDC_EDIT_LEFT,
    EditBottom = IDC_EDIT_BOTTOM,
    EditRight = IDC_EDIT_RIGHT,
    RadioNormal = IDC_RADIO_NORMAL,
    EditSpeed = IDC_EDIT_SPEED,
};

// Holds what was typed until every check has passed, so a bad field cannot leave settings half
// changed.
struct Entries {
    int32_t top, bottom, left, right, mode, speed;
};

void set_check(HWND dialog, int id, bool on) {
    SendMessageA(GetDlgItem(dialog, id), BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
}

void set_number(HWND dialog, int id, int32_t value) {
    // The longest 32-bit value, -2147483648, needs 12 bytes with its terminator.
    char text[20];
    std::snprintf(text, sizeof text, "%d", static_cast<int>(value));
    SetDlgItemTextA(dialog, id, text);
}

bool read_field(HWND dialog, int id, int32_t* value) {
    // Zeroed so that it is a terminated string even if nothing is copied; read_numeric_text then
    // finds no digits and refuses it.
    char text[80] = {};
    GetDlgItemTextA(dialog, id, text, sizeof text);
    return read_numeric_text(text, value);
}

void complain(HWND dialog, const char* text) { MessageBoxA(dialog, text, "Zumpley", MB_OK | MB_ICONERROR); }

void init_options(HWND dialog) {
    options_open = 1;
    if (!dialog_register(dialog)) return;  // reported; the windows are gone
    // Shows the pending mode, not the one in use, so reopening the dialog shows what was last
    // accepted.
    set_check(dialog, RadioRegionCache, settings.pending_mode == ModeRegionCache);
    set_check(dialog, RadioRegionLive, settings.pending_mode == ModeRegionLive);
    set_check(dialog, RadioNormal, settings.pending_mode == ModeNormal);
    set_number(dialog, EditTop, settings.pending_margins.top);
    set_number(dialog, EditBottom, settings.pending_margins.bottom);
    set_number(dialog, EditLeft, settings.pending_margins.left);
    set_number(dialog, EditRight, settings.pending_margins.right);
    set_number(dialog, EditSpeed, settings.pending_timer);
}

void close_options(HWND dialog) {
    // The dialog is modeless, so it is closed with DestroyWindow and not EndDialog. The flag is
    // cleared last, and only then can another be opened.
    DestroyWindow(dialog);
    dialog_unregister(dialog);
    options_open = 0;
}

// Validates the entries; false after the user has been told what is wrong.
bool read_entries(HWND dialog, Entries* e) {
    int invalid = 0;
    // All four margins are read before complaining, so several bad ones give a single message.
    invalid += read_field(dialog, EditTop, &e->top) ? 0 : 1;
    invalid += read_field(dialog, EditBottom, &e->bottom) ? 0 : 1;
    invalid += read_field(dialog, EditLeft, &e->left) ? 0 : 1;
    invalid += read_field(dialog, EditRight, &e->right) ? 0 : 1;
    if (invalid > 0) {
        complain(dialog, "Invalid Margin Values !  Please Re-enter ..");
        return false;
    }
    // Takes top, left, bottom, right, which is not the order the fields are read in.
    if (!margins_fit(e->top, e->left, e->bottom, e->right)) {
        complain(dialog, "Margin too large !  Please Re-enter ..");
        return false;
    }
    // The range is tested only after a successful read. 10 and 1000 are accepted, 9 and 1001
    // refused.
    if (!read_field(dialog, EditSpeed, &e->speed) || e->speed < 10 || e->speed > 1000) {
        complain(dialog, "Invalid Speed Value !  Please Re-enter ..");
        return false;
    }
    // Stands if no button is checked. Were several checked, the last test below would win.
    e->mode = settings.pending_mode;
    if (SendDlgItemMessageA(dialog, RadioRegionCache, BM_GETCHECK, 0, 0) == BST_CHECKED)
        e->mode = ModeRegionCache;
    if (SendDlgItemMessageA(dialog, RadioRegionLive, BM_GETCHECK, 0, 0) == BST_CHECKED)
        e->mode = ModeRegionLive;
    if (SendDlgItemMessageA(dialog, RadioNormal, BM_GETCHECK, 0, 0) == BST_CHECKED) e->mode = ModeNormal;
    return true;
}

void accept_options(HWND dialog) {
    Entries e = {};
    if (!read_entries(dialog, &e)) return;
    // A full copy, used both to detect a change and to undo it.
    const Settings before = settings;
    const Margins& p = before.pending_margins;
    const bool changed = e.top != p.top || e.bottom != p.bottom || e.left != p.left || e.right != p.right ||
                         e.mode != before.pending_mode || e.speed != before.pending_timer;
    // With nothing changed the file is not written and the dialog just closes.
    if (changed) {
        settings.pending_margins = Margins{};
        settings.pending_margins.left = e.left;
        settings.pending_margins.top = e.top;
        settings.pending_margins.right = e.right;
        settings.pending_margins.bottom = e.bottom;
        settings.pending_mode = e.mode;
        settings.pending_timer = e.speed;
        // settings_save takes no arguments, so the new values have to be in settings before the
        // call.
        if (!settings_save()) {
            // Keep the old pending values, so that OK tries the save again and
            // Cancel leaves with nothing changed.
            settings = before;
            // The names are bounded by their field, so the whole text always fits.
            char text[3 * sizeof settings.file + 400];
            settings_save_message(text, sizeof text);
            complain(dialog, text);
            return;
        }
    }
    close_options(dialog);
}

}  // namespace

// Leaves *value untouched when it returns false. The text " 042 " gives 42, while "-5" fails
// because a minus sign is not a digit.
bool read_numeric_text(const char* text, int32_t* value) {
    std::string trimmed(text);
    trim_spaces(trimmed);
    const std::size_t length = trimmed.size();
    // Four digits reach at most 9999, so the sum below cannot overflow.
    if (length == 0 || length > 4 || !is_all_digits(trimmed.c_str())) return false;
    int32_t result = 0;
    for (std::size_t i = 0; i < length; ++i) result = result * 10 + (trimmed[i] - '0');
    *value = result;
    return true;
}

void open_options_dialog(HWND owner) {
    if (options_open) return;  // the open one is not brought forward
    CreateDialogParamA(app_instance, MAKEINTRESOURCEA(IDD_OPTIONS), owner, options_dialog_proc, 0);
}

INT_PTR CALLBACK options_dialog_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
    switch (message) {
    // TRUE lets the system give the focus to the first control.
    case WM_INITDIALOG: init_options(dialog); return TRUE;
    case WM_COMMAND:
        // The edit fields' notifications carry a code in the high half of wparam, so they match
        // neither test and fall through to FALSE.
        if (wparam == IDOK) {
            accept_options(dialog);
            return TRUE;
        }
        if (wparam == IDCANCEL) {
            close_options(dialog);
            return TRUE;
        }
        return FALSE;
    default: return FALSE;
    }
}

void options_reset() { options_open = 0; }
