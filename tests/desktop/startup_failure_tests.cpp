// A start-up that cannot complete ends with a non-zero exit code: here the
// sprite window cannot be made, because a class of its name that refuses
// every window is there first.
#include "screen.h"
#include "shell/app_main.h"
#include "shell/globals.h"

#include <gtest/gtest.h>

namespace {

LRESULT CALLBACK refusing_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_NCCREATE) return FALSE;
    return DefWindowProcA(window, message, wparam, lparam);
}

TEST(StartUp, FailureEndsWithANonZeroExitCode) {
    open_test_display();
    answer_boxes();
    app_reset();
    WNDCLASSEXA wc = {};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = refusing_proc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "ZumpleyWClass";
    ASSERT_NE(RegisterClassExA(&wc), 0);
    const int code = app_main(GetModuleHandleA(nullptr), SW_SHOWNORMAL);
    EXPECT_EQ(code, startup_failed);
    EXPECT_NE(code, 0);
    EXPECT_EQ(main_window, nullptr);
    UnregisterClassA("ZumpleyWClass", GetModuleHandleA(nullptr));
    close_test_display();
}

}  // namespace
