// The box's icon control holds one of the system's standard icons. Shown by
// this process, its handle is the one LoadIconA gives here; shown by another
// process (the program under test), the handle is that process's own, so
// the control is read off the screen and compared with each standard icon
// drawn here on the same ground.
#include "box_icon_windows.h"

#include "picture_windows.h"

#include <cstdlib>
#include <vector>

namespace {

struct Standard {
    LPCSTR id;
    UINT type;
};

const Standard standards[] = {
    {IDI_HAND, MB_ICONERROR},
    {IDI_QUESTION, MB_ICONQUESTION},
    {IDI_EXCLAMATION, MB_ICONWARNING},
    {IDI_ASTERISK, MB_ICONINFORMATION},
};

BOOL CALLBACK find_icon_control(HWND child, LPARAM param) {
    char name[32] = {};
    GetClassNameA(child, name, sizeof name);
    if (_stricmp(name, "Static") == 0 && (GetWindowLongA(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) {
        *reinterpret_cast<HWND*>(param) = child;
        return FALSE;
    }
    return TRUE;
}

// The icon drawn at its own size on a ground of one colour.
std::vector<DWORD> drawn(HICON icon, DWORD ground, int w, int h) {
    HDC screen = GetDC(nullptr);
    MemoryPicture picture = open_picture(screen, w, h);
    for (int i = 0; i < w * h; ++i) picture.bits[i] = ground;
    DrawIconEx(picture.dc, 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL);
    std::vector<DWORD> out = close_picture(picture);
    ReleaseDC(nullptr, screen);
    return out;
}

bool alike(DWORD a, DWORD b) {
    for (int shift : {0, 8, 16})
        if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > 8)
            return false;
    return true;
}

}  // namespace

UINT box_icon_seen(HWND box) {
    HWND control = nullptr;
    EnumChildWindows(box, find_icon_control, reinterpret_cast<LPARAM>(&control));
    if (control == nullptr || !IsWindowVisible(control)) return 0;
    const auto shown = reinterpret_cast<HICON>(SendMessageA(control, STM_GETICON, 0, 0));
    if (shown == nullptr) return 0;
    for (const Standard& s : standards)
        if (LoadIconA(nullptr, s.id) == shown) return s.type;
    RECT r = {};
    GetWindowRect(control, &r);
    const int w = r.right - r.left;
    const int h = r.bottom - r.top;
    if (w <= 0 || h <= 0) return 0;
    // The ground is the box's face just left of the control.
    HDC screen = GetDC(nullptr);
    const std::vector<DWORD> ground = pixels_of(screen, r.left - 1, r.top, 1, 1);
    const std::vector<DWORD> seen = pixels_of(screen, r.left, r.top, w, h);
    ReleaseDC(nullptr, screen);
    UINT best = 0;
    size_t fewest = seen.size() / 20 + 1;  // at most 5% of the pixels off
    for (const Standard& s : standards) {
        const std::vector<DWORD> expected = drawn(LoadIconA(nullptr, s.id), ground[0] & 0xFFFFFF, w, h);
        size_t off = 0;
        for (size_t i = 0; i < seen.size(); ++i) off += alike(seen[i], expected[i]) ? 0 : 1;
        if (off < fewest) {
            fewest = off;
            best = s.type;
        }
    }
    return best;
}
