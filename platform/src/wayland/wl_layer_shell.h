// The generated layer-shell header, made fit for C++: one of its requests
// has an argument named `namespace`.
#pragma once

#include <wayland-client.h>

#include "xdg-shell-client.h"

#define namespace layer_namespace
#include "wlr-layer-shell-unstable-v1-client.h"
#undef namespace
