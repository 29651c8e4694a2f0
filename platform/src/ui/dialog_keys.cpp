// The dialog manager's keyboard: IsDialogMessageA with Tab and Shift+Tab,
// Enter, Esc, arrows in a group and mnemonics, and the focus rules behind it.
#include <cctype>
#include <vector>

#include "ui/controls.h"
#include "ui/dialog.h"

namespace platform::ui {

namespace {

// Turns keyboard messages into focus moves and button presses. IsDialogMessageA asks the target
// control through WM_GETDLGCODE which keys it wants for itself, handles the others here, and
// translates and dispatches what remains. The searches for tab stops and group members work on a
// fresh list of live controls in template order, or in child order for a parent without a
// DialogState. Focus changes come back through dialog_focus_changed, which records the control
// that the dialog later returns the focus to. Presses end in WM_COMMAND or BM_CLICK, after which
// the dialog may no longer exist.
std::vector<HWND> dialog_controls(HWND dialog) {
    if (DialogState* state = dialog_state(dialog)) {
        std::vector<HWND> live;
        for (HWND c : state->controls)
            if (IsWindow(c)) live.push_back(c);
        return live;
    }
    std::vector<HWND> children;
    for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) children.push_back(c);
    return children;
}

DWORD style_of(HWND window) { return DWORD(GetWindowLongA(window, GWL_STYLE)); }

// A control that can take the focus: shown and enabled by its own style
// (the dialog itself may still be hidden, as during WM_INITDIALOG).
bool usable(HWND window) {
    DWORD style = style_of(window);
    return (style & WS_VISIBLE) && !(style & WS_DISABLED);
}

int index_of(const std::vector<HWND>& controls, HWND control) {
    for (size_t i = 0; i < controls.size(); ++i)
        if (controls[i] == control) return int(i);
    return -1;
}

// `message` is the key message being decided on, or null when the caller only wants to know the
// kind of control.
LRESULT dialog_code(HWND control, WPARAM key, const MSG* message) {
    return SendMessageA(control, WM_GETDLGCODE, key, reinterpret_cast<LPARAM>(message));
}

bool is_radio(HWND control) { return (dialog_code(control, 0, nullptr) & DLGC_RADIOBUTTON) != 0; }

bool is_push(HWND control) {
    return (dialog_code(control, 0, nullptr) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0;
}

// The child of `dialog` that `window` is or lies inside.
HWND own_control(HWND dialog, HWND window) {
    while (window && GetParent(window) != dialog) window = GetParent(window);
    // The result is null when the climb runs out of parents without meeting the dialog; index_of
    // then gives -1.
    return window;
}

// `key` is expected in upper case. The first usable control with a matching mnemonic wins, so a
// later duplicate is reached only while the earlier one is hidden or disabled.
bool press_mnemonic(HWND dialog, char key) {
    std::vector<HWND> controls = dialog_controls(dialog);
    for (size_t i = 0; i < controls.size(); ++i) {
        HWND c = controls[i];
        if (!usable(c)) continue;
        char text[256];
        GetWindowTextA(c, text, sizeof text);
        if (label_mnemonic(text) != key) continue;
        LRESULT code = dialog_code(c, 0, nullptr);
        if (code & DLGC_STATIC) {
            // A label's mnemonic gives the focus to the next control that takes it.
            for (size_t j = i + 1; j < controls.size(); ++j)
                if (usable(controls[j]) && !(dialog_code(controls[j], 0, nullptr) & DLGC_STATIC)) {
                    dialog_set_focus(dialog, controls[j]);
                    return true;
                }
            // A matching label uses up the key even when no control after it can take the focus.
            return true;
        }
        if (code & DLGC_BUTTON) {
            dialog_set_focus(dialog, c);
            // The click can run the dialog procedure and destroy controls, so nothing in the list
            // is touched after it.
            SendMessageA(c, BM_CLICK, 0, 0);
            return true;
        }
        dialog_set_focus(dialog, c);
        return true;
    }
    return false;
}

}  // namespace

HWND dialog_next_tab_stop(HWND dialog, HWND control, bool previous) {
    std::vector<HWND> controls = dialog_controls(dialog);
    int n = int(controls.size());
    if (n == 0) return nullptr;
    // The focus may sit in a window nested inside a control, so own_control first climbs to the
    // dialog's direct child.
    int start = control ? index_of(controls, own_control(dialog, control)) : -1;
    if (start < 0) start = previous ? 0 : n - 1;  // so that the first step lands on an end
    for (int step = 1; step <= n; ++step) {
        // The second `+ n` is needed because % keeps the sign in C++. With three controls and no
        // start, going back begins at 0 and gives (-1 + 3) % 3 = 2, the last one; going forward
        // begins at 2 and gives 0. The final step returns to the start, so a lone tab stop finds
        // itself.
        int i = ((start + (previous ? -step : step)) % n + n) % n;
        HWND c = controls[size_t(i)];
        if ((style_of(c) & WS_TABSTOP) && usable(c)) return c;
    }
    return nullptr;
}

HWND dialog_next_in_group(HWND dialog, HWND control, bool previous, bool radios_only) {
    std::vector<HWND> controls = dialog_controls(dialog);
    int at = index_of(controls, own_control(dialog, control));
    if (at < 0) return nullptr;
    // A group runs from the nearest WS_GROUP control at or before this one to just before the
    // next. With WS_GROUP on 2 and 5 and the control at 3, the group is 2 to 4; going forward
    // tries 4, then wraps to 2.
    int first = at;
    while (first > 0 && !(style_of(controls[size_t(first)]) & WS_GROUP)) --first;
    int last = at;
    while (last + 1 < int(controls.size()) && !(style_of(controls[size_t(last + 1)]) & WS_GROUP)) ++last;
    int size = last - first + 1;
    // Stopping short of `size` steps leaves out the control itself, so a group with no other
    // candidate gives null.
    for (int step = 1; step < size; ++step) {
        int offset = ((at - first + (previous ? -step : step)) % size + size) % size;
        HWND c = controls[size_t(first + offset)];
        if (!usable(c)) continue;
        if (radios_only && !is_radio(c)) continue;
        // Radio buttons and other controls in one group pass each other over: arrows move among
        // radios or among the rest, never from one kind to the other.
        if (!radios_only && is_radio(c)) continue;
        return c;
    }
    return nullptr;
}

void dialog_set_focus(HWND dialog, HWND control) {
    (void)dialog;
    // The focus moves first and the selection follows, for controls that report DLGC_HASSETSEL; 0
    // and -1 select the whole text.
    SetFocus(control);
    if (dialog_code(control, 0, nullptr) & DLGC_HASSETSEL) SendMessageA(control, EM_SETSEL, 0, -1);
}

void dialog_focus_changed(HWND control) {
    HWND dialog = GetParent(control);
    DialogState* state = dialog ? dialog_state(dialog) : nullptr;
    if (!state) return;
    state->last_focus = control;
    // All push buttons are repainted, since the default frame leaves one button as it appears on
    // another.
    for (HWND c : state->controls)
        if (IsWindow(c) && is_push(c)) InvalidateRect(c, nullptr, FALSE);
}

HWND dialog_default_button(HWND dialog) {
    HWND focus = GetFocus();
    // A focused push button takes precedence over the dialog's default id, so Enter presses the
    // button the user is on.
    if (focus && GetParent(focus) == dialog && is_push(focus)) return focus;
    LRESULT id = SendMessageA(dialog, DM_GETDEFID, 0, 0);
    // The id is asked for by message, so the dialog procedure can answer in place of the stored
    // value; a reply without the mark means no default.
    if (HIWORD(id) != DC_HASDEFID) return nullptr;
    HWND button = GetDlgItem(dialog, LOWORD(id));
    return button && is_push(button) ? button : nullptr;
}

void dialog_press(HWND dialog, int id) {
    HWND button = GetDlgItem(dialog, id);
    // A disabled button swallows the press, but a missing one does not: WM_COMMAND then goes out
    // with a null handle, so Esc works in a dialog without a Cancel button.
    if (button && !IsWindowEnabled(button)) return;
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
}

}  // namespace platform::ui

