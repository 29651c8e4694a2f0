// Windows: styles and frames, position and size, destruction order, long
// values, text, enabling and metrics.
#include "recorder.h"

#include "headless/desktop.h"

#include <algorithm>

namespace {

class Windows : public Desktop {};

TEST_F(Windows, StrippedFrameMakesWindowAndClientAreaCoincide) {
    HWND w = CreateWindowExA(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, "Recorder", "Zumpley", WS_DLGFRAME,
                             CW_USEDEFAULT, CW_USEDEFAULT, 60, 100, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(IsWindowVisible(w));
    LONG style = GetWindowLongA(w, GWL_STYLE);
    LONG ex = GetWindowLongA(w, GWL_EXSTYLE);
    EXPECT_EQ(style & WS_CAPTION, static_cast<LONG>(WS_CAPTION));  // an overlapped window has one
    RECT c;
    GetClientRect(w, &c);
    // The frame takes some of the 60 pixels of width, so the client area must be narrower than the
    // window.
    EXPECT_LT(c.right, 60);

    // Changing the style bits alone does not recompute the client area. That happens in the
    // SetWindowPos call below, through SWP_FRAMECHANGED.
    SetWindowLongA(w, GWL_STYLE, style & ~(WS_BORDER | WS_DLGFRAME | WS_THICKFRAME));
    SetWindowLongA(w, GWL_EXSTYLE, (ex & ~WS_EX_APPWINDOW) | WS_EX_TOOLWINDOW | WS_EX_TOPMOST);
    // SWP_NOZORDER makes the null second argument ignored; without it, null would mean HWND_TOP.
    SetWindowPos(w, nullptr, 120, 80, 60, 100, SWP_NOZORDER | SWP_FRAMECHANGED | SWP_HIDEWINDOW);
    GetClientRect(w, &c);
    EXPECT_EQ(c.right, 60);
    EXPECT_EQ(c.bottom, 100);
    // With no frame left the client origin is the window's corner, so (5, 7) maps to (120 + 5, 80
    // + 7).
    POINT p{5, 7};
    ClientToScreen(w, &p);
    EXPECT_EQ(p.x, 125);
    EXPECT_EQ(p.y, 87);
    EXPECT_FALSE(IsWindowVisible(w));
    auto list = zh_windows();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].class_name, "Recorder");
    EXPECT_EQ(list[0].title, "Zumpley");
    EXPECT_EQ(list[0].rect.left, 120);
    EXPECT_EQ(list[0].ex_style & (WS_EX_TOOLWINDOW | WS_EX_TOPMOST),
              static_cast<DWORD>(WS_EX_TOOLWINDOW | WS_EX_TOPMOST));
    // WS_CAPTION is WS_BORDER and WS_DLGFRAME together, and both were cleared above.
    EXPECT_EQ(list[0].style & WS_CAPTION, 0u);

    ShowWindow(w, SW_SHOWNORMAL);
    EXPECT_TRUE(IsWindowVisible(w));
    EXPECT_TRUE(zh_windows()[0].visible);
    // Its surface is made at the first show, as the plain tool window it is by then.
    EXPECT_FALSE(zh_windows()[0].managed);
}

TEST_F(Windows, CaptionedWindowShowsAsAManagedSurface) {
    HWND w = make_window("Recorder", 0, 0, 100, 80, WS_POPUP | WS_CAPTION | WS_VISIBLE);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(zh_windows()[0].managed);
}

TEST_F(Windows, DestroyingAnOwnerDestroysItsOwnedWindowsFirst) {
    recorded_messages = {WM_DESTROY, WM_NCDESTROY};
    HWND main = make_window("Recorder", 0, 0, 60, 100);
    HWND dialog = make_window("Recorder", 100, 0, 100, 100, WS_POPUP | WS_CAPTION | WS_VISIBLE, 0, main);
    HWND button = make_window("Recorder", 5, 5, 20, 10, WS_CHILD | WS_VISIBLE, 0, dialog);
    HWND second = make_window("Recorder", 200, 0, 50, 50, WS_POPUP | WS_VISIBLE, 0, main);
    HWND unrelated = make_window("Recorder", 300, 0, 50, 50);
    EXPECT_EQ(GetWindow(dialog, GW_OWNER), main);
    EXPECT_EQ(GetParent(button), dialog);
    // Empties the queue first, so that what follows comes from DestroyWindow, which sends its
    // messages directly and needs no pump.
    pump();

    EXPECT_TRUE(DestroyWindow(main));
    std::vector<std::pair<HWND, UINT>> order;
    for (const Seen& s : seen) order.push_back({s.window, s.message});
    // Each owned window finishes completely before the next one starts, and the owner comes last.
    // Within the dialog, its child goes between the dialog's own WM_DESTROY and WM_NCDESTROY. The
    // exact comparison also shows that the unrelated window received neither message.
    std::vector<std::pair<HWND, UINT>> expected{
        {dialog, WM_DESTROY}, {button, WM_DESTROY},   {button, WM_NCDESTROY}, {dialog, WM_NCDESTROY},
        {second, WM_DESTROY}, {second, WM_NCDESTROY}, {main, WM_DESTROY},     {main, WM_NCDESTROY}};
    EXPECT_EQ(order, expected);
    for (HWND h : {main, dialog, button, second}) EXPECT_FALSE(IsWindow(h));
    EXPECT_TRUE(IsWindow(unrelated));
    // The handle no longer names a window, so a second call must fail.
    EXPECT_FALSE(DestroyWindow(main));
}

