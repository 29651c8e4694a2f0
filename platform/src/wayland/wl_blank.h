// Whether anybody can see the screen. The compositor tells two things,
// where it offers them: that the user has been idle for a while
// (ext-idle-notify: the seat saw no input for kIdleSeconds, and no idle
// inhibitor such as a playing film held it back), and that the screen's
// output is switched off (wlr-output-power-management). Either counts as a
// blanked screen; each change of the two together is a BlankChanged event.
// Both are told by the compositor when they happen: nothing is polled.
#pragma once

#include <wayland-client.h>

#include <cstdint>

namespace platform::wayland {

// Idle this long counts as a blanked screen: the time after which desktops
// commonly switch the display off. ZUMPLEY_IDLE_SECONDS (1 to 86400)
// replaces it.
inline constexpr uint32_t kIdleSeconds = 600;

void wl_blank_bind_idle(wl_registry* registry, uint32_t name, uint32_t version);
void wl_blank_bind_power(wl_registry* registry, uint32_t name, uint32_t version);
// After the globals are bound: the idle notification on the seat.
void wl_blank_start();
// Follows the program's screen output's power state, anew when the screen
// is another output than before. Cheap: a comparison unless it changed.
void wl_blank_follow_screen();
void wl_blank_release();

bool wl_screen_blanked();
// What the compositor offers of the two, for the tests' skips.
bool wl_blank_idle_offered();
bool wl_blank_power_offered();

}  // namespace platform::wayland
