// Popup menus from menu 105: where they open, what the pointer and the
// keys choose, the WM_COMMAND that follows, and timers that keep firing
// while the menu's own loop runs.
#include <string>
#include <vector>

#include "ui/layout.h"
#include "ui_harness.h"

namespace {

using namespace uitest;

// The program side: an owner with a 100 ms timer that opens the menu on a
// right press, then runs its message loop until the owner is destroyed.
struct Program {
    HWND owner = nullptr;
    HMENU menu = nullptr;  // as loaded; the program destroys it when its loop ends
    HMENU popup = nullptr;
    UINT flags = 0;
};
Program program;

int program_main(void*) {
    program.owner = make_owner(200, 150, 60, 100);
    program.menu = LoadMenuA(nullptr, MAKEINTRESOURCEA(105));
    program.popup = GetSubMenu(program.menu, 0);
    owner_log().menu = program.popup;
    owner_log().menu_flags = program.flags;
    SetTimer(program.owner, 1, 100, nullptr);
    MSG m;
    while (GetMessageA(&m, nullptr, 0, 0) > 0) {
        TranslateMessage(&m);
        DispatchMessageA(&m);
    }
    DestroyMenu(program.menu);
    program.menu = nullptr;
    return int(m.wParam);
}

HWND menu_window() { return zh_find("#32768"); }

std::vector<platform::ui::MenuLayoutItem> menu_items() {
    return {{"&Continue", false},      {"", true}, {"&Option", false},
            {"&About Zumpley", false}, {"", true}, {"&Exit", false}};
}

class Menu : public Desktop {
protected:
    void SetUp() override {
        Desktop::SetUp();
        program = Program{};
    }
    void TearDown() override {
        Desktop::TearDown();
        forget_menu();
    }
    void launch() {
        forget_menu();
        ASSERT_TRUE(zh_launch(program_main, nullptr));
    }
    // The menu of a program that was closed before its loop ended.
    void forget_menu() {
        if (program.menu != nullptr) DestroyMenu(program.menu);
        program.menu = nullptr;
    }
    // Right press on the owner at client (10, 20): the menu opens there.
    void open() {
        zh_mouse_move(210, 170);
        zh_mouse_down(ZH_RIGHT);
        ASSERT_NE(menu_window(), nullptr);
    }
    // The screen point inside entry `index`.
    POINT entry(int index) {
        platform::ui::MenuLayout layout =
            platform::ui::layout_menu(platform::ui::default_font(), menu_items());
        RECT r;
        GetWindowRect(menu_window(), &r);
        const platform::ui::Rect& e = layout.items[size_t(index)];
        return POINT{r.left + e.left + 20, r.top + (e.top + e.bottom) / 2};
    }
};

TEST_F(Menu, OpensWithItsTopLeftCornerAtThePointer) {
    launch();
    open();
    std::vector<ZhWindow> windows = zh_windows();
    ASSERT_FALSE(windows.empty());
    const ZhWindow& top = windows.front();
    EXPECT_EQ(top.window, menu_window());  // topmost of all
    EXPECT_EQ(top.rect.left, 210);
    EXPECT_EQ(top.rect.top, 170);
    EXPECT_TRUE(top.visible);
    EXPECT_TRUE(top.ex_style & WS_EX_TOPMOST);
    platform::ui::MenuLayout layout = platform::ui::layout_menu(platform::ui::default_font(), menu_items());
    EXPECT_EQ(top.rect.right - top.rect.left, layout.width);
    EXPECT_EQ(top.rect.bottom - top.rect.top, layout.height);
    // The right release that follows the press chooses nothing.
    zh_mouse_up(ZH_RIGHT);
    EXPECT_NE(menu_window(), nullptr);
    EXPECT_TRUE(owner_log().commands.empty());
}

TEST_F(Menu, TimersKeepFiringWhileTheMenuIsOpenAndAClickChooses) {
    launch();
    open();
    int before = owner_log().timers;
    zh_run(1000);
    EXPECT_EQ(owner_log().timers - before, 10);
    ASSERT_NE(menu_window(), nullptr);
    POINT option = entry(2);
    zh_mouse_move(option.x, option.y);
    // The entry under the pointer is lit.
    EXPECT_EQ(zh_pixel(option.x + 30, option.y), RGB(0, 0, 128));
    zh_mouse_down(ZH_LEFT);
    zh_mouse_up(ZH_LEFT);
    EXPECT_EQ(menu_window(), nullptr);
    ASSERT_EQ(owner_log().commands.size(), 1u);
    EXPECT_EQ(owner_log().commands[0], WPARAM(40007));
    EXPECT_EQ(owner_log().menu_result, TRUE);
    EXPECT_EQ(zh_capture(), nullptr);
}

// The menu's own loop: the call that opened it returns only once a key has
// chosen, after every tick of the owner's timer meanwhile.
TEST_F(Menu, TheCallReturnsOnlyOnceAKeyHasChosenAfterTheTicksMeanwhile) {
    launch();
    open();
    zh_mouse_up(ZH_RIGHT);
    int before = owner_log().timers;
    zh_run(1500);
    ASSERT_NE(menu_window(), nullptr);
    EXPECT_EQ(owner_log().timers - before, 15);
    EXPECT_EQ(owner_log().menu_result, -1);  // still inside TrackPopupMenu
    zh_key('O');                             // "&Option"
    EXPECT_EQ(menu_window(), nullptr);
    EXPECT_EQ(owner_log().menu_result, TRUE);
    EXPECT_EQ(owner_log().commands, (std::vector<WPARAM>{40007}));
}

TEST_F(Menu, ClickingASeparatorKeepsItOpenAndClickingElsewhereCancels) {
    launch();
    open();
    POINT separator = entry(1);
    zh_click(separator.x, separator.y);
    EXPECT_NE(menu_window(), nullptr);
    EXPECT_EQ(owner_log().menu_result, -1);
    zh_click(5, 5);  // the wallpaper
    EXPECT_EQ(menu_window(), nullptr);
    EXPECT_NE(owner_log().menu_result, -1);  // the call has returned
    zh_run(10);
    EXPECT_TRUE(owner_log().commands.empty());
}

struct KeyCase {
    const char* keys;  // 'v' Down, '^' Up, '\n' Enter, 'x' Esc, other letters typed
    WPARAM command;    // 0: none
};

TEST_F(Menu, KeyboardMovesTheHighlightAndChooses) {
    // clang-format off
    const KeyCase cases[] = {
        {"v\n", 40006},   // the first entry
        {"vv\n", 40007},  // the separator is skipped
        {"vvv\n", 40005},
        {"^\n", 40004},   // up from nothing wraps to the last
        {"vvvvv\n", 40006},
        {"a", 40005},     // mnemonics choose at once
        {"e", 40004},
        {"o", 40007},
        {"x", 0},
        {"\n", 0},        // Enter with nothing lit just closes
    };
    // clang-format on
    for (const auto& c : cases) {
        zh_close();
        zh_open(800, 600, RGB(0, 128, 128));
        owner_log() = OwnerLog{};
        launch();
        open();
        for (const char* k = c.keys; *k; ++k) {
            switch (*k) {
            case 'v': zh_key(VK_DOWN); break;
            case '^': zh_key(VK_UP); break;
            case '\n': zh_key(VK_RETURN); break;
            case 'x': zh_key(VK_ESCAPE); break;
            default: {
                char s[2] = {*k, 0};
                zh_type(s);
                break;
            }
            }
        }
        EXPECT_EQ(menu_window(), nullptr) << c.keys;
        zh_run(10);
        if (c.command) {
            ASSERT_EQ(owner_log().commands.size(), 1u) << c.keys;
            EXPECT_EQ(owner_log().commands[0], c.command) << c.keys;
        } else {
            EXPECT_TRUE(owner_log().commands.empty()) << c.keys;
        }
    }
}

TEST_F(Menu, KeptOnScreenNearTheEdges) {
    launch();
    int w = zh_screen_width(), h = zh_screen_height();
    // Move the owner into the bottom-right corner and open there.
    platform::ui::MenuLayout layout = platform::ui::layout_menu(platform::ui::default_font(), menu_items());
    MoveWindow(program.owner, w - 60, h - 100, 60, 100, TRUE);
    zh_mouse_move(w - 5, h - 5);
    zh_mouse_down(ZH_RIGHT);
    ASSERT_NE(menu_window(), nullptr);
    RECT r;
    GetWindowRect(menu_window(), &r);
    EXPECT_EQ(r.right, w - 5);
    EXPECT_EQ(r.bottom, h - 5);
    EXPECT_EQ(r.right - r.left, layout.width);
    zh_key(VK_ESCAPE);
}

TEST_F(Menu, ChosenEntryCanBeReturnedInstead) {
    program.flags = TPM_RETURNCMD;
    launch();
    open();
    zh_type("a");
    EXPECT_EQ(owner_log().menu_result, 40005);
    zh_run(10);
    EXPECT_TRUE(owner_log().commands.empty());  // nothing posted
}

TEST_F(Menu, AQuitClosesTheMenuAndReachesTheProgramsLoop) {
    launch();
    owner_log().quit_at_timer = owner_log().timers + 2;
    open();
    zh_run(300);
    int code = 0;
    ASSERT_TRUE(zh_ended(&code));
    EXPECT_EQ(code, 7);
    EXPECT_EQ(menu_window(), nullptr);
    EXPECT_TRUE(owner_log().commands.empty());
}

TEST_F(Menu, DestroyingTheOwnerClosesTheMenu) {
    launch();
    open();
    DestroyWindow(program.owner);
    zh_run(10);
    EXPECT_EQ(menu_window(), nullptr);
    EXPECT_EQ(zh_capture(), nullptr);
}

TEST_F(Desktop, MenusFromTheResourceScript) {
    HMENU menu = LoadMenuA(nullptr, MAKEINTRESOURCEA(105));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(GetMenuItemCount(menu), 1);
    HMENU popup = GetSubMenu(menu, 0);
    ASSERT_NE(popup, nullptr);
    const UINT ids[] = {40006, 0, 40007, 40005, 0, 40004};
    ASSERT_EQ(GetMenuItemCount(popup), 6);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(GetMenuItemID(popup, i), ids[i]) << i;
    EXPECT_EQ(GetSubMenu(popup, 0), nullptr);
    EXPECT_EQ(GetSubMenu(menu, 1), nullptr);
    EXPECT_EQ(LoadMenuA(nullptr, MAKEINTRESOURCEA(999)), nullptr);
    EXPECT_TRUE(DestroyMenu(menu));
    EXPECT_FALSE(DestroyMenu(menu));  // already gone, with its popup
    EXPECT_EQ(GetMenuItemCount(popup), -1);
    EXPECT_FALSE(TrackPopupMenu(popup, 0, 0, 0, 0, nullptr, nullptr));
}

}  // namespace
