// Stacking: an owned window stays above its owner however the owner is
// raised, shown, moved or made topmost, and the owned windows of a topmost
// owner share its topmost layer, on the composed screen and in the calls
// the backend gets.
#include "recorder.h"

#include "backend.h"
#include "headless/desktop.h"

#include <algorithm>
#include <string>

namespace {

const COLORREF sprite_colour = RGB(200, 0, 0);
const COLORREF dialog_colour = RGB(0, 0, 200);
const COLORREF box_colour = RGB(0, 200, 0);

// The index of a window in the listed z-order (visible windows first, topmost first).
int z_index(HWND window) {
    auto list = zh_windows();
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].window == window) return static_cast<int>(i);
    return -1;
}

// The character's window as the program makes it: an overlapped tool
// window stripped of its frame, topmost, shown without activation.
HWND make_sprite(int x, int y) {
    HWND w = CreateWindowExA(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, "Recorder", "Zumpley", WS_DLGFRAME,
                             CW_USEDEFAULT, CW_USEDEFAULT, 60, 100, nullptr, nullptr, nullptr, nullptr);
    LONG style = GetWindowLongA(w, GWL_STYLE);
    SetWindowLongA(w, GWL_STYLE, style & ~static_cast<LONG>(WS_BORDER | WS_DLGFRAME | WS_THICKFRAME));
    SetWindowLongA(w, GWL_EXSTYLE, GetWindowLongA(w, GWL_EXSTYLE) | WS_EX_TOOLWINDOW | WS_EX_TOPMOST);
    SetWindowPos(w, nullptr, x, y, 60, 100, SWP_NOZORDER | SWP_FRAMECHANGED | SWP_HIDEWINDOW);
    paint_solid(w, sprite_colour);
    ShowWindow(w, SW_SHOWNORMAL);
    return w;
}

HWND make_dialog(HWND owner, int x, int y, int w, int h, COLORREF colour) {
    HWND d = make_window("Recorder", x, y, w, h, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 0, owner);
    paint_solid(d, colour);
    return d;
}

class ZOrder : public Desktop {};

