// The Edit class, single line: typing, Backspace, Delete, arrows, Home and
// End, Shift and mouse selection, a steady caret while focused, and
// horizontal scrolling that follows the caret.
#include <algorithm>
#include <cstring>
#include <memory>
#include <unordered_map>

#include "ui/controls.h"
#include "ui/dialog.h"
#include "ui/edit_text.h"

namespace ui {

namespace {

struct EditState {
    EditText edit;
    bool border = false;
    bool tracking = false;
};

std::unordered_map<HWND, std::unique_ptr<EditState>> edits;

EditState* state_of(HWND window) {
    auto it = edits.find(window);
    return it == edits.end() ? nullptr : it->second.get();
}

DWORD style_of(HWND window) { return DWORD(GetWindowLongA(window, GWL_STYLE)); }

// The text area inside the client: the sunken edge and a pixel of margin.
Rect text_area(HWND window, const EditState& s) {
    Rect r = client_rect(window);
    int inset = s.border ? 3 : 1;
    return Rect{r.left + inset, r.top + (s.border ? 2 : 0), r.right - inset,
                r.bottom - (s.border ? 2 : 0)};
}

void paint(HWND window, const EditState& s) {
    Canvas canvas;
    if (!window_canvas(window, &canvas)) return;
    Rect r = client_rect(window);
    DWORD style = style_of(window);
    bool enabled = IsWindowEnabled(window) != FALSE;
    bool focused = GetFocus() == window;
    fill_rect(canvas, r, enabled && !(style & ES_READONLY) ? colour::window : colour::face);
    if (s.border) sunken_edge(canvas, r);

    const Font* font = control_font(window);
    FontMetrics m = font_metrics(font);
    Rect area = text_area(window, s);
    Canvas inner = canvas;
    inner.clip = intersect(canvas.clip, Rect{area.left + canvas.origin_x, area.top + canvas.origin_y,
                                             area.right + canvas.origin_x, area.bottom + canvas.origin_y});
    int top = area.top + (area.height() - m.height) / 2;
    const std::string& text = s.edit.text;
    draw_text(inner, font, area.left - s.edit.scroll, top, text, enabled ? colour::text : colour::gray_text);

    bool show_selection = edit_has_selection(s.edit) && (focused || (style & ES_NOHIDESEL));
    if (show_selection) {
        int start = edit_selection_start(s.edit), end = edit_selection_end(s.edit);
        int x0 = area.left + edit_index_x(s.edit, font, start);
        int x1 = area.left + edit_index_x(s.edit, font, end);
        fill_rect(inner, Rect{x0, top, x1, top + m.height}, colour::selection);
        draw_text(inner, font, x0, top,
                  std::string_view(text).substr(size_t(start), size_t(end - start)),
                  colour::selection_text);
    }
    if (focused) {
        int x = area.left + edit_index_x(s.edit, font, s.edit.caret);
        invert_rect(inner, Rect{x, top, x + 1, top + m.height});
    }
}

void changed_view(HWND window, EditState& s) {
    edit_scroll_to_caret(s.edit, control_font(window), text_area(window, s).width());
    InvalidateRect(window, nullptr, FALSE);
}

// After the text changed: the window text follows, the parent hears of it.
void changed_text(HWND window, EditState& s) {
    DefWindowProcA(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(s.edit.text.c_str()));
    changed_view(window, s);
    notify_parent(window, EN_CHANGE);
}

// Without automatic scrolling the text may not grow past the visible width.
bool fits(HWND window, const EditState& s, const EditText& after) {
    if (style_of(window) & ES_AUTOHSCROLL) return true;
    return text_width(control_font(window), after.text) < text_area(window, s).width();
}

void select_word(EditText& e, int at) {
    auto blank = [&](int i) { return e.text[size_t(i)] == ' '; };
    int start = at, end = at;
    int n = int(e.text.size());
    if (at < n && !blank(at)) {
        while (start > 0 && !blank(start - 1)) --start;
        while (end < n && !blank(end)) ++end;
    }
    edit_select(e, start, end);
}

}  // namespace

void forget_edits() { edits.clear(); }

void edit_set_border(HWND edit, bool border) {
    if (EditState* s = state_of(edit)) {
        s->border = border;
        InvalidateRect(edit, nullptr, FALSE);
    }
}

LRESULT CALLBACK edit_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    EditState* s = state_of(window);
    switch (message) {
    case WM_CREATE: {
        auto state = std::make_unique<EditState>();
        const CREATESTRUCTA* create = reinterpret_cast<const CREATESTRUCTA*>(lparam);
        if (create && create->lpszName) edit_set_text(state->edit, create->lpszName);
        edits[window] = std::move(state);
        return 0;
    }
    case WM_DESTROY:
        edits.erase(window);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        BeginPaint(window, &ps);
        if (s) paint(window, *s);
        EndPaint(window, &ps);
        return 0;
    }
    case WM_GETDLGCODE:
        return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    case WM_SETTEXT:
        if (!s) break;
        edit_set_text(s->edit, lparam ? reinterpret_cast<const char*>(lparam) : "");
        DefWindowProcA(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(s->edit.text.c_str()));
        changed_view(window, *s);
        return TRUE;
    case WM_GETTEXT: {
        if (!s) break;
        char* buffer = reinterpret_cast<char*>(lparam);
        if (!buffer || wparam == 0) return 0;
        size_t n = std::min(s->edit.text.size(), size_t(wparam) - 1);
        std::memcpy(buffer, s->edit.text.data(), n);
        buffer[n] = 0;
        return LRESULT(n);
    }
    case WM_GETTEXTLENGTH:
        if (!s) break;
        return LRESULT(s->edit.text.size());
    case WM_CHAR: {
        if (!s) return 0;
        if (style_of(window) & ES_READONLY) return 0;
        EditText after = s->edit;
        bool did = wparam == VK_BACK ? edit_backspace(after) : edit_type(after, char(wparam));
        if (did && fits(window, *s, after)) {
            s->edit = after;
            changed_text(window, *s);
        }
        return 0;
    }
    case WM_KEYDOWN: {
        if (!s) return 0;
        bool shift = GetKeyState(VK_SHIFT) < 0;
        switch (wparam) {
        case VK_LEFT: edit_move(s->edit, EditLeft, shift); break;
        case VK_RIGHT: edit_move(s->edit, EditRight, shift); break;
        case VK_HOME: edit_move(s->edit, EditHome, shift); break;
        case VK_END: edit_move(s->edit, EditEnd, shift); break;
        case VK_DELETE:
            if (!(style_of(window) & ES_READONLY) && edit_delete(s->edit)) changed_text(window, *s);
            return 0;
        default:
            return 0;
        }
        changed_view(window, *s);
        return 0;
    }
    case WM_LBUTTONDOWN: {
        if (!s) return 0;
        if (GetFocus() != window) SetFocus(window);
        s = state_of(window);
        if (!s) return 0;
        int at = edit_hit(s->edit, control_font(window),
                          GET_X_LPARAM(lparam) - text_area(window, *s).left);
        edit_select(s->edit, (wparam & MK_SHIFT) ? s->edit.anchor : at, at);
        s->tracking = true;
        SetCapture(window);
        changed_view(window, *s);
        return 0;
    }
    case WM_LBUTTONDBLCLK: {
        if (!s) return 0;
        int at = edit_hit(s->edit, control_font(window),
                          GET_X_LPARAM(lparam) - text_area(window, *s).left);
        select_word(s->edit, at);
        changed_view(window, *s);
        return 0;
    }
    case WM_MOUSEMOVE:
        if (s && s->tracking) {
            int at = edit_hit(s->edit, control_font(window),
                              GET_X_LPARAM(lparam) - text_area(window, *s).left);
            if (at != s->edit.caret) {
                edit_select(s->edit, s->edit.anchor, at);
                changed_view(window, *s);
            }
        }
        return 0;
    case WM_LBUTTONUP:
        if (s && s->tracking) {
            s->tracking = false;
            ReleaseCapture();
        }
        return 0;
    case WM_CAPTURECHANGED:
        if (s) s->tracking = false;
        return 0;
    case WM_SETFOCUS:
        dialog_focus_changed(window);
        InvalidateRect(window, nullptr, FALSE);
        notify_parent(window, EN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        InvalidateRect(window, nullptr, FALSE);
        notify_parent(window, EN_KILLFOCUS);
        return 0;
    case WM_ENABLE:
        InvalidateRect(window, nullptr, FALSE);
        return 0;
    case EM_SETSEL: {
        if (!s) return 0;
        int start = int(static_cast<INT_PTR>(wparam)), end = int(lparam);
        int n = int(s->edit.text.size());
        if (start == -1) {
            edit_select(s->edit, s->edit.caret, s->edit.caret);  // no selection, caret kept
        } else {
            if (end < 0 || end > n) end = n;
            if (start < 0 || start > n) start = n;
            edit_select(s->edit, start, end);
        }
        changed_view(window, *s);
        return 0;
    }
    case EM_GETSEL: {
        if (!s) return 0;
        DWORD start = DWORD(edit_selection_start(s->edit)), end = DWORD(edit_selection_end(s->edit));
        if (wparam) *reinterpret_cast<DWORD*>(wparam) = start;
        if (lparam) *reinterpret_cast<DWORD*>(lparam) = end;
        return LRESULT(MAKELONG(start, end));
    }
    case EM_LIMITTEXT:
        if (s) s->edit.limit = wparam ? int(std::min<WPARAM>(wparam, 0x7FFFFFFE)) : 0x7FFFFFFE;
        return 0;
    case EM_REPLACESEL:
        if (s && lparam && edit_replace_selection(s->edit, reinterpret_cast<const char*>(lparam)))
            changed_text(window, *s);
        return 0;
    default:
        break;
    }
    return DefWindowProcA(window, message, wparam, lparam);
}

}  // namespace ui
