// Global memory blocks, as the clipboard takes them: a block's handle is its
// address, with the size kept just before it.
#include <windows.h>

#include <cstdlib>
#include <cstring>

namespace {

struct alignas(std::max_align_t) BlockHeader {
    SIZE_T size;
};

BlockHeader* header_of(HGLOBAL memory) { return static_cast<BlockHeader*>(memory) - 1; }

}  // namespace

HGLOBAL WINAPI GlobalAlloc(UINT flags, SIZE_T bytes) {
    if (bytes > SIZE_T(-1) / 2) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    // A block of 0 bytes is still a block of its own.
    void* raw = (flags & GMEM_ZEROINIT) ? std::calloc(1, sizeof(BlockHeader) + bytes)
                                        : std::malloc(sizeof(BlockHeader) + bytes);
    if (!raw) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    BlockHeader* header = static_cast<BlockHeader*>(raw);
    header->size = bytes;
    return header + 1;
}

LPVOID WINAPI GlobalLock(HGLOBAL memory) { return memory; }

BOOL WINAPI GlobalUnlock(HGLOBAL memory) {
    (void)memory;
    return FALSE;  // no lock is left: the block is unlocked
}

SIZE_T WINAPI GlobalSize(HGLOBAL memory) { return memory ? header_of(memory)->size : 0; }

HGLOBAL WINAPI GlobalFree(HGLOBAL memory) {
    if (memory) std::free(header_of(memory));
    return nullptr;
}
