// Asks an edit control how it copies, cuts and pastes: the messages
// (WM_COPY, WM_CUT, WM_PASTE, WM_CLEAR), the control characters Ctrl+C, X
// and V type, and the real keys (Ctrl+C/X/V, Shift+Delete, Ctrl+Insert,
// Shift+Insert), over texts with line breaks, tabs, a length limit and a
// read-only field. Built against the real Win32 with the program's manifest
// (run under Wine) and against platform/ (run on Xvfb); both print the same
// lines when the layer's edit behaves as the real one.
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace {

HWND frame = nullptr;

void set_clipboard(const char* text) {
    if (!OpenClipboard(frame)) {
        std::printf("OpenClipboard failed\n");
        return;
    }
    EmptyClipboard();
    if (text) {
        const size_t size = std::strlen(text) + 1;
        HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, size);
        if (memory) {
            std::memcpy(GlobalLock(memory), text, size);
            GlobalUnlock(memory);
            if (!SetClipboardData(CF_TEXT, memory)) GlobalFree(memory);
        }
    }
    CloseClipboard();
}

// What the clipboard holds as text, shown with its line breaks and tabs
// spelled out; "(none)" when it holds no text.
std::string spelled(const char* text) {
    std::string out(1, '"');
    for (const char* p = text; *p; ++p) {
        if (*p == '\r')
            out += "\\r";
        else if (*p == '\n')
            out += "\\n";
        else if (*p == '\t')
            out += "\\t";
        else
            out += *p;
    }
    return out + '"';
}

