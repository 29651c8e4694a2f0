// The message queue: retrieval order, sent messages, quit, timers.
#include "recorder.h"

namespace {

// Puts messages, input, paints and timers into the queue of the test's own thread and takes them
// out with PeekMessageA or GetMessageA, to check their order, filters and times. The clock is
// virtual: zh_advance moves it by hand, and GetMessageA moves it to the next timer deadline when
// nothing else is waiting. Most tests pump first, so that messages from making the window do not
// mix with their own.
class Queue : public Desktop {};

TEST_F(Queue, RetrievesPostedThenInputThenPaintThenTimer) {
    HWND w = make_window("Recorder", 10, 10, 50, 50);
    pump();
    SetTimer(w, 7, 10, nullptr);
    zh_advance(20);
    InvalidateRect(w, nullptr, FALSE);
    zh_mouse_move(20, 20);
    // Posted last though expected first: the four are made in the reverse of the expected order,
    // so the kind of message must decide, not its age.
    PostMessageA(w, WM_USER + 1, 0, 0);

    std::vector<UINT> order;
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
        if (m.message == WM_SETCURSOR) continue;
        order.push_back(m.message);
        // The paint has to be dispatched: WM_PAINT keeps coming back until the window has been
        // validated.
        DispatchMessageA(&m);
        // Stops at the first tick, the last kind expected.
        if (m.message == WM_TIMER) break;
    }
    std::vector<UINT> expected{WM_USER + 1, WM_MOUSEMOVE, WM_PAINT, WM_TIMER};
    EXPECT_EQ(order, expected);
}

TEST_F(Queue, SendIsDeliveredAtOnceAheadOfQueuedMessages) {
    recorded_messages = {WM_USER + 1, WM_USER + 2};
    HWND w = make_window("Recorder", 0, 0, 10, 10);
    PostMessageA(w, WM_USER + 1, 0, 0);
    EXPECT_EQ(SendMessageA(w, WM_USER + 2, 0, 0), 0);
    // The posted message is older but still waits in the queue; the sent one went straight to the
    // window procedure.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].message, static_cast<UINT>(WM_USER + 2));
    pump();
    EXPECT_EQ(messages_for(w), (std::vector<UINT>{WM_USER + 2, WM_USER + 1}));
}

TEST_F(Queue, QuitEndsGetMessageWithItsCodeAfterPostedMessages) {
    HWND w = make_window("Recorder", 0, 0, 10, 10);
    pump();
    PostQuitMessage(3);
    // Posted after the quit, yet retrieved before it: WM_QUIT is held back until no posted message
    // is left.
    PostMessageA(w, WM_USER, 0, 0);
    MSG m;
    EXPECT_EQ(GetMessageA(&m, nullptr, 0, 0), 1);
    EXPECT_EQ(m.message, static_cast<UINT>(WM_USER));
    EXPECT_EQ(GetMessageA(&m, nullptr, 0, 0), 0);
    EXPECT_EQ(m.message, static_cast<UINT>(WM_QUIT));
    EXPECT_EQ(m.wParam, 3u);
}

TEST_F(Queue, FiltersByWindowAndRange) {
    HWND a = make_window("Recorder", 0, 0, 10, 10);
    HWND b = make_window("Recorder", 20, 0, 10, 10);
    pump();
    PostMessageA(a, WM_USER + 1, 0, 0);
    PostMessageA(b, WM_USER + 2, 0, 0);
    MSG m;
    // The window filter passes over the older message for a, which stays in the queue.
    ASSERT_TRUE(PeekMessageA(&m, b, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, static_cast<UINT>(WM_USER + 2));
    // The message left is WM_USER + 1, just below this range.
    EXPECT_FALSE(PeekMessageA(&m, nullptr, WM_USER + 2, WM_USER + 9, PM_REMOVE));
    // Looking without removing leaves the message for the next call.
    ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.hwnd, a);
}

TEST_F(Queue, TimerNeverQueuesTwice) {
    HWND w = make_window("Recorder", 0, 0, 10, 10);
    pump();
    SetTimer(w, 1, 10, nullptr);
    zh_advance(1000);  // a hundred intervals pass unserved
    MSG m;
    int timers = 0;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE))
        if (m.message == WM_TIMER) ++timers;
    // Missed intervals are not made up for: a hundred of them give one message.
    EXPECT_EQ(timers, 1);
    // The next interval runs from the retrieval at 1000, so the timer is not due at 1009 but is at
    // 1010.
    zh_advance(9);
    EXPECT_FALSE(PeekMessageA(&m, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE));
    zh_advance(1);
    EXPECT_TRUE(PeekMessageA(&m, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE));
}

struct IntervalCase {
    UINT asked;
    std::uint64_t fires_at;
};

