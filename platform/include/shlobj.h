// The per-user folder for a program's files, for the Linux build: the
// user's configuration directory ($XDG_CONFIG_HOME, or ~/.config, with the
// passwd entry's home when HOME is empty or relative), as a Linux path.
#pragma once

#include "windows.h"

typedef LONG HRESULT;
#define S_OK ((HRESULT)0)
#define E_FAIL ((HRESULT)0x80004005L)
#define CSIDL_APPDATA 0x001a
#define CSIDL_FLAG_CREATE 0x8000
#define SHGFP_TYPE_CURRENT 0

// Fills path (MAX_PATH characters) with the folder: only CSIDL_APPDATA is
// known. With CSIDL_FLAG_CREATE a missing folder is made. E_FAIL when no
// home can be found or the name does not fit.
HRESULT WINAPI SHGetFolderPathA(HWND owner, int folder, HANDLE token, DWORD flags, LPSTR path);
