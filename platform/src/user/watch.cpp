// The desktop around the program as the window layer shows it: the
// foreground window (ours, or a stand-in handle for another program's), the
// one monitor, window-event hooks for foreground changes, the display's
// power state for the windows registered for it, the screen saver, and
// WM_DISPLAYCHANGE for every top-level window when the screen changes.
#include "user/state.h"
#include "user/watch.h"

#include <wtsapi32.h>

#include <unistd.h>

#include <cstring>
#include <vector>

namespace platform::user {
namespace {

// Another program's active window, as the backend last told it.
struct Foreign {
    // While this is false, rect stays the empty default, since ask_foreign fills it only after the
    // backend has said yes.
    bool active = false;
    std::uintptr_t id = 0;
    RECT rect{0, 0, 0, 0};
};

// One SetWinEventHook registration. The event range counts both of its ends, so event_min equal to
// event_max asks for a single event.
struct Hook {
    HWINEVENTHOOK handle;
    DWORD event_min, event_max;
    WINEVENTPROC proc;
    DWORD flags;
};

struct WatchState {
    Foreign foreign;
    std::vector<Hook> hooks;
    // UnhookWinEvent finds a hook by this number alone, so it counts up and is not given back when
    // a hook goes.
    std::uintptr_t next_hook = 0x7A000;
    // A window registered twice stands here twice and gets each notice twice.
    std::vector<HWND> power_windows;
    // The state last told to the registered windows. blank_changed compares against it, so a
    // repeated event with the same answer sends nothing.
    bool blanked = false;
};

WatchState& watch() {
    static WatchState w;
    return w;
}

// Stand-ins: never a window of ours (find() knows none of them).
HWND const foreign_window = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(0x7F0F0));
HWND const desktop_window = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(0x7F0F4));
HMONITOR const the_monitor = reinterpret_cast<HMONITOR>(static_cast<std::uintptr_t>(0x7F0F8));

// {6FE69556-704A-47A0-8F24-C28D936FDA47}
const GUID console_display_state = {
    0x6FE69556, 0x704A, 0x47A0, {0x8F, 0x24, 0xC2, 0x8D, 0x93, 0x6F, 0xDA, 0x47}};

// The backend call is optional: a backend without it, or one that answers no, yields the inactive
// default, which the callers read as "the foreground is ours".
Foreign ask_foreign() {
    Foreign f;
    const auto ask = platform::backend::current().foreign_active;
    platform::backend::Rect r{0, 0, 0, 0};
    if (ask && ask(&f.id, &r)) {
        f.active = true;
        f.rect = RECT{r.left, r.top, r.right, r.bottom};
    }
    return f;
}

RECT screen_rect() {
    int w = 0, h = 0;
    platform::backend::current().screen_size(&w, &h);
    return RECT{0, 0, w, h};
}

// Calls the hooks whose range holds the event, in order of registration. All of them get the same
// time stamp, taken once before the first call. The copied list settles who is called: a hook
// added by a procedure waits for the next event.
void call_hooks(DWORD event, HWND window) {
    // A copy: a procedure may unhook (itself or another) while it runs.
    const std::vector<Hook> hooks = watch().hooks;
    const DWORD time = static_cast<DWORD>(now());
    for (const Hook& h : hooks) {
        if (event < h.event_min || event > h.event_max) continue;
        // Every window the layer reports on is the program's own thread's
        // or another program's: the skip flags tell which to leave out.
        const bool own = window != foreign_window && window != nullptr;
        // A null window counts as not our own, so hooks that skip their own process still hear
        // that no window of ours is active.
        if (own && (h.flags & (WINEVENT_SKIPOWNTHREAD | WINEVENT_SKIPOWNPROCESS))) continue;
        h.proc(h.handle, event, window, OBJID_WINDOW, CHILDID_SELF, 0, time);
    }
}

// Compares a fresh answer with the stored one. Another window, or a switch between ours and
// another program's, is a foreground event; the same foreign window with a new rectangle is a
// location change; no difference calls no hook. The old answer must be a copy, because the next
// line overwrites the stored one.
void foreground_changed() {
    WatchState& w = watch();
    const Foreign before = w.foreign;
    w.foreign = ask_foreign();
    const Foreign& f = w.foreign;
    if (f.active != before.active || f.id != before.id) {
        // What GetForegroundWindow would say, without asking the backend again.
        call_hooks(EVENT_SYSTEM_FOREGROUND, f.active ? foreign_window : state().active);
    } else if (f.active && std::memcmp(&f.rect, &before.rect, sizeof f.rect) != 0) {
        call_hooks(EVENT_OBJECT_LOCATIONCHANGE, foreign_window);
    }
}

