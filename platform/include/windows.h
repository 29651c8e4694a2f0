// Our declarations of the Win32 subset Zumpley calls, for the Linux build.
// The program includes only <windows.h>.
#pragma once

#include "win32/base.h"
#include "win32/gdi.h"
#include "win32/kernel.h"
#include "win32/resources.h"
#include "win32/user.h"
#include "win32/ui.h"
#include "win32/clipboard.h"
#include "win32/watch.h"
