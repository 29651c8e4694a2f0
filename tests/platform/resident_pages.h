// Whether a page of this process is in its resident set, for the tests of
// what the layer gives back to the kernel.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include <fcntl.h>
#include <unistd.h>

inline bool resident(const void* at) {
    const long page = sysconf(_SC_PAGESIZE);
    const int fd = open("/proc/self/pagemap", O_RDONLY);
    uint64_t entry = 0;
    const bool read =
        fd >= 0 && pread(fd, &entry, sizeof entry,
                         off_t(reinterpret_cast<uintptr_t>(at) / uintptr_t(page) * sizeof entry)) ==
                       ssize_t(sizeof entry);
    if (fd >= 0) close(fd);
    EXPECT_TRUE(read) << "cannot read /proc/self/pagemap";
    return (entry >> 63) != 0;
}
