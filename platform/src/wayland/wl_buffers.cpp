// Both buffers live in one memfd mapped once; a release only clears the
// buffer's busy flag, so a tick never allocates.
#include "wayland/wl_buffers.h"

#include "wayland/wl_connection.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>

namespace platform::wayland {
namespace {

// The listener's data is the address of the slot itself, so a BufferPair must stay where it is
// while its buffers exist.
void on_release(void* data, wl_buffer*) { static_cast<ShmBuffer*>(data)->busy = false; }

const wl_buffer_listener release_listener = {on_release};

}  // namespace

namespace {

int shm_file(size_t bytes) {
    const int fd = memfd_create("zumpley-shm", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    if (fd < 0) return -1;
    int r;
    do {
        // Reserving the pages now makes a shortage show up here as an error, not as a SIGBUS at a
        // later pixel write. The error comes back as the return value, not in errno.
        r = posix_fallocate(fd, 0, static_cast<off_t>(bytes));
    } while (r == EINTR);
    // Some file systems offer no fallocate; ftruncate still gives the size.
    if (r != 0 && ftruncate(fd, static_cast<off_t>(bytes)) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

void* shm_map(size_t bytes, wl_shm_pool** pool) {
    const int fd = shm_file(bytes);
    if (fd < 0) return nullptr;
    void* memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (memory == MAP_FAILED) {
        close(fd);
        return nullptr;
    }
    *pool = wl_shm_create_pool(wl().shm, fd, static_cast<int32_t>(bytes));
    // The mapping and the pool each keep the memory alive without this descriptor.
    close(fd);
    return memory;
}

// The old pair is gone even when this returns false, leaving the pair empty with null buffers.
bool buffers_make(BufferPair& pair, int width, int height) {
    buffers_drop(pair);
    if (width <= 0 || height <= 0 || wl().lost) return false;
    // At 100 x 50, one buffer takes 20000 bytes, so the second starts at offset 20000 of a
    // 40000-byte pool.
    const size_t one = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
    const size_t bytes = one * 2;
    wl_shm_pool* pool = nullptr;
    void* memory = shm_map(bytes, &pool);
    if (!memory) return false;
    pair.memory = memory;
    pair.bytes = bytes;
    pair.width = width;
    pair.height = height;
    for (int i = 0; i < 2; ++i) {
        ShmBuffer& b = pair.slot[i];
        b.buffer = wl_shm_pool_create_buffer(pool, static_cast<int32_t>(one * static_cast<size_t>(i)), width,
                                             height, width * 4, WL_SHM_FORMAT_ARGB8888);
        b.pixels = reinterpret_cast<uint32_t*>(static_cast<char*>(memory) + one * static_cast<size_t>(i));
        b.busy = false;
        b.stale = platform::backend::Rect{0, 0, width, height};  // never written yet
        wl_buffer_add_listener(b.buffer, &release_listener, &b);
    }
    // The buffers keep the pool's memory in use after the pool object is destroyed.
    wl_shm_pool_destroy(pool);
    return true;
}

void buffers_drop(BufferPair& pair) {
    for (ShmBuffer& b : pair.slot) {
        if (b.buffer) wl_buffer_destroy(b.buffer);
        b = ShmBuffer{};
    }
    if (pair.memory) munmap(pair.memory, pair.bytes);
    pair = BufferPair{};
}

// A shown slot is taken only provisionally: with both free and slot 0 shown, slot 1 replaces it;
// with slot 1 shown, slot 0 stays.
ShmBuffer* buffers_free(BufferPair& pair) {
    ShmBuffer* found = nullptr;
    for (ShmBuffer& b : pair.slot)
        if (b.buffer && !b.busy && (!found || found == pair.shown)) found = &b;
    return found;
}

}  // namespace platform::wayland
