// The session notices of our Win32 subset: registering a window for
// WM_WTSSESSION_CHANGE. Our desktop reports no lock of its own, so the
// messages never come; the calls succeed so that the program runs as on
// Windows.
#pragma once

#include <windows.h>

#ifdef __cplusplus
extern "C" {
#endif

#define WM_WTSSESSION_CHANGE 0x02B1
#define WTS_SESSION_LOCK 0x7
#define WTS_SESSION_UNLOCK 0x8
#define NOTIFY_FOR_THIS_SESSION 0

BOOL WINAPI WTSRegisterSessionNotification(HWND window, DWORD flags);
BOOL WINAPI WTSUnRegisterSessionNotification(HWND window);

#ifdef __cplusplus
}
#endif
