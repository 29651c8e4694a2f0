// What the program learns of the desktop around it: the foreground window
// and the monitor it is on, foreground changes through window-event hooks,
// the display's power state, the session's lock, whether the screen saver
// runs, and display changes (WM_DISPLAYCHANGE). Win32's names, signatures
// and numeric values, as in the rest of our subset.
#pragma once

#include "base.h"

#ifdef __cplusplus
extern "C" {
#endif

// ---- Monitors -------------------------------------------------------------------------

struct HMONITOR__;
typedef HMONITOR__* HMONITOR;

typedef struct tagMONITORINFO {
    DWORD cbSize;
    RECT rcMonitor;
    RECT rcWork;
    DWORD dwFlags;
} MONITORINFO, *LPMONITORINFO;

#define MONITOR_DEFAULTTONULL 0x00000000
#define MONITOR_DEFAULTTOPRIMARY 0x00000001
#define MONITOR_DEFAULTTONEAREST 0x00000002
#define MONITORINFOF_PRIMARY 0x00000001

// Our desktop has one monitor, the screen; a window that does not meet it
// is on none.
HMONITOR WINAPI MonitorFromWindow(HWND window, DWORD flags);
BOOL WINAPI GetMonitorInfoA(HMONITOR monitor, LPMONITORINFO info);

// ---- The foreground ---------------------------------------------------------------------

// The active window: one of ours, or (a stand-in handle) another program's,
// whose GetWindowRect is the rectangle it covers; null when none.
HWND WINAPI GetForegroundWindow(void);
HWND WINAPI GetDesktopWindow(void);
HWND WINAPI GetShellWindow(void);
// The top of the z-order among the windows the layer knows: ours.
HWND WINAPI GetTopWindow(HWND window);
DWORD WINAPI GetWindowThreadProcessId(HWND window, LPDWORD process_id);
DWORD WINAPI GetCurrentProcessId(void);
// Closes the popup menu being tracked, if any.
BOOL WINAPI EndMenu(void);

struct HWINEVENTHOOK__;
typedef HWINEVENTHOOK__* HWINEVENTHOOK;
typedef void(CALLBACK* WINEVENTPROC)(HWINEVENTHOOK hook, DWORD event, HWND window, LONG object, LONG child,
                                     DWORD thread, DWORD time);

#define EVENT_SYSTEM_FOREGROUND 0x0003
#define EVENT_OBJECT_LOCATIONCHANGE 0x800B
#define WINEVENT_OUTOFCONTEXT 0x0000
#define WINEVENT_SKIPOWNTHREAD 0x0001
#define WINEVENT_SKIPOWNPROCESS 0x0002
#define OBJID_WINDOW 0
#define CHILDID_SELF 0

// Out of context only: the procedure is called on the program's thread
// while it waits for messages. A process id of 0 means every process.
HWINEVENTHOOK WINAPI SetWinEventHook(DWORD event_min, DWORD event_max, HMODULE module, WINEVENTPROC procedure,
                                     DWORD process_id, DWORD thread_id, DWORD flags);
BOOL WINAPI UnhookWinEvent(HWINEVENTHOOK hook);

// ---- The screen saver, the display's power state, the session ------------------------------

#define SPI_GETSCREENSAVERRUNNING 0x0072
BOOL WINAPI SystemParametersInfoA(UINT action, UINT uparam, PVOID pvparam, UINT winini);

typedef struct _GUID {
    DWORD Data1;
    WORD Data2;
    WORD Data3;
    BYTE Data4[8];
} GUID;

typedef PVOID HPOWERNOTIFY;
#define DEVICE_NOTIFY_WINDOW_HANDLE 0x00000000
#define WM_POWERBROADCAST 0x0218
#define PBT_POWERSETTINGCHANGE 0x8013

typedef struct {
    GUID PowerSetting;
    DWORD DataLength;
    UCHAR Data[1];
} POWERBROADCAST_SETTING, *PPOWERBROADCAST_SETTING;

// The one setting offered is the console display state
// {6FE69556-704A-47A0-8F24-C28D936FDA47}: a DWORD, 0 off, 1 on, 2 dimmed.
HPOWERNOTIFY WINAPI RegisterPowerSettingNotification(HANDLE recipient, const GUID* setting, DWORD flags);
BOOL WINAPI UnregisterPowerSettingNotification(HPOWERNOTIFY notice);

#define WM_DISPLAYCHANGE 0x007E

#ifdef __cplusplus
}
#endif
