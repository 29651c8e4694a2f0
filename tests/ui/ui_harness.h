// What the dialog, menu and message-box tests share: a fresh headless
// desktop per test, an owner window that records what reaches it (and opens
// the popup menu on a right press, as the sprite window does), and a pump
// for tests that drive the window layer from their own thread.
#pragma once

#include <windows.h>
#include <gtest/gtest.h>

#include <vector>

#include "zumpley_headless.h"

namespace uitest {

struct OwnerLog {
    std::vector<WPARAM> commands;  // wParam of every WM_COMMAND
    int timers = 0;                // WM_TIMER count
    std::vector<HWND> destroyed;   // WM_DESTROY, in order, owner and dialogs alike
    HMENU menu = nullptr;          // shown on WM_RBUTTONDOWN when set
    UINT menu_flags = 0;
    BOOL menu_result = -1;
    int quit_at_timer = 0;  // PostQuitMessage(7) at this WM_TIMER, when set
};
OwnerLog& owner_log();

// A visible popup window of the given screen rectangle.
HWND make_owner(int x, int y, int width, int height);

// Handles everything queued at the current virtual time; messages of
// `dialog` go through IsDialogMessageA first.
void pump(HWND dialog = nullptr);

// The centre of a window's rectangle in screen coordinates.
POINT centre_of(HWND window);

class Desktop : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};

// What ScriptDialog's procedure has recorded.
std::vector<WPARAM>& script_dialog_commands();

// A modeless dialog from template 200 of the tests' own resource script, on
// a fresh desktop; its procedure records the wParam of every WM_COMMAND.
class ScriptDialog : public Desktop {
protected:
    explicit ScriptDialog(const char* script) : script_(script) {}
    void SetUp() override;
    void TearDown() override;
    HWND item(int id) { return GetDlgItem(dialog, id); }

    HWND dialog = nullptr;
    std::vector<WPARAM>& commands = script_dialog_commands();

private:
    const char* script_;
};

}  // namespace uitest
