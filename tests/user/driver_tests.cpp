// The headless driver: a program on its own thread, run in turns with the
// test, on virtual time; input injected while it runs; the message-box hook.
#include "recorder.h"

#include "user/hooks.h"

namespace {

// Runs a small message loop, ticking_program, on virtual time: zh_launch starts it, zh_run moves
// the clock on, and zh_ended tells whether it has returned and with what code. Its window
// procedure and the tests share two global counters, so the tests that launch it zero them first.
// The other tests launch nothing: they make windows in the test itself, to check closing the
// desktop, the message-box hook, close requests and dragging by the caption.
class Driver : public Desktop {};

int ticks = 0;  // timer ticks, plus 100 per left press
// Kept apart from ticks, so that the 100 added by a press cannot disturb the count of five that
// ends the program.
int timer_ticks = 0;

LRESULT CALLBACK ticking_proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    switch (m) {
    case WM_TIMER:
        ++ticks;
        // The fifth tick comes at 5 * 150 = 750 ms. DestroyWindow sends WM_DESTROY before it
        // returns, and that posts ticks as the exit code, so this tick must be counted first.
        if (++timer_ticks == 5) DestroyWindow(w);
        return 0;
    case WM_LBUTTONDOWN: ticks += 100; return 0;
    case WM_DESTROY: PostQuitMessage(ticks); return 0;
    default: return DefWindowProcA(w, m, wp, lp);
    }
}

int ticking_program(void*) {
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = ticking_proc;
    wc.lpszClassName = "Ticking";
    RegisterClassExA(&wc);
    HWND w = CreateWindowExA(0, "Ticking", "", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr, nullptr,
                             nullptr);
    SetTimer(w, 1, 150, nullptr);
    MSG m;
    // GetMessageA gives 0 for WM_QUIT and -1 on an error; testing for > 0 ends the loop on both.
    while (GetMessageA(&m, nullptr, 0, 0) > 0) {
        TranslateMessage(&m);
        DispatchMessageA(&m);
    }
    return static_cast<int>(m.wParam);
}

TEST_F(Driver, ProgramRunsOnVirtualTimeUntilItEnds) {
    ticks = timer_ticks = 0;
    ASSERT_TRUE(zh_launch(ticking_program, nullptr));
    EXPECT_FALSE(zh_ended(nullptr));
    EXPECT_EQ(zh_now(), 0u);
    // The launch has already run the program as far as its window, with the clock still at 0.
    ASSERT_EQ(zh_windows().size(), 1u);
    // One millisecond short of the third tick at 450, so just those at 150 and 300 have come.
    zh_run(449);
    EXPECT_EQ(ticks, 2);
    EXPECT_EQ(zh_now(), 449u);
    zh_run(1);
    EXPECT_EQ(ticks, 3);
    // The ticks at 600 and 750 end the program long before this time is used up.
    zh_run(10000);
    int code = -1;
    ASSERT_TRUE(zh_ended(&code));
    EXPECT_EQ(code, 5);
    EXPECT_TRUE(zh_windows().empty());
}

TEST_F(Driver, InputIsHandledAsSoonAsItIsInjected) {
    ticks = timer_ticks = 0;
    ASSERT_TRUE(zh_launch(ticking_program, nullptr));
    zh_click(10, 10);
    // No zh_run is needed: the click alone lets the program handle the press, and no time passes.
    EXPECT_EQ(ticks, 100);
    EXPECT_EQ(zh_now(), 0u);
    zh_run(1000);
    int code = 0;
    ASSERT_TRUE(zh_ended(&code));
    // 100 for the press plus five ticks.
    EXPECT_EQ(code, 105);
}

TEST_F(Driver, ClosingAbandonsARunningProgram) {
    ticks = timer_ticks = 0;
    ASSERT_TRUE(zh_launch(ticking_program, nullptr));
    zh_run(150);
    zh_close();
    // A new desktop is opened so that the checks below can show nothing of the old program has
    // carried over.
    zh_open(100, 100, 0);
    EXPECT_TRUE(zh_windows().empty());
    EXPECT_FALSE(zh_ended(nullptr));
    zh_advance(5000);  // the old program never runs again
    EXPECT_EQ(ticks, 1);
}

