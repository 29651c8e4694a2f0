// Window class lookup, for window creation.
#pragma once

#include "user/state.h"

namespace zuser {
std::shared_ptr<WindowClass> find_class(LPCSTR name);
}
