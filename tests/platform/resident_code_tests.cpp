// The program's code pages given back after start-up: gone from the
// resident set, and every function still runs as before afterwards.
#include "kernel/resident_code.h"
#include "resident_pages.h"

#include <windows.h>

#include <gtest/gtest.h>
namespace {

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
