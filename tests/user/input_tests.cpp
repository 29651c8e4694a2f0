// Mouse and keyboard input: routing through shapes, client coordinates and
// key flags, double clicks, capture and the cursor, focus and characters.
#include "recorder.h"

namespace {

// Checks which window gets synthetic mouse and keyboard input, and with what coordinates, flags
// and order. A test queues input with the zh_ functions, lets pump deliver it, then reads seen,
// which holds the kinds of message listed in recorded_messages. Since seen is shared and keeps
// growing, tests clear it after their setup so that only the step under test is judged. An
// on_message hook can look at a message first, and returning true keeps it from default handling.
class Input : public Desktop {
protected:
    void SetUp() override {
        Desktop::SetUp();
        recorded_messages = {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_RBUTTONDOWN,
                             WM_RBUTTONUP,   WM_MOUSEMOVE, WM_CONTEXTMENU,   WM_KEYDOWN,
                             WM_KEYUP,       WM_CHAR,      WM_SETFOCUS,      WM_KILLFOCUS};
    }
};

// LOWORD yields an unsigned value; the cast to short brings the sign back, so 0xFFC4 reads as -60
// and not 65476.
short x_of(LPARAM lp) { return static_cast<short>(LOWORD(lp)); }
short y_of(LPARAM lp) { return static_cast<short>(HIWORD(lp)); }

// Gives the oldest match for any window, or null. The pointer leads into seen, so use it before
// the next clear.
const Seen* first(UINT message) {
    for (const Seen& s : seen)
        if (s.message == message) return &s;
    return nullptr;
}

TEST_F(Input, ShapedWindowLetsClicksThroughToTheWindowBelow) {
    HWND below = make_window("Recorder", 0, 0, 200, 200);
    HWND shaped = make_window("Recorder", 50, 50, 60, 100, WS_POPUP | WS_VISIBLE, WS_EX_TOPMOST);
    // The region is relative to the window and excludes its right and bottom edges, so it leaves
    // screen x 50 to 79 and y 50 to 149. The window owns it from here on, so the test does not
    // delete it.
    SetWindowRgn(shaped, CreateRectRgn(0, 0, 30, 100), TRUE);
    pump();
    // A screen point, the window due to get the press, and the client position expected there:
    // 79,149 less the origin 50,50 gives 29,99.
    struct Case {
        int x, y;
        HWND expected;
        short cx, cy;
    };
    const Case cases[] = {
        {60, 60, shaped, 10, 10},   // inside the shape
        {100, 60, below, 100, 60},  // inside the rectangle, outside the shape
        {150, 150, below, 150, 150},
        {79, 149, shaped, 29, 99},  // the shape's last pixel
    };
    for (const Case& c : cases) {
        seen.clear();
        zh_click(c.x, c.y);
        pump();
        const Seen* down = first(WM_LBUTTONDOWN);
        ASSERT_NE(down, nullptr);
        EXPECT_EQ(down->window, c.expected) << c.x << "," << c.y;
        EXPECT_EQ(x_of(down->lparam), c.cx);
        EXPECT_EQ(y_of(down->lparam), c.cy);
        EXPECT_EQ(down->wparam & MK_LBUTTON, static_cast<WPARAM>(MK_LBUTTON));
    }
    zh_click(300, 250);  // over the wallpaper: nobody
    seen.clear();
    pump();
    EXPECT_EQ(first(WM_LBUTTONDOWN), nullptr);
}

// One pair of clicks: the window class, the virtual time between them, and how many pixels to the
// right the second one lands.
struct ClickCase {
    const char* cls;
    std::uint32_t pause_ms;
    int second_dx;
    std::vector<UINT> expected;
};

TEST_F(Input, DoubleClicksOnlyForDoubleClickClassesWithinTimeAndDistance) {
    // The rows sit on both sides of each limit: 500 ms and 2 pixels still pair up, 501 ms or 3
    // pixels do not. The last row is well within both, but its class does not take double clicks.
    const ClickCase cases[] = {
        {"RecorderDbl", 100, 0, {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP}},
        {"RecorderDbl", 500, 2, {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP}},
        {"RecorderDbl", 501, 0, {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDOWN, WM_LBUTTONUP}},
        {"RecorderDbl", 100, 3, {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDOWN, WM_LBUTTONUP}},
        {"Recorder", 100, 0, {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDOWN, WM_LBUTTONUP}},
    };
    for (const ClickCase& c : cases) {
        HWND w = make_window(c.cls, 10, 10, 100, 100);
        pump();
        seen.clear();
        zh_click(50, 50);
        zh_advance(c.pause_ms);
        zh_click(50 + c.second_dx, 50);
        pump();
        std::vector<UINT> buttons;
        for (UINT m : messages_for(w))
            if (m != WM_MOUSEMOVE) buttons.push_back(m);
        EXPECT_EQ(buttons, c.expected) << c.cls << " " << c.pause_ms << " " << c.second_dx;
        DestroyWindow(w);
        // Takes the clock past the 500 ms limit, so this case's last click cannot pair with the
        // first click of the next case at the same spot.
        zh_advance(1000);
    }
}

TEST_F(Input, ThirdPressAfterADoubleClickIsAPlainPress) {
    HWND w = make_window("RecorderDbl", 10, 10, 100, 100);
    pump();
    seen.clear();
    // No time passes between the three clicks. The second completes the double click and uses up
    // the first, so the third has no partner and starts afresh.
    zh_click(50, 50);
    zh_click(50, 50);
    zh_click(50, 50);
    pump();
    std::vector<UINT> downs;
    for (UINT m : messages_for(w))
        if (m == WM_LBUTTONDOWN || m == WM_LBUTTONDBLCLK) downs.push_back(m);
    EXPECT_EQ(downs, (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, WM_LBUTTONDOWN}));
}

