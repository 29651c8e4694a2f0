#include "desktop/desktop_watch.h"

#include "desktop/background_capture.h"
#include "desktop/sprite_window.h"
#include "dialogs/about_dialog.h"
#include "engine/engine.h"
#include "shell/globals.h"
#include "shell/manners_setting.h"
#include "shell/settings.h"

#include <wtsapi32.h>

#include <cstring>

namespace {

HWND watched = nullptr;
HWINEVENTHOOK foreground_hook = nullptr;
// Moves of the foreground window, heard from its own process only: a window
// that makes itself fullscreen, or leaves it, without a foreground change.
HWINEVENTHOOK location_hook = nullptr;
DWORD location_process = 0;
HPOWERNOTIFY display_notice = nullptr;
bool session_notice = false;

bool aside = false;        // another program's fullscreen window is in front
bool display_off = false;  // the console display is off (or blanked)
bool locked = false;       // the session is locked
bool saver = false;        // the screen saver runs
bool resting_now = false;  // what was last applied
bool hidden_now = false;

// {6FE69556-704A-47A0-8F24-C28D936FDA47}: the console display state.
const GUID console_display_state = {
    0x6FE69556, 0x704A, 0x47A0, {0x8F, 0x24, 0xC2, 0x8D, 0x93, 0x6F, 0xDA, 0x47}};

bool is_desktop(HWND window) {
    if (window == GetDesktopWindow() || window == GetShellWindow()) return true;
    // The desktop's own windows cover the whole monitor too.
    char name[16] = "";
    GetClassNameA(window, name, sizeof name);
    return std::strcmp(name, "Progman") == 0 || std::strcmp(name, "WorkerW") == 0;
}

// The process of the foreground window when it is another program's.
DWORD foreign_process(HWND window) {
    if (window == nullptr || is_desktop(window)) return 0;
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    return process == GetCurrentProcessId() ? 0 : process;
}

bool covers_our_monitor(HWND window) {
    HMONITOR ours = MonitorFromWindow(watched, MONITOR_DEFAULTTONEAREST);
    if (ours == nullptr || MonitorFromWindow(window, MONITOR_DEFAULTTONULL) != ours) return false;
    MONITORINFO info = {};
    info.cbSize = sizeof info;
    RECT r = {};
    if (!GetMonitorInfoA(ours, &info) || !GetWindowRect(window, &r)) return false;
    const RECT& m = info.rcMonitor;
    return r.left <= m.left && r.top <= m.top && r.right >= m.right && r.bottom >= m.bottom;
}

void CALLBACK on_desktop_event(HWINEVENTHOOK, DWORD, HWND, LONG, LONG, DWORD, DWORD);

// The moves heard follow the foreground window's process.
void follow_foreground_process(DWORD process) {
    if (process == location_process && (process == 0 || location_hook != nullptr)) return;
    if (location_hook != nullptr) UnhookWinEvent(location_hook);
    location_hook = nullptr;
    location_process = process;
    if (process != 0)
        location_hook = SetWinEventHook(EVENT_OBJECT_LOCATIONCHANGE, EVENT_OBJECT_LOCATIONCHANGE, nullptr,
                                        on_desktop_event, process, 0, WINEVENT_OUTOFCONTEXT);
}

void restart_tick() {
    if (SetTimer(watched, main_timer_id, static_cast<UINT>(behaviour_engine->tick_interval), nullptr) == 0)
        fatal_error(main_window, "Too many clocks or timers! Fail to set timer");
}

void apply() {
    if (watched == nullptr || fatal_flag) return;
    const bool rest = aside || display_off || locked || saver;
    const bool hide = aside;
    if (rest && !resting_now) {
        resting_now = true;
        // A menu left open would stay alone over the other program's window;
        // a carry cannot go on unseen.
        EndMenu();
        if (GetCapture() == watched) ReleaseCapture();
        KillTimer(watched, main_timer_id);
        about_set_resting(true);
    }
    if (hide && !hidden_now) {
        hidden_now = true;
        ShowWindow(watched, SW_HIDE);
    } else if (!hide && hidden_now) {
        hidden_now = false;
        // What lay beneath while it was away is gone: see the desktop anew.
        if (settings.mode == ModeNormal) capture_background();
        ShowWindow(watched, SW_SHOWNOACTIVATE);
        UpdateWindow(watched);
    }
    if (!rest && resting_now) {
        resting_now = false;
        about_set_resting(false);
        restart_tick();
    }
}

// The window the user sees in front. A window of ours that is active but
// hidden (the sprite window is activated as it is made, before it shows)
// hides nothing: the first visible window of another program below it is
// in front then.
HWND window_in_front() {
    HWND front = GetForegroundWindow();
    if (front == nullptr || foreign_process(front) != 0 || IsWindowVisible(front)) return front;
    HWND w = GetTopWindow(nullptr);
    for (int i = 0; w != nullptr && i < 256; ++i, w = GetWindow(w, GW_HWNDNEXT))
        if (IsWindowVisible(w) && foreign_process(w) != 0) return w;
    return front;
}

void look_at_foreground() {
    HWND front = window_in_front();
    const DWORD process = foreign_process(front);
    follow_foreground_process(process);
    aside = !above_fullscreen && process != 0 && covers_our_monitor(front);
    BOOL running = FALSE;
    saver = SystemParametersInfoA(SPI_GETSCREENSAVERRUNNING, 0, &running, 0) && running;
    apply();
}

void CALLBACK on_desktop_event(HWINEVENTHOOK, DWORD event, HWND window, LONG object, LONG, DWORD, DWORD) {
    if (event == EVENT_OBJECT_LOCATIONCHANGE && (object != OBJID_WINDOW || window != GetForegroundWindow()))
        return;
    look_at_foreground();
}

}  // namespace

