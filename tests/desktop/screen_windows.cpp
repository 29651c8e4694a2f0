/*
 * Runs the tests on the real display, with a background thread answering message boxes. The thread
 * polls about every 10 ms for a box of this process, records its text and icon, then posts OK to
 * it. The tests read copies of both lists under the lock. Once answer_boxes has been called,
 * close_test_display must run to stop and join the thread.
 */
#include "screen.h"

#include "box_icon_windows.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

namespace {

// Guards the two lists; the answering flag is atomic because it is read without the lock.
std::mutex lock;
std::vector<std::string> answered;
std::vector<UINT> icons;
std::atomic<bool> answering{false};
std::thread answerer;

// A box can hold a static control for its icon as well as one for its message, so the longest text
// is kept.
BOOL CALLBACK longest_static(HWND child, LPARAM param) {
    char name[32] = {};
    GetClassNameA(child, name, sizeof name);
    if (lstrcmpiA(name, "Static") == 0) {
        char text[512] = {};
        GetWindowTextA(child, text, sizeof text);
        auto* best = reinterpret_cast<std::string*>(param);
        if (std::string(text).size() > best->size()) *best = text;
    }
    return TRUE;
}

// A box of this process only: other programs may show boxes of the same
// caption at the same time.
BOOL CALLBACK own_box(HWND window, LPARAM param) {
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    char name[32] = {}, title[64] = {};
    GetClassNameA(window, name, sizeof name);
    GetWindowTextA(window, title, sizeof title);
    if (pid == GetCurrentProcessId() && lstrcmpA(name, "#32770") == 0 && lstrcmpA(title, "Zumpley") == 0) {
        *reinterpret_cast<HWND*>(param) = window;
        // Returning FALSE ends the enumeration at the first match.
        return FALSE;
    }
    return TRUE;
}

HWND find_own_box() {
    HWND box = nullptr;
    EnumWindows(own_box, reinterpret_cast<LPARAM>(&box));
    return box;
}

}  // namespace

void open_test_display() {
    std::lock_guard<std::mutex> hold(lock);
    answered.clear();
    icons.clear();
}

void close_test_display() {
    // The flag must drop before the join, or the thread's loop would not end.
    answering = false;
    if (answerer.joinable()) answerer.join();
}

void answer_boxes() {
    // A second call does nothing: assigning to a thread that is still joinable would terminate the
    // program.
    if (answering.exchange(true)) return;
    answerer = std::thread([] {
        while (answering) {
            if (HWND box = find_own_box()) {
                std::string text;
                EnumChildWindows(box, longest_static, reinterpret_cast<LPARAM>(&text));
                UINT icon = 0;
                // The icon may not be seen at once, so it is tried up to 20 times, about 200 ms in
                // all; after that 0 is recorded.
                for (int tries = 0; tries < 20 && icon == 0; ++tries) {
                    icon = box_icon_seen(box);
                    if (icon == 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
                }
                {
                    std::lock_guard<std::mutex> hold(lock);
                    answered.push_back(text);
                    icons.push_back(icon);
                }
                // Posted only after recording, so the entry exists before the box's caller
                // resumes. The wait that follows keeps the same box from being recorded twice.
                PostMessageA(box, WM_COMMAND, IDOK, 0);
                while (answering && IsWindow(box)) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });
}

void let_time_pass(int ms) { Sleep(static_cast<DWORD>(ms)); }

COLORREF screen_pixel(int x, int y) {
    HDC screen = GetDC(nullptr);
    const COLORREF colour = GetPixel(screen, x, y);
    ReleaseDC(nullptr, screen);
    return colour;
}

std::vector<std::string> boxes_answered() {
    std::lock_guard<std::mutex> hold(lock);
    return answered;
}

std::vector<UINT> box_icons_answered() {
    std::lock_guard<std::mutex> hold(lock);
    return icons;
}
