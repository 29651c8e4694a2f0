// A small Win32 program for the X11 tests, built like Zumpley: a shaped,
// topmost tool window that a left press carries and a right press opens a
// menu on, ticking on a timer, with a captioned window it owns. It reports
// what happens on standard output, one line per event, for the test to read.
//   demo_program X Y      the sprite window's top-left corner on the screen
#include <windows.h>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kWidth = 60, kHeight = 100;
constexpr COLORREF kRed = RGB(255, 0, 0), kBlue = RGB(0, 0, 255);

HWND sprite = nullptr;
HWND dialog = nullptr;
HDC picture_dc = nullptr;
bool carrying = false;
POINT grab{};
int ticks = 0;

void say(const char* format, int a = 0, int b = 0) {
    std::printf(format, a, b);
    std::printf("\n");
    std::fflush(stdout);
}

// The picture: a red top half over a blue bottom half, drawn once.
void make_picture(HWND window) {
    HDC screen = GetDC(window);
    picture_dc = CreateCompatibleDC(screen);
    SelectObject(picture_dc, CreateCompatibleBitmap(screen, kWidth, kHeight));
    ReleaseDC(window, screen);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) SetPixel(picture_dc, x, y, y < kHeight / 2 ? kRed : kBlue);
}

void paint(HWND window) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    if (dc) BitBlt(dc, 0, 0, kWidth, kHeight, picture_dc, 0, 0, SRCCOPY);
    EndPaint(window, &ps);
}

LRESULT CALLBACK sprite_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    const int x = GET_X_LPARAM(lparam), y = GET_Y_LPARAM(lparam);
    switch (message) {
    case WM_PAINT: paint(window); return 0;
    case WM_TIMER:
        if (++ticks == 1) say("tick");
        return 0;
    case WM_LBUTTONDOWN:
        SetCapture(window);
        carrying = true;
        grab = {x, y};
        say("down %d %d", x, y);
        return 0;
    case WM_MOUSEMOVE:
        if (carrying && (wparam & MK_LBUTTON)) {
            POINT p{x, y};
            ClientToScreen(window, &p);
            MoveWindow(window, p.x - grab.x, p.y - grab.y, kWidth, kHeight, TRUE);
        }
        return 0;
    case WM_LBUTTONUP:
        if (carrying) {
            carrying = false;
            ReleaseCapture();
            RECT r;
            GetWindowRect(window, &r);
            say("up %d %d", r.left, r.top);
        }
        return 0;
    case WM_RBUTTONDOWN: {
        POINT p{x, y};
        ClientToScreen(window, &p);
        say("menu %d %d", p.x, p.y);
        HMENU menu = LoadMenuA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(105));
        if (menu) {
            TrackPopupMenu(GetSubMenu(menu, 0), 0, p.x, p.y, 0, window, nullptr);
            DestroyMenu(menu);
        }
        say("menu closed");
        return 0;
    }
    case WM_COMMAND: say("command %d", LOWORD(wparam)); return 0;
    case WM_DESTROY: PostQuitMessage(0); return 0;
    }
    return DefWindowProcA(window, message, wparam, lparam);
}

LRESULT CALLBACK dialog_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_CLOSE:
        say("close");
        DestroyWindow(window);
        return 0;
    }
    return DefWindowProcA(window, message, wparam, lparam);
}

ATOM register_class(const char* name, WNDPROC procedure, UINT style, HINSTANCE instance) {
    WNDCLASSEXA c{};
    c.cbSize = sizeof c;
    c.style = style;
    c.lpfnWndProc = procedure;
    c.hInstance = instance;
    c.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    c.lpszClassName = name;
    return RegisterClassExA(&c);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR command_line, int show) {
    int x = 100, y = 120;
    std::sscanf(command_line, "%d %d", &x, &y);
    register_class("DemoSprite", sprite_proc, CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS, instance);
    register_class("DemoDialog", dialog_proc, 0, instance);

    sprite = CreateWindowExA(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, "DemoSprite", "Demo Sprite", WS_POPUP, x, y,
                             kWidth, kHeight, nullptr, nullptr, instance, nullptr);
    make_picture(sprite);
    // The left half only: the right half lets clicks through.
    SetWindowRgn(sprite, CreateRectRgn(0, 0, kWidth / 2, kHeight), TRUE);
    SetTimer(sprite, 1, 100, nullptr);
    ShowWindow(sprite, show);
    UpdateWindow(sprite);

    dialog = CreateWindowExA(0, "DemoDialog", "Demo Dialog", WS_POPUP | WS_CAPTION | WS_SYSMENU, 500, 300,
                             240, 160, sprite, nullptr, instance, nullptr);
    ShowWindow(dialog, SW_SHOW);
    UpdateWindow(dialog);
    say("ready");

    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    say("quit");
    return static_cast<int>(message.wParam);
}
