// The driver under Windows (here Wine on a virtual X display): the real
// zumpley.exe, copied into a folder of its own with the settings file beside
// it, started as a child process and driven with real input in real time.
// The folder is in the temporary folder of this Windows: cases that run side
// by side, each in a Wine of its own, may have the same process id.
// A full-screen window of this process behind it is the wallpaper.
#include "driver.h"

#include "box_icon_windows.h"
#include "picture_windows.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

// The tick the settings file sets: short, for quick walks, and long enough
// that Wine reshapes and paints a region-mode window within it and a screen
// read a tick still finds it settled (at 20 ms the region modes' pictures
// were hardly ever read in place).
constexpr int tick_ms = 40;

// One start of the program. start_program puts a fresh Run in place of the old one, so nothing
// carries over. running means that the process handles are open, and it stays true when the
// program ends by itself; ended means that the exit code has been fetched.
struct Run {
    std::filesystem::path folder;
    PROCESS_INFORMATION process = {};
    bool running = false;
    int exit_code = 0;
    bool ended = false;
    std::vector<SeenBox> seen;
};

Run run;
HWND wallpaper_window = nullptr;
// Goes up at each start, so two runs of one test process never share a folder name.
int run_number = 0;

std::filesystem::path own_folder() {
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    return std::filesystem::path(path).parent_path();
}

std::filesystem::path temp_folder() {
    char path[MAX_PATH + 1] = {};
    const DWORD n = GetTempPathA(sizeof path, path);
    // GetTempPathA returns 0 on failure and the size it needs when the buffer is too small, so a
    // path is there only when n lies between the two. Otherwise the folder of this executable
    // serves.
    return n > 0 && n < sizeof path ? std::filesystem::path(path) : own_folder();
}

COLORREF wallpaper_at(int x, int y) {
    // A pattern no stale copy or key colour can pass for.
    return RGB((x * 3) & 0xFF, (y * 5) & 0xFF, ((x + y) & 0x40) ? 200 : 40);
}

// The window is a borderless popup at (0, 0), so its client coordinates are screen coordinates and
// wallpaper_at can be asked for either.
LRESULT CALLBACK wallpaper_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_PAINT) {
        PAINTSTRUCT paint;
        // BeginPaint also marks the window as painted. Without it and EndPaint, WM_PAINT would
        // come again and again and pump() would not return.
        HDC dc = BeginPaint(window, &paint);
        const int w = GetSystemMetrics(SM_CXSCREEN);
        const int h = GetSystemMetrics(SM_CYSCREEN);
        const BITMAPINFO info = picture_info(w, h);
        std::vector<DWORD> pixels(static_cast<size_t>(w) * static_cast<size_t>(h));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                COLORREF c = wallpaper_at(x, y);
                // The bitmap's pixels have blue in the low byte where COLORREF has red, so the
                // channels are packed in the other order.
                pixels[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] =
                    (static_cast<DWORD>(GetRValue(c)) << 16) | (static_cast<DWORD>(GetGValue(c)) << 8) |
                    GetBValue(c);
            }
        SetDIBitsToDevice(dc, 0, 0, static_cast<DWORD>(w), static_cast<DWORD>(h), 0, 0, 0,
                          static_cast<UINT>(h), pixels.data(), &info, DIB_RGB_COLORS);
        EndPaint(window, &paint);
        return 0;
    }
    // Says that the background is dealt with, so nothing is drawn between an erase and the
    // picture.
    if (message == WM_ERASEBKGND) return 1;
    return DefWindowProcA(window, message, wparam, lparam);
}

