// A display for the drawing tests: the headless desktop natively, the real
// (Wine's) display in the Windows build.
#pragma once

#include <windows.h>

void open_test_display();
void close_test_display();