TEST_F(Input, CaptureGetsMovesOutsideWithSignedClientCoordinates) {
    HWND w = make_window("Recorder", 100, 100, 60, 100);
    HWND other = make_window("Recorder", 0, 0, 90, 90);
    pump();
    // The press happens inside w so that the later move carries MK_LBUTTON. Without the capture,
    // the move to 40,30 would go to the other window, which covers 0 to 89 both ways.
    zh_mouse_move(110, 110);
    zh_mouse_down(ZH_LEFT);
    pump();
    SetCapture(w);
    EXPECT_EQ(zh_capture(), w);
    seen.clear();
    zh_mouse_move(40, 30);  // over the other window, left of and above w
    pump();
    const Seen* move = first(WM_MOUSEMOVE);
    ASSERT_NE(move, nullptr);
    EXPECT_EQ(move->window, w);
    // 40 - 100 = -60 and 30 - 100 = -70; read as unsigned words these would be large positive
    // numbers.
    EXPECT_EQ(x_of(move->lparam), -60);
    EXPECT_EQ(y_of(move->lparam), -70);
    EXPECT_EQ(move->wparam & MK_LBUTTON, static_cast<WPARAM>(MK_LBUTTON));
    EXPECT_TRUE(messages_for(other).empty());
    zh_mouse_up(ZH_LEFT);
    pump();
    ASSERT_NE(first(WM_LBUTTONUP), nullptr);
    EXPECT_EQ(first(WM_LBUTTONUP)->window, w);
    // The flags describe the buttons after the event, so a release no longer carries its own
    // button.
    EXPECT_EQ(first(WM_LBUTTONUP)->wparam & MK_LBUTTON, 0u);
    ReleaseCapture();
    EXPECT_EQ(zh_capture(), nullptr);
    seen.clear();
    // With the capture gone the window under the pointer decides again, and 41,30 lies in the
    // other one.
    zh_mouse_move(41, 30);
    pump();
    ASSERT_NE(first(WM_MOUSEMOVE), nullptr);
    EXPECT_EQ(first(WM_MOUSEMOVE)->window, other);
}

TEST_F(Input, CursorIsKeptWhileCapturedAndTheClassCursorShowsOtherwise) {
    HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
    HCURSOR cross = LoadCursorA(nullptr, IDC_CROSS);
    HCURSOR hand = LoadCursorA(nullptr, IDC_HAND);
    ASSERT_NE(cross, nullptr);
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    // DefWindowProcA answers WM_SETCURSOR by showing the class cursor, so what shows depends on
    // wc.hCursor alone.
    wc.lpfnWndProc = DefWindowProcA;
    wc.hCursor = cross;
    wc.lpszClassName = "WithCursor";
    ASSERT_NE(RegisterClassExA(&wc), 0);
    HWND w = make_window("WithCursor", 0, 0, 100, 100);
    pump();
    zh_mouse_move(10, 10);
    pump();
    EXPECT_EQ(zh_cursor(), cross);

    SetCapture(w);
    EXPECT_EQ(SetCursor(hand), cross);  // the previous cursor comes back
    // x takes 11, 48, 85, 122, 159 and 196; the last three are beyond the 100 pixel window, so the
    // cursor must hold outside it too.
    for (int x = 11; x < 200; x += 37) {
        zh_mouse_move(x, 20);
        pump();
        EXPECT_EQ(zh_cursor(), hand) << x;
    }
    ReleaseCapture();
    zh_mouse_move(20, 20);
    pump();
    EXPECT_EQ(zh_cursor(), cross);
    (void)arrow;
}