TEST_F(Windows, DestroyInsideDestroyHappensOnce) {
    recorded_messages = {WM_DESTROY};
    HWND w = make_window("Recorder", 0, 0, 10, 10);
    // The hook calls DestroyWindow again from inside WM_DESTROY and returns false, so default
    // handling still runs. The nested call must not send a second WM_DESTROY, or the hook would
    // recurse.
    on_message = [](HWND h, UINT m, WPARAM, LPARAM) {
        if (m == WM_DESTROY) DestroyWindow(h);
        return false;
    };
    DestroyWindow(w);
    EXPECT_EQ(seen.size(), 1u);
    EXPECT_FALSE(IsWindow(w));
}

TEST_F(Windows, CloseByDefaultDestroys) {
    HWND w = make_window("Recorder", 0, 0, 10, 10);
    // SendMessageA runs the window procedure before it returns, so no pump is needed. With no hook
    // set, DefWindowProcA answers WM_CLOSE by destroying the window.
    SendMessageA(w, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(w));
}

TEST_F(Windows, ScreenMetricsAreTheDesktopSize) {
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 400);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 300);
    // Opens a desktop of another size without closing the first, and the metrics must follow it.
    zh_open(1024, 768, 0);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1024);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 768);
}

TEST_F(Windows, LongValuesTextAndIds) {
    HWND parent = make_window("Recorder", 0, 0, 100, 100);
    // For a WS_CHILD window the menu argument carries the child's id, here 1002.
    HWND child = CreateWindowExA(0, "Recorder", "Child", WS_CHILD | WS_VISIBLE, 1, 2, 30, 20, parent,
                                 reinterpret_cast<HMENU>(1002), nullptr, nullptr);
    EXPECT_EQ(GetWindowLongPtrA(child, GWLP_ID), 1002);
    // The call returns the previous value, which is 0 for a new window.
    EXPECT_EQ(SetWindowLongPtrA(child, GWLP_USERDATA, 77), 0);
    EXPECT_EQ(GetWindowLongPtrA(child, GWLP_USERDATA), 77);
    char text[16];
    EXPECT_EQ(GetWindowTextA(child, text, sizeof text), 5);
    EXPECT_STREQ(text, "Child");
    SetWindowTextA(child, "A longer text");
    EXPECT_EQ(GetWindowTextLengthA(child), 13);
    // The size counts the terminating null, so 6 leaves room for 5 of the 13 characters.
    EXPECT_EQ(GetWindowTextA(child, text, 6), 5);
    EXPECT_STREQ(text, "A lon");
    EXPECT_TRUE(IsChild(parent, child));
    EXPECT_EQ(GetWindow(parent, GW_CHILD), child);
    RECT r;
    GetWindowRect(child, &r);
    // A child is placed relative to its parent's client area. The parent is frameless at (0, 0),
    // so (1, 2) is also the screen position.
    EXPECT_EQ(r.left, 1);
    EXPECT_EQ(r.top, 2);
    EXPECT_EQ(FindWindowA("recorder", "test"), parent);  // class names ignore case
}

TEST_F(Windows, DisabledWindowTakesNoInputOrFocus) {
    recorded_messages = {WM_LBUTTONDOWN};
    HWND w = make_window("Recorder", 0, 0, 50, 50);
    pump();
    EnableWindow(w, FALSE);
    EXPECT_FALSE(IsWindowEnabled(w));
    EXPECT_EQ(SetFocus(w), nullptr);
    zh_click(10, 10);
    pump();
    EXPECT_TRUE(seen.empty());
    EnableWindow(w, TRUE);
    zh_click(10, 10);
    pump();
    // Exactly one press means the click made while disabled was dropped, not held back until the
    // window was enabled.
    EXPECT_EQ(seen.size(), 1u);
}

