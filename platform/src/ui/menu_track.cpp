// TrackPopupMenu: the popup menu window and its modal loop. While the menu
// is open every other message is dispatched as usual, so other windows
// keep their timers and paints; mouse input reaches the menu through the
// capture and keys are taken by the loop.
#include <cctype>
#include <string>

#include "ui/controls.h"
#include "ui/layout.h"
#include "ui/menu.h"
#include "ui/modal.h"

namespace platform::ui {

namespace {

// State of one open menu. It lives on the stack of TrackPopupMenu while the window procedure and
// the key handling change it: done ends the loop, chosen and command carry the result, so done
// without chosen means cancelled.
struct Tracking {
    HMENU menu = nullptr;
    HWND window = nullptr;
    HWND owner = nullptr;
    UINT flags = 0;
    MenuLayout layout;
    // Index into menu->items, or -1 for none. It may rest on a greyed entry, which is then shown
    // lit but cannot be chosen.
    int highlight = -1;
    bool done = false;
    bool chosen = false;
    UINT command = 0;
    bool pressed_inside = false;  // a button went down on the menu since it opened
    bool moved = false;           // the pointer moved since it opened
    LPARAM first_point = 0;
    bool first_point_known = false;
};

// The record of the menu now open, or null. It points at a local variable of TrackPopupMenu, so it
// has to be cleared before that call returns.
Tracking* active = nullptr;

int item_at(const Tracking& t, int x, int y) {
    for (size_t i = 0; i < t.layout.items.size(); ++i)
        if (t.layout.items[i].contains(x, y)) return int(i);
    return -1;
}

bool selectable(const Tracking& t, int index) {
    return index >= 0 && index < int(t.menu->items.size()) && menu_item_enabled(t.menu->items[size_t(index)]);
}

// Paints at once through UpdateWindow, but only on a real change, so repeated mouse moves over one
// entry cause no redrawing.
void set_highlight(Tracking& t, int index) {
    if (index == t.highlight) return;
    t.highlight = index;
    InvalidateRect(t.window, nullptr, FALSE);
    UpdateWindow(t.window);
}

// A greyed entry, a separator, a submenu entry or index -1 changes nothing, and the menu stays
// open.
void choose(Tracking& t, int index) {
    if (!selectable(t, index)) return;
    t.chosen = true;
    t.command = t.menu->items[size_t(index)].id;
    t.done = true;
}

void cancel(Tracking& t) { t.done = true; }

void step_highlight(Tracking& t, int direction) {
    int n = int(t.menu->items.size());
    if (n == 0) return;
    int at = t.highlight;
    // Passes over separators but stops on greyed entries. At most n steps are taken, so a menu of
    // separators alone ends the search with the highlight unchanged.
    for (int step = 0; step < n; ++step) {
        // With no highlight, down starts at the first entry and up at the last. Otherwise the
        // index wraps: for n = 4, at = 0 and direction -1, -1 % 4 is -1 in C++, and adding 4
        // before the second % gives 3.
        at = at < 0 ? (direction > 0 ? 0 : n - 1) : ((at + direction) % n + n) % n;
        const auto& item = t.menu->items[size_t(at)];
        if (!(item.flags & MF_SEPARATOR)) {
            set_highlight(t, at);
            return;
        }
    }
}

// A single match is highlighted and chosen at once, though a greyed one ends up only highlighted.
// If entries 1 and 3 share the letter and 1 is highlighted, next is 3; from 3 nothing follows, so
// first brings it back to 1.
void mnemonic(Tracking& t, char key) {
    key = char(std::toupper((unsigned char)key));
    int n = int(t.menu->items.size());
    int first = -1, matches = 0, next = -1;
    for (int i = 0; i < n; ++i) {
        const auto& item = t.menu->items[size_t(i)];
        if ((item.flags & MF_SEPARATOR) || label_mnemonic(item.text) != key) continue;
        ++matches;
        if (first < 0) first = i;
        if (next < 0 && i > t.highlight) next = i;
    }
    if (matches == 0) return;
    if (matches == 1) {
        set_highlight(t, first);
        choose(t, first);
        return;
    }
    // Several entries share the letter: each press moves to the next one.
    set_highlight(t, next >= 0 ? next : first);
}

void key(Tracking& t, const MSG& msg) {
    if (msg.message == WM_KEYDOWN) {
        switch (msg.wParam) {
        case VK_UP: step_highlight(t, -1); break;
        case VK_DOWN: step_highlight(t, +1); break;
        case VK_RETURN:
            // Enter on a greyed entry or a submenu entry is ignored and the menu stays open; with
            // nothing highlighted it closes the menu.
            if (selectable(t, t.highlight))
                choose(t, t.highlight);
            else if (t.highlight < 0)
                cancel(t);
            break;
        case VK_ESCAPE: cancel(t); break;
        default: {
            // Letters arrive with the key; the typed character rides along.
            MSG copy = msg;
            // TranslateMessage posts a WM_CHAR, which a later turn of the loop hands back to this
            // function for mnemonic.
            TranslateMessage(&copy);
            break;
        }
        }
    } else if (msg.message == WM_SYSKEYDOWN) {
        if (msg.wParam == VK_MENU || msg.wParam == VK_F10) cancel(t);
    } else if (msg.message == WM_CHAR) {
        if (std::isalnum((unsigned char)msg.wParam)) mnemonic(t, char(msg.wParam));
    }
}

void paint(HWND window, const Tracking& t) {
    Canvas canvas;
    if (!window_canvas(window, &canvas)) return;
    Rect r = client_rect(window);
    fill_rect(canvas, r, colour::face);
    raised_edge(canvas, r);
    const Font* font = default_font();
    FontMetrics m = font_metrics(font);
    for (size_t i = 0; i < t.menu->items.size() && i < t.layout.items.size(); ++i) {
        const auto& item = t.menu->items[i];
        Rect ir = t.layout.items[i];
        if (item.flags & MF_SEPARATOR) {
            // A two-pixel groove, dark above light: an entry 8 pixels high gets its lines at
            // offsets 3 and 4.
            int y = ir.top + ir.height() / 2 - 1;
            hline(canvas, ir.left + 1, ir.right - 1, y, colour::shadow);
            hline(canvas, ir.left + 1, ir.right - 1, y + 1, colour::highlight);
            continue;
        }
        bool lit = int(i) == t.highlight;
        // menu_item_enabled rejects entries with a submenu, so they are let in here to be drawn in
        // the normal text colour.
        bool enabled = menu_item_enabled(item) || item.submenu;
        if (lit) fill_rect(canvas, ir, colour::selection);
        int x = ir.left + t.layout.text_left;
        int y = ir.top + (ir.height() - m.height) / 2;
        // Text from a tab onwards is not drawn. Without a tab, find gives npos and substr keeps
        // the whole text.
        std::string label = item.text.substr(0, item.text.find('\t'));
        if (!enabled) {
            // The light copy, one pixel right and down, must come before the grey text that covers
            // it to look engraved. It is left out on the selection colour.
            if (!lit) draw_label(canvas, font, x + 1, y + 1, label, colour::highlight);
            draw_label(canvas, font, x, y, label, colour::gray_text);
        } else {
            draw_label(canvas, font, x, y, label, lit ? colour::selection_text : colour::text);
        }
        if (item.flags & MF_CHECKED) {
            uint32_t ink = lit ? colour::selection_text : colour::text;
            // Row offset of the tick in each of its seven columns, each two pixels tall. The
            // stroke falls to rows 4 and 5 in column 2 and rises to rows 0 and 1 in column 6; the
            // six rows are centred by the -3 below.
            const int tick[7] = {2, 3, 4, 3, 2, 1, 0};
            int cx = ir.left + 4, cy = ir.top + ir.height() / 2 - 3;
            for (int k = 0; k < 7; ++k)
                for (int d = 0; d < 2; ++d) put_pixel(canvas, cx + k, cy + tick[k] + d, ink);
        }
    }
}

// Coordinates are relative to the menu window. The capture also delivers points outside it,
// possibly negative, and those leave at as -1.
void mouse(Tracking& t, UINT message, WPARAM, LPARAM lparam) {
    int x = GET_X_LPARAM(lparam), y = GET_Y_LPARAM(lparam);
    bool inside = Rect{0, 0, t.layout.width, t.layout.height}.contains(x, y);
    // The first mouse message only records where the pointer was; a later one elsewhere sets
    // moved. If the menu opens under the pointer and the button is released on that same spot,
    // moved and pressed_inside are both false and nothing is chosen.
    if (!t.first_point_known) {
        t.first_point = lparam;
        t.first_point_known = true;
    } else if (lparam != t.first_point) {
        t.moved = true;
    }
    int at = inside ? item_at(t, x, y) : -1;
    bool right_chooses = (t.flags & TPM_RIGHTBUTTON) != 0;
    switch (message) {
    case WM_MOUSEMOVE:
        // Moving out of the menu clears the highlight, including one set from the keyboard.
        if (inside || t.highlight >= 0) {
            int shown = at;
            if (shown >= 0 && (t.menu->items[size_t(shown)].flags & MF_SEPARATOR)) shown = -1;
            set_highlight(t, shown);
        }
        break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
        // A press anywhere else closes the menu and goes no further.
        if (!inside) {
            cancel(t);
        } else {
            t.pressed_inside = true;
            if (at >= 0 && !(t.menu->items[size_t(at)].flags & MF_SEPARATOR)) set_highlight(t, at);
        }
        break;
    case WM_RBUTTONUP:
        if (!right_chooses) break;
        [[fallthrough]];
    case WM_LBUTTONUP:
        // The release of the press that opened the menu chooses nothing
        // unless the pointer went to an entry first.
        if (inside && (t.pressed_inside || t.moved)) choose(t, at);
        break;
    default: break;
    }
}

bool is_key_message(UINT message) { return message >= WM_KEYFIRST && message <= WM_KEYLAST; }

}  // namespace

// Drops the pointer only: the record belongs to TrackPopupMenu, and its done flag is not touched
// here.
void forget_menu_tracking() { active = nullptr; }

LRESULT CALLBACK menu_window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    // Null while the window is being created and during the final DestroyWindow, since active is
    // set after the first and cleared before the second. Every use below therefore tests t.
    Tracking* t = active && active->window == window ? active : nullptr;
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        BeginPaint(window, &ps);
        if (t) paint(window, *t);
        EndPaint(window, &ps);
        return 0;
    }
    // Claims the background as erased, because paint fills the whole client area itself; this
    // avoids flicker on each highlight change.
    case WM_ERASEBKGND: return 1;
    case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
    case WM_CAPTURECHANGED:
        // lparam names the window gaining the capture. Without the capture, presses outside would
        // no longer reach the menu to close it.
        if (t && reinterpret_cast<HWND>(lparam) != window) cancel(*t);
        return 0;
    case WM_CANCELMODE:
        if (t) cancel(*t);
        return 0;
    case WM_DESTROY:
        // Destroyed with its owner: wake the menu's loop so that it ends.
        if (t && !t->done) {
            cancel(*t);
            PostMessageA(nullptr, WM_NULL, 0, 0);
        }
        return 0;
    default:
        if (t && message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) {
            mouse(*t, message, wparam, lparam);
            return 0;
        }
        break;
    }
    return DefWindowProcA(window, message, wparam, lparam);
}

}  // namespace platform::ui

