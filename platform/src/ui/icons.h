// The four message-box icons, 32 x 32, drawn from shapes rather than
// pictures: the red stop, the yellow warning triangle, the information
// and question balloons.
#pragma once

#include <windows.h>

#include "ui/canvas.h"

namespace platform::ui {

// `icon` is the MB_ICONMASK part of a message box type; 0 draws nothing.
void draw_message_icon(Canvas& canvas, int left, int top, UINT icon);

}  // namespace platform::ui
