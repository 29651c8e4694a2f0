// MessageBoxA: caption, icon, wrapped text and its buttons, centred, modal
// to its owner (which is disabled meanwhile), with its own message loop
// through which every other window keeps its timers and paints. The
// backend may answer a box on its own (the headless desktop's hook).
#include <string>
#include <unordered_map>
#include <vector>

#include "ui/controls.h"
#include "ui/icons.h"
#include "ui/layout.h"
#include "ui/modal.h"
#include "user/hooks.h"

namespace platform::ui {

namespace {

constexpr UINT_PTR answer_timer = 0x4D42;  // the backend's delayed answer

struct BoxState {
    std::string text;
    UINT type = 0;
    MessageBoxLayout layout;
    std::vector<int> ids;  // the buttons, left to right
    bool done = false;
    int result = 0;
    int pending_answer = 0;
};

std::unordered_map<HWND, BoxState*> boxes;

struct ButtonSet {
    int ids[3];
    int count;
};

ButtonSet buttons_for(UINT type) {
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: return {{IDOK, IDCANCEL, 0}, 2};
    case MB_ABORTRETRYIGNORE: return {{IDABORT, IDRETRY, IDIGNORE}, 3};
    case MB_YESNOCANCEL: return {{IDYES, IDNO, IDCANCEL}, 3};
    case MB_YESNO: return {{IDYES, IDNO, 0}, 2};
    case MB_RETRYCANCEL: return {{IDRETRY, IDCANCEL, 0}, 2};
    default: return {{IDOK, 0, 0}, 1};
    }
}

const char* button_text(int id) {
    switch (id) {
    case IDOK: return "OK";
    case IDCANCEL: return "Cancel";
    case IDABORT: return "&Abort";
    case IDRETRY: return "&Retry";
    case IDIGNORE: return "&Ignore";
    case IDYES: return "&Yes";
    case IDNO: return "&No";
    default: return "";
    }
}

bool has_button(const BoxState& s, int id) {
    for (int b : s.ids)
        if (b == id) return true;
    return false;
}

void finish(BoxState& s, int result) {
    if (s.done) return;
    s.done = true;
    s.result = result;
}

// Esc and the close box: Cancel when there is one; a lone OK counts as OK.
void dismiss(BoxState& s) {
    if (has_button(s, IDCANCEL))
        finish(s, IDCANCEL);
    else if (s.ids.size() == 1 && s.ids[0] == IDOK)
        finish(s, IDOK);
}

void paint(HWND window, const BoxState& s, const PAINTSTRUCT& ps) {
    Canvas canvas;
    if (!window_canvas(window, &canvas)) return;
    canvas.clip = intersect(
        canvas.clip, Rect{int(ps.rcPaint.left) + canvas.origin_x, int(ps.rcPaint.top) + canvas.origin_y,
                          int(ps.rcPaint.right) + canvas.origin_x, int(ps.rcPaint.bottom) + canvas.origin_y});
    fill_rect(canvas, client_rect(window), colour::face);
    if (!s.layout.icon.empty()) draw_message_icon(canvas, s.layout.icon.left, s.layout.icon.top, s.type);
    const Font* font = default_font();
    int y = s.layout.text.top;
    int line_height = font_metrics(font).height;
    for (const TextLine& line : s.layout.lines) {
        draw_text(canvas, font, s.layout.text.left, y,
                  std::string_view(s.text).substr(size_t(line.start), size_t(line.length)), colour::text);
        y += line_height;
    }
}

Rect screen_rect() { return Rect{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}; }

}  // namespace

void forget_message_boxes() { boxes.clear(); }

LRESULT CALLBACK message_box_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    auto it = boxes.find(window);
    BoxState* s = it == boxes.end() ? nullptr : it->second;
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        BeginPaint(window, &ps);
        if (s) paint(window, *s, ps);
        EndPaint(window, &ps);
        return 0;
    }
    case WM_COMMAND:
        if (s) {
            int id = LOWORD(wparam);
            if (has_button(*s, id))
                finish(*s, id);
            else if (id == IDCANCEL)
                dismiss(*s);
        }
        return 0;
    case WM_CLOSE:
        if (s) dismiss(*s);
        return 0;
    case WM_TIMER:
        if (s && wparam == answer_timer) {
            KillTimer(window, answer_timer);
            finish(*s, s->pending_answer);
        }
        return 0;
    case DM_GETDEFID: return 0;
    case WM_DESTROY:
        // Destroyed with its owner: nothing was answered; wake the loop.
        if (s && !s->done) {
            s->done = true;
            s->result = 0;
            PostMessageA(nullptr, WM_NULL, 0, 0);
        }
        return 0;
    default: break;
    }
    return DefWindowProcA(window, message, wparam, lparam);
}

}  // namespace platform::ui

using namespace platform::ui;

