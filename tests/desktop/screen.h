// A display for the drawing tests: the headless desktop natively, the real
// (Wine's) display in the Windows build.
#pragma once

#include <windows.h>

void open_test_display();
void close_test_display();
// Lets ms milliseconds pass: virtual time on the headless desktop, real
// time on the Windows display. Messages due wait for the caller's pump.
void let_time_pass(int ms);
// The colour shown at a screen pixel.
COLORREF screen_pixel(int x, int y);

#include <string>
#include <vector>

// From now on every message box is answered with OK as soon as it shows;
// the texts of those answered, oldest first.
void answer_boxes();
std::vector<std::string> boxes_answered();
// The icon (MB_ICON*, 0 for none) each of those boxes showed, in the same order.
std::vector<UINT> box_icons_answered();
