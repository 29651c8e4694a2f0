// Dialogs from templates: creation, the default dialog procedure and the
// GetDlgItem family.
#include "ui/dialog.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>

#include "resources/resource_data.h"
#include "ui/controls.h"

namespace platform::ui {

namespace {

// Builds dialogs from resource templates and routes their messages, keeping one heap-held state
// per dialog window in this map. CreateDialogParamA creates the window, enters its state, makes
// the controls and only then sends WM_INITDIALOG. DefDlgProcA offers each message to the program's
// procedure first and falls back to default_dialog_handling. An entry lives until WM_DESTROY or
// forget_dialogs, so a pointer from dialog_state must be fetched again after any call that may
// destroy the dialog.
std::unordered_map<HWND, std::unique_ptr<DialogState>> dialogs;

bool same_name(const std::string& a, const char* b) {
    size_t n = std::strlen(b);
    if (a.size() != n) return false;
    // Equal lengths are established above, so one index serves both strings. The casts matter
    // because tolower is undefined for negative char values.
    for (size_t i = 0; i < n; ++i)
        if (std::tolower((unsigned char)a[i]) != std::tolower((unsigned char)b[i])) return false;
    return true;
}

// Template class names in any case map to the classes registered here.
const char* control_class(const std::string& name) {
    // A known name yields the constant's own pointer, which lets callers compare classes with ==
    // instead of comparing text.
    for (const char* known : {button_class, edit_class, static_class})
        if (same_name(name, known)) return known;
    // An unknown class keeps its own spelling; the pointer is valid only as long as the caller's
    // string.
    return name.c_str();
}

bool special_result(UINT message) {
    // Messages whose result is the dialog procedure's return value itself.
    return message == WM_INITDIALOG || (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC);
}

Rect screen_rect() { return Rect{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}; }

// Keeps a window of the given size on the screen (its top-left corner wins
// when it is larger than the screen).
void keep_on_screen(int* x, int* y, int width, int height) {
    Rect screen = screen_rect();
    // The far edges come first, the zero clamps last. On a 640-wide screen a 200-wide window at
    // 500 moves to 440; a 700-wide one at 10 goes to -60 and is then put at 0.
    if (*x + width > screen.right) *x = screen.right - width;
    if (*y + height > screen.bottom) *y = screen.bottom - height;
    if (*x < 0) *x = 0;
    if (*y < 0) *y = 0;
}

HWND make_control(HWND dialog, HINSTANCE instance, const platform::resources::DialogControlTemplate& c,
                  DialogBase base) {
    Rect r = dialog_units_to_pixels(base, c.x, c.y, c.width, c.height);
    const char* cls = control_class(c.class_name);
    DWORD style = (c.style | WS_CHILD) & ~DWORD(WS_POPUP);
    bool edit = cls == edit_class;
    bool bordered = edit && (style & WS_BORDER);
    // The border is taken out of the window style and handed to the edit after creation, through
    // edit_set_border.
    if (bordered) style &= ~DWORD(WS_BORDER);
    bool bitmap = cls == static_class && (style & SS_TYPEMASK) == SS_BITMAP;
    bool icon = cls == static_class && (style & SS_TYPEMASK) == SS_ICON;
    // For these two kinds the template text names a resource, so it must not become the window
    // text.
    const char* text = (bitmap || icon) ? "" : c.text.c_str();
    HWND control =
        CreateWindowExA(c.ex_style, cls, text, style, r.left, r.top, r.width(), r.height(), dialog,
                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(c.id & 0xFFFF)), instance, nullptr);
    if (!control) return nullptr;
    if (bordered) edit_set_border(control, true);
    if (bitmap) {
        // A number of zero or more is a resource ordinal; otherwise the text is the resource name.
        // A bitmap that fails to load leaves the control without an image but does not fail the
        // dialog.
        LPCSTR name = c.text_number >= 0 ? MAKEINTRESOURCEA(c.text_number) : c.text.c_str();
        HBITMAP image = LoadBitmapA(instance, name);
        if (image) SendMessageA(control, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(image));
    }
    return control;
}

}  // namespace

void forget_dialogs() { dialogs.clear(); }

// Null for a window that has no entry. The state sits behind a unique_ptr, so adding other dialogs
// to the map does not move it.
DialogState* dialog_state(HWND dialog) {
    auto it = dialogs.find(dialog);
    return it == dialogs.end() ? nullptr : it->second.get();
}

const Font* dialog_font(HWND dialog) {
    DialogState* state = dialog ? dialog_state(dialog) : nullptr;
    return state ? state->font : nullptr;
}

}  // namespace platform::ui

using namespace platform::ui;