// The windows made here belong to this thread and are painted, and answer other processes, when it
// takes its messages. PeekMessageA does not wait, so this returns once the queue is empty.
void pump() {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

// Waits in real time in slices of 5 ms with the queue emptied between them, so this process's
// windows stay alive during a wait. The last pump() takes what came in during the final slice; a
// wait of 0 still pumps once.
void sleep_ms(int ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    pump();
}

void check_ended() {
    if (!run.running || run.ended) return;
    // A timeout of 0 asks without waiting. The exit code is read only after this, since a process
    // that is still going reports a placeholder code instead.
    if (WaitForSingleObject(run.process.hProcess, 0) == WAIT_OBJECT_0) {
        DWORD code = 0;
        GetExitCodeProcess(run.process.hProcess, &code);
        run.exit_code = static_cast<int>(code);
        run.ended = true;
    }
}

std::string window_text(HWND window) {
    char text[1024] = {};
    GetWindowTextA(window, text, sizeof text);
    return text;
}

std::string window_class(HWND window) {
    char name[256] = {};
    GetClassNameA(window, name, sizeof name);
    return name;
}

// EnumWindows hands its callback a single value, so the process to look for and the list to fill
// travel together behind one pointer.
struct Collect {
    DWORD pid;
    std::vector<SeenWindow>* out;
};

BOOL CALLBACK collect_window(HWND window, LPARAM param) {
    auto* c = reinterpret_cast<Collect*>(param);
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    // TRUE means go on. A window that is passed over must return it too, or the enumeration would
    // stop at the first one of another process.
    if (pid != c->pid || !IsWindowVisible(window)) return TRUE;
    SeenWindow w;
    w.window = window;
    w.class_name = window_class(window);
    w.title = window_text(window);
    GetWindowRect(window, &w.rect);
    w.visible = true;
    c->out->push_back(w);
    return TRUE;
}

// A message box can hold more than one static control, as its icon is one too. The message is
// taken to be the longest text; on a tie the first one stays.
BOOL CALLBACK longest_static(HWND child, LPARAM param) {
    auto* best = reinterpret_cast<std::string*>(param);
    if (_stricmp(window_class(child).c_str(), "Static") == 0) {
        std::string text = window_text(child);
        if (text.size() > best->size()) *best = text;
    }
    return TRUE;
}

// #32770 is the system's class for dialogs of all kinds, so the title is needed to pick out the
// message boxes. EnumWindows goes from the top window down and a newer box lies above an older
// one, hence the reversal.
std::vector<HWND> box_windows() {
    std::vector<HWND> boxes;
    for (const SeenWindow& w : driver_windows())
        if (w.class_name == "#32770" && w.title == "Zumpley") boxes.push_back(w.window);
    std::reverse(boxes.begin(), boxes.end());  // oldest first
    return boxes;
}

SeenBox box_of(HWND box) {
    SeenBox seen;
    seen.caption = window_text(box);
    EnumChildWindows(box, longest_static, reinterpret_cast<LPARAM>(&seen.text));
    // Told by its look, so only once the box has painted it.
    seen.icon = 0;
    // Up to 20 tries with 10 ms between them, so about 200 ms at most. If no icon is made out by
    // then, it stays 0.
    for (int tries = 0; tries < 20 && seen.icon == 0; ++tries) {
        seen.icon = box_icon_seen(box);
        if (seen.icon == 0) sleep_ms(10);
    }
    return seen;
}

// Ends the run and gives back what it holds. With nothing running it returns at once, so both
// start_program and driver_close can call it without asking first.
void stop_program() {
    if (!run.running) return;
    check_ended();
    if (!run.ended) {
        TerminateProcess(run.process.hProcess, 99);
        // TerminateProcess returns before the process is gone, and Windows does not delete the
        // file of a running executable. The folder can go only after this wait.
        WaitForSingleObject(run.process.hProcess, 5000);
    }
    CloseHandle(run.process.hProcess);
    CloseHandle(run.process.hThread);
    run.running = false;
    std::error_code error;
    std::filesystem::remove_all(run.folder, error);
}

void send_mouse(DWORD flags, int x, int y) {
    INPUT input = {};
    input.type = INPUT_MOUSE;
    const int w = GetSystemMetrics(SM_CXSCREEN);
    const int h = GetSystemMetrics(SM_CYSCREEN);
    // Absolute mouse input counts 0 to 65535 across the primary screen, whatever its size. Adding
    // half the divisor rounds to the nearest step: on a screen 1024 wide, x = 1023 gives 65535 and
    // x = 512 gives 32800 where plain division would give 32799.
    input.mi.dx = static_cast<LONG>((static_cast<long long>(x) * 65535 + (w - 1) / 2) / (w - 1));
    input.mi.dy = static_cast<LONG>((static_cast<long long>(y) * 65535 + (h - 1) / 2) / (h - 1));
    input.mi.dwFlags = flags;
    SendInput(1, &input, sizeof input);
}

// Where driver_mouse_move last put the pointer. Presses and releases are sent at this place, so a
// case moves first and then presses.
POINT pointer = {0, 0};

}  // namespace

