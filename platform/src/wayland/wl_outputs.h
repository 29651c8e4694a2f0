// The compositor's outputs. The program's screen is the output whose
// logical position is (0, 0) (xdg-output), else the first one announced;
// its logical size is the screen size the program sees. An output that
// comes, goes or changes is taken in as the X11 backend takes in a RandR
// change: the screen size the window layer asks for next is the new one.
#pragma once

#include <wayland-client.h>

#include <cstdint>

namespace platform::wayland {

struct WlOutputInfo {
    wl_output* output = nullptr;
    int x = 0, y = 0;           // logical position
    int width = 0, height = 0;  // logical size
    int scale = 1;              // wl_output's integer scale
};

void wl_outputs_add(wl_registry* registry, uint32_t name, uint32_t version);
void wl_outputs_remove(uint32_t name);
// xdg-output arrived: logical positions for the outputs bound so far and later.
void wl_outputs_start_xdg();
void wl_outputs_release();
// From here on a change of the screen size is reported as DisplayChanged.
void wl_outputs_watch_changes();

// The program's screen; null while the compositor shows no output.
const WlOutputInfo* wl_screen_output();
// The program's screen size (1024 x 768 while there is no output).
void wl_screen_size(int* width, int* height);

}  // namespace platform::wayland