// Sends WM_POWERBROADCAST only when the display really flips between on and blanked.
void blank_changed() {
    WatchState& w = watch();
    const auto ask = platform::backend::current().screen_blanked;
    const bool blanked = ask && ask();
    if (blanked == w.blanked) return;
    // Stored before anything is sent, so that a procedure that causes this function to run again
    // meets the new state and stops at the test above.
    w.blanked = blanked;
    // Data is declared as one byte but the payload is a DWORD, so three more bytes follow it.
    // Static storage keeps the pointer passed in the message valid after this function returns;
    // the next flip overwrites the contents.
    static struct {
        POWERBROADCAST_SETTING setting;
        UCHAR more[3];
    } notice;
    notice.setting.PowerSetting = console_display_state;
    notice.setting.DataLength = sizeof(DWORD);
    const DWORD state = blanked ? 0 : 1;
    std::memcpy(notice.setting.Data, &state, sizeof state);
    // A copy, since a procedure may unregister or destroy windows while the notices go out. The
    // find() below passes over those destroyed in the meantime.
    const std::vector<HWND> windows = w.power_windows;
    for (HWND h : windows)
        if (find(h))
            SendMessageA(h, WM_POWERBROADCAST, PBT_POWERSETTINGCHANGE, reinterpret_cast<LPARAM>(&notice));
}

// Posted rather than sent, so no window procedure runs in here. The size is packed into one value,
// width in the low word: 1920 by 1080 gives 0x04380780.
void display_changed() {
    const RECT screen = screen_rect();
    const std::vector<HWND> tops = state().top_levels;
    for (HWND h : tops) PostMessageA(h, WM_DISPLAYCHANGE, 32, MAKELPARAM(screen.right, screen.bottom));
}

}  // namespace

// Only the kind of the event is read. Each handler asks the backend for the present state itself,
// so several events of one kind in a row do no harm.
void handle_watch_event(const platform::backend::Event& e) {
    using K = platform::backend::EventKind;
    switch (e.kind) {
    case K::DisplayChanged: display_changed(); break;
    case K::ForegroundChanged: foreground_changed(); break;
    case K::BlankChanged: blank_changed(); break;
    default: break;
    }
}

// Takes out every entry of the window, not just the first, because it may have registered more
// than once. release_window calls this for each window that goes.
void forget_watch(HWND window) {
    auto& p = watch().power_windows;
    for (auto it = p.begin(); it != p.end();) it = *it == window ? p.erase(it) : it + 1;
}

void reset_watch() { watch() = WatchState{}; }

}  // namespace platform::user

using namespace platform::user;

HWND WINAPI GetForegroundWindow(void) {
    // The answer is stored as well, so a following foreign_window_rect gives the rectangle that
    // belongs to the handle returned here.
    WatchState& w = watch();
    // Asked afresh: before the first change the layer has not asked yet.
    w.foreign = ask_foreign();
    if (w.foreign.active) return foreign_window;
    return state().active;
}

HWND WINAPI GetDesktopWindow(void) { return desktop_window; }
HWND WINAPI GetShellWindow(void) { return nullptr; }

HWND WINAPI GetTopWindow(HWND window) {
    if (window != nullptr) return nullptr;  // child windows: not asked by the program
    const auto& tops = state().top_levels;
    // The list is kept topmost first. Hidden windows are in it too and are not passed over.
    return tops.empty() ? nullptr : tops.front();
}

DWORD WINAPI GetCurrentProcessId(void) { return static_cast<DWORD>(getpid()); }

DWORD WINAPI GetWindowThreadProcessId(HWND window, LPDWORD process_id) {
    DWORD pid = 0;
    DWORD thread = 0;
    if (find(window)) {
        pid = GetCurrentProcessId();
        thread = pid;
    } else if (window == foreign_window || window == desktop_window) {
        // Another program: any process but ours.
        pid = GetCurrentProcessId() + 1;
        thread = pid;
    }
    if (process_id) *process_id = pid;
    return thread;
}