void driver_open() {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = wallpaper_proc;
    wc.hInstance = GetModuleHandleA(nullptr);
    // The class of the desktop's own window: the program must take this one
    // for the desktop, not for another program's fullscreen window.
    wc.lpszClassName = "WorkerW";
    wc.hCursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(32512));
    // When the driver is opened a second time the class is still there; this call then fails and
    // the first registration serves.
    RegisterClassA(&wc);
    wallpaper_window =
        CreateWindowExA(0, "WorkerW", "wallpaper", WS_POPUP, 0, 0, GetSystemMetrics(SM_CXSCREEN),
                        GetSystemMetrics(SM_CYSCREEN), nullptr, nullptr, wc.hInstance, nullptr);
    // Shown without being activated, then painted at once by UpdateWindow instead of when the
    // queue is next emptied.
    ShowWindow(wallpaper_window, SW_SHOWNOACTIVATE);
    UpdateWindow(wallpaper_window);
    sleep_ms(200);
}

void driver_close() {
    stop_program();
    // Before the wallpaper goes, because this hands the foreground to the wallpaper window.
    driver_other_window_away();
    if (wallpaper_window != nullptr) DestroyWindow(wallpaper_window);
    wallpaper_window = nullptr;
    pump();
}

int driver_screen_width() { return GetSystemMetrics(SM_CXSCREEN); }
int driver_screen_height() { return GetSystemMetrics(SM_CYSCREEN); }
COLORREF driver_wallpaper(int x, int y) { return wallpaper_at(x, y); }
int driver_tick_ms() { return tick_ms; }
std::string driver_tick_line() { return "Timer=" + std::to_string(tick_ms) + "\r\n"; }

namespace {
bool start_program(const std::optional<std::string>& ini, bool hidden_will_do);
}

bool driver_start(const std::optional<std::string>& ini) { return start_program(ini, false); }
bool driver_start_unseen(const std::optional<std::string>& ini) { return start_program(ini, true); }

namespace {

// True means that the program got somewhere, not that it is well: it may have ended already or be
// showing a box. False means that the process could not be created or that nothing showed within
// 20 seconds.
bool start_program(const std::optional<std::string>& ini, bool hidden_will_do) {
    stop_program();
    run = Run{};
    char name[64];
    std::snprintf(name, sizeof name, "zumpley-run-%lu-%d", GetCurrentProcessId(), ++run_number);
    run.folder = temp_folder() / name;
    std::error_code error;
    // An earlier test process with the same id may have left a folder of this name.
    std::filesystem::remove_all(run.folder, error);
    std::filesystem::create_directories(run.folder);
    // This form throws on failure, so a missing zumpley.exe raises an exception and does not come
    // back as false.
    std::filesystem::copy_file(own_folder() / "zumpley.exe", run.folder / "zumpley.exe");
    if (ini) {
        // The stream closes with this block, so the settings are complete on disk before the
        // process is created.
        std::ofstream file(run.folder / "zumpley.ini", std::ios::binary);
        file << *ini;
    }
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    std::string exe = (run.folder / "zumpley.exe").string();
    // Quoted, because the temporary folder's path may contain spaces. It is a string of its own
    // because CreateProcess takes the command line as a writable buffer.
    std::string command = "\"" + exe + "\"";
    if (!CreateProcessA(exe.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        run.folder.string().c_str(), &startup, &run.process))
        return false;
    run.running = true;
    // Started: the sprite window shows (or, when that will do, is made), a
    // box asks something, or it ended.
    return driver_until(
        [hidden_will_do] {
            // Asked first, so that a program that ends at once ends the wait too instead of using
            // up the 20 seconds.
            check_ended();
            // driver_find passes over hidden windows, while FindWindowA finds them as well. That
            // is the whole difference between the two kinds of start.
            return run.ended || driver_find("ZumpleyWClass", nullptr).has_value() || !box_windows().empty() ||
                   (hidden_will_do && FindWindowA("ZumpleyWClass", "Zumpley") != nullptr);
        },
        20000);
}

}  // namespace

