// X key symbols as the program's virtual-key codes and characters.
#pragma once

#include <X11/X.h>

#include <cstdint>

namespace platform::x11 {

// The virtual-key code of a key symbol (the unshifted symbol of the key), or 0
// when the program has no name for it.
uint32_t virtual_key_of(KeySym keysym);

}  // namespace platform::x11