// What each window holds (a picture control its bitmap and context) is freed
// by its procedure, so the close destroys the windows it finds open.
TEST_F(Driver, ClosingDestroysTheWindowsLeftOpen) {
    recorded_messages = {WM_DESTROY, WM_NCDESTROY};
    HWND owner = make_window("Recorder", 0, 0, 50, 50);
    HWND child = make_window("Recorder", 5, 5, 10, 10, WS_CHILD | WS_VISIBLE, 0, owner);
    // With WS_POPUP the window argument names an owner, not a parent, so this one is tied to owner
    // without being its child.
    HWND owned = CreateWindowExA(0, "Recorder", "owned", WS_POPUP | WS_VISIBLE, 60, 0, 20, 20, owner, nullptr,
                                 nullptr, nullptr);
    HWND other = make_window("Recorder", 100, 0, 50, 50);
    zh_close();
    for (HWND w : {owner, child, owned, other}) {
        // Exactly one pair for each window: those destroyed along with their owner or parent must
        // not be destroyed again.
        EXPECT_EQ(messages_for(w), (std::vector<UINT>{WM_DESTROY, WM_NCDESTROY}));
        EXPECT_FALSE(IsWindow(w));
    }
}

TEST_F(Driver, MessageBoxHookSeesAndAnswersBoxes) {
    HWND owner = make_window("Recorder", 0, 0, 10, 10);
    int answer = 0;
    unsigned after = 0;
    EXPECT_FALSE(platform::user::message_box_shown(owner, nullptr, "first", "Zumpley", MB_OK | MB_ICONERROR,
                                                   &answer, &after));
    zh_set_message_box_hook([](const ZhMessageBox& box) {
        // A button of 0 leaves the box unanswered; the warning box gets IDOK after 300 ms.
        return ZhBoxAnswer{box.icon == MB_ICONWARNING ? IDOK : 0, 300};
    });
    EXPECT_FALSE(platform::user::message_box_shown(owner, nullptr, "second", "Zumpley", MB_ICONERROR, &answer,
                                                   &after));
    EXPECT_TRUE(platform::user::message_box_shown(nullptr, nullptr, "third", "Zumpley", MB_ICONWARNING,
                                                  &answer, &after));
    EXPECT_EQ(answer, IDOK);
    EXPECT_EQ(after, 300u);
    const auto& boxes = zh_message_boxes();
    // The log holds all three boxes, also the one shown before a hook was set and the one the hook
    // declined.
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0].owner, owner);
    EXPECT_EQ(boxes[0].text, "first");
    EXPECT_EQ(boxes[0].caption, "Zumpley");
    EXPECT_EQ(boxes[0].icon, static_cast<UINT>(MB_ICONERROR));
    EXPECT_EQ(boxes[2].owner, nullptr);
}

TEST_F(Driver, CloseRequestClosesTheWindow) {
    HWND w = make_window("Recorder", 0, 0, 50, 50, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE);
    pump();
    zh_close_request(w);
    pump();
    EXPECT_FALSE(IsWindow(w));
}

TEST_F(Driver, CloseBoxAndCaptionDrag) {
    HWND w = make_window("Recorder", 20, 20, 120, 80, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE);
    pump();
    // Drag by the caption.
    zh_mouse_move(60, 30);
    zh_mouse_down(ZH_LEFT);
    pump();
    // The pointer moves by (30, 40) from the press at (60, 30), so the window's corner goes from
    // (20, 20) to (50, 60).
    zh_mouse_move(90, 70);
    pump();
    zh_mouse_up(ZH_LEFT);
    pump();
    RECT r;
    // Read after the drag, so that the click below follows the window: the right edge is 50 + 120
    // = 170, which puts the click at (158, 70).
    GetWindowRect(w, &r);
    EXPECT_EQ(r.left, 50);
    EXPECT_EQ(r.top, 60);
    // The close box sits at the caption's right end.
    zh_click(r.right - 12, r.top + 10);
    pump();
    EXPECT_FALSE(IsWindow(w));
}

}  // namespace