using namespace platform::ui;

BOOL WINAPI EndMenu(void) {
    if (!active) return FALSE;
    cancel(*active);
    PostMessageA(nullptr, WM_NULL, 0, 0);  // the menu's loop may be waiting
    return TRUE;
}

BOOL WINAPI TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*) {
    ensure_ready();
    // One menu at a time; a record whose window is gone (a test desktop
    // dropped everything) no longer counts.
    if (active && !IsWindow(active->window)) active = nullptr;
    if (!menu_valid(menu) || active || (owner && !IsWindow(owner))) return FALSE;
    Tracking t;
    t.menu = menu;
    t.owner = owner;
    t.flags = flags;
    std::vector<MenuLayoutItem> items;
    for (const auto& item : menu->items)
        items.push_back(MenuLayoutItem{item.text, (item.flags & MF_SEPARATOR) != 0});
    t.layout = layout_menu(default_font(), items);
    Point at = place_menu(x, y, flags, t.layout.width, t.layout.height, GetSystemMetrics(SM_CXSCREEN),
                          GetSystemMetrics(SM_CYSCREEN));

    if (owner) {
        SendMessageA(owner, WM_ENTERMENULOOP, TRUE, 0);
        SendMessageA(owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), 0);
    }
    t.window = CreateWindowExA(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, menu_class, "", WS_POPUP, at.x, at.y,
                               t.layout.width, t.layout.height, owner, nullptr, nullptr, nullptr);
    if (!t.window) {
        if (owner && IsWindow(owner)) SendMessageA(owner, WM_EXITMENULOOP, TRUE, 0);
        return FALSE;
    }
    // Has to be set before UpdateWindow, whose WM_PAINT draws nothing unless menu_window_proc
    // finds the record.
    active = &t;
    ShowWindow(t.window, SW_SHOWNOACTIVATE);
    UpdateWindow(t.window);
    SetCapture(t.window);
    HCURSOR previous_cursor = SetCursor(LoadCursorA(nullptr, IDC_ARROW));

    ModalQuit quit;
    while (!t.done) {
        MSG msg;
        if (!modal_next_message(msg, quit)) break;
        if (is_key_message(msg.message))
            key(t, msg);
        else
            DispatchMessageA(&msg);
        // Any dispatched handler may have destroyed either window, so both are checked again after
        // each message.
        if (!IsWindow(t.window) || (owner && !IsWindow(owner))) break;
    }

    // Cleared before the capture and the window are released, so that the messages those calls
    // cause no longer find the record.
    active = nullptr;
    if (GetCapture() == t.window) ReleaseCapture();
    SetCursor(previous_cursor);
    if (IsWindow(t.window)) DestroyWindow(t.window);
    // Read after DestroyWindow, whose handlers run code too; the plain handle says nothing about
    // whether the owner still exists.
    bool owner_alive = owner && IsWindow(owner);
    if (owner_alive) SendMessageA(owner, WM_EXITMENULOOP, TRUE, 0);
    modal_pass_on(quit);
    // The caller gets the chosen id, or 0 if cancelled, and no WM_COMMAND is posted. Without this
    // flag the result is TRUE even for a cancelled menu.
    if (flags & TPM_RETURNCMD) return t.chosen ? BOOL(t.command) : 0;
    // Posted rather than sent, so the owner handles the command from its message queue, after
    // WM_EXITMENULOOP.
    if (t.chosen && owner_alive && !(flags & TPM_NONOTIFY))
        PostMessageA(owner, WM_COMMAND, MAKEWPARAM(t.command, 0), 0);
    return TRUE;
}