namespace {
HWND other_window = nullptr;
}

// A window of this test's process: to the program another program's.
void driver_other_window(bool fullscreen) {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = GetModuleHandleA(nullptr);
    // Not WorkerW, the class the wallpaper uses to pass for the desktop: this window has to count
    // as another program's.
    wc.lpszClassName = "ZumpleyTestOther";
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    RegisterClassA(&wc);
    const int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
    const RECT r = fullscreen ? RECT{0, 0, w, h} : RECT{100, 100, 400, 300};
    // A window left by an earlier call is resized and raised, not made again, so there is never
    // more than one.
    if (other_window == nullptr)
        other_window =
            CreateWindowExA(0, "ZumpleyTestOther", "Other program", WS_POPUP, r.left, r.top, r.right - r.left,
                            r.bottom - r.top, nullptr, nullptr, wc.hInstance, nullptr);
    else
        SetWindowPos(other_window, HWND_TOP, r.left, r.top, r.right - r.left, r.bottom - r.top, 0);
    ShowWindow(other_window, SW_SHOW);
    SetForegroundWindow(other_window);
    pump();
}

void driver_other_window_away() {
    if (other_window != nullptr) DestroyWindow(other_window);
    other_window = nullptr;
    // Names the next foreground window outright; left to itself, the system would choose one after
    // the destroy.
    if (wallpaper_window != nullptr) SetForegroundWindow(wallpaper_window);
    pump();
}

namespace {
bool foreground_told = false;
void CALLBACK note_foreground(HWINEVENTHOOK, DWORD, HWND, LONG, LONG, DWORD, DWORD) {
    foreground_told = true;
}
}  // namespace

// Asked once: a window of this process comes to the front while it listens.
bool driver_foreground_changes_told() {
    // -1 until the test has been made, then 0 or 1 for the rest of the process.
    static int answer = -1;
    if (answer >= 0) return answer == 1;
    // An out-of-context hook delivers its calls through this thread's message queue.
    // note_foreground can therefore run only while messages are taken, which sleep_ms does and a
    // plain sleep would not. If the hook cannot be set, the answer is no.
    HWINEVENTHOOK hook = SetWinEventHook(EVENT_SYSTEM_FOREGROUND, EVENT_SYSTEM_FOREGROUND, nullptr,
                                         note_foreground, 0, 0, WINEVENT_OUTOFCONTEXT);
    WNDCLASSA wc = {};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "ZumpleyTestFront";
    RegisterClassA(&wc);
    HWND front = CreateWindowExA(0, "ZumpleyTestFront", "front", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr,
                                 wc.hInstance, nullptr);
    ShowWindow(front, SW_SHOW);
    SetForegroundWindow(front);
    sleep_ms(300);
    DestroyWindow(front);
    if (hook != nullptr) UnhookWinEvent(hook);
    if (wallpaper_window != nullptr) SetForegroundWindow(wallpaper_window);
    sleep_ms(50);
    answer = foreground_told ? 1 : 0;
    return answer == 1;
}

// False tells the case that the screen is as it was, so it must not go on as if the size had
// changed.
bool driver_change_screen(int, int) { return false; }
bool driver_blank_screen(bool) { return false; }

