// Registration of the classes of dialogs, controls, menus and message boxes,
// and the glue to the window layer's pixels and captions.
#include "ui/controls.h"

#include <cstring>

#include "ui/dialog.h"
#include "user/hooks.h"

namespace platform::ui {

namespace {

// Connects the controls to the window layer: it registers the window classes, lends that layer a
// text painter for captions, and turns a window's pixels into a clipped Canvas. ensure_ready has
// to run before a window of these classes is created. It does its work once, and again when the
// classes have vanished, after first dropping the records kept for the old windows. The functions
// after it serve the control procedures with a canvas, a client rectangle, a font and a
// notification to the parent.
bool ready = false;

void caption_painter(const platform::user::WindowPixels& target, int x, int y, const char* text,
                     COLORREF colour, bool bold, const RECT& clip) {
    Canvas canvas = make_canvas(target.pixels, target.width, target.height, target.stride);
    canvas.origin_x = target.origin_x;
    canvas.origin_y = target.origin_y;
    canvas.clip =
        intersect(canvas.clip, Rect{int(clip.left), int(clip.top), int(clip.right), int(clip.bottom)});
    const Font* font = default_font();
    // COLORREF keeps red in the low byte while the canvas keeps it in bits 16 to 23, so the
    // channels are repacked: pure red goes from 0x000000FF to 0x00FF0000.
    uint32_t pixel = rgb(GetRValue(colour), GetGValue(colour), GetBValue(colour));
    draw_text(canvas, font, x, y, text ? text : "", pixel);
    // The classic caption is bold: the same text once more, a pixel on.
    if (bold) draw_text(canvas, font, x + 1, y, text ? text : "", pixel);
}

void register_class(const char* name, WNDPROC procedure, UINT style, HBRUSH background,
                    LPCSTR cursor = IDC_ARROW) {
    WNDCLASSEXA wc;
    std::memset(&wc, 0, sizeof wc);
    wc.cbSize = sizeof wc;
    wc.style = style | CS_GLOBALCLASS;
    wc.lpfnWndProc = procedure;
    wc.hbrBackground = background;
    wc.lpszClassName = name;
    wc.hCursor = LoadCursorA(nullptr, cursor);
    RegisterClassExA(&wc);
}

}  // namespace

void ensure_ready() {
    // A test desktop may have dropped every class since the last call.
    WNDCLASSEXA known;
    known.cbSize = sizeof known;
    // The message box class is registered last, so finding it shows that an earlier pass went
    // through the whole list; `ready` alone would stay true after the classes were dropped.
    if (ready && GetClassInfoExA(nullptr, message_box_class, &known)) return;
    if (ready) {
        forget_buttons();
        forget_edits();
        forget_statics();
        forget_dialogs();
        forget_menu_tracking();
        forget_message_boxes();
    }
    ready = true;
    HBRUSH face = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
    register_class(button_class, button_proc, CS_DBLCLKS, nullptr);
    register_class(edit_class, edit_proc, CS_DBLCLKS, nullptr, IDC_IBEAM);
    register_class(static_class, static_proc, 0, nullptr);
    register_class(dialog_class, DefDlgProcA, CS_SAVEBITS | CS_DBLCLKS, face);
    register_class(menu_class, menu_window_proc, CS_SAVEBITS, nullptr);
    register_class(message_box_class, message_box_proc, CS_SAVEBITS, face);
    platform::user::set_caption_text_painter(caption_painter);
}

bool window_canvas(HWND window, Canvas* out) {
    platform::user::WindowPixels view;
    // On failure `*out` is left untouched, so callers must test the result before drawing.
    if (!platform::user::window_pixels(window, &view) || !view.pixels) return false;
    *out = make_canvas(view.pixels, view.width, view.height, view.stride);
    out->origin_x = view.origin_x;
    out->origin_y = view.origin_y;
    out->clip = intersect(out->clip, Rect{int(view.clip.left), int(view.clip.top), int(view.clip.right),
                                          int(view.clip.bottom)});
    return true;
}

Rect client_rect(HWND window) {
    RECT r{0, 0, 0, 0};
    GetClientRect(window, &r);
    return Rect{int(r.left), int(r.top), int(r.right), int(r.bottom)};
}

const Font* control_font(HWND control) {
    const Font* font = dialog_font(GetParent(control));
    return font ? font : default_font();
}

void notify_parent(HWND control, UINT code) {
    HWND parent = GetParent(control);
    if (!parent) return;
    int id = int(GetWindowLongPtrA(control, GWLP_ID));
    // For id 5 and code 1 the wParam is 0x00010005. SendMessageA returns only after the parent has
    // handled it, and the parent may have destroyed the control by then.
    SendMessageA(parent, WM_COMMAND, MAKEWPARAM(id & 0xFFFF, code), reinterpret_cast<LPARAM>(control));
}

}  // namespace platform::ui
