#include "kernel/resident_code.h"

#include <cstdint>

#include <sys/mman.h>
#include <unistd.h>

// The linker's marks around the program's code.
extern "C" char __executable_start;
extern "C" char etext;

namespace platform::kernel {

void release_start_up_code() {
    static bool done = false;
    if (done) return;
    done = true;
    const long page = sysconf(_SC_PAGESIZE);
    if (page <= 0) return;
    const uintptr_t mask = ~(static_cast<uintptr_t>(page) - 1);
    const uintptr_t from =
        (reinterpret_cast<uintptr_t>(&__executable_start) + static_cast<uintptr_t>(page) - 1) & mask;
    const uintptr_t to = reinterpret_cast<uintptr_t>(&etext) & mask;
    // Read-only pages of the program's file: dropping them loses nothing. A
    // refusal leaves them resident, which is all it costs.
    if (to > from) madvise(reinterpret_cast<void*>(from), to - from, MADV_DONTNEED);
}

}  // namespace platform::kernel