void driver_run(int ms) { sleep_ms(ms); }

// Real time, so what done() itself takes counts against the limit. The test after the loop catches
// a condition that came true during the last sleep.
bool driver_until(const std::function<bool()>& done, int ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        if (done()) return true;
        sleep_ms(10);
    }
    return done();
}

std::vector<SeenWindow> driver_windows() {
    std::vector<SeenWindow> out;
    if (!run.running) return out;
    // The process handle stays open until stop_program, and Windows does not reuse an id while a
    // handle is open. These are therefore the program's own windows even if it has just ended.
    Collect c = {run.process.dwProcessId, &out};
    EnumWindows(collect_window, reinterpret_cast<LPARAM>(&c));
    return out;
}

std::optional<SeenWindow> driver_find(const char* class_name, const char* title) {
    for (const SeenWindow& w : driver_windows())
        if (w.class_name == class_name && (title == nullptr || w.title == title)) return w;
    return std::nullopt;
}

// The rectangles are relative to the window's top left corner, not to the screen. GetWindowRgn
// copies into a region that must already exist, and that copy is deleted on both ways out.
std::optional<std::vector<RECT>> driver_shape(HWND window) {
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    const int kind = GetWindowRgn(window, region);
    // ERROR is the answer for a window without a region, which is not the same as an empty region.
    if (kind == ERROR) {
        DeleteObject(region);
        return std::nullopt;
    }
    std::vector<RECT> rects;
    // Without a buffer the call returns the number of bytes it needs; the second call fills a
    // buffer of just that size.
    const DWORD size = GetRegionData(region, 0, nullptr);
    std::vector<char> data(size);
    if (size > 0 && GetRegionData(region, size, reinterpret_cast<RGNDATA*>(data.data())) == size) {
        const auto* header = reinterpret_cast<const RGNDATA*>(data.data());
        const auto* r = reinterpret_cast<const RECT*>(header->Buffer);
        // The rectangles lie one after another behind the header, nCount of them.
        rects.assign(r, r + header->rdh.nCount);
    }
    DeleteObject(region);
    return rects;
}

COLORREF driver_pixel(int x, int y) {
    HDC screen = GetDC(nullptr);
    COLORREF c = GetPixel(screen, x, y);
    ReleaseDC(nullptr, screen);
    return c;
}

void driver_move_window(HWND window, int x, int y) {
    SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    // The window belongs to another process, which needs time to move and repaint it; 50 ms is a
    // little more than one tick.
    sleep_ms(50);
}

RECT driver_client_on_screen(HWND window) {
    RECT client = {};
    GetClientRect(window, &client);
    POINT origin = {0, 0};
    ClientToScreen(window, &origin);
    return {origin.x, origin.y, origin.x + client.right, origin.y + client.bottom};
}

// Reads the rectangle in one go, so its pixels do not come from many separate reads as with
// driver_pixel. The loop moves red from bits 16 to 23 down to the low byte: 0x2CFA28 becomes
// RGB(44, 250, 40).
std::vector<COLORREF> driver_pixels(const RECT& rect) {
    const int w = rect.right - rect.left;
    const int h = rect.bottom - rect.top;
    HDC screen = GetDC(nullptr);
    const std::vector<DWORD> p = pixels_of(screen, rect.left, rect.top, w, h);
    ReleaseDC(nullptr, screen);
    std::vector<COLORREF> out(p.size());
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = RGB((p[i] >> 16) & 0xFF, (p[i] >> 8) & 0xFF, p[i] & 0xFF);
    return out;
}

void driver_mouse_move(int x, int y) {
    pointer = {x, y};
    send_mouse(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE, x, y);
    sleep_ms(20);
}

void driver_mouse_down(bool left) {
    // The place goes along with the button, so the press lands on the recorded point even if the
    // pointer has moved since. Without the move flag the coordinates would be ignored.
    send_mouse(
        (left ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_RIGHTDOWN) | MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE,
        pointer.x, pointer.y);
    sleep_ms(20);
}

