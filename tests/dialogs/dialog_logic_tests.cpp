// What the dialogs decide without a window: the numeric fields of the Options
// dialog, the film's sprocket offset and the About dialog's timer, and the
// registry the message loop offers messages to.
#include "dialogs/about_dialog.h"
#include "dialogs/options_dialog.h"
#include "engine/engine.h"
#include "shell/dialog_registry.h"

#include <gtest/gtest.h>

namespace {

struct FieldCase {
    const char* text;
    bool valid;
    int32_t value;
};

TEST(OptionsField, OneToFourDigitsAfterTrimming) {
    // clang-format off
    const FieldCase cases[] = {
        {"12", true, 12},      {" 12 ", true, 12},   {"\t12\r\n", true, 12}, {"0009", true, 9},
        {"0", true, 0},        {"9999", true, 9999}, {"12345", false, 0},    {"01000", false, 0},
        {"12a", false, 0},     {"-3", false, 0},     {"+3", false, 0},       {"1 2", false, 0},
        {"", false, 0},        {"   ", false, 0},    {"\xA0" "12", false, 0},
    };
    // clang-format on
    for (const FieldCase& c : cases) {
        int32_t value = -1;
        EXPECT_EQ(read_numeric_text(c.text, &value), c.valid) << "'" << c.text << "'";
        if (c.valid) {
            EXPECT_EQ(value, c.value) << "'" << c.text << "'";
        }
    }
}

TEST(FilmStrip, OffsetRunsEightSixFourTwoZero) {
    int32_t offset = 0;
    const int32_t expected[] = {8, 6, 4, 2, 0, 8, 6};
    for (int32_t e : expected) {
        offset = next_film_offset(offset);
        EXPECT_EQ(offset, e);
    }
}

// The dialog's timer is the engine's one and a half ticks, as the engine
// computed it from the setting.
TEST(AboutTimer, OneAndAHalfTicksWithoutOverflow) {
    struct Case {
        int32_t tick;
        UINT interval;
    };
    // clang-format off
    const Case cases[] = {
        {150, 225},
        {101, 151},
        {10, 15},
        {0, 0},
        {2147483647, 2147483647u},                 // 1.5 times would overflow 32 bits: held at the limit
        {1431655765, 2147483647u},
        {-20, static_cast<UINT>(-30)},             // handed on as the 32-bit value it is
        {-2147483647 - 1, static_cast<UINT>(-2147483647 - 1)},
    };
    // clang-format on
    Stage stage = {};
    stage.screen_width = 640;
    stage.screen_height = 480;
    stage.cell_width = 60;
    stage.cell_height = 100;
    for (const Case& c : cases) {
        ASSERT_TRUE(engine_create(stage, c.tick)) << c.tick;
        EXPECT_EQ(about_timer_interval(), c.interval) << c.tick;
        engine_destroy();
    }
}

TEST(DialogRegistry, NewestFirstAndUnregisterOnlyWhatIsThere) {
    dialog_registry_head = nullptr;
    const HWND a = reinterpret_cast<HWND>(0x10);
    const HWND b = reinterpret_cast<HWND>(0x20);
    const HWND c = reinterpret_cast<HWND>(0x30);
    dialog_register(a);
    dialog_register(b);
    dialog_register(c);
    ASSERT_NE(dialog_registry_head, nullptr);
    EXPECT_EQ(dialog_registry_head->dialog, c);
    EXPECT_EQ(dialog_registry_head->next->dialog, b);
    EXPECT_EQ(dialog_registry_head->next->next->dialog, a);
    dialog_unregister(reinterpret_cast<HWND>(0x99));  // not registered: nothing changes
    EXPECT_EQ(dialog_registry_head->next->next->dialog, a);
    dialog_unregister(b);
    EXPECT_EQ(dialog_registry_head->dialog, c);
    EXPECT_EQ(dialog_registry_head->next->dialog, a);
    dialog_unregister(c);
    EXPECT_EQ(dialog_registry_head->dialog, a);
    dialog_unregister(a);
    EXPECT_EQ(dialog_registry_head, nullptr);
}

}  // namespace
