// Asks what the program asks of the desktop around it: the monitor of a
// window on and off the screen and its record, whether the screen saver
// runs, the registrations for the console display's power state, the
// window-event hooks and a window's process. Built against the real Win32
// (run under Wine) and against platform/ (run on Xvfb); both print the same
// lines when the layer answers as the real one.
#include <windows.h>

#include <cstdio>

namespace {

void CALLBACK ignore_event(HWINEVENTHOOK, DWORD, HWND, LONG, LONG, DWORD, DWORD) {}

const char* yes(bool b) { return b ? "yes" : "no"; }

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "WatchProbe";
    RegisterClassA(&wc);
    HWND on = CreateWindowExA(WS_EX_TOOLWINDOW, "WatchProbe", "on", WS_POPUP, 10, 10, 60, 100, nullptr,
                              nullptr, wc.hInstance, nullptr);
    HWND off = CreateWindowExA(WS_EX_TOOLWINDOW, "WatchProbe", "off", WS_POPUP, 30000, 10, 60, 100, nullptr,
                               nullptr, wc.hInstance, nullptr);
    HMONITOR monitor = MonitorFromWindow(on, MONITOR_DEFAULTTONULL);
    std::printf("a window on the screen has a monitor: %s\n", yes(monitor != nullptr));
    std::printf("a window off the screen has none: %s\n",
                yes(MonitorFromWindow(off, MONITOR_DEFAULTTONULL) == nullptr));
    std::printf("the nearest to it is the screen's: %s\n",
                yes(MonitorFromWindow(off, MONITOR_DEFAULTTONEAREST) == monitor));
    std::printf("the primary for it is the screen's: %s\n",
                yes(MonitorFromWindow(off, MONITOR_DEFAULTTOPRIMARY) == monitor));
    MONITORINFO info = {};
    std::printf("a record without its size is filled: %s\n", yes(GetMonitorInfoA(monitor, &info) != FALSE));
    info.cbSize = sizeof info;
    const BOOL got = GetMonitorInfoA(monitor, &info);
    std::printf("with its size: %s\n", yes(got != FALSE));
    std::printf("the monitor is the screen: %s\n",
                yes(info.rcMonitor.left == 0 && info.rcMonitor.top == 0 &&
                    info.rcMonitor.right == GetSystemMetrics(SM_CXSCREEN) &&
                    info.rcMonitor.bottom == GetSystemMetrics(SM_CYSCREEN)));
    std::printf("primary: %s\n", yes((info.dwFlags & MONITORINFOF_PRIMARY) != 0));

    BOOL running = 7;
    const BOOL asked = SystemParametersInfoA(SPI_GETSCREENSAVERRUNNING, 0, &running, 0);
    std::printf("screen saver asked: %s, running: %d\n", yes(asked != FALSE), running);

    const GUID display = {0x6FE69556, 0x704A, 0x47A0, {0x8F, 0x24, 0xC2, 0x8D, 0x93, 0x6F, 0xDA, 0x47}};
    HPOWERNOTIFY notice = RegisterPowerSettingNotification(on, &display, DEVICE_NOTIFY_WINDOW_HANDLE);
    std::printf("display state registered: %s\n", yes(notice != nullptr));
    std::printf("and unregistered: %s\n", yes(UnregisterPowerSettingNotification(notice) != FALSE));

    HWINEVENTHOOK hook = SetWinEventHook(EVENT_SYSTEM_FOREGROUND, EVENT_SYSTEM_FOREGROUND, nullptr,
                                         ignore_event, 0, 0, WINEVENT_OUTOFCONTEXT);
    std::printf("hook set: %s\n", yes(hook != nullptr));
    std::printf("hook removed: %s\n", yes(UnhookWinEvent(hook) != FALSE));
    std::printf("removed twice: %s\n", yes(UnhookWinEvent(hook) != FALSE));

    DWORD process = 0;
    GetWindowThreadProcessId(on, &process);
    std::printf("our window is our process's: %s\n", yes(process == GetCurrentProcessId()));
    std::printf("there is a desktop window: %s\n", yes(GetDesktopWindow() != nullptr));
    std::printf("menu ended with none open: %s\n", yes(EndMenu() != FALSE));
    DestroyWindow(on);
    DestroyWindow(off);
    return 0;
}
