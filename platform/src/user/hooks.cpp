// The window layer's hooks for the rest of platform/ that are not about
// pixels: the message-box notice to the backend.
#include "user/state.h"

namespace platform::user {

bool message_box_shown(HWND owner, HWND box, const char* text, const char* caption, UINT type, int* answer,
                       unsigned* after_ms) {
    const platform::backend::Backend& b = platform::backend::current();
    if (!b.message_box_shown) return false;
    platform::backend::MessageBoxNotice notice{reinterpret_cast<std::uintptr_t>(owner),
                                               reinterpret_cast<std::uintptr_t>(box), text ? text : "",
                                               caption ? caption : "", type};
    int a = 0;
    unsigned after = 0;
    if (!b.message_box_shown(notice, &a, &after)) return false;
    if (answer) *answer = a;
    if (after_ms) *after_ms = after;
    return true;
}

}  // namespace platform::user