HWND WINAPI CreateDialogParamA(HINSTANCE instance, LPCSTR template_name, HWND owner, DLGPROC dialog_proc,
                               LPARAM init_param) {
    ensure_ready();
    const platform::resources::DialogTemplate* t = platform::resources::find_dialog_template(template_name);
    if (!t) return nullptr;
    auto state = std::make_unique<DialogState>();
    state->procedure = dialog_proc;
    state->font =
        t->font_name.empty() ? default_font() : font_get(t->font_name, t->font_size > 0 ? t->font_size : 8);
    if (!state->font) state->font = default_font();
    // Taken once the font is final: the dialog's size and every control's rectangle are converted
    // with this base.
    state->base = dialog_base(state->font);

    // The template gives the client area; the window adds the layer's frame.
    Rect client = dialog_units_to_pixels(state->base, t->x, t->y, t->width, t->height);
    // Created hidden, so nothing shows until the controls exist and WM_INITDIALOG has run; the
    // template's visible flag is read again further down.
    DWORD style = t->style & ~DWORD(WS_VISIBLE | WS_CHILD);
    DWORD ex_style = t->ex_style;
    // Must precede AdjustWindowRectEx, which computes the frame from these styles.
    if (style & DS_MODALFRAME) ex_style |= WS_EX_DLGMODALFRAME;
    RECT frame{0, 0, client.width(), client.height()};
    AdjustWindowRectEx(&frame, style, FALSE, ex_style);
    int width = int(frame.right - frame.left), height = int(frame.bottom - frame.top);
    int x = client.left, y = client.top;
    if (style & DS_CENTER) {
        RECT around{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
        if (owner && IsWindowVisible(owner)) GetWindowRect(owner, &around);
        // An owner spanning 100 to 500 and a width of 200 give (600 - 200) / 2 = 200, so the
        // dialog spans 200 to 400.
        x = int(around.left + around.right - width) / 2;
        y = int(around.top + around.bottom - height) / 2;
    } else if (owner && !(style & DS_ABSALIGN)) {
        // Template positions count from the owner's client area.
        POINT origin{0, 0};
        ClientToScreen(owner, &origin);
        x += int(origin.x);
        y += int(origin.y);
    }
    keep_on_screen(&x, &y, width, height);

    HWND dialog = CreateWindowExA(ex_style, dialog_class, t->caption.c_str(), style, x, y, width, height,
                                  owner, nullptr, instance, nullptr);
    if (!dialog) return nullptr;
    DialogState* s = state.get();
    // Entered before the controls are made, so dialog_state and dialog_font already answer for
    // this dialog during their creation. The raw pointer taken above stays good, since the move
    // transfers only ownership.
    dialogs[dialog] = std::move(state);
    for (const platform::resources::DialogControlTemplate& c : t->controls) {
        HWND control = make_control(dialog, instance, c, s->base);
        if (!control) {
            // Destroying the dialog also ends its state, so s must not be used after this.
            DestroyWindow(dialog);
            return nullptr;
        }
        s->controls.push_back(control);
        int kind = int(c.style & BS_TYPEMASK);
        // The class test is needed because the low style bits mean other things elsewhere:
        // SS_CENTER on a static has the same value as BS_DEFPUSHBUTTON. With several default
        // buttons the last one wins.
        if (control_class(c.class_name) == button_class && kind == BS_DEFPUSHBUTTON) s->default_id = c.id;
    }

    bool visible = (t->style & WS_VISIBLE) != 0;
    HWND first = dialog_next_tab_stop(dialog, nullptr, false);
    LRESULT focus = SendMessageA(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), init_param);
    // The procedure may have closed the dialog, or ended everything.
    if (!IsWindow(dialog)) return nullptr;
    if (visible) ShowWindow(dialog, SW_SHOWNORMAL);
    // A zero answer to WM_INITDIALOG means the procedure has set the focus itself. The state is
    // checked again because showing the window can run program code.
    if (focus && dialog_state(dialog)) {
        // Searched afresh, as the procedure may have changed which controls can take the focus.
        first = dialog_next_tab_stop(dialog, nullptr, false);
        if (first) dialog_set_focus(dialog, first);
    }
    return dialog;
}

static LRESULT default_dialog_handling(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    DialogState* state = dialog_state(dialog);
    switch (message) {
    case WM_CLOSE:
        // The close box means Cancel.
        dialog_press(dialog, IDCANCEL);
        return 0;
    case WM_SETFOCUS: {
        if (!state) break;
        // The remembered control may have been destroyed meanwhile; the first tab stop then takes
        // its place.
        HWND target = state->last_focus && IsWindow(state->last_focus)
                          ? state->last_focus
                          : dialog_next_tab_stop(dialog, nullptr, false);
        if (target) dialog_set_focus(dialog, target);
        return 0;
    }
    case DM_GETDEFID: return state ? MAKELRESULT(state->default_id, DC_HASDEFID) : 0;
    case DM_SETDEFID:
        if (state) {
            state->default_id = int(wparam);
            // Every control is repainted, which covers both the old default button and the new
            // one.
            for (HWND c : state->controls) InvalidateRect(c, nullptr, FALSE);
        }
        return TRUE;
    case WM_NEXTDLGCTL: {
        // A nonzero low word of lparam means wparam is the control itself; otherwise wparam gives
        // the direction, nonzero for the previous tab stop.
        HWND target = LOWORD(lparam) ? reinterpret_cast<HWND>(wparam)
                                     : dialog_next_tab_stop(dialog, GetFocus(), wparam != 0);
        if (target) dialog_set_focus(dialog, target);
        return 0;
    }
    case WM_COMMAND: return 0;
    case WM_DESTROY: dialogs.erase(dialog); return 0;
    default: break;
    }
    return DefWindowProcA(dialog, message, wparam, lparam);
}

