// graphics_init's failures: each stops the start-up with its message in a
// warning box and leaves every window alone.
#include "desktop/sprite_graphics.h"
#include "engine/engine.h"
#include "resources/resource_ids.h"
#include "screen.h"
#include "shell/app_main.h"
#include "shell/globals.h"
#include "shell/settings.h"

#include <gtest/gtest.h>

namespace {

LRESULT CALLBACK plain_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    return DefWindowProcA(window, message, wparam, lparam);
}

class GraphicsInit : public ::testing::Test {
protected:
    void SetUp() override {
        open_test_display();
        answer_boxes();
        app_reset();
        Stage s;
        s.screen_width = 640;
        s.screen_height = 480;
        ASSERT_TRUE(engine_create(s, 150));
    }
    void TearDown() override {
        engine_destroy();
        close_test_display();
    }
};

TEST_F(GraphicsInit, NoWindowDeviceContext) {
    const HWND gone = reinterpret_cast<HWND>(static_cast<uintptr_t>(0x7FFF0001));
    EXPECT_FALSE(graphics_init(gone));
    ASSERT_EQ(boxes_answered().size(), 1u);
    EXPECT_EQ(boxes_answered()[0], "Fail to identify the window device context");
    EXPECT_EQ(fatal_flag, 1);
}

TEST_F(GraphicsInit, NoCursorInTheModule) {
    // This test program has none of the program's resources when the build
    // takes them from the module (Windows); our platform embeds them in
    // every program, so there the start-up gets through.
    app_instance = GetModuleHandleA(nullptr);
    WNDCLASSA wc = {};
    wc.lpfnWndProc = plain_proc;
    wc.hInstance = app_instance;
    wc.lpszClassName = "GraphicsInitTest";
    RegisterClassA(&wc);
    HWND window = CreateWindowExA(0, "GraphicsInitTest", "test", WS_POPUP, 0, 0, 60, 100, nullptr, nullptr,
                                  app_instance, nullptr);
    ASSERT_NE(window, nullptr);
    const bool cursor_there = LoadCursorA(app_instance, MAKEINTRESOURCEA(IDC_GRAB)) != nullptr;
    for (int mode : {0, 1}) {
        SCOPED_TRACE(mode);
        settings.mode = mode;
        fatal_flag = 0;
        const size_t before = boxes_answered().size();
        const bool ok = graphics_init(window);
        if (cursor_there) {
            EXPECT_TRUE(ok);
            EXPECT_EQ(boxes_answered().size(), before);
            graphics_release();
        } else {
            EXPECT_FALSE(ok);
            ASSERT_EQ(boxes_answered().size(), before + 1);
            EXPECT_EQ(boxes_answered().back(), "Fail to load the cursor image");
        }
        EXPECT_TRUE(IsWindow(window)) << "a start-up failure destroys no window";
    }
    DestroyWindow(window);
}

}  // namespace
