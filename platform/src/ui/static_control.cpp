// The Static class: left, centred and right text (wrapped at word breaks
// unless asked not to) and bitmap pictures, on the dialog's face colour.
#include <memory>
#include <string>
#include <unordered_map>

#include "ui/controls.h"
#include "ui/layout.h"

namespace platform::ui {

namespace {

// Keeps a side record for a control window, made on WM_CREATE and dropped on WM_DESTROY, and
// paints pictures from it. STM_SETIMAGE selects the bitmap into a memory DC that stays alive
// between paints, so WM_PAINT only has to blit it. Text is not kept here but read back from the
// window on each paint. Style bits are fetched afresh for each message, so a changed style shows
// at the next paint. Both kinds of paint fill the client area themselves, which is why
// WM_ERASEBKGND does nothing.
struct StaticState {
    HBITMAP image = nullptr;  // SS_BITMAP: owned, deleted with the control
    HDC image_dc = nullptr;
    HGDIOBJ previous = nullptr;
    int image_width = 0, image_height = 0;
};

std::unordered_map<HWND, std::unique_ptr<StaticState>> statics;

// Null until WM_CREATE has run and again after WM_DESTROY, so callers test the result: messages
// such as WM_NCCREATE arrive outside that span.
StaticState* state_of(HWND window) {
    auto it = statics.find(window);
    return it == statics.end() ? nullptr : it->second.get();
}

void release_image(StaticState& s) {
    if (s.image_dc) {
        // The object the DC came with has to go back in first, because a bitmap still selected
        // into a DC cannot be deleted.
        SelectObject(s.image_dc, s.previous);
        DeleteDC(s.image_dc);
    }
    if (s.image) DeleteObject(s.image);
    // With the handles cleared, a second call finds nothing to free.
    s = StaticState{};
}

void paint_text(HWND window, DWORD style) {
    Canvas canvas;
    if (!window_canvas(window, &canvas)) return;
    Rect r = client_rect(window);
    fill_rect(canvas, r, colour::face);
    const Font* font = control_font(window);
    FontMetrics m = font_metrics(font);
    // Room for 1023 characters and the terminator; longer text is cut here for painting only.
    char raw[1024];
    GetWindowTextA(window, raw, sizeof raw);
    std::string text = (style & SS_NOPREFIX) ? std::string(raw) : std::string(parse_label(raw).text);
    DWORD kind = style & SS_TYPEMASK;
    uint32_t ink = IsWindowEnabled(window) ? colour::text : colour::gray_text;
    bool wrap = kind == DWORD(SS_LEFT) || kind == DWORD(SS_CENTER) || kind == DWORD(SS_RIGHT);
    // Kinds that do not wrap get a single line spanning the whole text. Lines are offsets into
    // text, which therefore has to stay unchanged until the loop ends.
    std::vector<TextLine> lines =
        wrap ? wrap_text(font, text, r.width()) : std::vector<TextLine>{TextLine{0, int(text.size())}};
    int y = 0;
    for (const TextLine& line : lines) {
        // A line that starts inside the control is still drawn when its lower part runs past the
        // edge.
        if (y >= r.height()) break;
        std::string_view piece = std::string_view(text).substr(size_t(line.start), size_t(line.length));
        int w = text_width(font, piece);
        // A line wider than the control starts at a negative x when centred or right-aligned: 120
        // pixels in a width of 100 give -10 or -20.
        int x = 0;
        if (kind == DWORD(SS_CENTER))
            x = (r.width() - w) / 2;
        else if (kind == DWORD(SS_RIGHT))
            x = r.width() - w;
        draw_text(canvas, font, x, y, piece, ink);
        y += m.height;
    }
}

}  // namespace

void forget_statics() { statics.clear(); }

LRESULT CALLBACK static_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    StaticState* state = state_of(window);
    DWORD style = DWORD(GetWindowLongA(window, GWL_STYLE));
    switch (message) {
    case WM_CREATE: statics[window] = std::make_unique<StaticState>(); return 0;
    case WM_DESTROY:
        if (state) release_image(*state);
        statics.erase(window);
        return 0;
    case WM_NCHITTEST:
        // Without SS_NOTIFY the mouse passes through to the window beneath, so clicks reach the
        // parent.
        if (!(style & SS_NOTIFY)) return HTTRANSPARENT;
        break;
    case WM_GETDLGCODE: return DLGC_STATIC;
    case WM_ERASEBKGND: return 1;
    case WM_SETTEXT: {
        // The default procedure stores the text but repaints no more than a caption, so the
        // control asks for its own repaint afterwards.
        LRESULT result = DefWindowProcA(window, message, wparam, lparam);
        InvalidateRect(window, nullptr, FALSE);
        return result;
    }
    case STM_GETIMAGE: return state ? reinterpret_cast<LRESULT>(state->image) : 0;
    case STM_SETIMAGE: {
        if (!state || wparam != IMAGE_BITMAP) return 0;
        // The old bitmap is taken out of its DC but not deleted, unlike in release_image: it is
        // returned, and from then on belongs to the caller.
        HBITMAP old = state->image;
        if (state->image_dc) {
            SelectObject(state->image_dc, state->previous);
            DeleteDC(state->image_dc);
        }
        *state = StaticState{};
        HBITMAP image = reinterpret_cast<HBITMAP>(lparam);
        BITMAP info;
        // A null handle, or one that is not a bitmap, leaves the control without a picture; the
        // caller still gets the old one back.
        if (image && GetObjectA(image, sizeof info, &info) == int(sizeof info)) {
            state->image = image;
            state->image_width = int(info.bmWidth);
            state->image_height = int(info.bmHeight);
            state->image_dc = CreateCompatibleDC(nullptr);
            if (state->image_dc) state->previous = SelectObject(state->image_dc, image);
            // A picture control takes the size of its picture.
            if ((style & SS_TYPEMASK) == DWORD(SS_BITMAP) && !(style & SS_CENTERIMAGE))
                SetWindowPos(window, nullptr, 0, 0, state->image_width, state->image_height,
                             SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
        InvalidateRect(window, nullptr, FALSE);
        return reinterpret_cast<LRESULT>(old);
    }
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window, &ps);
        DWORD kind = style & SS_TYPEMASK;
        if (kind == DWORD(SS_BITMAP) || kind == DWORD(SS_ICON)) {
            Canvas canvas;
            if (window_canvas(window, &canvas)) fill_rect(canvas, client_rect(window), colour::face);
            if (dc && state && state->image_dc) {
                Rect r = client_rect(window);
                // A centred picture larger than the control loses about as much on both sides: 140
                // pixels in a width of 100 start at -20.
                int x = (style & SS_CENTERIMAGE) ? (r.width() - state->image_width) / 2 : 0;
                int y = (style & SS_CENTERIMAGE) ? (r.height() - state->image_height) / 2 : 0;
                BitBlt(dc, x, y, state->image_width, state->image_height, state->image_dc, 0, 0, SRCCOPY);
            }
        } else {
            paint_text(window, style);
        }
        EndPaint(window, &ps);
        return 0;
    }
    default: break;
    }
    return DefWindowProcA(window, message, wparam, lparam);
}

}  // namespace platform::ui