LRESULT WINAPI DefDlgProcA(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    DialogState* state = dialog_state(dialog);
    if (state && state->procedure) {
        DLGPROC procedure = state->procedure;
        // Cleared before the call, so a handled message for which no result is set returns 0.
        state->result = 0;
        INT_PTR handled = procedure(dialog, message, wparam, lparam);
        // The state is dropped whatever the procedure answered, and default handling is skipped.
        if (message == WM_DESTROY) {
            dialogs.erase(dialog);
            return 0;
        }
        // The procedure may have destroyed the dialog: look it up again.
        state = dialog_state(dialog);
        if (special_result(message)) {
            // WM_INITDIALOG returns even a zero, which CreateDialogParamA needs to see; a zero for
            // a colour message goes on to the default handling.
            if (handled || message == WM_INITDIALOG) return handled;
        } else if (handled) {
            return state ? state->result : 0;
        }
        if (!IsWindow(dialog)) return 0;
    }
    return default_dialog_handling(dialog, message, wparam, lparam);
}

// Stores the result and hides the window without destroying it, so the state stays readable until
// WM_DESTROY. Returns FALSE for a window with no dialog state.
BOOL WINAPI EndDialog(HWND dialog, INT_PTR result) {
    DialogState* state = dialog_state(dialog);
    if (!state) return FALSE;
    state->end_result = result;
    ShowWindow(dialog, SW_HIDE);
    return TRUE;
}

HWND WINAPI GetDlgItem(HWND dialog, int id) {
    if (!dialog) return nullptr;
    if (DialogState* state = dialog_state(dialog)) {
        // Template order, so the first of duplicate ids wins. Destroyed controls stay in this
        // list, and GetDlgCtrlID gives 0 for them, which without the IsWindow test would match a
        // search for id 0.
        for (HWND c : state->controls)
            if (IsWindow(c) && GetDlgCtrlID(c) == id) return c;
    }
    // Finds children the template did not make, and serves parents that are not dialogs.
    for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
        if (GetDlgCtrlID(c) == id) return c;
    return nullptr;
}

int WINAPI GetDlgCtrlID(HWND control) {
    if (!control || !IsWindow(control)) return 0;
    // Ids are 16-bit: -1 in a template reads back as 65535, as in Win32.
    return int(GetWindowLongPtrA(control, GWLP_ID) & 0xFFFF);
}

BOOL WINAPI SetDlgItemTextA(HWND dialog, int id, LPCSTR text) {
    HWND control = GetDlgItem(dialog, id);
    if (!control) return FALSE;
    return SendMessageA(control, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : "")) ? TRUE : FALSE;
}

UINT WINAPI GetDlgItemTextA(HWND dialog, int id, LPSTR buffer, int size) {
    if (!buffer || size <= 0) return 0;
    // Emptied first, so a missing control still leaves a terminated string.
    buffer[0] = 0;
    HWND control = GetDlgItem(dialog, id);
    if (!control) return 0;
    LRESULT n = SendMessageA(control, WM_GETTEXT, WPARAM(size), reinterpret_cast<LPARAM>(buffer));
    if (n < 0) n = 0;
    // Keeps the terminator inside the buffer: with size 10 and an answer of 10, n becomes 9, the
    // last index.
    if (n >= size) n = size - 1;
    buffer[n] = 0;
    return UINT(n);
}

LRESULT WINAPI SendDlgItemMessageA(HWND dialog, int id, UINT message, WPARAM wparam, LPARAM lparam) {
    HWND control = GetDlgItem(dialog, id);
    return control ? SendMessageA(control, message, wparam, lparam) : 0;
}

BOOL WINAPI CheckDlgButton(HWND dialog, int id, UINT check) {
    HWND control = GetDlgItem(dialog, id);
    if (!control) return FALSE;
    SendMessageA(control, BM_SETCHECK, check, 0);
    return TRUE;
}

UINT WINAPI IsDlgButtonChecked(HWND dialog, int id) {
    // A missing control reads as 0, the same as BST_UNCHECKED.
    return UINT(SendDlgItemMessageA(dialog, id, BM_GETCHECK, 0, 0));
}

// Both ends of the range are included and ids without a control are skipped. With 10 to 12 and
// check_id 11, 10 and 12 are cleared and 11 is set; a check_id outside the range clears them all.
// The result tells whether any control was found, not whether one was checked.
BOOL WINAPI CheckRadioButton(HWND dialog, int first_id, int last_id, int check_id) {
    BOOL any = FALSE;
    for (int id = first_id; id <= last_id; ++id) {
        HWND control = GetDlgItem(dialog, id);
        if (!control) continue;
        any = TRUE;
        SendMessageA(control, BM_SETCHECK, id == check_id ? BST_CHECKED : BST_UNCHECKED, 0);
    }
    return any;
}
