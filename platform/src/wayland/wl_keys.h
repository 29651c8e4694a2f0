// Key symbols (xkbcommon's, the same numbers as X's) to virtual keys.
#pragma once

#include <cstdint>

namespace platform::wayland {

uint32_t wl_virtual_key_of(uint32_t keysym);

}  // namespace platform::wayland