TEST_F(Queue, GetMessageSleepsUntilTheTimerIsDueWithShortIntervalsRaised) {
    // Intervals below 10 ms, zero included, are raised to 10; longer ones are kept as asked.
    const IntervalCase cases[] = {{0, 10}, {1, 10}, {9, 10}, {10, 10}, {150, 150}, {225, 225}};
    for (const IntervalCase& c : cases) {
        // Opens the desktop anew for each case, so that times count from 0 again; the window
        // classes must then be registered again.
        zh_open(100, 100, 0);
        register_recorder_classes();
        HWND w = make_window("Recorder", 0, 0, 10, 10);
        pump();
        ASSERT_NE(SetTimer(w, 1, c.asked, nullptr), 0u);
        MSG m;
        ASSERT_EQ(GetMessageA(&m, nullptr, 0, 0), 1);
        EXPECT_EQ(m.message, static_cast<UINT>(WM_TIMER)) << c.asked;
        EXPECT_EQ(m.wParam, 1u);
        // The virtual clock jumped straight to the deadline: no busy waiting.
        EXPECT_EQ(zh_now(), c.fires_at) << c.asked;
        ASSERT_EQ(GetMessageA(&m, nullptr, 0, 0), 1);
        // The timer repeats by itself: asked for 1 ms, it comes at 10 and then at 20.
        EXPECT_EQ(zh_now(), 2 * c.fires_at) << c.asked;
    }
}

TEST_F(Queue, TimersFireInDeadlineOrderAndKillTimerStopsOne) {
    HWND w = make_window("Recorder", 0, 0, 10, 10);
    pump();
    SetTimer(w, 1, 150, nullptr);
    SetTimer(w, 2, 225, nullptr);
    std::vector<std::pair<WPARAM, std::uint64_t>> fired;
    MSG m;
    while (fired.size() < 5 && GetMessageA(&m, nullptr, 0, 0) > 0)
        if (m.message == WM_TIMER) fired.push_back({m.wParam, zh_now()});
    // Both are due at 450, the third time for timer 1 and the second for timer 2; timer 1 comes
    // first.
    std::vector<std::pair<WPARAM, std::uint64_t>> expected{{1, 150}, {2, 225}, {1, 300}, {1, 450}, {2, 450}};
    EXPECT_EQ(fired, expected);
    EXPECT_TRUE(KillTimer(w, 1));
    // The timer is already gone, so a second kill reports failure.
    EXPECT_FALSE(KillTimer(w, 1));
    ASSERT_EQ(GetMessageA(&m, nullptr, 0, 0), 1);
    EXPECT_EQ(m.wParam, 2u);
    // 450 + 225. Were timer 1 still running, it would have come first, at 600.
    EXPECT_EQ(zh_now(), 675u);
}

TEST_F(Queue, DestroyingAWindowDropsItsTimersAndMessages) {
    HWND w = make_window("Recorder", 0, 0, 10, 10);
    pump();
    SetTimer(w, 1, 10, nullptr);
    PostMessageA(w, WM_USER, 0, 0);
    DestroyWindow(w);
    // Enough for five ticks of the timer, had it outlived its window.
    zh_advance(50);
    MSG m;
    EXPECT_FALSE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(Queue, TimerProcedureIsCalledByDispatch) {
    // Static, so that the lambda can use it without a capture; with a capture it could not become
    // the plain function pointer that SetTimer takes.
    static int calls = 0;
    // The initial value is set just once per process, so a repeated run needs this.
    calls = 0;
    HWND w = make_window("Recorder", 0, 0, 10, 10);
    pump();
    SetTimer(w, 4, 20, [](HWND, UINT, UINT_PTR id, DWORD) { calls += static_cast<int>(id); });
    zh_advance(20);
    pump();
    // The procedure adds the timer's id, so 4 means one call with the right id.
    EXPECT_EQ(calls, 4);
}

}  // namespace

namespace {

TEST_F(Queue, SettingATimerAgainRestartsItWithTheNewInterval) {
    HWND w = make_window("Recorder", 0, 0, 10, 10);
    pump();
    EXPECT_EQ(SetTimer(w, 5, 100, nullptr), 5u);
    zh_advance(90);
    EXPECT_EQ(SetTimer(w, 5, 40, nullptr), 5u);
    MSG m;
    ASSERT_EQ(GetMessageA(&m, nullptr, 0, 0), 1);
    EXPECT_EQ(m.message, static_cast<UINT>(WM_TIMER));
    // 90 + 40: the new interval starts at the second call, and the old deadline at 100 is dropped.
    EXPECT_EQ(zh_now(), 130u);
    // A thread timer (no window) gets an id of its own.
    UINT_PTR id = SetTimer(nullptr, 0, 10, nullptr);
    EXPECT_NE(id, 0u);
    // Without a window the returned id is the handle on the timer, so it must be kept to stop it.
    EXPECT_TRUE(KillTimer(nullptr, id));
}

}  // namespace