namespace {

// A child's box belongs to its top-level window; a gone owner is none.
HWND box_owner(HWND owner) {
    if (owner && !IsWindow(owner)) return nullptr;
    if (owner && (GetWindowLongA(owner, GWL_STYLE) & WS_CHILD)) return GetAncestor(owner, GA_ROOT);
    return owner;
}

// The box's window rectangle: centred on a visible owner, else on the
// screen; always kept on screen.
RECT box_placement(const BoxState& s, HWND owner, DWORD style, DWORD ex_style) {
    RECT frame{0, 0, s.layout.width, s.layout.height};
    AdjustWindowRectEx(&frame, style, FALSE, ex_style);
    int width = int(frame.right - frame.left), height = int(frame.bottom - frame.top);
    Rect screen = screen_rect();
    Rect around = screen;
    RECT owner_rect;
    if (owner && IsWindowVisible(owner) && GetWindowRect(owner, &owner_rect))
        around =
            Rect{int(owner_rect.left), int(owner_rect.top), int(owner_rect.right), int(owner_rect.bottom)};
    int x = (around.left + around.right - width) / 2, y = (around.top + around.bottom - height) / 2;
    if (x + width > screen.right) x = screen.right - width;
    if (y + height > screen.bottom) y = screen.bottom - height;
    if (x < 0) x = 0;
    if (y < 0) y = 0;
    return RECT{x, y, x + width, y + height};
}

// The box window with its buttons, the first the default; null when it
// cannot be made. *first_button is the default button.
HWND create_box(BoxState& s, HWND owner, const char* caption, HWND* first_button) {
    DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
    DWORD ex_style = WS_EX_DLGMODALFRAME;
    bool owner_topmost = owner && (GetWindowLongA(owner, GWL_EXSTYLE) & WS_EX_TOPMOST);
    if (owner_topmost || (s.type & (MB_TOPMOST | MB_SYSTEMMODAL))) ex_style |= WS_EX_TOPMOST;
    const RECT place = box_placement(s, owner, style, ex_style);
    HWND box =
        CreateWindowExA(ex_style, message_box_class, caption, style, place.left, place.top,
                        place.right - place.left, place.bottom - place.top, owner, nullptr, nullptr, nullptr);
    if (!box) return nullptr;
    boxes[box] = &s;
    *first_button = nullptr;
    for (size_t i = 0; i < s.ids.size(); ++i) {
        const Rect& r = s.layout.buttons[i];
        DWORD button_style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | (i == 0 ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
        if (i == 0) button_style |= WS_GROUP;
        HWND b = CreateWindowExA(0, button_class, button_text(s.ids[i]), button_style, r.left, r.top,
                                 r.width(), r.height(), box,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(s.ids[i])), nullptr, nullptr);
        if (i == 0) *first_button = b;
    }
    return box;
}

// The backend may answer the box on its own, at once or after a while.
void offer_to_backend(BoxState& s, HWND owner, HWND box, const char* caption) {
    int answer = 0;
    unsigned after_ms = 0;
    if (!platform::user::message_box_shown(owner, box, s.text.c_str(), caption, s.type, &answer, &after_ms) ||
        answer == 0)
        return;
    if (after_ms == 0) {
        finish(s, answer);
    } else {
        s.pending_answer = answer;
        SetTimer(box, answer_timer, after_ms, nullptr);
    }
}

// The box's own loop, until it is answered, destroyed or a quit arrives.
void run_box(BoxState& s, HWND box, ModalQuit& quit) {
    while (!s.done) {
        MSG msg;
        if (!modal_next_message(msg, quit)) break;
        // The box's own keys: Enter, Esc, Tab and Space through the dialog keyboard.
        bool own = msg.hwnd && (msg.hwnd == box || IsChild(box, msg.hwnd));
        if (!own || !IsDialogMessageA(box, &msg)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        // Destroyed with its owner: the box is gone, nothing was answered.
        if (!IsWindow(box)) break;
    }
}

}  // namespace

int WINAPI MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    ensure_ready();
    owner = box_owner(owner);
    if (!caption) caption = "Error";

    BoxState s;
    s.text = text ? text : "";
    s.type = type;
    ButtonSet set = buttons_for(type);
    s.ids.assign(set.ids, set.ids + set.count);
    UINT icon = type & MB_ICONMASK;
    s.layout =
        layout_message_box(default_font(), s.text, icon != 0, GetSystemMetrics(SM_CXSCREEN), set.count);

    HWND first_button = nullptr;
    HWND box = create_box(s, owner, caption, &first_button);
    if (!box) return 0;

    HWND previous_focus = GetFocus();
    bool disabled_owner = false;
    if (owner && IsWindowEnabled(owner)) {
        EnableWindow(owner, FALSE);
        disabled_owner = true;
    }
    ShowWindow(box, SW_SHOWNORMAL);
    UpdateWindow(box);
    if (first_button) SetFocus(first_button);

    offer_to_backend(s, owner, box, caption);
    ModalQuit quit;
    run_box(s, box, quit);

    boxes.erase(box);
    // The owner comes back before the box goes, so that it is active again.
    if (disabled_owner && IsWindow(owner)) EnableWindow(owner, TRUE);
    if (IsWindow(box)) DestroyWindow(box);
    if (previous_focus && IsWindow(previous_focus)) SetFocus(previous_focus);
    modal_pass_on(quit);
    return s.done ? s.result : 0;
}
