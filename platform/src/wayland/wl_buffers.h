// The shared-memory pixels of one surface: two ARGB buffers of the same
// size in one pool, each written only after the compositor released it.
#pragma once

#include "backend.h"

#include <wayland-client.h>

#include <cstdint>

namespace platform::wayland {

struct ShmBuffer {
    wl_buffer* buffer = nullptr;
    uint32_t* pixels = nullptr;
    bool busy = false;                // attached and not yet released
    platform::backend::Rect stale{};  // written into the other buffer since this one was
};

struct BufferPair {
    ShmBuffer slot[2];
    ShmBuffer* shown = nullptr;  // the one last attached: what the surface shows
    int width = 0, height = 0;   // pixels of each buffer
    void* memory = nullptr;
    size_t bytes = 0;
};

// Makes both buffers at the size (an old pair is dropped first). False when
// the memory cannot be had. `width` x `height` may be 1 x 1 for a surface
// that shows nothing of its own.
bool buffers_make(BufferPair& pair, int width, int height);
void buffers_drop(BufferPair& pair);
// A buffer the compositor does not hold, or null when both are held; not
// the one shown while the other is free, so that the shown one can tell
// which rows a present changes.
ShmBuffer* buffers_free(BufferPair& pair);

// `bytes` of anonymous shared memory, mapped here and as a pool in the
// compositor (the caller makes its buffers, then destroys the pool); null
// when the memory cannot be had.
void* shm_map(size_t bytes, wl_shm_pool** pool);

}  // namespace platform::wayland