void driver_mouse_up(bool left) {
    send_mouse((left ? MOUSEEVENTF_LEFTUP : MOUSEEVENTF_RIGHTUP) | MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE,
               pointer.x, pointer.y);
    sleep_ms(20);
}

std::optional<HCURSOR> driver_cursor() {
    // The system's cursor follows the pointer across processes and is set
    // again at every move: nothing here tells the program's own choice.
    return std::nullopt;
}

// GetCapture tells only of the calling thread, so the program's main thread is asked about
// instead. cbSize must be filled in or the call fails.
HWND driver_capture() {
    GUITHREADINFO info = {};
    info.cbSize = sizeof info;
    if (!run.running || !GetGUIThreadInfo(run.process.dwThreadId, &info)) return nullptr;
    return info.hwndCapture;
}

// Posts the key straight to a window of the program, so it arrives whichever window is in front.
// The target is the owner of an open menu, else the focus, else the active window, else the sprite
// window.
void driver_key(int virtual_key) {
    GUITHREADINFO info = {};
    info.cbSize = sizeof info;
    if (!run.running || !GetGUIThreadInfo(run.process.dwThreadId, &info)) return;
    // An open menu reads every key of its thread; otherwise the focus has it.
    HWND target = (info.flags & GUI_INMENUMODE) && info.hwndMenuOwner ? info.hwndMenuOwner : info.hwndFocus;
    if (target == nullptr || !IsWindow(target)) target = info.hwndActive;
    if (target == nullptr || !IsWindow(target))
        if (auto w = driver_find("ZumpleyWClass", "Zumpley")) target = w->window;
    const UINT scan = MapVirtualKeyA(static_cast<UINT>(virtual_key), 0);
    // The low word is the repeat count and the scan code starts at bit 16. Bits 30 and 31, set for
    // the release, say that the key was down and is now going up. Escape, scan code 1, gives
    // 0x00010001 and then 0xC0010001.
    PostMessageA(target, WM_KEYDOWN, static_cast<WPARAM>(virtual_key), static_cast<LPARAM>(1 | (scan << 16)));
    PostMessageA(target, WM_KEYUP, static_cast<WPARAM>(virtual_key),
                 static_cast<LPARAM>(1 | (scan << 16) | (3u << 30)));
    sleep_ms(60);
}

