// The message loops of popup menus and message boxes, which run inside the
// program's own loop: a quit that arrives meanwhile ends the inner loop and is
// posted again afterwards, so the program's loop still sees it.
#pragma once

#include <windows.h>

namespace platform::ui {

struct ModalQuit {
    bool quit = false;
    int code = 0;
};

// The next message of a modal loop; false when the loop must end: a quit
// (recorded in `quit`) or a queue that is gone.
inline bool modal_next_message(MSG& msg, ModalQuit& quit) {
    const BOOL got = GetMessageA(&msg, nullptr, 0, 0);
    if (got == 0) {
        quit.quit = true;
        quit.code = int(msg.wParam);
        return false;
    }
    return got > 0;
}

// Hands a quit that ended a modal loop on to the program's own loop.
inline void modal_pass_on(const ModalQuit& quit) {
    if (quit.quit) PostQuitMessage(quit.code);
}

}  // namespace platform::ui
