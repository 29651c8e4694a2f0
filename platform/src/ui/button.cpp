// The Button class: push and default push buttons, radio buttons (automatic
// ones check themselves and clear their group), check boxes and group boxes,
// drawn in the classic look.
#include <memory>
#include <unordered_map>

#include "ui/controls.h"
#include "ui/dialog.h"

namespace platform::ui {

namespace {

// One record per button window, living from WM_CREATE to WM_DESTROY. pushed is only the look;
// tracking and space say which input holds the button, so a drag off it can raise it without
// ending the press.
struct ButtonState {
    bool checked = false;
    bool pushed = false;    // drawn pressed
    bool tracking = false;  // the left button went down on it and is held
    bool space = false;     // Space is held on it
};

// Owns the states. A pointer from state_of stays good while other buttons come and go, and dies
// when its own entry is erased or forget_buttons clears the map.
std::unordered_map<HWND, std::unique_ptr<ButtonState>> buttons;

ButtonState* state_of(HWND window) {
    auto it = buttons.find(window);
    return it == buttons.end() ? nullptr : it->second.get();
}

// The type bits hold one number, not flags, so kinds are compared with ==: BS_AUTORADIOBUTTON (9)
// also contains the bit of BS_DEFPUSHBUTTON (1). Read afresh on each call because BM_SETSTYLE can
// change it.
DWORD kind_of(HWND window) { return DWORD(GetWindowLongA(window, GWL_STYLE)) & BS_TYPEMASK; }

bool is_group_box(HWND window) { return kind_of(window) == DWORD(BS_GROUPBOX); }

// No erase is asked for: paint fills its own background.
void redraw(HWND window) { InvalidateRect(window, nullptr, FALSE); }

// 12 x 12 radio circle: 'o' the outer ring, 'i' the inner ring, 'w' the
// white inside; the top-left half of each ring is dark, the rest light.
// clang-format off
const char* const radio_shape[12] = {
    "....oooo....", "..ooiiiioo..", ".oiiwwwwiio.", ".oiwwwwwwio.",
    "oiwwwwwwwwio", "oiwwwwwwwwio", "oiwwwwwwwwio", "oiwwwwwwwwio",
    ".oiwwwwwwio.", ".oiiwwwwiio.", "..ooiiiioo..", "....oooo....",
};
// clang-format on
const char* const radio_dot[4] = {".xx.", "xxxx", "xxxx", ".xx."};

void draw_radio(Canvas& canvas, int left, int top, bool checked, bool enabled) {
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x) {
            char c = radio_shape[y][x];
            // Splits the rings along the diagonal from bottom left to top right. The ring pixel at
            // x 1, y 9 sums to 10 and is dark; its neighbour at x 2 sums to 11 and is light.
            bool upper_left = x + y < 11;
            uint32_t colour = 0;
            if (c == 'o')
                colour = upper_left ? colour::shadow : colour::highlight;
            else if (c == 'i')
                colour = upper_left ? colour::dark_shadow : colour::light;
            else if (c == 'w')
                colour = enabled ? colour::window : colour::face;
            else
                continue;
            put_pixel(canvas, left + x, top + y, colour);
        }
    if (!checked) return;
    // The 4 x 4 dot is centred in the 12 x 12 circle: (12 - 4) / 2 = 4 pixels in from each side.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            if (radio_dot[y][x] == 'x')
                put_pixel(canvas, left + 4 + x, top + 4 + y, enabled ? colour::text : colour::shadow);
}

void draw_check_box(Canvas& canvas, int left, int top, bool checked, bool enabled) {
    Rect box{left, top, left + 13, top + 13};
    // The fill stops two pixels short of each side, the thickness of the two bevels sunken_edge
    // draws, which leaves a 9 x 9 field for the tick.
    fill_rect(canvas, inflate(box, -2, -2), enabled ? colour::window : colour::face);
    sunken_edge(canvas, box);
    if (!checked) return;
    // A seven-pixel tick, three pixels thick.
    const int tick[7] = {2, 3, 4, 3, 2, 1, 0};
    // Each column starts tick[i] rows below top + 3. The lowest, i = 2, covers rows 7 to 9 and the
    // last, i = 6, rows 3 to 5, so the tick stays inside the field.
    for (int i = 0; i < 7; ++i)
        for (int t = 0; t < 3; ++t) put_pixel(canvas, left + 3 + i, top + 3 + tick[i] + t, colour::text);
}

void draw_text_label(Canvas& canvas, const Font* font, int x, int top, const char* text, bool enabled) {
    if (!enabled) {
        // The light copy, one pixel right and down, must come first: the gray text then covers the
        // overlap and the label looks engraved.
        draw_label(canvas, font, x + 1, top + 1, text, colour::highlight);
        draw_label(canvas, font, x, top, text, colour::gray_text);
    } else {
        draw_label(canvas, font, x, top, text, colour::text);
    }
}

void paint(HWND window, const ButtonState& state) {
    Canvas canvas;
    if (!window_canvas(window, &canvas)) return;
    Rect r = client_rect(window);
    const Font* font = control_font(window);
    FontMetrics m = font_metrics(font);
    char text[256];
    // A longer title is cut to 255 characters and a terminator. label_w is measured from this same
    // cut text, so centring and frames fit what is drawn.
    GetWindowTextA(window, text, sizeof text);
    bool enabled = IsWindowEnabled(window) != FALSE;
    bool focused = GetFocus() == window;
    DWORD kind = kind_of(window);
    int label_w = label_width(font, text);

    if (kind == DWORD(BS_GROUPBOX)) {
        // The frame starts half a line down so that the title sits on it.
        Rect frame{r.left, r.top + m.height / 2, r.right, r.bottom};
        etched_frame(canvas, frame);
        if (text[0]) {
            int x = 8;
            // Wipes a gap in the frame's top line, two pixels wider than the title on both sides.
            // It has to come after the frame and before the text; without a title the line stays
            // unbroken.
            fill_rect(canvas, Rect{x - 2, r.top, x + label_w + 2, r.top + m.height}, colour::face);
            draw_text_label(canvas, font, x, r.top, text, enabled);
        }
        // Leaves before the background fill below, so a group box does not paint over the area it
        // surrounds.
        return;
    }

    fill_rect(canvas, r, colour::face);
    if (kind == DWORD(BS_PUSHBUTTON) || kind == DWORD(BS_DEFPUSHBUTTON)) {
        HWND parent = GetParent(window);
        // Under a parent with dialog state the dialog's current default button decides, whatever
        // this button's own style says; elsewhere the style decides.
        bool is_default = parent && dialog_state(parent) ? dialog_default_button(parent) == window
                                                         : kind == DWORD(BS_DEFPUSHBUTTON);
        Rect edge = r;
        // The extra outline takes the outermost pixel, so the edge proper moves in by one to stay
        // visible.
        if (is_default || state.pushed) {
            frame_rect(canvas, edge, colour::frame);
            edge = inflate(edge, -1, -1);
        }
        if (state.pushed)
            frame_rect(canvas, edge, colour::shadow);
        else
            button_edge(canvas, edge);
        // A pressed label moves one pixel right and down. With a width of 75 and a label of 30, x
        // is 22 at rest and 23 when pressed.
        int shift = state.pushed ? 1 : 0;
        int x = (r.width() - label_w) / 2 + shift;
        int y = (r.height() - m.height) / 2 + shift;
        draw_text_label(canvas, font, x, y, text, enabled);
        // Measured from r, not edge, so the focus frame stays put when the button is pressed or
        // becomes the default.
        if (focused) focus_frame(canvas, inflate(r, -4, -4));
        return;
    }

    // Radio buttons and check boxes: the mark at the left, the label after it.
    bool radio = is_radio_style(kind);
    // Must match the sizes drawn by draw_radio and draw_check_box, since both the centring and the
    // label's start depend on it.
    int mark = radio ? 12 : 13;
    int mark_top = (r.height() - mark) / 2;
    if (radio)
        draw_radio(canvas, 0, mark_top, state.checked, enabled);
    else
        draw_check_box(canvas, 0, mark_top, state.checked, enabled);
    int x = mark + 4;
    int y = (r.height() - m.height) / 2;
    draw_text_label(canvas, font, x, y, text, enabled);
    if (focused && text[0]) focus_frame(canvas, Rect{x - 1, y, x + label_w + 1, y + m.height});
}

// The coordinates are read as signed: while the mouse is captured, the pointer can be left of or
// above the client area, where they are negative.
bool inside(HWND window, LPARAM lparam) {
    int x = GET_X_LPARAM(lparam), y = GET_Y_LPARAM(lparam);
    return client_rect(window).contains(x, y);
}

// A completed click: automatic kinds change their check first, then the
// parent hears of it (and may destroy the button: nothing runs after).
void click(HWND window) {
    ButtonState* state = state_of(window);
    if (!state) return;
    // The plain BS_CHECKBOX and BS_RADIOBUTTON kinds change nothing here; their check moves only
    // through BM_SETCHECK, and the parent just gets the notification.
    DWORD kind = kind_of(window);
    if (kind == DWORD(BS_AUTORADIOBUTTON)) {
        // Clicking a radio button that is already checked leaves it checked, but still clears the
        // group and notifies. The walk starts after this button and ends when it comes round to it
        // again or finds none.
        HWND parent = GetParent(window);
        if (!state->checked) {
            state->checked = true;
            redraw(window);
        }
        // Clear the other radio buttons of the group.
        for (HWND other = dialog_next_in_group(parent, window, false, true); other && other != window;
             other = dialog_next_in_group(parent, other, false, true))
            SendMessageA(other, BM_SETCHECK, BST_UNCHECKED, 0);
    } else if (kind == DWORD(BS_AUTOCHECKBOX)) {
        state->checked = !state->checked;
        redraw(window);
    }
    notify_parent(window, BN_CLICKED);
}

// One handler a message. The state is null before WM_CREATE and after
// WM_DESTROY; a handler that leaves the message to the default procedure
// calls it itself.

LRESULT on_create(HWND window) {
    buttons[window] = std::make_unique<ButtonState>();
    return 0;
}

LRESULT on_destroy(HWND window) {
    // Frees the record, so a handler still holding its pointer across a call that can destroy the
    // window must look it up again, as on_left_down does.
    buttons.erase(window);
    return 0;
}

// Group boxes let clicks through to the controls they frame.
LRESULT on_hit_test(HWND window, WPARAM wparam, LPARAM lparam) {
    if (is_group_box(window)) return HTTRANSPARENT;
    return DefWindowProcA(window, WM_NCHITTEST, wparam, lparam);
}

LRESULT on_paint(HWND window, const ButtonState* state) {
    PAINTSTRUCT ps;
    // BeginPaint and EndPaint run even without a state, because they validate the update region;
    // otherwise WM_PAINT would keep coming.
    BeginPaint(window, &ps);
    if (state) paint(window, *state);
    EndPaint(window, &ps);
    return 0;
}

LRESULT dialog_code(HWND window) {
    // Answers from the current style, so once BM_SETSTYLE has swapped the push button kinds the
    // next query reports the new role.
    DWORD kind = kind_of(window);
    if (kind == DWORD(BS_GROUPBOX)) return DLGC_STATIC;
    if (kind == DWORD(BS_DEFPUSHBUTTON)) return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
    if (kind == DWORD(BS_PUSHBUTTON)) return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
    if (is_radio_style(kind)) return DLGC_BUTTON | DLGC_RADIOBUTTON;
    return DLGC_BUTTON;
}

LRESULT on_set_text(HWND window, WPARAM wparam, LPARAM lparam) {
    LRESULT result = DefWindowProcA(window, WM_SETTEXT, wparam, lparam);
    redraw(window);
    return result;
}

LRESULT redrawn(HWND window) {
    redraw(window);
    return 0;
}

LRESULT on_set_focus(HWND window) {
    dialog_focus_changed(window);
    redraw(window);
    return 0;
}

LRESULT on_kill_focus(HWND window, ButtonState* state) {
    if (state) {
        // Losing the focus cancels a held Space without a click: the later WM_KEYUP finds space
        // false. A press held by the mouse keeps its look, since tracking goes on.
        state->space = false;
        if (!state->tracking) state->pushed = false;
    }
    redraw(window);
    return 0;
}

LRESULT on_left_down(HWND window, ButtonState* state) {
    if (!state || is_group_box(window)) return 0;
    if (GetFocus() != window) SetFocus(window);
    // With the capture, moves and the release arrive here even when the pointer has left the
    // button.
    SetCapture(window);
    state = state_of(window);  // the focus change may have destroyed it
    if (!state) return 0;
    state->tracking = true;
    state->pushed = true;
    redraw(window);
    return 0;
}

LRESULT on_mouse_move(HWND window, ButtonState* state, LPARAM lparam) {
    if (state && state->tracking) {
        bool now = inside(window, lparam);
        // Repaints only when the pointer crosses the edge. Dragging off raises the button and
        // dragging back presses it again, while tracking stays set.
        if (now != state->pushed) {
            state->pushed = now;
            redraw(window);
        }
    }
    return 0;
}

LRESULT on_left_up(HWND window, ButtonState* state, LPARAM lparam) {
    if (state && state->tracking) {
        bool hit = inside(window, lparam);
        // The flags are cleared before ReleaseCapture because that call sends WM_CAPTURECHANGED at
        // once; on_capture_lost then finds nothing to cancel. click comes last, as it may end the
        // state.
        state->tracking = false;
        state->pushed = false;
        ReleaseCapture();
        redraw(window);
        if (hit) click(window);
    }
    return 0;
}

// The capture went elsewhere in the middle of a press: the button comes up and no click follows.
LRESULT on_capture_lost(HWND window, ButtonState* state) {
    if (state && state->tracking) {
        state->tracking = false;
        state->pushed = false;
        redraw(window);
    }
    return 0;
}

LRESULT on_key_down(HWND window, ButtonState* state, WPARAM wparam, LPARAM lparam) {
    if (state && wparam == VK_SPACE && !is_group_box(window)) {
        // Key repeat while Space is held just sets the same values again.
        state->space = true;
        state->pushed = true;
        redraw(window);
        return 0;
    }
    return DefWindowProcA(window, WM_KEYDOWN, wparam, lparam);
}

LRESULT on_key_up(HWND window, ButtonState* state, WPARAM wparam, LPARAM lparam) {
    // Requires that Space went down on this button; a release whose press went to another window
    // does not click.
    if (state && wparam == VK_SPACE && state->space) {
        state->space = false;
        state->pushed = false;
        redraw(window);
        click(window);
        return 0;
    }
    return DefWindowProcA(window, WM_KEYUP, wparam, lparam);
}

// Space clicks on its release (WM_KEYUP); its character does nothing more.
LRESULT on_char(HWND window, WPARAM wparam, LPARAM lparam) {
    if (wparam == ' ') return 0;
    return DefWindowProcA(window, WM_CHAR, wparam, lparam);
}

LRESULT get_check(const ButtonState* state) { return state && state->checked ? BST_CHECKED : BST_UNCHECKED; }

LRESULT set_check(HWND window, ButtonState* state, WPARAM wparam) {
    // Any value other than BST_CHECKED, BST_INDETERMINATE included, counts as unchecked. The
    // parent is not notified, so clearing a radio group in click raises no further BN_CLICKED.
    if (state && state->checked != (wparam == BST_CHECKED)) {
        state->checked = wparam == BST_CHECKED;
        redraw(window);
    }
    return 0;
}

LRESULT get_state(HWND window, const ButtonState* state) {
    if (!state) return 0;
    // The bits add up: checked (1) and focused (8) but not pressed gives 9.
    return (state->checked ? BST_CHECKED : 0) | (state->pushed ? BST_PUSHED : 0) |
           (GetFocus() == window ? BST_FOCUS : 0);
}

LRESULT set_state(HWND window, ButtonState* state, WPARAM wparam) {
    if (state) {
        // Changes the look only: tracking and space stay as they are, so no click can come of it.
        state->pushed = wparam != 0;
        redraw(window);
    }
    return 0;
}

LRESULT set_style(HWND window, WPARAM wparam, LPARAM lparam) {
    DWORD style = DWORD(GetWindowLongA(window, GWL_STYLE));
    // Replaces the type bits alone and keeps the window style and other button flags: 0x50010001
    // with a wparam of BS_PUSHBUTTON (0) becomes 0x50010000.
    SetWindowLongA(window, GWL_STYLE, LONG((style & ~DWORD(BS_TYPEMASK)) | (DWORD(wparam) & BS_TYPEMASK)));
    if (lparam) redraw(window);
    return 0;
}

LRESULT on_click_message(HWND window, const ButtonState* state) {
    // Clicks directly, without taking the focus or showing a press; a disabled button ignores the
    // message.
    if (state && IsWindowEnabled(window)) click(window);
    return 0;
}

}  // namespace