TEST_F(Windows, RegisteringAClassTwiceFails) {
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = DefWindowProcA;
    // Differs only in case from the class the fixture registered, so it counts as a duplicate.
    wc.lpszClassName = "RECORDER";
    EXPECT_EQ(RegisterClassExA(&wc), 0);
    EXPECT_EQ(CreateWindowExA(0, "NoSuchClass", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr),
              nullptr);
}

}  // namespace

namespace {

// The headless backend, except that the display goes away at the first wait.
bool lost_sent = false;
// Reports the loss once; later calls return false, so the loop does not get the same event again.
bool losing_wait(std::uint64_t, platform::backend::Event* out) {
    if (lost_sent) return false;
    lost_sent = true;
    *out = platform::backend::Event{};
    out->kind = platform::backend::EventKind::ConnectionLost;
    return true;
}

TEST_F(Windows, LostDisplayDestroysTheWindowsAndEndsTheLoop) {
    recorded_messages = {WM_DESTROY};
    HWND a = make_window("Recorder", 0, 0, 10, 10);
    HWND b = make_window("Recorder", 20, 0, 10, 10, WS_POPUP, 0, a);
    // Drains the queue so that GetMessageA below finds nothing pending and has to wait, which is
    // where the loss is reported.
    pump();
    // Static because install is given its address. Only the wait function is replaced; the rest
    // stays the headless backend's.
    static platform::backend::Backend losing;
    losing = platform::headless::headless_backend();
    losing.wait_event = losing_wait;
    lost_sent = false;
    platform::backend::install(&losing);
    MSG m;
    // GetMessageA returns 0 only for WM_QUIT, which is what ends an ordinary message loop.
    EXPECT_EQ(GetMessageA(&m, nullptr, 0, 0), 0);
    EXPECT_EQ(m.message, static_cast<UINT>(WM_QUIT));
    EXPECT_FALSE(IsWindow(a));
    EXPECT_FALSE(IsWindow(b));
    // The owned window is destroyed once, although its owner is destroyed too.
    EXPECT_EQ(messages_for(b), (std::vector<UINT>{WM_DESTROY}));
    // The checks above are EXPECT, not ASSERT, so a failing one still reaches this line and later
    // tests do not inherit the losing backend.
    platform::backend::install(&platform::headless::headless_backend());
}

}  // namespace

namespace {

TEST_F(Windows, MovesAndSizesAreReportedAsTheyHappen) {
    recorded_messages = {WM_MOVE, WM_SIZE, WM_SHOWWINDOW};
    HWND w = make_window("Recorder", 0, 0, 60, 100, WS_POPUP);
    seen.clear();
    struct Case {
        int x, y, width, height;
        std::vector<UINT> expected;
    };
    // The order matters, as each case starts from the geometry the one before left. From (0, 0) at
    // 60 by 100, the first only moves, the second only widens to 70, the third does both, and the
    // fourth repeats the third and must report nothing.
    const Case cases[] = {
        {5, 6, 60, 100, {WM_MOVE}},
        {5, 6, 70, 100, {WM_SIZE}},
        {7, 8, 80, 90, {WM_MOVE, WM_SIZE}},
        {7, 8, 80, 90, {}},
    };
    for (const Case& c : cases) {
        seen.clear();
        MoveWindow(w, c.x, c.y, c.width, c.height, TRUE);
        EXPECT_EQ(messages_for(w), c.expected) << c.x << "," << c.width;
        for (const Seen& s : seen) {
            if (s.message == WM_MOVE) {
                // WM_MOVE carries the client area's origin, which equals the window's corner here
                // because a plain popup has no frame.
                EXPECT_EQ(LOWORD(s.lparam), c.x);
                EXPECT_EQ(HIWORD(s.lparam), c.y);
            } else {
                EXPECT_EQ(LOWORD(s.lparam), c.width);
                EXPECT_EQ(HIWORD(s.lparam), c.height);
            }
        }
    }
    seen.clear();
    // ShowWindow returns whether the window was visible before the call, not whether it succeeded.
    EXPECT_FALSE(ShowWindow(w, SW_SHOWNORMAL));  // was hidden
    EXPECT_TRUE(ShowWindow(w, SW_SHOW));         // was visible
    EXPECT_TRUE(ShowWindow(w, SW_HIDE));
    EXPECT_FALSE(ShowWindow(w, SW_HIDE));
    // Four calls but two messages, since only a real change of visibility sends one. ASSERT stops
    // the test here if the count is wrong, which keeps the two index accesses below in range.
    ASSERT_EQ(messages_for(w), (std::vector<UINT>{WM_SHOWWINDOW, WM_SHOWWINDOW}));
    EXPECT_EQ(seen[0].wparam, static_cast<WPARAM>(TRUE));
    EXPECT_EQ(seen[1].wparam, static_cast<WPARAM>(FALSE));
}

}  // namespace
