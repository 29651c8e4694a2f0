// The icon of each kind of message box: the box of an error that ends the
// program warns, the out-of-memory and table-check boxes show the error icon.
#include "engine/engine.h"
#include "screen.h"
#include "shell/app_main.h"
#include "shell/globals.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

TEST(MessageBoxIcons, TheFatalErrorBoxWarnsTheOthersShowTheErrorIcon) {
    open_test_display();
    answer_boxes();
    app_reset();
    fatal_error(nullptr, "Fail to identify the window for painting");
    // More than any machine has.
    volatile std::size_t too_much = SIZE_MAX;
    EXPECT_EQ(guarded_alloc(too_much), nullptr);
    show_diagnostic("** ERROR : the table check's message");
    const std::vector<std::string> texts = boxes_answered();
    const std::vector<UINT> icons = box_icons_answered();
    ASSERT_EQ(texts.size(), 3u);
    ASSERT_EQ(icons.size(), 3u);
    EXPECT_EQ(texts[0], "Fail to identify the window for painting");
    EXPECT_EQ(icons[0], static_cast<UINT>(MB_ICONWARNING));
    EXPECT_EQ(texts[1], "Out of memory");
    EXPECT_EQ(icons[1], static_cast<UINT>(MB_ICONERROR));
    EXPECT_EQ(texts[2], "** ERROR : the table check's message");
    EXPECT_EQ(icons[2], static_cast<UINT>(MB_ICONERROR));
    app_reset();
    close_test_display();
}

}  // namespace
