// The start-up sequence, the message loop and shutdown, shared by WinMain
// and the test drivers that run the whole program.
#pragma once

#include <windows.h>

// Exit code of a start-up that could not complete.
constexpr int startup_failed = 1;

// Puts every process-wide value back to its state at process start, so that
// a driver can start the program more than once in one process.
void app_reset();
int app_main(HINSTANCE instance, int show_command);
