// Start-ups that fail. One that cannot complete ends with a non-zero exit
// code: here the sprite window cannot be made, because a class of its name
// that refuses every window is there first. One that a fatal error ended
// does not spoil the next start in the same process.
#include "engine/engine.h"
#include "resources/resource_ids.h"
#include "screen.h"
#include "shell/app_main.h"
#include "shell/globals.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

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

// Handles this thread's messages as time passes, until done() holds or
// about ms milliseconds have gone by.
bool pump_until(const std::function<bool()>& done, int ms) {
    for (int waited = 0; waited <= ms; waited += 10) {
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
        if (done()) return true;
        let_time_pass(10);
    }
    return false;
}

RECT window_rect() {
    RECT r = {};
    GetWindowRect(main_window, &r);
    return r;
}

// How many colours the character's window shows on the screen.
std::size_t colours_shown(const RECT& r) {
    std::set<COLORREF> colours;
    for (int y = r.top; y < r.bottom; y += 2)
        for (int x = r.left; x < r.right; x += 2) colours.insert(screen_pixel(x, y));
    return colours.size();
}

// A start that a fatal error ended leaves nothing that stops the next start
// in the same process (the test driver's, the film tool's): the character
// is drawn and walks.
TEST(StartUp, AStartAfterAFatalErrorDrawsAndTicks) {
    open_test_display();
    answer_boxes();
    app_reset();
    const HINSTANCE instance = GetModuleHandleA(nullptr);
    const HBITMAP pictures = LoadBitmapA(instance, MAKEINTRESOURCEA(IDB_MASK_SHEET));
    if (pictures == nullptr) {
        close_test_display();
        GTEST_SKIP() << "this test program holds none of the program's pictures (the Windows build "
                        "takes them from the program's own module), so no start can succeed in it";
    }
    DeleteObject(pictures);
    ASSERT_TRUE(app_start(instance, SW_SHOWNORMAL));
    fatal_error(main_window, "Fail to identify the window for painting");
    ASSERT_FALSE(IsWindow(main_window));
    app_message_loop();

    app_reset();
    ASSERT_TRUE(app_start(instance, SW_SHOWNORMAL));
    // The engine seeds itself from the clock's second, and some seconds give
    // a long spell of standing still: a fixed seed from here on, and time
    // enough for the first action to end, make the walk certain.
    random15_seed(1);
    const RECT first = window_rect();
    EXPECT_TRUE(pump_until(
        [&] {
            const RECT now = window_rect();
            return now.left != first.left || now.top != first.top;
        },
        60000))
        << "the character never moved";
    // Drawn: the character's colours, not one blank colour, where it stands.
    pump_until([] { return false; }, 100);
    EXPECT_GE(colours_shown(window_rect()), 3u);
    DestroyWindow(main_window);
    app_message_loop();
    close_test_display();
}

}  // namespace