HMONITOR WINAPI MonitorFromWindow(HWND window, DWORD flags) {
    RECT r{0, 0, 0, 0};
    bool known = GetWindowRect(window, &r) != FALSE;
    const RECT screen = screen_rect();
    // The comparisons are strict, so a window that only touches an edge does not meet the screen:
    // on one 1920 wide, a left edge of 1920 is outside and 1919 is inside.
    const bool meets = known && r.left < screen.right && r.right > screen.left && r.top < screen.bottom &&
                       r.bottom > screen.top;
    if (meets || flags != MONITOR_DEFAULTTONULL) return the_monitor;
    return nullptr;
}

BOOL WINAPI GetMonitorInfoA(HMONITOR monitor, LPMONITORINFO info) {
    if (monitor != the_monitor || !info || info->cbSize < sizeof(MONITORINFO)) return FALSE;
    info->rcMonitor = screen_rect();
    // The work area is the whole screen; nothing is taken off for a taskbar.
    info->rcWork = info->rcMonitor;
    info->dwFlags = MONITORINFOF_PRIMARY;
    return TRUE;
}

// The rectangle of the foreign window is the one last stored by ask_foreign's callers; the backend
// is not asked here. The caller must pass a valid rect, which is written without a test.
BOOL foreign_window_rect(HWND window, RECT* rect) {
    if (window == desktop_window) {
        *rect = screen_rect();
        return TRUE;
    }
    if (window != foreign_window || !watch().foreign.active) return FALSE;
    *rect = watch().foreign.rect;
    return TRUE;
}

// The module, process and thread arguments are ignored: procedures are called directly in this
// process, for whatever window the layer reports.
HWINEVENTHOOK WINAPI SetWinEventHook(DWORD event_min, DWORD event_max, HMODULE, WINEVENTPROC procedure, DWORD,
                                     DWORD, DWORD flags) {
    if (!procedure || event_min > event_max) return nullptr;
    WatchState& w = watch();
    auto handle = reinterpret_cast<HWINEVENTHOOK>(w.next_hook++);
    w.hooks.push_back(Hook{handle, event_min, event_max, procedure, flags});
    // The first hook makes the layer start from what is active now.
    if (w.hooks.size() == 1) w.foreign = ask_foreign();
    return handle;
}

// May be called from inside a hook procedure, because call_hooks walks its own copy of the list.
BOOL WINAPI UnhookWinEvent(HWINEVENTHOOK hook) {
    auto& hooks = watch().hooks;
    for (auto it = hooks.begin(); it != hooks.end(); ++it)
        if (it->handle == hook) {
            hooks.erase(it);
            return TRUE;
        }
    return FALSE;
}

// Answers the one question about the screen saver; a blanked display counts as a running saver.
// Without the backend call the answer is FALSE, yet the function itself succeeds.
BOOL WINAPI SystemParametersInfoA(UINT action, UINT, PVOID pvparam, UINT) {
    if (action != SPI_GETSCREENSAVERRUNNING || !pvparam) return FALSE;
    const auto ask = platform::backend::current().screen_blanked;
    *static_cast<BOOL*>(pvparam) = ask && ask() ? TRUE : FALSE;
    return TRUE;
}

// Accepts windows of ours and the console display setting only. The window handle itself is
// returned as the registration, and UnregisterPowerSettingNotification looks it up as such.
HPOWERNOTIFY WINAPI RegisterPowerSettingNotification(HANDLE recipient, const GUID* setting, DWORD flags) {
    HWND window = static_cast<HWND>(recipient);
    if (!find(window) || !setting || flags != DEVICE_NOTIFY_WINDOW_HANDLE ||
        std::memcmp(setting, &console_display_state, sizeof *setting) != 0)
        return nullptr;
    WatchState& w = watch();
    // The first registration takes the present state as the starting point, so that the next
    // notice tells of a change from it and not from a stale value.
    if (w.power_windows.empty()) {
        const auto ask = platform::backend::current().screen_blanked;
        w.blanked = ask && ask();
    }
    w.power_windows.push_back(window);
    return recipient;
}

// Removes one entry per call, so a window registered twice must unregister twice.
BOOL WINAPI UnregisterPowerSettingNotification(HPOWERNOTIFY notice) {
    auto& p = watch().power_windows;
    for (auto it = p.begin(); it != p.end(); ++it)
        if (*it == static_cast<HWND>(notice)) {
            p.erase(it);
            return TRUE;
        }
    return FALSE;
}

// Both session calls only check that the window exists; nothing is recorded.
BOOL WINAPI WTSRegisterSessionNotification(HWND window, DWORD) { return find(window) ? TRUE : FALSE; }
BOOL WINAPI WTSUnRegisterSessionNotification(HWND window) { return find(window) ? TRUE : FALSE; }
