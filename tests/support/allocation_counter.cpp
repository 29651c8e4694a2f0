// The replaced operator new and delete of allocation_counter.h.
#include "allocation_counter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<long> allocations{0};
std::atomic<long> live{0};
std::atomic<AllocationHook> hook{nullptr};

}  // namespace

long allocation_count() { return allocations.load(); }
long live_allocations() { return live.load(); }
void set_allocation_hook(AllocationHook h) { hook.store(h); }

// Out of line and with plain names, so that a test reading the call stack
// can step over them, and so that the compiler pairs no new it sees with free.
extern "C" [[gnu::noinline]] void* zumpley_count_acquire(std::size_t size, bool nothrow) {
    allocations.fetch_add(1);
    const AllocationHook h = hook.load();
    if (h != nullptr && !h(size, nothrow)) return nullptr;
    void* memory = std::malloc(size == 0 ? 1 : size);
    if (memory != nullptr) live.fetch_add(1);
    return memory;
}

extern "C" [[gnu::noinline]] void zumpley_count_release(void* memory) {
    if (memory == nullptr) return;
    live.fetch_sub(1);
    std::free(memory);
}

void* operator new(std::size_t size) {
    if (void* memory = zumpley_count_acquire(size, false)) return memory;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    if (void* memory = zumpley_count_acquire(size, false)) return memory;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return zumpley_count_acquire(size, true);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return zumpley_count_acquire(size, true);
}
void operator delete(void* memory) noexcept { zumpley_count_release(memory); }
void operator delete[](void* memory) noexcept { zumpley_count_release(memory); }
void operator delete(void* memory, std::size_t) noexcept { zumpley_count_release(memory); }
void operator delete[](void* memory, std::size_t) noexcept { zumpley_count_release(memory); }
void operator delete(void* memory, const std::nothrow_t&) noexcept { zumpley_count_release(memory); }
void operator delete[](void* memory, const std::nothrow_t&) noexcept { zumpley_count_release(memory); }
