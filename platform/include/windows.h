// Our declarations of the Win32 subset Zumpley calls, for the Linux build.
// The program includes only <windows.h>; each piece joins when it exists.
#pragma once

#if __has_include("win32/base.h")
#include "win32/base.h"
#endif
#if __has_include("win32/gdi.h")
#include "win32/gdi.h"
#endif
#if __has_include("win32/kernel.h")
#include "win32/kernel.h"
#endif
#if __has_include("win32/resources.h")
#include "win32/resources.h"
#endif
#if __has_include("win32/user.h")
#include "win32/user.h"
#endif
#if __has_include("win32/ui.h")
#include "win32/ui.h"
#endif
#if __has_include("win32/watch.h")
#include "win32/watch.h"
#endif
