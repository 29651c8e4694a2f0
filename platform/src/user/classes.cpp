// Window classes: registration and lookup by name (case-insensitive, as in
// Win32) or by atom.
#include "user/classes.h"

#include "user/state.h"

#include <strings.h>

namespace platform::user {

// Keeps the registered classes in one list in state() and searches it from the front. Both
// registration calls end in RegisterClassExA, which turns away a name already listed and hands out
// the atom. Windows point at their class, and comparing those pointers decides whether it may be
// removed. Instance handles play no part in lookup, so a name is unique across the whole program.
std::shared_ptr<WindowClass> find_class(LPCSTR name) {
    if (!name) return nullptr;
    for (auto& c : state().classes) {
        if (IS_INTRESOURCE(name)) {
            // The name is then a small integer in a pointer's place, so it must not reach
            // strcasecmp as an address.
            if (c->atom == static_cast<ATOM>(reinterpret_cast<std::uintptr_t>(name))) return c;
        } else if (strcasecmp(c->name.c_str(), name) == 0) {
            return c;
        }
    }
    return nullptr;
}

}  // namespace platform::user

using namespace platform::user;

ATOM WINAPI RegisterClassExA(const WNDCLASSEXA* wc) {
    if (!wc || wc->cbSize != sizeof(WNDCLASSEXA) || !wc->lpszClassName || !wc->lpfnWndProc) return 0;
    // Because lookup ignores case, registering "LIST" after "List" fails with 0. An atom is
    // refused as well, since the name is about to be copied as a string.
    if (IS_INTRESOURCE(wc->lpszClassName) || find_class(wc->lpszClassName)) return 0;
    auto c = std::make_shared<WindowClass>();
    c->name = wc->lpszClassName;
    c->style = wc->style;
    c->proc = wc->lpfnWndProc;
    c->class_extra = wc->cbClsExtra;
    c->window_extra = wc->cbWndExtra < 0 ? 0 : wc->cbWndExtra;
    c->instance = wc->hInstance;
    c->icon = wc->hIcon;
    c->small_icon = wc->hIconSm;
    c->cursor = wc->hCursor;
    c->background = wc->hbrBackground;
    // Atoms count upwards, and UnregisterClassA does not give them back.
    c->atom = state().next_atom++;
    state().classes.push_back(c);
    return c->atom;
}

ATOM WINAPI RegisterClassA(const WNDCLASSA* wc) {
    if (!wc) return 0;
    WNDCLASSEXA ex{};
    // The structure starts zeroed, so the small icon, which WNDCLASSA lacks, stays null. The name
    // and procedure are checked in RegisterClassExA.
    ex.cbSize = sizeof ex;
    ex.style = wc->style;
    ex.lpfnWndProc = wc->lpfnWndProc;
    ex.cbClsExtra = wc->cbClsExtra;
    ex.cbWndExtra = wc->cbWndExtra;
    ex.hInstance = wc->hInstance;
    ex.hIcon = wc->hIcon;
    ex.hCursor = wc->hCursor;
    ex.hbrBackground = wc->hbrBackground;
    ex.lpszMenuName = wc->lpszMenuName;
    ex.lpszClassName = wc->lpszClassName;
    return RegisterClassExA(&ex);
}

BOOL WINAPI UnregisterClassA(LPCSTR name, HINSTANCE) {
    auto c = find_class(name);
    if (!c) return FALSE;
    for (auto& [handle, w] : state().windows)
        if (w->cls == c) return FALSE;  // still in use
    auto& list = state().classes;
    for (auto it = list.begin(); it != list.end(); ++it)
        if (*it == c) {
            list.erase(it);
            break;
        }
    return TRUE;
}

BOOL WINAPI GetClassInfoExA(HINSTANCE, LPCSTR name, WNDCLASSEXA* out) {
    auto c = find_class(name);
    if (!c || !out) return FALSE;
    out->cbSize = sizeof *out;
    out->style = c->style;
    out->lpfnWndProc = c->proc;
    out->cbClsExtra = c->class_extra;
    out->cbWndExtra = c->window_extra;
    out->hInstance = c->instance;
    out->hIcon = c->icon;
    out->hCursor = c->cursor;
    out->hbrBackground = c->background;
    // Registration does not keep the menu name, so there is none to report.
    out->lpszMenuName = nullptr;
    // Points into the registered class, not at a copy, so it is valid only as long as the class
    // exists.
    out->lpszClassName = c->name.c_str();
    out->hIconSm = c->small_icon;
    return TRUE;
}