// Windows that still exist afterwards find a null state: they draw nothing and ignore clicks.
void forget_buttons() { buttons.clear(); }

LRESULT CALLBACK button_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    ButtonState* state = state_of(window);
    // clang-format off
    switch (message) {
    case WM_CREATE:         return on_create(window);
    case WM_DESTROY:        return on_destroy(window);
    case WM_NCHITTEST:      return on_hit_test(window, wparam, lparam);
    // Reports the background as erased, which leaves all drawing to WM_PAINT and avoids flicker.
    case WM_ERASEBKGND:     return 1;
    case WM_PAINT:          return on_paint(window, state);
    case WM_GETDLGCODE:     return dialog_code(window);
    case WM_SETTEXT:        return on_set_text(window, wparam, lparam);
    case WM_ENABLE:         return redrawn(window);
    case WM_SETFOCUS:       return on_set_focus(window);
    case WM_KILLFOCUS:      return on_kill_focus(window, state);
    case WM_LBUTTONDOWN:    return on_left_down(window, state);
    // The second press of a quick pair arrives as this message, so it must act as a press too or
    // every other fast click would be lost.
    case WM_LBUTTONDBLCLK:  return on_left_down(window, state);
    case WM_MOUSEMOVE:      return on_mouse_move(window, state, lparam);
    case WM_LBUTTONUP:      return on_left_up(window, state, lparam);
    case WM_CAPTURECHANGED: return on_capture_lost(window, state);
    case WM_KEYDOWN:        return on_key_down(window, state, wparam, lparam);
    case WM_KEYUP:          return on_key_up(window, state, wparam, lparam);
    case WM_CHAR:           return on_char(window, wparam, lparam);
    case BM_GETCHECK:       return get_check(state);
    case BM_SETCHECK:       return set_check(window, state, wparam);
    case BM_GETSTATE:       return get_state(window, state);
    case BM_SETSTATE:       return set_state(window, state, wparam);
    case BM_SETSTYLE:       return set_style(window, wparam, lparam);
    case BM_CLICK:          return on_click_message(window, state);
    default:                return DefWindowProcA(window, message, wparam, lparam);
    }
    // clang-format on
}

}  // namespace platform::ui
