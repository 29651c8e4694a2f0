/*
 * Logs window messages for the tests and can fill a window with one flat colour. A message sent or
 * dispatched to a recorder window is first logged, then offered to the hook, then painted or given
 * default handling. The filter, log, hook and colour map are globals shared by all recorder
 * windows, so the fixture resets them before each test.
 */
#include "recorder.h"

#include <algorithm>
#include <map>

std::vector<UINT> recorded_messages;
std::vector<Seen> seen;
std::function<bool(HWND, UINT, WPARAM, LPARAM)> on_message;

namespace {

std::map<HWND, COLORREF> solid;

LRESULT CALLBACK recorder_proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    // Logging comes before the hook, so a message the hook swallows is still recorded. An empty
    // filter records nothing.
    if (std::find(recorded_messages.begin(), recorded_messages.end(), m) != recorded_messages.end())
        seen.push_back(Seen{w, m, wp, lp});
    if (on_message && on_message(w, m, wp, lp)) return 0;
    if (m == WM_PAINT && solid.count(w)) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(w, &ps);
        RECT c;
        GetClientRect(w, &c);
        HDC mem = CreateCompatibleDC(dc);
        HBITMAP bmp = CreateCompatibleBitmap(dc, 1, 1);
        HGDIOBJ old = SelectObject(mem, bmp);
        // One pixel holds the colour, and StretchBlt spreads it over the client area.
        SetPixel(mem, 0, 0, solid[w]);
        StretchBlt(dc, 0, 0, c.right, c.bottom, mem, 0, 0, 1, 1, SRCCOPY);
        // A bitmap cannot be deleted while selected into a device context, so the old one goes
        // back first.
        SelectObject(mem, old);
        DeleteObject(bmp);
        DeleteDC(mem);
        EndPaint(w, &ps);
        return 0;
    }
    return DefWindowProcA(w, m, wp, lp);
}

}  // namespace

void register_recorder_classes() {
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = recorder_proc;
    wc.lpszClassName = "Recorder";
    RegisterClassExA(&wc);
    wc.style = CS_DBLCLKS;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = "RecorderDbl";
    RegisterClassExA(&wc);
}

HWND make_window(const char* cls, int x, int y, int w, int h, DWORD style, DWORD ex_style, HWND parent) {
    return CreateWindowExA(ex_style, cls, "test", style, x, y, w, h, parent, nullptr, nullptr, nullptr);
}

int pump() {
    MSG m;
    int n = 0;
    // PeekMessageA returns at once when the queue is empty, so this never blocks.
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&m);
        DispatchMessageA(&m);
        ++n;
    }
    return n;
}

std::vector<UINT> messages_for(HWND window) {
    std::vector<UINT> out;
    for (const Seen& s : seen)
        if (s.window == window) out.push_back(s.message);
    return out;
}

void paint_solid(HWND window, COLORREF colour) { solid[window] = colour; }

void Desktop::SetUp() {
    zh_open(400, 300, RGB(0, 128, 128));
    recorded_messages.clear();
    seen.clear();
    on_message = nullptr;
    solid.clear();
    register_recorder_classes();
}

void Desktop::TearDown() {
    on_message = nullptr;
    zh_close();
}
