// Window class lookup, for window creation.
#pragma once

#include "user/state.h"

namespace platform::user {
std::shared_ptr<WindowClass> find_class(LPCSTR name);
}
