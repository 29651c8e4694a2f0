// The seat: pointer and keyboard events turned into the window layer's
// events, queued until the backend's wait hands them out.
#pragma once

#include "backend.h"

#include <wayland-client.h>

#include <cstdint>

namespace platform::wayland {

void wl_input_bind_seat(wl_seat* seat);
// The relative-pointer manager arrived: carries follow its motion.
void wl_input_start_relative();
void wl_input_release();

// Queued events, oldest first. Motion is folded into a queued motion.
void wl_input_push(const platform::backend::Event& e);
bool wl_input_pop(platform::backend::Event* out);

// The next key repeat, UINT64_MAX when no key repeats; wl_input_repeat
// queues the presses that are due.
uint64_t wl_input_next_repeat();
void wl_input_repeat(uint64_t now_ms);

// A grab while a window of ours has the capture: a menu's grab also puts the
// click catcher under it, so that a press outside the menu comes to us.
void wl_input_grab(platform::backend::SurfaceId id);
void wl_input_ungrab();

// True while the user is at one of our surfaces: the pointer on one (or on
// the click catcher), a button held, our keyboard focus, a key repeating.
// Then the compositor's socket is always listened to.
bool wl_input_engaged();

wl_pointer* wl_input_pointer();
uint32_t wl_input_enter_serial();
// The serial of the latest key or button press on our surfaces, 0: none yet.
uint32_t wl_input_serial();
// The surface that has the keyboard, null when none of ours.
wl_surface* wl_keyboard_focus();
// A surface of ours goes away: the pointer and keyboard forget it.
void wl_input_forget(wl_surface* surface);

}  // namespace platform::wayland
