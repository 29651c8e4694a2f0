// Asks an edit control how it selects: the word a double click at each caret
// position selects, what Ctrl+A's character (0x01) does, and what a real
// Ctrl+A from the keyboard does. Built against the real Win32 with the
// program's manifest (run under Wine) and against platform/ (run on Xvfb);
// both print the same lines when the layer's edit behaves as the real one.
#include <windows.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <utility>

namespace {

std::pair<DWORD, DWORD> selection(HWND edit) {
    DWORD start = 0, end = 0;
    SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return {start, end};
}

void click(HWND edit, UINT message, int x, int y) {
    SendMessageA(edit, message, MK_LBUTTON, MAKELPARAM(x, y));
    SendMessageA(edit, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
}

// For each caret position a click gives, the selection a double click there makes.
void probe_double_clicks(HWND edit, const char* text) {
    SetWindowTextA(edit, text);
    RECT client;
    GetClientRect(edit, &client);
    const int y = client.bottom / 2;
    std::map<DWORD, std::set<std::pair<DWORD, DWORD>>> seen;
    for (int x = 0; x < client.right; ++x) {
        SendMessageA(edit, EM_SETSEL, 0, 0);
        click(edit, WM_LBUTTONDOWN, x, y);
        const DWORD caret = selection(edit).second;
        click(edit, WM_LBUTTONDBLCLK, x, y);
        seen[caret].insert(selection(edit));
    }
    std::printf("double click \"%s\":", text);
    for (const auto& [caret, picks] : seen)
        for (const auto& [start, end] : picks)
            std::printf(" %lu:%lu-%lu", (unsigned long)caret, (unsigned long)start, (unsigned long)end);
    std::printf("\n");
}

void probe_select_all(HWND edit, const char* text) {
    SetWindowTextA(edit, text);
    SendMessageA(edit, EM_SETSEL, 1, 2);
    SendMessageA(edit, WM_CHAR, 1, 0);  // what Ctrl+A types
    const auto after_char = selection(edit);
    char buffer[64] = "";
    GetWindowTextA(edit, buffer, sizeof buffer);
    std::printf("ctrl+a character \"%s\": %lu-%lu, text \"%s\"\n", text, (unsigned long)after_char.first,
                (unsigned long)after_char.second, buffer);
}

void pump_for(std::chrono::milliseconds time) {
    const auto until = std::chrono::steady_clock::now() + time;
    while (std::chrono::steady_clock::now() < until) {
        MSG m;
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&m);
            DispatchMessageA(&m);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// Ctrl+A pressed on the keyboard: Windows' input queue under Wine, the X
// server's test extension for the native program.
void press_control_a(HWND frame) {
#ifdef _WIN32
    (void)frame;
    INPUT keys[4] = {};
    const WORD order[4] = {VK_CONTROL, 'A', 'A', VK_CONTROL};
    for (int i = 0; i < 4; ++i) {
        keys[i].type = INPUT_KEYBOARD;
        keys[i].ki.wVk = order[i];
        keys[i].ki.dwFlags = i >= 2 ? KEYEVENTF_KEYUP : 0;
    }
    SendInput(4, keys, sizeof keys[0]);
#else
    RECT r;
    GetWindowRect(frame, &r);
    const std::string command =
        "xdotool mousemove " + std::to_string(r.left + 20) + " " + std::to_string(r.top + 15) + " key ctrl+a";
    if (std::system(command.c_str()) != 0) std::printf("xdotool failed\n");
#endif
}

void probe_control_a(HWND frame, HWND edit) {
    SetWindowTextA(edit, "ab cd");
    SendMessageA(edit, EM_SETSEL, 1, 2);
    pump_for(std::chrono::milliseconds(200));
    press_control_a(frame);
    pump_for(std::chrono::milliseconds(400));
    const auto after = selection(edit);
    char buffer[64] = "";
    GetWindowTextA(edit, buffer, sizeof buffer);
    std::printf("ctrl+a key \"ab cd\": %lu-%lu, text \"%s\"\n", (unsigned long)after.first,
                (unsigned long)after.second, buffer);
}

LRESULT CALLBACK frame_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    return DefWindowProcA(window, message, wparam, lparam);
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
#ifndef _WIN32
    // platform/ registers its control classes when the first dialog, menu or
    // box is made (Zumpley's edits all live in dialogs): ask for a dialog
    // that does not exist.
    CreateDialogParamA(nullptr, MAKEINTRESOURCEA(1), nullptr, nullptr, 0);
#endif
    WNDCLASSA wc{};
    wc.lpfnWndProc = frame_proc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "EditProbeFrame";
    if (!RegisterClassA(&wc)) return 1;
    HWND frame = CreateWindowExA(0, "EditProbeFrame", "Edit probe", WS_POPUP | WS_VISIBLE, 10, 10, 400, 60,
                                 nullptr, nullptr, wc.hInstance, nullptr);
    HWND edit = CreateWindowExA(0, "Edit", "", WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, 5, 5, 380,
                                24, frame, nullptr, wc.hInstance, nullptr);
    if (!frame || !edit) return 1;
    SetForegroundWindow(frame);
    SetFocus(edit);
    pump_for(std::chrono::milliseconds(200));
    for (const char* text : {"ab cd", "one  two three", "  lead", "tail  ", "a.b,c-d x", "x"})
        probe_double_clicks(edit, text);
    for (const char* text : {"ab cd", ""}) probe_select_all(edit, text);
    probe_control_a(frame, edit);
    std::fflush(stdout);
    DestroyWindow(frame);
    return 0;
}
