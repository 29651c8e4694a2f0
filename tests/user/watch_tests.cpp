// What the window layer tells of the desktop around the program: the one
// monitor, another program's window in front through the foreground hooks,
// the blank screen as the console display's power state, and the screen's
// new size as WM_DISPLAYCHANGE.
#include "recorder.h"

#include <cstring>

namespace {

// Each test changes the headless desktop through a zh_ call, pumps, and then checks two sides
// against each other: what reached the program as a hook call or a recorded message, and what the
// Win32 queries answer afterwards. Hook calls collect in one global vector and window messages in
// the recorder's own list. The pump has to come between the change and the check, and counts are
// only meaningful from a known starting point.
class Watch : public Desktop {};

struct HookCall {
    DWORD event;
    HWND window;
};
std::vector<HookCall> hook_calls;
// Out-of-context hooks are delivered while the thread handles its messages, so entries appear
// during pump() and not at the moment the desktop changes.
void CALLBACK record_hook(HWINEVENTHOOK, DWORD event, HWND window, LONG, LONG, DWORD, DWORD) {
    hook_calls.push_back(HookCall{event, window});
}

// Used twice: to register for the notice, and to check that the setting delivered is the one
// registered for.
const GUID console_display_state = {
    0x6FE69556, 0x704A, 0x47A0, {0x8F, 0x24, 0xC2, 0x8D, 0x93, 0x6F, 0xDA, 0x47}};

TEST_F(Watch, OneMonitorTheScreenMeetsEveryWindowOnIt) {
    HWND on = make_window("Recorder", 10, 10, 50, 50);
    // At x = 5000 the window lies beyond the screen's right edge, so it meets no monitor and only
    // the nearest-monitor flag finds one.
    HWND off = make_window("Recorder", 5000, 10, 50, 50);
    HMONITOR monitor = MonitorFromWindow(on, MONITOR_DEFAULTTONULL);
    ASSERT_NE(monitor, nullptr);
    EXPECT_EQ(MonitorFromWindow(off, MONITOR_DEFAULTTONULL), nullptr);
    EXPECT_EQ(MonitorFromWindow(off, MONITOR_DEFAULTTONEAREST), monitor);
    MONITORINFO info = {};
    EXPECT_FALSE(GetMonitorInfoA(monitor, &info)) << "a record without its size is refused";
    info.cbSize = sizeof info;
    ASSERT_TRUE(GetMonitorInfoA(monitor, &info));
    // The primary monitor starts at (0, 0), so its right and bottom edges equal the screen's width
    // and height.
    EXPECT_EQ(info.rcMonitor.right, zh_screen_width());
    EXPECT_EQ(info.rcMonitor.bottom, zh_screen_height());
    EXPECT_EQ(info.dwFlags, static_cast<DWORD>(MONITORINFOF_PRIMARY));
}

TEST_F(Watch, AnotherProgramsWindowInFrontIsToldToTheHooks) {
    HWND ours = make_window("Recorder", 10, 10, 50, 50);
    pump();
    // The vector is global and keeps its entries between tests, while the counts below start from
    // zero.
    hook_calls.clear();
    HWINEVENTHOOK front = SetWinEventHook(EVENT_SYSTEM_FOREGROUND, EVENT_SYSTEM_FOREGROUND, nullptr,
                                          record_hook, 0, 0, WINEVENT_OUTOFCONTEXT);
    // Both hooks share one callback, so the totals also show that neither fired for the other's
    // event: one entry after the first step means this hook stayed silent.
    HWINEVENTHOOK moves = SetWinEventHook(EVENT_OBJECT_LOCATIONCHANGE, EVENT_OBJECT_LOCATIONCHANGE, nullptr,
                                          record_hook, 0, 0, WINEVENT_OUTOFCONTEXT);
    ASSERT_NE(front, nullptr);
    ASSERT_NE(moves, nullptr);

    const RECT whole = {0, 0, zh_screen_width(), zh_screen_height()};
    zh_set_foreign_window(&whole);
    pump();
    ASSERT_EQ(hook_calls.size(), 1u);
    EXPECT_EQ(hook_calls[0].event, static_cast<DWORD>(EVENT_SYSTEM_FOREGROUND));
    HWND other = GetForegroundWindow();
    EXPECT_EQ(hook_calls[0].window, other);
    EXPECT_FALSE(IsWindow(other)) << "another program's window is none of ours";
    RECT r = {};
    ASSERT_TRUE(GetWindowRect(other, &r));
    // RECT is four LONGs without padding, so comparing bytes compares all four edges.
    EXPECT_TRUE(std::memcmp(&r, &whole, sizeof r) == 0);
    DWORD pid = 0;
    GetWindowThreadProcessId(other, &pid);
    EXPECT_NE(pid, GetCurrentProcessId());
    GetWindowThreadProcessId(ours, &pid);
    EXPECT_EQ(pid, GetCurrentProcessId());

    // The same window leaves fullscreen: a move, not a new foreground.
    const RECT part = {100, 100, 300, 200};
    zh_set_foreign_window(&part);
    pump();
    ASSERT_EQ(hook_calls.size(), 2u);
    EXPECT_EQ(hook_calls[1].event, static_cast<DWORD>(EVENT_OBJECT_LOCATIONCHANGE));
    ASSERT_TRUE(GetWindowRect(other, &r));
    EXPECT_EQ(r.right, 300);

    // It goes: the foreground is no longer another program's.
    UnhookWinEvent(moves);
    // With the move hook removed, the third entry can only come from the foreground hook. Null
    // takes the foreign window away, and its handle then stops answering GetWindowRect.
    zh_set_foreign_window(nullptr);
    pump();
    ASSERT_EQ(hook_calls.size(), 3u);
    EXPECT_EQ(hook_calls[2].event, static_cast<DWORD>(EVENT_SYSTEM_FOREGROUND));
    EXPECT_NE(GetForegroundWindow(), other);
    EXPECT_FALSE(GetWindowRect(other, &r));

    UnhookWinEvent(front);
    // The foreign window comes back in front, the same change that added the first entry, but no
    // hook is left to hear it.
    zh_set_foreign_window(&whole);
    pump();
    EXPECT_EQ(hook_calls.size(), 3u) << "a hook called after it was removed";
}

TEST_F(Watch, ABlankScreenIsTheConsoleDisplaySwitchedOff) {
    recorded_messages = {WM_POWERBROADCAST};
    HWND w = make_window("Recorder", 0, 0, 10, 10);
    const GUID other = {1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
    // A setting the window layer does not know is refused with null.
    EXPECT_EQ(RegisterPowerSettingNotification(w, &other, DEVICE_NOTIFY_WINDOW_HANDLE), nullptr);
    HPOWERNOTIFY notice =
        RegisterPowerSettingNotification(w, &console_display_state, DEVICE_NOTIFY_WINDOW_HANDLE);
    ASSERT_NE(notice, nullptr);

    // Starts as TRUE so that the FALSE expected next proves the call wrote its answer.
    BOOL running = TRUE;
    ASSERT_TRUE(SystemParametersInfoA(SPI_GETSCREENSAVERRUNNING, 0, &running, 0));
    EXPECT_FALSE(running);
    const DWORD expected[] = {0, 1};  // off, then on again
    for (DWORD state : expected) {
        // Also drops whatever was recorded before this change, so exactly one notice must remain.
        // For state 0 the screen is blanked, the notice carries 0 and the screen saver counts as
        // running; for state 1 all three are reversed.
        seen.clear();
        zh_set_blanked(state == 0);
        pump();
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].wparam, static_cast<WPARAM>(PBT_POWERSETTINGCHANGE));
        const auto* setting = reinterpret_cast<const POWERBROADCAST_SETTING*>(seen[0].lparam);
        EXPECT_EQ(std::memcmp(&setting->PowerSetting, &console_display_state, sizeof(GUID)), 0);
        ASSERT_EQ(setting->DataLength, sizeof(DWORD));
        // 9 is neither expected state, so a match proves the value was copied. Data is declared as
        // bytes, hence memcpy instead of a cast to DWORD.
        DWORD got = 9;
        std::memcpy(&got, setting->Data, sizeof got);
        EXPECT_EQ(got, state);
        ASSERT_TRUE(SystemParametersInfoA(SPI_GETSCREENSAVERRUNNING, 0, &running, 0));
        EXPECT_EQ(running, state == 0 ? TRUE : FALSE);
    }
    ASSERT_TRUE(UnregisterPowerSettingNotification(notice));
    seen.clear();
    // The loop ended with the screen on, so this is a real change that would send a notice if the
    // registration still stood.
    zh_set_blanked(true);
    pump();
    EXPECT_TRUE(seen.empty()) << "a notice after the registration was removed";
}

TEST_F(Watch, EveryTopLevelWindowHearsOfTheNewScreenSize) {
    recorded_messages = {WM_DISPLAYCHANGE};
    HWND a = make_window("Recorder", 0, 0, 10, 10);
    HWND b = make_window("Recorder", 20, 0, 10, 10, WS_POPUP);  // hidden too
    zh_set_screen_size(640, 400);
    pump();
    for (HWND w : {a, b}) {
        // Comparing with a one-element list also rejects a second copy of the message.
        ASSERT_EQ(messages_for(w), std::vector<UINT>{WM_DISPLAYCHANGE});
    }
    // The new size travels in lparam, width in the low word and height in the high word.
    EXPECT_EQ(seen[0].lparam, MAKELPARAM(640, 400));
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 640);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 400);
}

}  // namespace
