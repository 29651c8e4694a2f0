// Modeless dialogs made from the templates of the resource script: their
// state, the focus rules the keyboard handling shares with them, and the
// default handling of what a dialog procedure leaves.
#pragma once

#include <windows.h>

#include <vector>

#include "ui/font.h"
#include "ui/layout.h"

namespace platform::ui {

struct DialogState {
    DLGPROC procedure = nullptr;
    const Font* font = nullptr;
    DialogBase base;
    std::vector<HWND> controls;  // in template order: the Tab order
    HWND last_focus = nullptr;   // given back when the dialog gets the focus again
    int default_id = IDOK;
    LRESULT result = 0;      // DWLP_MSGRESULT
    INT_PTR end_result = 0;  // EndDialog
};

// The state of a dialog made by CreateDialogParamA; null for other windows.
DialogState* dialog_state(HWND dialog);
// The template font of a dialog; null when `dialog` is not one.
const Font* dialog_font(HWND dialog);

// Moves the focus to `control` as the dialog manager does: an edit tabbed
// into gets all its text selected, and a push button that takes the focus
// shows the default frame.
void dialog_set_focus(HWND dialog, HWND control);

// The control under the dialog whose WM_GETDLGCODE claims the default push
// frame now: the focused push button, else the default id's button.
HWND dialog_default_button(HWND dialog);

// Presses the button with `id` as a click would: WM_COMMAND with BN_CLICKED
// to the dialog (the button's handle, or null when there is none).
void dialog_press(HWND dialog, int id);

}  // namespace platform::ui

namespace platform::ui {

// Called by a control when it gets the focus: the dialog remembers it and
// repaints the push buttons, whose default frame follows the focus.
void dialog_focus_changed(HWND control);
// The next (or previous) tab stop after `control`, cycling; the first tab
// stop for a null control. Null when the dialog has none.
HWND dialog_next_tab_stop(HWND dialog, HWND control, bool previous);
// The next (or previous) control of `control`'s group, cycling inside it;
// with `radios_only`, only radio buttons count.
HWND dialog_next_in_group(HWND dialog, HWND control, bool previous, bool radios_only);

// Edits made from a template with WS_BORDER draw the classic sunken edge
// inside their client area (the layer does not frame child windows).
void edit_set_border(HWND edit, bool border);

}  // namespace platform::ui
