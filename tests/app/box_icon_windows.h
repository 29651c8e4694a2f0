// The icon a message box shows, told the way a user tells it: by its look.
#pragma once

#include <windows.h>

// MB_ICONERROR, MB_ICONQUESTION, MB_ICONWARNING or MB_ICONINFORMATION for
// the standard icon the box's icon control shows; 0 when it shows none.
UINT box_icon_seen(HWND box);
