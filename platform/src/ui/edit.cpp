// The Edit class, single line: typing, Backspace, Delete, arrows, Home and
// End, Shift and mouse selection, Ctrl+A and the double click's word, copy,
// cut and paste through the clipboard, a steady caret while focused, and
// horizontal scrolling that follows the caret.
#include <algorithm>
#include <cstring>
#include <memory>
#include <unordered_map>

#include "ui/controls.h"
#include "ui/dialog.h"
#include "ui/edit_text.h"

namespace platform::ui {

namespace {

// Keeps an edit's text, caret and selection in a record per window and turns window messages into
// edits of that record. edit_proc looks the record up and hands it to a handler, which calls the
// edit_ functions and then finishes through changed_text when characters changed or changed_view
// when only the caret or selection did. Both scroll before they invalidate, so the next paint
// finds the caret inside the text area. Records live from WM_CREATE to WM_DESTROY or forget_edits;
// code that can run foreign handlers in between must look the record up again.
struct EditState {
    EditText edit;
    // Decides both whether the sunken edge is drawn and how far text_area is inset, so hit testing
    // and scrolling shift with it.
    bool border = false;
    // True while a press that began in this edit holds the capture; mouse moves extend the
    // selection only then.
    bool tracking = false;
};

// The map owns the records. A pointer from state_of stays good while other edits come and go, but
// dangles once its own entry is erased.
std::unordered_map<HWND, std::unique_ptr<EditState>> edits;

// Null before WM_CREATE has stored the record and after WM_DESTROY has erased it, so callers have
// to test the result.
EditState* state_of(HWND window) {
    auto it = edits.find(window);
    return it == edits.end() ? nullptr : it->second.get();
}

DWORD style_of(HWND window) { return DWORD(GetWindowLongA(window, GWL_STYLE)); }

// The text area inside the client: the sunken edge and a pixel of margin.
Rect text_area(HWND window, const EditState& s) {
    Rect r = client_rect(window);
    int inset = s.border ? 3 : 1;
    // A bordered client of 100 by 20 gives the area 3,2 to 97,18; without the border it is 1,0 to
    // 99,20.
    return Rect{r.left + inset, r.top + (s.border ? 2 : 0), r.right - inset, r.bottom - (s.border ? 2 : 0)};
}

// Draws back to front: background, edge, the whole text, the selection over it, the caret last. It
// only reads the state, so scrolling must have been settled by changed_view beforehand.
void paint(HWND window, const EditState& s) {
    Canvas canvas;
    if (!window_canvas(window, &canvas)) return;
    Rect r = client_rect(window);
    DWORD style = style_of(window);
    bool enabled = IsWindowEnabled(window) != FALSE;
    bool focused = GetFocus() == window;
    // A read-only or disabled edit takes the face colour; only the disabled one also gets gray
    // text.
    fill_rect(canvas, r, enabled && !(style & ES_READONLY) ? colour::window : colour::face);
    if (s.border) sunken_edge(canvas, r);

    const Font* font = control_font(window);
    FontMetrics m = font_metrics(font);
    Rect area = text_area(window, s);
    Canvas inner = canvas;
    // The clip is kept in canvas coordinates while drawing calls take window coordinates, hence
    // the origin added on all four sides. Without this clip, scrolled text would run over the
    // border.
    inner.clip = intersect(canvas.clip, Rect{area.left + canvas.origin_x, area.top + canvas.origin_y,
                                             area.right + canvas.origin_x, area.bottom + canvas.origin_y});
    // Centres the line: an area 16 high starting at 2 with a font 13 high gives 2 + 3 / 2 = 3.
    int top = area.top + (area.height() - m.height) / 2;
    const std::string& text = s.edit.text;
    draw_text(inner, font, area.left - s.edit.scroll, top, text, enabled ? colour::text : colour::gray_text);

    // An unfocused edit hides its selection but keeps it, unless ES_NOHIDESEL is set.
    bool show_selection = edit_has_selection(s.edit) && (focused || (style & ES_NOHIDESEL));
    if (show_selection) {
        int start = edit_selection_start(s.edit), end = edit_selection_end(s.edit);
        int x0 = area.left + edit_index_x(s.edit, font, start);
        int x1 = area.left + edit_index_x(s.edit, font, end);
        // The selected part is painted over the normal text. The two line up because text_width
        // adds whole-pixel advances without kerning, so a substring drawn at x0 falls on the same
        // pixels.
        fill_rect(inner, Rect{x0, top, x1, top + m.height}, colour::selection);
        draw_text(inner, font, x0, top, std::string_view(text).substr(size_t(start), size_t(end - start)),
                  colour::selection_text);
    }
    if (focused) {
        // The caret is a one-pixel column, inverted so that it shows on text, background and
        // selection alike.
        int x = area.left + edit_index_x(s.edit, font, s.edit.caret);
        invert_rect(inner, Rect{x, top, x + 1, top + m.height});
    }
}

// Run this after any change of caret, selection or text. Nothing needs erasing, since paint fills
// the whole client.
void changed_view(HWND window, EditState& s) {
    edit_scroll_to_caret(s.edit, control_font(window), text_area(window, s).width());
    InvalidateRect(window, nullptr, FALSE);
}

// After the text changed: the window text follows, the parent hears of it.
void changed_text(HWND window, EditState& s) {
    // Calls DefWindowProcA directly: sending WM_SETTEXT to the window would arrive in on_set_text,
    // which puts the caret and the scroll back to 0.
    DefWindowProcA(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(s.edit.text.c_str()));
    changed_view(window, s);
    // The notification comes last because the parent's handler may do anything, even destroy this
    // edit; `s` must not be used after it.
    notify_parent(window, EN_CHANGE);
}

// Without automatic scrolling the text may not grow past the visible width.
bool fits(HWND window, const EditState& s, const EditText& after) {
    if (style_of(window) & ES_AUTOHSCROLL) return true;
    // Strictly less, so that one pixel column stays free for a caret behind the last character: an
    // area 94 wide takes text up to 93.
    return text_width(control_font(window), after.text) < text_area(window, s).width();
}

bool blank(char c) { return c == ' ' || c == '\t'; }

// Where the word starting at `start` ends: its characters up to a blank or
// just past a hyphen, then the blanks after it. Blanks before the first word
// are a word of their own.
int word_end(const std::string& text, int start) {
    // For start < n the result is always greater than start, which is what lets select_word's loop
    // end. In "ab-cd  ef" the words end at 3, 7 and 9.
    const int n = int(text.size());
    int i = start;
    // Can only hold at index 0 when called from select_word, as every earlier word has already
    // taken the blanks behind it.
    if (i < n && blank(text[size_t(i)])) {
        while (i < n && blank(text[size_t(i)])) ++i;
        return i;
    }
    while (i < n && !blank(text[size_t(i)])) {
        ++i;
        if (text[size_t(i - 1)] == '-') break;
    }
    while (i < n && blank(text[size_t(i)])) ++i;
    return i;
}

// A double click selects the word of the character left of the caret (the
// first word at the start), with the blanks that follow it.
void select_word(EditText& e, int caret) {
    const int n = int(e.text.size());
    // With "ab-cd  ef" and the caret at 4 the target is character 3; the first word ends at 3 and
    // does not contain it, the second runs from 3 to 7 and is selected. The inner max keeps the
    // clamp's range valid for empty text.
    const int target = std::clamp(caret - 1, 0, std::max(0, n - 1));
    int start = 0;
    while (start < n) {
        const int end = word_end(e.text, start);
        if (target < end) {
            edit_select(e, start, end);
            return;
        }
        start = end;
    }
    // Reached only with empty text, since otherwise the last word ends at n, beyond any target.
    edit_select(e, caret, caret);
}

}  // namespace

// Drops the records without touching the windows; handlers then see a null state until a new
// WM_CREATE.
void forget_edits() { edits.clear(); }

void edit_set_border(HWND edit, bool border) {
    // A window that has no record is ignored, so the border can only be set once WM_CREATE has
    // run.
    if (EditState* s = state_of(edit)) {
        s->border = border;
        InvalidateRect(edit, nullptr, FALSE);
    }
}

namespace {

LRESULT on_create(HWND window, LPARAM lparam) {
    auto state = std::make_unique<EditState>();
    const CREATESTRUCTA* create = reinterpret_cast<const CREATESTRUCTA*>(lparam);
    // The initial text is not cut at the limit, which binds only later insertions. A missing name
    // leaves the text empty.
    if (create && create->lpszName) edit_set_text(state->edit, create->lpszName);
    edits[window] = std::move(state);
    return 0;
}

LRESULT on_paint(HWND window, EditState* s) {
    PAINTSTRUCT ps;
    // BeginPaint and EndPaint run even without a record: they validate the window, and without
    // that WM_PAINT would keep coming.
    BeginPaint(window, &ps);
    if (s) paint(window, *s);
    EndPaint(window, &ps);
    return 0;
}

LRESULT on_set_text(HWND window, EditState& s, LPARAM lparam) {
    // A null pointer clears the text. The caret and scroll return to the start, and the limit is
    // not applied.
    edit_set_text(s.edit, lparam ? reinterpret_cast<const char*>(lparam) : "");
    DefWindowProcA(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(s.edit.text.c_str()));
    changed_view(window, s);
    return TRUE;
}

LRESULT on_get_text(const EditState& s, WPARAM size, LPARAM lparam) {
    char* buffer = reinterpret_cast<char*>(lparam);
    if (!buffer || size == 0) return 0;
    // One byte is kept for the terminator: "hello" into a buffer of 4 gives "hel" and the result
    // 3.
    size_t n = std::min(s.edit.text.size(), size_t(size) - 1);
    std::memcpy(buffer, s.edit.text.data(), n);
    buffer[n] = 0;
    return LRESULT(n);
}

bool read_only(HWND window) { return (style_of(window) & ES_READONLY) != 0; }

// Copy: the selection onto the clipboard, which keeps what it held when
// nothing is selected.
void copy_selection(HWND window, const EditState& s) {
    if (!edit_has_selection(s.edit)) return;
    const int start = edit_selection_start(s.edit), end = edit_selection_end(s.edit);
    const std::string_view text = std::string_view(s.edit.text).substr(size_t(start), size_t(end - start));
    if (!OpenClipboard(window)) return;
    EmptyClipboard();
    if (HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1)) {
        char* bytes = static_cast<char*>(GlobalLock(block));
        std::memcpy(bytes, text.data(), text.size());
        bytes[text.size()] = 0;
        GlobalUnlock(block);
        if (!SetClipboardData(CF_TEXT, block)) GlobalFree(block);
    }
    CloseClipboard();
}

// Deletes the selection (WM_CLEAR, and the second half of a cut).
void clear_selection(HWND window, EditState& s) {
    if (read_only(window) || !edit_has_selection(s.edit)) return;
    if (edit_replace_selection(s.edit, {})) changed_text(window, s);
}

// Paste: the clipboard's first line replaces the selection, cut at the
// limit; an empty clipboard changes nothing.
void paste(HWND window, EditState& s) {
    if (read_only(window) || !OpenClipboard(window)) return;
    std::string text;
    bool has_text = false;
    if (HANDLE block = GetClipboardData(CF_TEXT)) {
        if (const char* bytes = static_cast<const char*>(GlobalLock(block))) {
            text.assign(edit_paste_line(std::string_view(bytes, strnlen(bytes, GlobalSize(block)))));
            has_text = true;
            GlobalUnlock(block);
        }
    }
    CloseClipboard();
    if (!has_text) return;
    // Without automatic scrolling, as much of the text as the field has room for.
    size_t low = 0, high = text.size();
    while (low < high) {
        const size_t middle = (low + high + 1) / 2;
        EditText trial = s.edit;
        edit_replace_selection(trial, std::string_view(text).substr(0, middle));
        if (fits(window, s, trial))
            low = middle;
        else
            high = middle - 1;
    }
    EditText after = s.edit;
    if (edit_replace_selection(after, std::string_view(text).substr(0, low)) && fits(window, s, after)) {
        s.edit = after;
        changed_text(window, s);
    }
}

// What a control character does: Ctrl+C, Ctrl+X and Ctrl+V are the
// clipboard's (as on Windows, from the character the key types).
bool clipboard_char(HWND window, WPARAM ch) {
    switch (ch) {
    case 0x03: SendMessageA(window, WM_COPY, 0, 0); return true;
    case 0x18: SendMessageA(window, WM_CUT, 0, 0); return true;
    case 0x16: SendMessageA(window, WM_PASTE, 0, 0); return true;
    default: return false;
    }
}

LRESULT on_char(HWND window, EditState* s, WPARAM ch) {
    if (s && clipboard_char(window, ch)) return 0;
    if (!s || read_only(window)) return 0;
    EditText after = s->edit;
    bool did = ch == VK_BACK ? edit_backspace(after) : edit_type(after, char(ch));
    if (did && fits(window, *s, after)) {
        s->edit = after;
        changed_text(window, *s);
    }
    return 0;
}

// Arrows, Home and End move the caret (Shift extends the selection), Delete
// deletes, and Ctrl+A selects the whole text as current edit controls do.
// The older clipboard keys: Ctrl+Insert copies, Shift+Insert pastes,
// Shift+Delete cuts the selection (or, with none, deletes the character
// before the caret, as Windows' edit does).
LRESULT on_key_down(HWND window, EditState* s, WPARAM key) {
    if (!s) return 0;
    bool shift = GetKeyState(VK_SHIFT) < 0;
    bool control = GetKeyState(VK_CONTROL) < 0 && GetKeyState(VK_MENU) >= 0;
    switch (key) {
    case VK_LEFT: edit_move(s->edit, EditLeft, shift); break;
    case VK_RIGHT: edit_move(s->edit, EditRight, shift); break;
    case VK_HOME: edit_move(s->edit, EditHome, shift); break;
    case VK_END: edit_move(s->edit, EditEnd, shift); break;
    case 'A':
        if (!control) return 0;
        edit_select(s->edit, 0, int(s->edit.text.size()));
        break;
    case VK_INSERT:
        if (control && !shift)
            SendMessageA(window, WM_COPY, 0, 0);
        else if (shift && !control)
            SendMessageA(window, WM_PASTE, 0, 0);
        return 0;
    case VK_DELETE:
        if (shift && !control) {
            if (edit_has_selection(s->edit))
                SendMessageA(window, WM_CUT, 0, 0);
            else if (!read_only(window) && edit_backspace(s->edit))
                changed_text(window, *s);
            return 0;
        }
        if (!read_only(window) && edit_delete(s->edit)) changed_text(window, *s);
        return 0;
    default: return 0;
    }
    changed_view(window, *s);
    return 0;
}

int hit_index(HWND window, const EditState& s, LPARAM lparam) {
    // The x is signed and, during a captured drag, can lie left of the area. edit_hit then finds a
    // scrolled-off character, and changed_view brings it into sight.
    return edit_hit(s.edit, control_font(window), GET_X_LPARAM(lparam) - text_area(window, s).left);
}

LRESULT on_button_down(HWND window, WPARAM flags, LPARAM lparam) {
    if (!state_of(window)) return 0;
    if (GetFocus() != window) SetFocus(window);
    // The state is fetched only now for use, as SetFocus runs handlers that may destroy this edit.
    EditState* s = state_of(window);  // focus handlers may have run
    if (!s) return 0;
    int at = hit_index(window, *s, lparam);
    // With Shift the old anchor stays and only the caret jumps to the click; otherwise both go
    // there and the selection is empty.
    edit_select(s->edit, (flags & MK_SHIFT) ? s->edit.anchor : at, at);
    s->tracking = true;
    // The capture keeps moves and the release coming when the pointer leaves the window.
    SetCapture(window);
    changed_view(window, *s);
    return 0;
}

// Leaves `tracking` alone, so moving the mouse after a double click does not alter the selected
// word.
LRESULT on_double_click(HWND window, EditState* s, LPARAM lparam) {
    if (!s) return 0;
    select_word(s->edit, hit_index(window, *s, lparam));
    changed_view(window, *s);
    return 0;
}

LRESULT on_mouse_move(HWND window, EditState* s, LPARAM lparam) {
    if (!s || !s->tracking) return 0;
    int at = hit_index(window, *s, lparam);
    // Moves within the same character cause no repaint.
    if (at != s->edit.caret) {
        edit_select(s->edit, s->edit.anchor, at);
        changed_view(window, *s);
    }
    return 0;
}

LRESULT on_button_up(EditState* s) {
    if (s && s->tracking) {
        // Cleared before the release, because ReleaseCapture sends WM_CAPTURECHANGED back to this
        // window. The test above keeps an edit that is not tracking from releasing another
        // window's capture.
        s->tracking = false;
        ReleaseCapture();
    }
    return 0;
}

LRESULT on_focus(HWND window, bool gained) {
    if (gained) dialog_focus_changed(window);
    // The caret, and usually the selection, are drawn only with the focus, so either change needs
    // a repaint.
    InvalidateRect(window, nullptr, FALSE);
    notify_parent(window, gained ? EN_SETFOCUS : EN_KILLFOCUS);
    return 0;
}

LRESULT on_set_selection(HWND window, EditState* s, WPARAM wparam, LPARAM lparam) {
    if (!s) return 0;
    // The cast through a signed type keeps a start of -1 recognisable.
    int start = int(static_cast<INT_PTR>(wparam)), end = int(lparam);
    int n = int(s->edit.text.size());
    if (start == -1) {
        edit_select(s->edit, s->edit.caret, s->edit.caret);  // no selection, caret kept
    } else {
        // Start 0 and end -1 on five characters select 0 to 5. Start 3 and end 1 are kept in that
        // order, which puts the anchor at 3 and the caret at 1.
        if (end < 0 || end > n) end = n;
        if (start < 0 || start > n) start = n;
        edit_select(s->edit, start, end);
    }
    changed_view(window, *s);
    return 0;
}

LRESULT on_get_selection(const EditState* s, WPARAM wparam, LPARAM lparam) {
    if (!s) return 0;
    DWORD start = DWORD(edit_selection_start(s->edit)), end = DWORD(edit_selection_end(s->edit));
    if (wparam) *reinterpret_cast<DWORD*>(wparam) = start;
    if (lparam) *reinterpret_cast<DWORD*>(lparam) = end;
    // The packed result has 16 bits for each end; the two pointers, either of which may be null,
    // receive the full values.
    return LRESULT(MAKELONG(start, end));
}

LRESULT on_limit_text(EditState* s, WPARAM limit) {
    // Zero means the largest limit. The minimum is taken in WPARAM, before narrowing, so a huge
    // value cannot turn negative. Text already longer is kept.
    if (s) s->edit.limit = limit ? int(std::min<WPARAM>(limit, 0x7FFFFFFE)) : 0x7FFFFFFE;
    return 0;
}

LRESULT on_replace_selection(HWND window, EditState* s, LPARAM lparam) {
    // Obeys the limit, but neither ES_READONLY nor the visible width, which restrict the user's
    // typing.
    if (s && lparam && edit_replace_selection(s->edit, reinterpret_cast<const char*>(lparam)))
        changed_text(window, *s);
    return 0;
}

}  // namespace

