// The program's code pages given back after start-up: gone from the
// resident set, and every function still runs as before afterwards.
#include "kernel/resident_code.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Whether the page holding at is in this process's resident set.
bool resident(const void* at) {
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

TEST(ResidentCode, StartUpCodeLeavesTheResidentSetAndRunsTheSameAfterwards) {
    // A call of the layer's the test itself never makes again in between.
    HRGN region = CreateRectRgn(2, 3, 40, 50);
    RECT box{};
    ASSERT_EQ(GetRgnBox(region, &box), SIMPLEREGION);
    const void* code = reinterpret_cast<const void*>(&GetRgnBox);
    ASSERT_TRUE(resident(code));

    platform::kernel::release_start_up_code();
    EXPECT_FALSE(resident(code));

    box = RECT{};
    EXPECT_EQ(GetRgnBox(region, &box), SIMPLEREGION);
    EXPECT_EQ(box.left, 2);
    EXPECT_EQ(box.bottom, 50);
    EXPECT_TRUE(resident(code));
    DeleteObject(region);
}

}  // namespace
