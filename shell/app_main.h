// The start-up sequence, the message loop and shutdown, shared by WinMain
// and the test drivers that run the whole program.
#pragma once

#include <windows.h>

// Exit code of a start-up that could not complete.
constexpr int startup_failed = 1;

// Puts every process-wide value back to its state at process start, so that
// a driver can start the program more than once in one process.
void app_reset();
// Start-up up to the first frame on the screen; false after a failure has
// been shown.
bool app_start(HINSTANCE instance, int show_command);
// The message loop; the exit code carried by WM_QUIT.
int app_message_loop();
// Start-up, then the loop: the exit code of the process.
int app_main(HINSTANCE instance, int show_command);