TEST_F(Input, ChildShowsItsOwnClassCursorInsideItsParent) {
    HCURSOR cross = LoadCursorA(nullptr, IDC_CROSS);
    HCURSOR hand = LoadCursorA(nullptr, IDC_HAND);
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = DefWindowProcA;
    wc.hCursor = hand;
    wc.lpszClassName = "HandParent";
    ASSERT_NE(RegisterClassExA(&wc), 0);
    // Registration keeps its own copy of the structure, so reusing it leaves the first class with
    // the hand.
    wc.hCursor = cross;
    wc.lpszClassName = "CrossChild";
    ASSERT_NE(RegisterClassExA(&wc), 0);
    HWND parent = make_window("HandParent", 0, 0, 100, 100);
    make_window("CrossChild", 10, 10, 20, 20, WS_CHILD | WS_VISIBLE, 0, parent);
    pump();
    struct Case {
        int x, y;
        HCURSOR expected;
    };
    // The child covers 10 to 29 both ways, so 29,29 is its last pixel. Parent and child alternate,
    // so each move has to change the cursor and a stale one would fail.
    const Case cases[] = {{50, 50, hand}, {15, 15, cross}, {60, 60, hand}, {29, 29, cross}};
    for (const Case& c : cases) {
        zh_mouse_move(c.x, c.y);
        pump();
        EXPECT_EQ(zh_cursor(), c.expected) << c.x << "," << c.y;
    }
}

TEST_F(Input, RightReleaseRaisesTheContextMenuUnlessSwallowed) {
    HWND w = make_window("Recorder", 30, 40, 100, 100);
    pump();
    // The point is away from the window's origin, so its client position 5,7 cannot pass for the
    // screen position 35,47.
    zh_click(35, 47, ZH_RIGHT);
    pump();
    const Seen* menu = first(WM_CONTEXTMENU);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(reinterpret_cast<HWND>(menu->wparam), w);
    EXPECT_EQ(x_of(menu->lparam), 35);  // screen coordinates
    EXPECT_EQ(y_of(menu->lparam), 47);

    seen.clear();
    // The context menu message comes from the default handling of the right release. Swallowing
    // the release stops it there, though the release itself is still recorded.
    on_message = [](HWND, UINT m, WPARAM, LPARAM) { return m == WM_RBUTTONUP; };
    zh_click(35, 47, ZH_RIGHT);
    pump();
    EXPECT_NE(first(WM_RBUTTONUP), nullptr);
    EXPECT_EQ(first(WM_CONTEXTMENU), nullptr);
}

TEST_F(Input, KeysGoToTheFocusAndTranslateToCharacters) {
    HWND a = make_window("Recorder", 0, 0, 50, 50);
    HWND b = make_window("Recorder", 60, 0, 50, 50);
    pump();
    SetFocus(a);
    EXPECT_EQ(GetFocus(), a);
    EXPECT_EQ(SetFocus(b), a);
    EXPECT_EQ(zh_focus(), b);
    seen.clear();
    zh_type("aZ1");
    zh_key(VK_RETURN);
    zh_key(VK_LEFT);
    pump();
    std::string chars;
    std::vector<WPARAM> downs;
    for (const Seen& s : seen) {
        EXPECT_EQ(s.window, b);
        if (s.message == WM_CHAR) chars += static_cast<char>(s.wparam);
        if (s.message == WM_KEYDOWN) downs.push_back(s.wparam);
    }
    EXPECT_EQ(chars, "aZ1\r");
    // Key presses carry virtual keys, so a typed 'a' arrives as 'A' and its case shows only in
    // WM_CHAR. The capital Z needs a shift press ahead of it, and VK_LEFT makes no character.
    EXPECT_EQ(downs, (std::vector<WPARAM>{'A', VK_SHIFT, 'Z', '1', VK_RETURN, VK_LEFT}));
}