using namespace platform::ui;

HWND WINAPI GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
    return dialog_next_tab_stop(dialog, control, previous != FALSE);
}

HWND WINAPI GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous) {
    HWND next = dialog_next_in_group(dialog, control, previous != FALSE,
                                     is_radio_style(DWORD(GetWindowLongA(control, GWL_STYLE))));
    // With no other member to move to, the control itself is returned rather than null.
    return next ? next : control;
}

// TRUE means the message is finished, either handled or already dispatched below, so the message
// loop must not dispatch it again. FALSE means it belongs to another window and is still the
// caller's to deliver.
BOOL WINAPI IsDialogMessageA(HWND dialog, MSG* message) {
    if (!message || !dialog || !IsWindow(dialog)) return FALSE;
    HWND target = message->hwnd;
    if (!target || (target != dialog && !IsChild(dialog, target))) return FALSE;
    switch (message->message) {
    case WM_KEYDOWN: {
        LRESULT code = dialog_code(target, message->wParam, message);
        // Leaving the switch sends the key to the control by the normal dispatch at the end.
        if (code & (DLGC_WANTALLKEYS | DLGC_WANTMESSAGE)) break;
        bool shift = GetKeyState(VK_SHIFT) < 0;
        switch (message->wParam) {
        case VK_TAB: {
            if (code & DLGC_WANTTAB) break;
            // With the focus on the dialog itself the search gets null, so Tab goes to the first
            // tab stop and Shift+Tab to the last.
            HWND next = dialog_next_tab_stop(dialog, target == dialog ? nullptr : target, shift);
            if (next) dialog_set_focus(dialog, next);
            return TRUE;
        }
        case VK_LEFT:
        case VK_UP:
        case VK_RIGHT:
        case VK_DOWN: {
            if (code & DLGC_WANTARROWS) break;
            if (target == dialog) return TRUE;
            bool previous = message->wParam == VK_LEFT || message->wParam == VK_UP;
            bool radio = (code & DLGC_RADIOBUTTON) != 0;
            HWND next = dialog_next_in_group(dialog, target, previous, radio);
            if (next) {
                // Plain SetFocus is used here, so arrows do not select an edit's text as
                // dialog_set_focus would.
                SetFocus(next);
                // Moving onto a radio button selects it.
                if (radio) SendMessageA(next, BM_CLICK, 0, 0);
            }
            return TRUE;
        }
        case VK_RETURN: {
            HWND button = dialog_default_button(dialog);
            // The id is chosen in three steps: the default push button's, else the id the dialog
            // reports even if no push button bears it, else IDOK.
            int id = button ? GetDlgCtrlID(button) : IDOK;
            if (!button) {
                LRESULT def = SendMessageA(dialog, DM_GETDEFID, 0, 0);
                if (HIWORD(def) == DC_HASDEFID) id = LOWORD(def);
            }
            dialog_press(dialog, id);
            return TRUE;
        }
        case VK_ESCAPE: dialog_press(dialog, IDCANCEL); return TRUE;
        default: break;
        }
        break;
    }
    case WM_CHAR: {
        LRESULT code = dialog_code(target, message->wParam, message);
        if (code & (DLGC_WANTALLKEYS | DLGC_WANTMESSAGE)) break;
        char c = char(message->wParam);
        // The characters of keys the dialog manager has already handled.
        if (c == '\t' || c == '\r' || c == '\n' || c == 0x1B) return TRUE;
        if (code & DLGC_WANTCHARS) break;
        if (std::isalnum((unsigned char)c)) {
            press_mnemonic(dialog, char(std::toupper((unsigned char)c)));
            // A letter or digit without a matching mnemonic is used up too and never reaches the
            // control.
            return TRUE;
        }
        break;
    }
    default: break;
    }
    TranslateMessage(message);
    DispatchMessageA(message);
    return TRUE;
}