void driver_select_field(HWND dialog, int id) {
    HWND field = GetDlgItem(dialog, id);
    // Posted messages are handled in the order they were posted, so the click sets focus and caret
    // before EM_SETSEL selects the whole text. The release matters: an edit control holds the
    // mouse from press to release and would go on selecting.
    PostMessageA(field, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
    PostMessageA(field, WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
    PostMessageA(field, EM_SETSEL, 0, -1);
    sleep_ms(100);
}

// What TranslateMessage makes of Ctrl with the letter, which is what the
// edit control acts on; the key state of another process cannot be set.
void driver_control_key(char letter) {
    GUITHREADINFO info = {};
    info.cbSize = sizeof info;
    if (!run.running || !GetGUIThreadInfo(run.process.dwThreadId, &info) || !info.hwndFocus) return;
    // Control characters count from 1 for A, so 'C' gives 3 and 'V' gives 22. The letter must be
    // upper case.
    PostMessageA(info.hwndFocus, WM_CHAR, static_cast<WPARAM>(letter - 'A' + 1), 1);
    sleep_ms(100);
}

std::string driver_clipboard() {
    std::string text = "(none)";
    // Another process may have the clipboard open for a moment, so this tries up to 20 times, 20
    // ms apart. If it never opens, no data is handed out and the answer stays "(none)".
    for (int attempt = 0; attempt < 20 && !OpenClipboard(nullptr); ++attempt) sleep_ms(20);
    if (HANDLE block = GetClipboardData(CF_TEXT)) {
        if (const char* bytes = static_cast<const char*>(GlobalLock(block))) {
            // The block belongs to the clipboard: it is copied before the clipboard is closed and
            // is not freed here.
            text = bytes;
            GlobalUnlock(block);
        }
    }
    CloseClipboard();
    return text;
}

void driver_set_clipboard(const char* text) {
    for (int attempt = 0; attempt < 20 && !OpenClipboard(nullptr); ++attempt) sleep_ms(20);
    // With a null text this is all that happens, and the clipboard is left with nothing on it.
    EmptyClipboard();
    if (text) {
        const size_t size = std::strlen(text) + 1;
        // The clipboard takes movable memory only, which is why the block is locked to get a
        // pointer for the copy. The size includes the closing zero.
        if (HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size)) {
            std::memcpy(GlobalLock(block), text, size);
            GlobalUnlock(block);
            // Once SetClipboardData succeeds the system owns the block, so it is freed here only
            // on failure.
            if (!SetClipboardData(CF_TEXT, block)) GlobalFree(block);
        }
    }
    CloseClipboard();
}

std::vector<SeenBox> driver_open_boxes() {
    std::vector<SeenBox> boxes;
    for (HWND box : box_windows()) boxes.push_back(box_of(box));
    return boxes;
}

bool driver_answer_box() {
    const std::vector<HWND> boxes = box_windows();
    if (boxes.empty()) return false;
    // Recorded before the answer, since text and icon can no longer be read once the box is gone.
    run.seen.push_back(box_of(boxes.front()));
    // The message that a press of OK sends to the box. It is posted, so this process goes on to
    // the wait below, which gives the box up to 5 seconds to go. The result is true even if it
    // does not.
    PostMessageA(boxes.front(), WM_COMMAND, IDOK, 0);
    driver_until([&] { return !IsWindow(boxes.front()) || !IsWindowVisible(boxes.front()); }, 5000);
    return true;
}

// Filled by driver_answer_box, so a box that is still open is not in it yet.
std::vector<SeenBox> driver_boxes_seen() { return run.seen; }

void driver_set_field(HWND dialog, int id, const char* text) {
    // The system carries the text of WM_SETTEXT over to the other process. The call returns when
    // the field has taken it, so the caller's string need not live longer.
    SendMessageA(GetDlgItem(dialog, id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
}

void driver_press(HWND dialog, int id) {
    // Posted and not sent: a button may open a box that waits for an answer, and a sent click
    // would not return until that box was closed.
    PostMessageA(GetDlgItem(dialog, id), BM_CLICK, 0, 0);
    sleep_ms(50);
}

std::string driver_field(HWND dialog, int id) {
    char text[256] = {};
    // GetWindowText does not fetch the text of a control in another process, so the control is
    // asked by message. What does not fit is cut at 255 characters.
    SendMessageA(GetDlgItem(dialog, id), WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
    return text;
}

bool driver_checked(HWND dialog, int id) {
    return SendMessageA(GetDlgItem(dialog, id), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

// exit_code may be null and is left alone while the program is still running. After the end the
// answer stays the same until the next start.
bool driver_ended(int* exit_code) {
    check_ended();
    if (run.ended && exit_code != nullptr) *exit_code = run.exit_code;
    return run.ended;
}

// The file is in the run's own folder, which stop_program deletes, so a case must look at the
// settings before it closes the driver or starts again.
bool driver_settings_exists() { return std::filesystem::is_regular_file(run.folder / "zumpley.ini"); }

std::string driver_settings_text() {
    std::ifstream file(run.folder / "zumpley.ini", std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

void driver_block_settings(bool blocked) {
    std::error_code error;
    if (blocked) {
        std::filesystem::remove(run.folder / "zumpley.ini", error);
        // A folder under the file's name keeps the program from opening it for writing. Unblocking
        // uses remove_all, which takes away a folder and a file alike.
        std::filesystem::create_directory(run.folder / "zumpley.ini", error);
    } else {
        std::filesystem::remove_all(run.folder / "zumpley.ini", error);
    }
}