void desktop_watch_start(HWND window) {
    watched = window;
    foreground_hook = SetWinEventHook(EVENT_SYSTEM_FOREGROUND, EVENT_SYSTEM_FOREGROUND, nullptr,
                                      on_desktop_event, 0, 0, WINEVENT_OUTOFCONTEXT);
    display_notice =
        RegisterPowerSettingNotification(window, &console_display_state, DEVICE_NOTIFY_WINDOW_HANDLE);
    session_notice = WTSRegisterSessionNotification(window, NOTIFY_FOR_THIS_SESSION) != FALSE;
    look_at_foreground();
}

void desktop_watch_stop() {
    if (foreground_hook != nullptr) UnhookWinEvent(foreground_hook);
    if (location_hook != nullptr) UnhookWinEvent(location_hook);
    if (display_notice != nullptr) UnregisterPowerSettingNotification(display_notice);
    if (session_notice) WTSUnRegisterSessionNotification(watched);
    desktop_watch_reset();
}

void desktop_watch_power(WPARAM wparam, LPARAM lparam) {
    if (wparam != PBT_POWERSETTINGCHANGE || lparam == 0) return;
    const auto* setting = reinterpret_cast<const POWERBROADCAST_SETTING*>(lparam);
    if (std::memcmp(&setting->PowerSetting, &console_display_state, sizeof console_display_state) != 0 ||
        setting->DataLength < sizeof(DWORD))
        return;
    DWORD state = 1;
    std::memcpy(&state, setting->Data, sizeof state);
    display_off = state == 0;  // 2, dimmed, still shows the character
    BOOL running = FALSE;
    saver = SystemParametersInfoA(SPI_GETSCREENSAVERRUNNING, 0, &running, 0) && running;
    apply();
}

void desktop_watch_session(WPARAM wparam) {
    if (wparam == WTS_SESSION_LOCK)
        locked = true;
    else if (wparam == WTS_SESSION_UNLOCK)
        locked = false;
    else
        return;
    apply();
}

void desktop_watch_check() {
    if (watched != nullptr) look_at_foreground();
}

bool desktop_resting() { return resting_now; }
bool desktop_stepped_aside() { return hidden_now; }

void desktop_watch_reset() {
    watched = nullptr;
    foreground_hook = location_hook = nullptr;
    location_process = 0;
    display_notice = nullptr;
    session_notice = false;
    aside = display_off = locked = saver = false;
    resting_now = hidden_now = false;
}