std::string clipboard() {
    if (!OpenClipboard(frame)) return "OpenClipboard failed";
    std::string out;
    if (HANDLE memory = GetClipboardData(CF_TEXT)) {
        if (const char* text = static_cast<const char*>(GlobalLock(memory))) {
            out = spelled(text);
            GlobalUnlock(memory);
        }
    }
    CloseClipboard();
    return out.empty() ? std::string("(none)") : out;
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

void report(HWND edit, const char* what) {
    DWORD start = 0, end = 0;
    SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    char buffer[256] = "";
    GetWindowTextA(edit, buffer, sizeof buffer);
    std::printf("%s: text %s (%d), selection %lu-%lu, clipboard %s\n", what, spelled(buffer).c_str(),
                GetWindowTextLengthA(edit), (unsigned long)start, (unsigned long)end, clipboard().c_str());
}

struct Case {
    const char* what;
    const char* text;       // the field's text before
    int start, end;         // its selection
    const char* clipboard;  // the clipboard before (null: empty)
    UINT message;           // what is sent
    WPARAM wparam;
    int limit;  // EM_LIMITTEXT, 0: none set
};

const Case cases[] = {
    {"copy a selection", "ab cd", 1, 4, "old", WM_COPY, 0, 0},
    {"copy without selection", "ab cd", 2, 2, "old", WM_COPY, 0, 0},
    {"cut a selection", "ab cd", 1, 4, "old", WM_CUT, 0, 0},
    {"cut without selection", "ab cd", 2, 2, "old", WM_CUT, 0, 0},
    {"clear a selection", "ab cd", 1, 4, "old", WM_CLEAR, 0, 0},
    {"paste over a selection", "ab cd", 1, 4, "xyz", WM_PASTE, 0, 0},
    {"paste at the caret", "ab cd", 2, 2, "xyz", WM_PASTE, 0, 0},
    {"paste an empty clipboard", "ab cd", 1, 4, nullptr, WM_PASTE, 0, 0},
    {"paste an empty text", "ab cd", 1, 4, "", WM_PASTE, 0, 0},
    {"paste two lines", "12", 2, 2, "34\r\n56", WM_PASTE, 0, 0},
    {"paste a leading line break", "12", 2, 2, "\r\n56", WM_PASTE, 0, 0},
    {"paste a bare line feed", "12", 2, 2, "3\n4", WM_PASTE, 0, 0},
    {"paste a bare return", "12", 2, 2, "3\r4", WM_PASTE, 0, 0},
    {"paste a doubled return", "12", 2, 2, "3\r\r\n4", WM_PASTE, 0, 0},
    {"paste a tab", "12", 2, 2, "3\t4", WM_PASTE, 0, 0},
    {"paste letters and blanks", "", 0, 0, " 12a -3 ", WM_PASTE, 0, 0},
    {"paste past the limit", "123", 3, 3, "45678", WM_PASTE, 0, 5},
    {"paste at a full limit", "12345", 5, 5, "6", WM_PASTE, 0, 5},
    {"paste over a selection at the limit", "12345", 1, 3, "abcd", WM_PASTE, 0, 5},
    {"copy of Windows-1252 letters", "caf\xe9 \x80", 0, 6, "old", WM_COPY, 0, 0},
    {"character ctrl+c", "ab cd", 1, 4, "old", WM_CHAR, 3, 0},
    {"character ctrl+x", "ab cd", 1, 4, "old", WM_CHAR, 0x18, 0},
    {"character ctrl+v", "ab cd", 1, 4, "xyz", WM_CHAR, 0x16, 0},
};

// Real key presses: Windows' input queue under Wine, the X server's test
// extension for the native program.
struct KeyCase {
    const char* what;
    WORD modifier;
    WORD key;
    const char* xdotool;
    const char* text;
    int start, end;
    const char* clipboard;
};

const KeyCase key_cases[] = {
    {"key ctrl+c", VK_CONTROL, 'C', "ctrl+c", "ab cd", 1, 4, "old"},
    {"key ctrl+x", VK_CONTROL, 'X', "ctrl+x", "ab cd", 1, 4, "old"},
    {"key ctrl+v", VK_CONTROL, 'V', "ctrl+v", "ab cd", 1, 4, "xyz"},
    {"key ctrl+insert", VK_CONTROL, VK_INSERT, "ctrl+Insert", "ab cd", 1, 4, "old"},
    {"key shift+delete", VK_SHIFT, VK_DELETE, "shift+Delete", "ab cd", 1, 4, "old"},
    {"key shift+delete without selection", VK_SHIFT, VK_DELETE, "shift+Delete", "ab cd", 2, 2, "old"},
    {"key shift+insert", VK_SHIFT, VK_INSERT, "shift+Insert", "ab cd", 1, 4, "xyz"},
};

void press(const KeyCase& k) {
#ifdef _WIN32
    INPUT keys[4] = {};
    const WORD order[4] = {k.modifier, k.key, k.key, k.modifier};
    for (int i = 0; i < 4; ++i) {
        keys[i].type = INPUT_KEYBOARD;
        keys[i].ki.wVk = order[i];
        keys[i].ki.dwFlags = (i >= 2 ? KEYEVENTF_KEYUP : 0) |
                             ((order[i] == VK_INSERT || order[i] == VK_DELETE) ? KEYEVENTF_EXTENDEDKEY : 0);
    }
    SendInput(4, keys, sizeof keys[0]);
#else
    RECT r;
    GetWindowRect(frame, &r);
    const std::string command = "xdotool mousemove " + std::to_string(r.left + 20) + " " +
                                std::to_string(r.top + 15) + " key " + k.xdotool;
    if (std::system(command.c_str()) != 0) std::printf("xdotool failed\n");
#endif
}

LRESULT CALLBACK frame_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    return DefWindowProcA(window, message, wparam, lparam);
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
#ifndef _WIN32
    // platform/ registers its control classes when the first dialog, menu or
    // box is made: ask for a dialog that does not exist.
    CreateDialogParamA(nullptr, MAKEINTRESOURCEA(1), nullptr, nullptr, 0);
#endif
    WNDCLASSA wc{};
    wc.lpfnWndProc = frame_proc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "ClipboardProbeFrame";
    if (!RegisterClassA(&wc)) return 1;
    frame = CreateWindowExA(0, "ClipboardProbeFrame", "Clipboard probe", WS_POPUP | WS_VISIBLE, 10, 10, 400,
                            100, nullptr, nullptr, wc.hInstance, nullptr);
    HWND edit = CreateWindowExA(0, "Edit", "", WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, 5, 5, 380,
                                24, frame, nullptr, wc.hInstance, nullptr);
    HWND read_only = CreateWindowExA(0, "Edit", "ab cd", WS_CHILD | WS_VISIBLE | WS_BORDER | ES_READONLY, 5,
                                     40, 380, 24, frame, nullptr, wc.hInstance, nullptr);
    if (!frame || !edit || !read_only) return 1;
    SetForegroundWindow(frame);
    SetFocus(edit);
    pump_for(std::chrono::milliseconds(200));

    for (const Case& c : cases) {
        SendMessageA(edit, EM_LIMITTEXT, WPARAM(c.limit), 0);
        SetWindowTextA(edit, c.text);
        SendMessageA(edit, EM_SETSEL, WPARAM(c.start), LPARAM(c.end));
        set_clipboard(c.clipboard);
        SendMessageA(edit, c.message, c.wparam, 0);
        report(edit, c.what);
    }
    SendMessageA(edit, EM_LIMITTEXT, 0, 0);

    // A text longer than the default limit, into a new field.
    HWND fresh = CreateWindowExA(0, "Edit", "", WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, 5, 70,
                                 380, 16, frame, nullptr, wc.hInstance, nullptr);
    set_clipboard(std::string(40000, '7').c_str());
    SendMessageA(fresh, WM_PASTE, 0, 0);
    std::printf("paste of 40000 characters into a new field: length %d\n", GetWindowTextLengthA(fresh));
    DestroyWindow(fresh);

    // A field without automatic scrolling, narrower than the text.
    HWND narrow = CreateWindowExA(0, "Edit", "1", WS_CHILD | WS_VISIBLE | WS_BORDER, 5, 70, 40, 20, frame,
                                  nullptr, wc.hInstance, nullptr);
    SendMessageA(narrow, EM_SETSEL, 1, 1);
    set_clipboard("a text far wider than the field");
    SendMessageA(narrow, WM_PASTE, 0, 0);
    // How much fits depends on the font: only whether a part went in is asked.
    char kept[64] = "";
    GetWindowTextA(narrow, kept, sizeof kept);
    const std::string pasted = std::string("1a text far wider than the field");
    const size_t length = std::strlen(kept);
    std::printf("paste past a narrow field's edge: %s\n",
                length == 1                                                      ? "nothing pasted"
                : length < pasted.size() && pasted.compare(0, length, kept) == 0 ? "the part that fits pasted"
                                                                                 : "something else");
    DestroyWindow(narrow);

    // A digits-only field: a paste is not checked.
    HWND digits =
        CreateWindowExA(0, "Edit", "1", WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL | ES_NUMBER, 5, 70,
                        100, 20, frame, nullptr, wc.hInstance, nullptr);
    SendMessageA(digits, EM_SETSEL, 1, 1);
    set_clipboard("2a-3");
    SendMessageA(digits, WM_PASTE, 0, 0);
    report(digits, "paste of letters into a digits-only field");
    DestroyWindow(digits);

    for (UINT message : {WM_COPY, WM_CUT, WM_PASTE, WM_CLEAR}) {
        SendMessageA(read_only, EM_SETSEL, 1, 4);
        set_clipboard("xyz");
        SendMessageA(read_only, message, 0, 0);
        const char* name = message == WM_COPY    ? "copy"
                           : message == WM_CUT   ? "cut"
                           : message == WM_PASTE ? "paste"
                                                 : "clear";
        char what[64];
        std::snprintf(what, sizeof what, "read-only %s", name);
        report(read_only, what);
    }

    for (const KeyCase& k : key_cases) {
        SetWindowTextA(edit, k.text);
        SendMessageA(edit, EM_SETSEL, WPARAM(k.start), LPARAM(k.end));
        set_clipboard(k.clipboard);
        pump_for(std::chrono::milliseconds(100));
        press(k);
        pump_for(std::chrono::milliseconds(400));
        report(edit, k.what);
    }
    std::fflush(stdout);
    DestroyWindow(frame);
    return 0;
}
