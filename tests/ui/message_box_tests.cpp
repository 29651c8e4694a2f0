// MessageBoxA on the headless desktop: what the hook sees, answers from the
// hook while another window's timer keeps running, the keys and the click
// that close a box, the owner disabled meanwhile, and the icon drawn.
#include <string>

#include "ui_harness.h"

namespace {

using namespace uitest;

struct BoxRun {
    const char* text = "Out of memory";
    UINT type = MB_OK | MB_ICONERROR;
    bool owned = true;
    int result = -1;
    int timers_when_answered = -1;
    bool owner_enabled_after = false;
    bool quit_after = false;  // a WM_QUIT was waiting when MessageBoxA returned
};
BoxRun run;
HWND owner = nullptr;

int box_program(void*) {
    owner = make_owner(300, 200, 60, 100);
    SetTimer(owner, 1, 50, nullptr);
    run.result = MessageBoxA(run.owned ? owner : nullptr, run.text, "Zumpley", run.type);
    run.timers_when_answered = owner_log().timers;
    run.owner_enabled_after = IsWindowEnabled(owner) != FALSE;
    MSG m;
    run.quit_after = PeekMessageA(&m, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) && m.wParam == 7;
    DestroyWindow(owner);
    return 0;
}

HWND box_window() { return zh_find("ZumpleyMessageBox"); }

class Box : public Desktop {
protected:
    void SetUp() override {
        Desktop::SetUp();
        run = BoxRun{};
    }
    void launch() { ASSERT_TRUE(zh_launch(box_program, nullptr)); }
    bool ended() { return zh_ended(nullptr); }
};

TEST_F(Box, HookSeesTheBoxAndAnswersWhileTheOwnersTimerRuns) {
    zh_set_message_box_hook([](const ZhMessageBox&) { return ZhBoxAnswer{IDOK, 500}; });
    launch();
    EXPECT_FALSE(ended());
    zh_run(600);
    ASSERT_TRUE(ended());
    EXPECT_EQ(run.result, IDOK);
    // Ten ticks of 50 ms passed while the box was open.
    EXPECT_GE(run.timers_when_answered, 10);
    ASSERT_EQ(zh_message_boxes().size(), 1u);
    const ZhMessageBox& box = zh_message_boxes()[0];
    EXPECT_EQ(box.owner, owner);
    EXPECT_EQ(box.text, "Out of memory");
    EXPECT_EQ(box.caption, "Zumpley");
    EXPECT_EQ(box.icon, UINT(MB_ICONERROR));
    EXPECT_TRUE(run.owner_enabled_after);
}

// The hook's delay is kept exactly: the answer comes after every tick of the
// owner's timer up to it, and the box window is gone afterwards.
TEST_F(Box, TheHooksDelayedAnswerComesAfterExactlyTheTicksBeforeIt) {
    zh_set_message_box_hook([](const ZhMessageBox&) { return ZhBoxAnswer{IDOK, 600}; });
    launch();
    zh_run(590);
    EXPECT_FALSE(ended());
    zh_run(100);
    ASSERT_TRUE(ended());
    EXPECT_EQ(run.result, IDOK);
    EXPECT_EQ(run.timers_when_answered, 12);  // 50, 100, ..., 600
    ASSERT_EQ(zh_message_boxes().size(), 1u);
    EXPECT_FALSE(IsWindow(zh_message_boxes()[0].box));
}

// Without a hook the box waits for the user, while the owner's timer runs.
TEST_F(Box, LeftOpenWhileTheOwnersTimerRunsItClosesOnEnter) {
    launch();
    zh_run(450);
    ASSERT_EQ(zh_message_boxes().size(), 1u);
    EXPECT_TRUE(IsWindow(zh_message_boxes()[0].box));
    EXPECT_FALSE(ended());
    zh_key(VK_RETURN);
    ASSERT_TRUE(ended());
    EXPECT_EQ(run.result, IDOK);
    EXPECT_EQ(run.timers_when_answered, 9);
}

TEST_F(Box, AnImmediateAnswerDoesNotWait) {
    zh_set_message_box_hook([](const ZhMessageBox&) { return ZhBoxAnswer{IDOK, 0}; });
    run.owned = false;
    run.type = MB_OK | MB_ICONWARNING;
    launch();
    ASSERT_TRUE(ended());
    EXPECT_EQ(run.result, IDOK);
    ASSERT_EQ(zh_message_boxes().size(), 1u);
    EXPECT_EQ(zh_message_boxes()[0].owner, nullptr);
    EXPECT_EQ(zh_message_boxes()[0].icon, UINT(MB_ICONWARNING));
}

TEST_F(Box, ShowsCentredOnTopWithItsOwnerDisabled) {
    launch();
    HWND box = box_window();
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(IsWindowEnabled(owner));
    EXPECT_EQ(GetWindow(box, GW_OWNER), owner);
    RECT b, o;
    GetWindowRect(box, &b);
    GetWindowRect(owner, &o);
    EXPECT_LE(std::abs((b.left + b.right) - (o.left + o.right)), 1);
    EXPECT_LE(std::abs((b.top + b.bottom) - (o.top + o.bottom)), 1);
    char title[64];
    GetWindowTextA(box, title, sizeof title);
    EXPECT_STREQ(title, "Zumpley");
    // Clicks on the disabled owner do nothing; timers go on.
    zh_click(o.left + 5, o.top + 5);
    zh_run(200);
    EXPECT_NE(box_window(), nullptr);
    EXPECT_GE(owner_log().timers, 4);
    zh_key(VK_RETURN);
    EXPECT_TRUE(ended());
    EXPECT_EQ(run.result, IDOK);
    EXPECT_TRUE(run.owner_enabled_after);
}

TEST_F(Box, EnterEscSpaceAndAClickCloseIt) {
    struct Case {
        const char* name;
        int vk;
        bool click;
    };
    // clang-format off
    const Case cases[] = {
        {"Enter", VK_RETURN, false}, {"Esc", VK_ESCAPE, false}, {"Space", VK_SPACE, false},
        {"click on OK", 0, true},
    };
    // clang-format on
    for (const auto& c : cases) {
        zh_close();
        zh_open(800, 600, RGB(0, 128, 128));
        owner_log() = OwnerLog{};
        run = BoxRun{};
        launch();
        HWND box = box_window();
        ASSERT_NE(box, nullptr) << c.name;
        if (c.click) {
            POINT p = centre_of(GetDlgItem(box, IDOK));
            zh_click(p.x, p.y);
        } else {
            zh_key(c.vk);
        }
        EXPECT_TRUE(ended()) << c.name;
        EXPECT_EQ(run.result, IDOK) << c.name;
        EXPECT_EQ(box_window(), nullptr) << c.name;
    }
}

TEST_F(Box, OtherKeysAndClicksBesideTheButtonLeaveItOpen) {
    launch();
    HWND box = box_window();
    ASSERT_NE(box, nullptr);
    zh_key('A');
    zh_key(VK_TAB);
    RECT r;
    GetWindowRect(box, &r);
    zh_click(r.right - 10, r.bottom - 6);
    EXPECT_FALSE(ended());
    zh_close_request(box);  // the close box: OK, the only button
    EXPECT_TRUE(ended());
    EXPECT_EQ(run.result, IDOK);
}

TEST_F(Box, DrawsItsIcon) {
    struct Case {
        UINT type;
        int x, y;
        COLORREF expected;
    };
    // clang-format off
    const Case cases[] = {
        {MB_OK | MB_ICONERROR, 12 + 6, 12 + 16, RGB(255, 0, 0)},        // the red disc
        {MB_OK | MB_ICONERROR, 12 + 16, 12 + 16, RGB(255, 255, 255)},   // its white cross
        {MB_OK | MB_ICONWARNING, 12 + 10, 12 + 26, RGB(255, 255, 0)},   // the yellow triangle
        {MB_OK | MB_ICONWARNING, 12 + 16, 12 + 15, RGB(0, 0, 0)},       // its mark
    };
    // clang-format on
    for (const auto& c : cases) {
        zh_close();
        zh_open(800, 600, RGB(0, 128, 128));
        owner_log() = OwnerLog{};
        run = BoxRun{};
        run.type = c.type;
        launch();
        HWND box = box_window();
        ASSERT_NE(box, nullptr);
        POINT p{c.x, c.y};
        ClientToScreen(box, &p);
        EXPECT_EQ(zh_pixel(p.x, p.y), c.expected) << c.type << " at " << c.x << "," << c.y;
        zh_key(VK_RETURN);
    }
}

TEST_F(Box, DestroyedWithItsOwnerEndsTheLoop) {
    launch();
    ASSERT_NE(box_window(), nullptr);
    DestroyWindow(owner);  // as if a timer had ended everything
    zh_run(100);
    EXPECT_TRUE(ended());
    EXPECT_EQ(run.result, 0);
    EXPECT_EQ(box_window(), nullptr);
}

TEST_F(Box, AQuitClosesTheBoxAndIsPostedAgain) {
    owner_log().quit_at_timer = 3;
    launch();
    zh_run(200);
    ASSERT_TRUE(ended());
    EXPECT_EQ(run.result, 0);
    EXPECT_TRUE(run.quit_after);
    EXPECT_TRUE(run.owner_enabled_after);
}

}  // namespace
