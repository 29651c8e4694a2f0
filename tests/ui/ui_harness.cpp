// The shared fixture of the UI tests.
#include "ui_harness.h"

#include "resources/resource_data.h"

#include <cstring>

namespace uitest {

namespace {

// Gives the UI tests a headless desktop, an owner window that logs what reaches it, and a dialog
// built from a test's own script. The log and the recorded dialog commands live outside the
// fixtures, because the plain window procedures that write them have no fixture to reach; each
// SetUp empties what its tests read. The desktop must be open before any window is made, so the
// dialog fixture runs the base SetUp first and the base TearDown last.
LRESULT CALLBACK owner_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    OwnerLog& log = owner_log();
    switch (message) {
    case WM_COMMAND: log.commands.push_back(wparam); return 0;
    case WM_TIMER:
        // The count is raised before the comparison, so a quit_at_timer of 3 quits on the third
        // tick, and the default 0 never matches.
        if (++log.timers == log.quit_at_timer) PostQuitMessage(7);
        return 0;
    case WM_DESTROY: log.destroyed.push_back(window); return 0;
    case WM_RBUTTONDOWN:
        if (log.menu) {
            POINT p{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
            ClientToScreen(window, &p);
            // TrackPopupMenu runs its own message loop, so menu_result keeps its starting -1 until
            // the menu has closed.
            log.menu_result = TrackPopupMenu(log.menu, log.menu_flags, p.x, p.y, 0, window, nullptr);
        }
        return 0;
    default: return DefWindowProcA(window, message, wparam, lparam);
    }
}

}  // namespace

OwnerLog& owner_log() {
    static OwnerLog log;
    return log;
}

HWND make_owner(int x, int y, int width, int height) {
    WNDCLASSEXA wc;
    std::memset(&wc, 0, sizeof wc);
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = owner_proc;
    wc.lpszClassName = "UiTestOwner";
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_WINDOW + 1));
    // The result is ignored: a repeated registration fails on the taken name, and the earlier
    // class serves.
    RegisterClassExA(&wc);
    HWND window = CreateWindowExA(0, "UiTestOwner", "owner", WS_POPUP | WS_VISIBLE, x, y, width, height,
                                  nullptr, nullptr, nullptr, nullptr);
    UpdateWindow(window);
    return window;
}

void pump(HWND dialog) {
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
        if (m.message == WM_QUIT) break;
        // A message handled earlier in this loop may have destroyed the dialog, hence the IsWindow
        // test on each pass.
        if (dialog && IsWindow(dialog) && IsDialogMessageA(dialog, &m)) continue;
        TranslateMessage(&m);
        DispatchMessageA(&m);
    }
}

POINT centre_of(HWND window) {
    RECT r{0, 0, 0, 0};
    GetWindowRect(window, &r);
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

void Desktop::SetUp() {
    zh_open(800, 600, RGB(0, 128, 128));
    owner_log() = OwnerLog{};
}

void Desktop::TearDown() {
    zh_set_message_box_hook(nullptr);
    zh_close();
}

namespace {

std::vector<WPARAM> recorded_commands;
platform::resources::EmbeddedFile script_dialog_file;

INT_PTR CALLBACK script_dialog_proc(HWND, UINT message, WPARAM wparam, LPARAM) {
    if (message == WM_COMMAND) recorded_commands.push_back(wparam);
    return message == WM_INITDIALOG;
}

}  // namespace

std::vector<WPARAM>& script_dialog_commands() { return recorded_commands; }

void ScriptDialog::SetUp() {
    Desktop::SetUp();
    script_dialog_file = {"zumpley.rc", reinterpret_cast<const unsigned char*>(script_),
                          std::strlen(script_)};
    // Must precede the dialog's creation, which looks up template 200 in this script.
    platform::resources::resources_use_files(&script_dialog_file, 1);
    commands.clear();
    dialog = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(200), nullptr, script_dialog_proc, 0);
    ASSERT_NE(dialog, nullptr);
    pump(dialog);
}

void ScriptDialog::TearDown() {
    platform::resources::resources_use_files(nullptr, 0);
    Desktop::TearDown();
}

}  // namespace uitest