// The character a key press makes is the next message, ahead of anything
// posted after the press was taken from the queue (here before its
// translation, as a dialog's own handling may post).
TEST_F(Input, ATypedCharacterComesStraightAfterItsKeyAheadOfLaterPosts) {
    // The posted marker must be on the list too, or its place in the order would not be recorded.
    recorded_messages.push_back(WM_USER + 1);
    HWND w = make_window("Recorder", 0, 0, 50, 50);
    pump();
    SetFocus(w);
    struct KeyCase {
        int key;
        WPARAM character;
    };
    const KeyCase cases[] = {{'A', 'a'}, {'7', '7'}, {VK_RETURN, '\r'}, {VK_SPACE, ' '}};
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.key);
        seen.clear();
        zh_key_down(c.key);
        MSG m{};
        bool got = false;
        // Fetches the key press by hand, because pump would translate it at once and leave no gap
        // to post into. Earlier messages are dispatched on the way, and an empty queue ends the
        // loop, so a missing press fails the assertion below instead of hanging.
        while (!got && PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
            got = m.message == WM_KEYDOWN;
            if (!got) DispatchMessageA(&m);
        }
        ASSERT_TRUE(got) << "the key press never came";
        // Posted before the translation: a character simply added to the end of the queue would
        // come out after this marker.
        PostMessageA(w, WM_USER + 1, 0, 0);
        EXPECT_TRUE(TranslateMessage(&m));
        DispatchMessageA(&m);
        pump();
        std::vector<std::pair<UINT, WPARAM>> order;
        for (const Seen& s : seen)
            if (s.message == WM_KEYDOWN || s.message == WM_CHAR || s.message == WM_USER + 1)
                order.emplace_back(s.message, s.wparam);
        const std::vector<std::pair<UINT, WPARAM>> expected = {
            {WM_KEYDOWN, static_cast<WPARAM>(c.key)}, {WM_CHAR, c.character}, {WM_USER + 1, 0}};
        EXPECT_EQ(order, expected);
        zh_key_up(c.key);
        pump();
    }
}

TEST_F(Input, ShiftStateIsVisibleWhileHeld) {
    HWND w = make_window("Recorder", 0, 0, 50, 50);
    pump();
    SetFocus(w);
    bool shift_seen = false;
    // GetKeyState follows the messages taken from the queue, so it has to be read while the Tab
    // press is being handled. A held key sets the top bit, which makes the result negative.
    on_message = [&](HWND, UINT m, WPARAM wp, LPARAM) {
        if (m == WM_KEYDOWN && wp == VK_TAB) shift_seen = GetKeyState(VK_SHIFT) < 0;
        return false;
    };
    zh_key(VK_TAB, true);
    pump();
    EXPECT_TRUE(shift_seen);
    EXPECT_GE(GetKeyState(VK_SHIFT), 0);
}

TEST_F(Input, ClickingAWindowActivatesAndFocusesIt) {
    recorded_messages = {WM_SETFOCUS};
    HWND a = make_window("Recorder", 0, 0, 50, 50);
    HWND b = make_window("Recorder", 60, 0, 50, 50);
    pump();
    // The newest window starts out active, so the click on the first one has something to change.
    EXPECT_EQ(GetActiveWindow(), b);
    zh_click(10, 10);
    pump();
    EXPECT_EQ(GetActiveWindow(), a);
    EXPECT_EQ(GetFocus(), a);
}

}  // namespace

namespace {

TEST_F(Input, EmptyShapeShowsNothingAndTakesNoClick) {
    HWND below = make_window("Recorder", 0, 0, 200, 200);
    paint_solid(below, RGB(0, 0, 90));
    HWND empty = make_window("Recorder", 20, 20, 60, 100, WS_POPUP | WS_VISIBLE, WS_EX_TOPMOST);
    paint_solid(empty, RGB(90, 0, 0));
    // An empty region differs from no region: the window stays visible by style but has no pixel
    // to show or to hit, while a null region restores the whole rectangle.
    SetWindowRgn(empty, CreateRectRgn(0, 0, 0, 0), TRUE);
    pump();
    EXPECT_EQ(zh_pixel(30, 30), RGB(0, 0, 90));
    seen.clear();
    zh_click(30, 30);
    pump();
    ASSERT_NE(first(WM_LBUTTONDOWN), nullptr);
    EXPECT_EQ(first(WM_LBUTTONDOWN)->window, below);
    SetWindowRgn(empty, nullptr, TRUE);  // the plain rectangle again
    pump();
    EXPECT_EQ(zh_pixel(30, 30), RGB(90, 0, 0));
}

}  // namespace
