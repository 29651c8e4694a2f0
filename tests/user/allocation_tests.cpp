// A steady tick of a moving, repainting window allocates nothing in the
// window layer or the headless desktop: every message, context, surface
// and scratch buffer is made before, and reused.
#include "allocation_counter.h"
#include "recorder.h"

#include <functional>
#include <vector>

namespace {

class Allocation : public Desktop {};

// Runs the queue up to and including the next timer message: one tick.
void tick() {
    MSG m;
    while (GetMessageA(&m, nullptr, 0, 0) > 0) {
        TranslateMessage(&m);
        DispatchMessageA(&m);
        if (m.message == WM_TIMER) return;
    }
}

// Answers WM_PAINT with the character's 60 x 100 frame from the memory DC.
void paint_frame(HWND h, HDC mem) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h, &ps);
    BitBlt(dc, 0, 0, 60, 100, mem, 0, 0, SRCCOPY);
    EndPaint(h, &ps);
}

TEST_F(Allocation, SteadyTicksAllocateNothing) {
    HWND w = make_window("Recorder", 10, 10, 60, 100);
    HDC mem = CreateCompatibleDC(nullptr);
    HBITMAP frame = CreateCompatibleBitmap(mem, 60, 100);
    SelectObject(mem, frame);
    on_message = [&](HWND h, UINT m, WPARAM, LPARAM) {
        if (m == WM_TIMER) {
            RECT r;
            GetWindowRect(h, &r);
            InvalidateRgn(h, nullptr, FALSE);
            MoveWindow(h, r.left + 1, r.top, 60, 100, TRUE);
            UpdateWindow(h);
            return true;
        }
        if (m == WM_PAINT) {
            paint_frame(h, mem);
            return true;
        }
        return false;
    };
    SetTimer(w, 1, 150, nullptr);
    for (int i = 0; i < 10; ++i) tick();
    long before = allocation_count();
    for (int i = 0; i < 100; ++i) tick();
    EXPECT_EQ(allocation_count() - before, 0);
    RECT r;
    GetWindowRect(w, &r);
    EXPECT_EQ(r.left, 10 + 110);
    on_message = nullptr;
    DeleteDC(mem);
    DeleteObject(frame);
}

// Each piece of a tick on its own, then all together: the program's tick in
// display mode 0 reads the screen under the window, moves it, invalidates
// and paints it; the character carried adds mouse moves; dialogs post.
TEST_F(Allocation, EachPartOfASteadyTickAllocatesNothing) {
    HWND below = make_window("Recorder", 0, 0, 200, 150);
    paint_solid(below, RGB(10, 20, 30));
    HWND w =
        make_window("Recorder", 10, 10, 60, 100, WS_POPUP | WS_VISIBLE, WS_EX_TOPMOST | WS_EX_TOOLWINDOW);
    SetWindowRgn(w, CreateRectRgn(5, 5, 55, 95), TRUE);
    HDC screen = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
    HDC mem = CreateCompatibleDC(nullptr);
    HBITMAP copy = CreateCompatibleBitmap(mem, 60, 100);
    SelectObject(mem, copy);
    HRGN part = CreateRectRgn(0, 0, 30, 40);
    // A dialog whose picture changes every tick, as the About box's film does.
    HWND dialog =
        make_window("Recorder", 220, 20, 150, 120, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 0, w);
    HWND film = make_window("Recorder", 10, 10, 60, 60, WS_CHILD | WS_VISIBLE, 0, dialog);
    const UINT note = WM_APP + 1;
    int step = 0;
    int notes = 0;

    struct Piece {
        const char* what;
        std::function<void(HWND)> act;  // inside the timer message
    };
    auto position = [](HWND h) {
        RECT r;
        GetWindowRect(h, &r);
        return r;
    };
    std::vector<Piece> pieces = {
        {"screen read",
         [&](HWND h) {
             RECT r = position(h);
             BitBlt(mem, 0, 0, 60, 100, screen, r.left + step % 7, r.top, SRCCOPY);
         }},
        {"move",
         [&](HWND h) {
             RECT r = position(h);
             MoveWindow(h, 10 + step % 50, r.top, 60, 100, TRUE);
         }},
        {"invalidate and paint",
         [&](HWND h) {
             InvalidateRgn(h, nullptr, FALSE);
             InvalidateRgn(h, part, FALSE);
             RECT r{0, 0, 10, 10};
             InvalidateRect(h, &r, FALSE);
             UpdateWindow(h);
         }},
        {"posted message", [&](HWND h) { PostMessageA(h, note, 0, 0); }},
        {"dialog and child repainted",
         [&](HWND) {
             RECT r{5, 5, 80, 80};
             InvalidateRect(dialog, &r, FALSE);
             InvalidateRect(film, nullptr, TRUE);
             UpdateWindow(dialog);
             UpdateWindow(film);
         }},
        {"mouse moves",
         [&](HWND) {
             zh_mouse_move(100 + step % 40, 120);
             zh_mouse_move(101 + step % 40, 121);
         }},
    };
    const size_t parts = pieces.size();
    pieces.push_back(Piece{"everything", [&pieces, parts](HWND h) {
                               for (size_t i = 0; i < parts; ++i) pieces[i].act(h);
                           }});

    const Piece* current = nullptr;
    on_message = [&](HWND h, UINT m, WPARAM, LPARAM) {
        if (m == WM_TIMER && current) {
            ++step;
            current->act(h);
            return true;
        }
        if (m == note) ++notes;
        if (m == WM_PAINT && (h == w || h == film)) {
            paint_frame(h, mem);
            return true;
        }
        return false;
    };
    SetTimer(w, 1, 150, nullptr);
    for (const Piece& p : pieces) {
        current = &p;
        for (int i = 0; i < 40; ++i) tick();  // every buffer reaches its size
        long before = allocation_count();
        for (int i = 0; i < 200; ++i) tick();
        EXPECT_EQ(allocation_count() - before, 0) << p.what;
    }
    pump();
    EXPECT_EQ(notes, 2 * 240);  // the posted ones all arrived
    on_message = nullptr;
    DeleteObject(part);
    DeleteDC(screen);
    DeleteDC(mem);
    DeleteObject(copy);
}

}  // namespace
