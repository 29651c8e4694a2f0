// The program's entry point: the start-up sequence and the message loop.
#include "shell/app_main.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int show_command) {
    return app_main(instance, show_command);
}