LRESULT CALLBACK edit_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    EditState* s = state_of(window);
    switch (message) {
    case WM_CREATE: return on_create(window, lparam);
    case WM_DESTROY: edits.erase(window); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: return on_paint(window, s);
    case WM_GETDLGCODE: return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    case WM_SETTEXT:
        if (s) return on_set_text(window, *s, lparam);
        break;
    case WM_GETTEXT:
        if (s) return on_get_text(*s, wparam, lparam);
        break;
    case WM_GETTEXTLENGTH:
        if (s) return LRESULT(s->edit.text.size());
        break;
    case WM_CHAR: return on_char(window, s, wparam);
    case WM_KEYDOWN: return on_key_down(window, s, wparam);
    case WM_LBUTTONDOWN: return on_button_down(window, wparam, lparam);
    case WM_LBUTTONDBLCLK: return on_double_click(window, s, lparam);
    case WM_MOUSEMOVE: return on_mouse_move(window, s, lparam);
    case WM_LBUTTONUP: return on_button_up(s);
    case WM_CAPTURECHANGED:
        if (s) s->tracking = false;
        return 0;
    case WM_SETFOCUS: return on_focus(window, true);
    case WM_KILLFOCUS: return on_focus(window, false);
    case WM_ENABLE: InvalidateRect(window, nullptr, FALSE); return 0;
    case EM_SETSEL: return on_set_selection(window, s, wparam, lparam);
    case EM_GETSEL: return on_get_selection(s, wparam, lparam);
    case EM_LIMITTEXT: return on_limit_text(s, wparam);
    case EM_REPLACESEL: return on_replace_selection(window, s, lparam);
    case WM_COPY:
        if (s) copy_selection(window, *s);
        return 0;
    case WM_CUT:
        // A read-only edit still copies.
        if (s) copy_selection(window, *s);
        if ((s = state_of(window))) clear_selection(window, *s);
        return 0;
    case WM_CLEAR:
        if (s) clear_selection(window, *s);
        return 0;
    case WM_PASTE:
        if (s) paste(window, *s);
        return 0;
    default: break;
    }
    return DefWindowProcA(window, message, wparam, lparam);
}

}  // namespace platform::ui