TEST_F(ZOrder, OwnedWindowsStayAboveTheirTopmostOwner) {
    HWND sprite = make_sprite(100, 100);
    pump();
    // The dialog's client area reaches from (121, 141) on; the sprite covers
    // up to (160, 200). A box of the dialog covers a part of both.
    HWND dialog = make_dialog(sprite, 120, 120, 150, 120, dialog_colour);
    HWND box = make_dialog(dialog, 140, 170, 60, 50, box_colour);
    pump();
    const POINT in_dialog{130, 150}, in_box{150, 195};

    struct Step {
        const char* what;
        std::function<void()> act;
    };
    const Step steps[] = {
        {"shown", [] {}},
        {"raised to the top", [&] { SetWindowPos(sprite, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); }},
        {"made topmost again",
         [&] { SetWindowPos(sprite, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE); }},
        {"brought to the top", [&] { BringWindowToTop(sprite); }},
        {"made the foreground window", [&] { SetForegroundWindow(sprite); }},
        {"clicked", [&] { zh_click(105, 105, ZH_LEFT); }},
        {"moved under the dialog", [&] { MoveWindow(sprite, 110, 110, 60, 100, TRUE); }},
        {"moved with a raise",
         [&] { SetWindowPos(sprite, HWND_TOPMOST, 105, 105, 60, 100, SWP_NOACTIVATE | SWP_NOSIZE); }},
        {"hidden and shown again",
         [&] {
             ShowWindow(sprite, SW_HIDE);
             ShowWindow(sprite, SW_SHOWNORMAL);
         }},
    };
    for (const Step& step : steps) {
        step.act();
        pump();
        EXPECT_EQ(zh_pixel(in_dialog.x, in_dialog.y), dialog_colour) << step.what;
        EXPECT_EQ(zh_pixel(in_box.x, in_box.y), box_colour) << step.what;
        RECT r;
        GetWindowRect(sprite, &r);
        EXPECT_EQ(zh_pixel(r.left + 2, r.top + 2), sprite_colour) << step.what;  // nothing over its corner
        EXPECT_LT(z_index(box), z_index(dialog)) << step.what;
        EXPECT_LT(z_index(dialog), z_index(sprite)) << step.what;
    }
    // The styles stay as the program set them; only the ordering follows the owner.
    EXPECT_EQ(GetWindowLongA(dialog, GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
}

TEST_F(ZOrder, OwnedWindowsOfATopmostOwnerAreAboveOtherWindows) {
    HWND sprite = make_sprite(0, 0);
    pump();
    HWND dialog = make_dialog(sprite, 150, 50, 100, 100, dialog_colour);
    pump();
    // A plain window made afterwards, over the dialog, stays under it: the
    // dialog is in the topmost layer through its owner.
    HWND plain = make_window("Recorder", 160, 60, 100, 100);
    paint_solid(plain, RGB(90, 90, 90));
    pump();
    EXPECT_EQ(zh_pixel(200, 100), dialog_colour);
    SetWindowPos(plain, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    pump();
    EXPECT_EQ(zh_pixel(200, 100), dialog_colour);
    EXPECT_LT(z_index(dialog), z_index(plain));

    // Another topmost window raised later does go above it.
    HWND other = make_window("Recorder", 170, 70, 50, 50, WS_POPUP | WS_VISIBLE, WS_EX_TOPMOST);
    paint_solid(other, RGB(1, 2, 3));
    pump();
    EXPECT_EQ(zh_pixel(200, 100), RGB(1, 2, 3));
    // Raising the owner brings its dialog back over that one.
    SetWindowPos(sprite, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    pump();
    EXPECT_EQ(zh_pixel(200, 100), dialog_colour);
}

TEST_F(ZOrder, OwnedWindowsFollowTheirOwnerIntoAndOutOfTheTopmostLayer) {
    struct Case {
        const char* how;
        void (*make_topmost)(HWND, bool);
    };
    const Case cases[] = {
        {"SetWindowPos",
         [](HWND w, bool on) {
             SetWindowPos(w, on ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
         }},
        {"SetWindowLongA",
         [](HWND w, bool on) {
             LONG ex = GetWindowLongA(w, GWL_EXSTYLE);
             SetWindowLongA(w, GWL_EXSTYLE, on ? (ex | WS_EX_TOPMOST) : (ex & ~WS_EX_TOPMOST));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        HWND owner = make_window("Recorder", 0, 0, 100, 100);
        paint_solid(owner, sprite_colour);
        HWND dialog = make_dialog(owner, 50, 50, 100, 100, dialog_colour);
        HWND topmost = make_window("Recorder", 70, 70, 100, 100, WS_POPUP | WS_VISIBLE, WS_EX_TOPMOST);
        paint_solid(topmost, RGB(90, 90, 90));
        pump();
        EXPECT_EQ(zh_pixel(100, 100), RGB(90, 90, 90));

        c.make_topmost(owner, true);
        pump();
        EXPECT_EQ(zh_pixel(100, 100), dialog_colour);  // above the other topmost window now
        EXPECT_EQ(zh_pixel(60, 80), dialog_colour);
        EXPECT_LT(z_index(dialog), z_index(owner));

        c.make_topmost(owner, false);
        pump();
        EXPECT_EQ(zh_pixel(100, 100), RGB(90, 90, 90));  // both back under it
        EXPECT_EQ(zh_pixel(60, 80), dialog_colour);
        EXPECT_LT(z_index(topmost), z_index(dialog));
        for (HWND h : {owner, topmost}) DestroyWindow(h);
    }
}

TEST_F(ZOrder, AWindowShownAfterItsOwnedWindowsStaysUnderThem) {
    HWND owner = make_window("Recorder", 0, 0, 100, 100, WS_POPUP, WS_EX_TOPMOST);
    paint_solid(owner, sprite_colour);
    HWND dialog = make_dialog(owner, 50, 50, 100, 100, dialog_colour);
    pump();
    EXPECT_EQ(zh_pixel(60, 80), dialog_colour);
    ShowWindow(owner, SW_SHOWNORMAL);
    pump();
    EXPECT_EQ(zh_pixel(60, 80), dialog_colour);
    EXPECT_EQ(zh_pixel(10, 10), sprite_colour);
    EXPECT_LT(z_index(dialog), z_index(owner));
}

TEST_F(ZOrder, AnOwnerCannotBecomeOwnedByItsOwnWindows) {
    HWND a = make_window("Recorder", 0, 0, 50, 50);
    HWND b = make_window("Recorder", 0, 0, 50, 50, WS_POPUP | WS_VISIBLE, 0, a);
    SetWindowLongPtrA(a, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(b));
    EXPECT_EQ(GetWindow(a, GW_OWNER), nullptr);
    EXPECT_EQ(GetWindow(b, GW_OWNER), a);
    SetWindowPos(a, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);  // no endless walk
    EXPECT_LT(z_index(b), z_index(a));
}

// The calls the backend gets, recorded on their way to the headless desktop.
struct Call {
    std::string what;
    platform::backend::SurfaceId surface;
    bool flag;
};
std::vector<Call> calls;
platform::backend::Backend recording;

void install_recording_backend() {
    recording = platform::headless::headless_backend();
    recording.name = "recording";
    static const platform::backend::Backend* base = &platform::headless::headless_backend();
    recording.create_surface = [](const platform::backend::SurfaceDesc& d) {
        platform::backend::SurfaceId id = base->create_surface(d);
        calls.push_back(Call{"create", id, d.topmost});
        return id;
    };
    recording.set_visible = [](platform::backend::SurfaceId s, bool v) {
        calls.push_back(Call{"visible", s, v});
        base->set_visible(s, v);
    };
    recording.set_topmost = [](platform::backend::SurfaceId s, bool t) {
        calls.push_back(Call{"topmost", s, t});
        base->set_topmost(s, t);
    };
    recording.raise = [](platform::backend::SurfaceId s) {
        calls.push_back(Call{"raise", s, true});
        base->raise(s);
    };
    platform::backend::install(&recording);
}

// The surface a window's first call named (its creation).
platform::backend::SurfaceId surface_of(size_t creation_index) {
    size_t n = 0;
    for (const Call& c : calls)
        if (c.what == "create" && n++ == creation_index) return c.surface;
    return 0;
}

TEST_F(ZOrder, TheBackendStacksOwnedSurfacesAboveTheirOwner) {
    install_recording_backend();
    calls.clear();
    HWND sprite = make_sprite(100, 100);
    HWND dialog = make_dialog(sprite, 120, 120, 150, 120, dialog_colour);
    platform::backend::SurfaceId s = surface_of(0), d = surface_of(1);
    ASSERT_NE(s, 0u);
    ASSERT_NE(d, 0u);
    // The dialog's surface is in the topmost layer from the start.
    bool dialog_topmost = false;
    for (const Call& c : calls)
        if (c.surface == d && (c.what == "create" || c.what == "topmost")) dialog_topmost = c.flag;
    EXPECT_TRUE(dialog_topmost);

    // Raising the owner raises the owned surface after it, so it ends above.
    struct Step {
        const char* what;
        std::function<void()> act;
    };
    const Step steps[] = {
        {"raised", [&] { SetWindowPos(sprite, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); }},
        {"clicked", [&] { zh_click(105, 105, ZH_LEFT); }},
        {"shown",
         [&] {
             ShowWindow(sprite, SW_HIDE);
             ShowWindow(sprite, SW_SHOWNORMAL);
         }},
    };
    for (const Step& step : steps) {
        calls.clear();
        step.act();
        pump();
        int last_sprite = -1, last_dialog = -1;
        for (size_t i = 0; i < calls.size(); ++i) {
            const Call& c = calls[i];
            bool raises = c.what == "raise" || (c.what == "visible" && c.flag) || c.what == "topmost";
            if (!raises) continue;
            if (c.surface == s) last_sprite = static_cast<int>(i);
            if (c.surface == d) last_dialog = static_cast<int>(i);
        }
        EXPECT_GE(last_sprite, 0) << step.what;
        EXPECT_GT(last_dialog, last_sprite) << step.what;
    }

    // A hidden owned window is not raised with its owner; shown, it goes above.
    ShowWindow(dialog, SW_HIDE);
    calls.clear();
    SetWindowPos(sprite, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    for (const Call& c : calls) EXPECT_NE(c.surface, d) << c.what;
    ShowWindow(dialog, SW_SHOWNORMAL);
    pump();
    EXPECT_EQ(zh_pixel(130, 150), dialog_colour);
    zh_open(400, 300, RGB(0, 128, 128));  // the next test gets the plain desktop back
}

}  // namespace
