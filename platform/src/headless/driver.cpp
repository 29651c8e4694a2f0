// The test and film driver of the headless desktop (zumpley_headless.h):
// opening a desktop, running a program on its own thread in turns with the
// driver, granting virtual time, injecting input, and reading what shows.
#include "headless/desktop.h"
#include "user/hooks.h"

#include "gdi/surface.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <strings.h>

using namespace platform::headless;

namespace {

// Set by zh_launch and kept after the program ends, until abandon_program joins or detaches it. A
// std::thread deleted while still joinable would terminate the process.
std::thread* program_thread = nullptr;

// driven stays true after the entry function returns, so ended has to be tested as well.
bool program_running() { return desktop().driven && !desktop().ended; }

std::uint8_t modifiers() {
    const Desktop& d = desktop();
    std::uint8_t m = 0;
    if (d.keys[VK_SHIFT]) m |= platform::backend::ModShift;
    if (d.keys[VK_CONTROL]) m |= platform::backend::ModControl;
    if (d.keys[VK_MENU]) m |= platform::backend::ModAlt;
    return m;
}

// Callers fill in only the kind and its payload; position, modifiers and time are stamped here
// from the desktop, so they must update that state first. Mouse events go to the surface under the
// pointer, while other kinds keep the surface their caller set.
void inject(platform::backend::Event e) {
    Desktop& d = desktop();
    e.x = d.pointer_x;
    e.y = d.pointer_y;
    e.modifiers = modifiers();
    e.time_ms = d.clock;
    if (e.kind == platform::backend::EventKind::MouseMove ||
        e.kind == platform::backend::EventKind::ButtonDown ||
        e.kind == platform::backend::EventKind::ButtonUp)
        e.surface = surface_at(e.x, e.y);
    d.events.push_back(e);
    // The budget is the present clock, so the program can react without virtual time passing. With
    // no program running, the event just stays queued.
    if (program_running()) run_program_until(d.clock);
}

// What a key types on a US keyboard, as TranslateMessage would give it.
std::uint32_t typed_char(int vk, bool shift) {
    if (vk >= 'A' && vk <= 'Z')
        return shift ? static_cast<std::uint32_t>(vk) : static_cast<std::uint32_t>(vk + 32);
    static const char digits[] = "0123456789";
    static const char shifted_digits[] = ")!@#$%^&*(";
    // The digit's value indexes both strings: '2' gives index 2, which is '2' plain and '@' with
    // shift.
    if (vk >= '0' && vk <= '9')
        return static_cast<unsigned char>((shift ? shifted_digits : digits)[vk - '0']);
    switch (vk) {
    case VK_SPACE: return ' ';
    case VK_RETURN: return '\r';
    case VK_BACK: return 8;
    case VK_TAB: return '\t';
    case VK_ESCAPE: return 27;
    case 0xBA: return shift ? ':' : ';';
    case 0xBB: return shift ? '+' : '=';
    case 0xBC: return shift ? '<' : ',';
    case 0xBD: return shift ? '_' : '-';
    case 0xBE: return shift ? '>' : '.';
    case 0xBF: return shift ? '?' : '/';
    case 0xC0: return shift ? '~' : '`';
    case 0xDB: return shift ? '{' : '[';
    case 0xDC: return shift ? '|' : '\\';
    case 0xDD: return shift ? '}' : ']';
    case 0xDE: return shift ? '"' : '\'';
    default: return 0;
    }
}

// The key and shift state that type a character; vk 0 when none does.
void key_for_char(char c, int* vk, bool* shift) {
    *shift = false;
    *vk = 0;
    if (c >= 'a' && c <= 'z') {
        *vk = c - 32;
        return;
    }
    if (c >= 'A' && c <= 'Z') {
        *vk = c;
        *shift = true;
        return;
    }
    // The unshifted pass comes first, so a character typed either way, such as a space, comes back
    // without shift. '!' fails here and is found below at key '1' with shift.
    for (int k = 0; k < 256; ++k) {
        if (typed_char(k, false) == static_cast<unsigned char>(c)) {
            *vk = k;
            return;
        }
    }
    for (int k = 0; k < 256; ++k) {
        if (typed_char(k, true) == static_cast<unsigned char>(c)) {
            *vk = k;
            *shift = true;
            return;
        }
    }
}

// Leaves no program thread behind in program_thread, whichever state the program is in. A running
// program is detached, since joining a thread that gets no more turns would block forever; an
// ended one is joined.
void abandon_program() {
    if (!program_thread) return;
    Handover& h = handover();
    if (program_running()) {
        // The program is parked in its wait; it never gets another turn.
        std::lock_guard<std::mutex> lock(h.mutex);
        // The program thread compares this number with the one it was launched under, so a stale
        // thread can tell that the desktop is no longer its own.
        ++h.generation;
        h.program_turn = false;
        program_thread->detach();
    } else if (program_thread->joinable()) {
        program_thread->join();
    }
    delete program_thread;
    program_thread = nullptr;
}

}  // namespace

namespace platform::headless {

// Blocks the driver until the program hands the turn back, either by waiting or by ending. A
// program that does neither keeps the driver here.
void run_program_until(std::uint64_t budget_end) {
    Desktop& d = desktop();
    if (program_running()) {
        d.budget_end = budget_end;
        Handover& h = handover();
        std::unique_lock<std::mutex> lock(h.mutex);
        h.program_turn = true;
        // Both sides wait on the same condition variable, each with its own test of program_turn,
        // so everyone is woken and the right side goes on.
        h.cv.notify_all();
        h.cv.wait(lock, [&] { return !h.program_turn; });
    }
    // Time the program left unused still passes, and so does time granted with no program at all:
    // at clock 100, zh_run(50) ends at 150 or later. The clock is never set back.
    if (d.clock < budget_end) d.clock = budget_end;
}

}  // namespace platform::headless

void zh_open(int width, int height, COLORREF wallpaper) {
    // The old program and its windows go first, while the desktop they belong to still has its
    // surfaces and state.
    zh_close();
    Desktop& d = desktop();
    d.width = std::max(1, width);
    d.height = std::max(1, height);
    d.wallpaper.assign(static_cast<size_t>(d.width) * d.height, pixel_from_colorref(wallpaper));
    d.surfaces.clear();
    d.order.clear();
    d.clock = 0;
    d.events.clear();
    d.cursor = 0;
    d.grab = 0;
    d.pointer_x = d.pointer_y = 0;
    std::memset(d.keys, 0, sizeof d.keys);
    d.box_hook = nullptr;
    d.boxes.clear();
    d.clipboard_has_text = false;
    d.clipboard.clear();
    d.foreign_active = false;
    d.foreign_id = 0;
    d.blanked = false;
    d.driven = false;
    d.ended = false;
    d.exit_code = 0;
    d.budget_end = 0;
    platform::backend::install(&headless_backend());
    platform::user::reset();
}

// pixels must hold width * height values for the current screen size, row after row without
// padding. Null leaves the wallpaper as it was.
void zh_set_wallpaper_pixels(const std::uint32_t* pixels) {
    Desktop& d = desktop();
    if (!pixels) return;
    // Kept without the high byte, as the screen shows it, so reads copy rows as they are.
    d.wallpaper.resize(static_cast<size_t>(d.width) * d.height);
    for (size_t i = 0; i < d.wallpaper.size(); ++i) d.wallpaper[i] = pixels[i] & 0x00FFFFFFu;
}

void zh_close() {
    // Must come before the windows are destroyed, so that no running program is given a turn while
    // they go.
    abandon_program();
    if (&platform::backend::current() == &headless_backend()) {
        platform::user::destroy_all();
        platform::user::reset();
    }
    Desktop& d = desktop();
    // ended and exit_code are left alone, so zh_ended still reports a finished program after the
    // close.
    d.driven = false;
    d.events.clear();
    d.surfaces.clear();
    d.order.clear();
}

bool zh_launch(int (*entry)(void*), void* arg) {
    Desktop& d = desktop();
    if (program_running() || !entry) return false;
    // Nothing is running at this point, so this only joins and frees the thread of an earlier
    // program that has ended.
    abandon_program();
    d.driven = true;
    d.ended = false;
    d.exit_code = 0;
    Handover& h = handover();
    std::uint64_t generation;
    {
        std::lock_guard<std::mutex> lock(h.mutex);
        // The turn is cleared and the generation taken before the thread exists, so the new thread
        // cannot start on a turn left over from before.
        h.program_turn = false;
        generation = h.generation;
    }
    program_thread = new std::thread([entry, arg, generation] {
        Handover& hh = handover();
        {
            std::unique_lock<std::mutex> lock(hh.mutex);
            // The lock is released at the end of this block, before entry runs; holding it through
            // the program would keep the driver from ever taking its turn back.
            hh.cv.wait(lock, [&] { return hh.program_turn && hh.generation == generation; });
        }
        int code = entry(arg);
        std::lock_guard<std::mutex> lock(hh.mutex);
        // An abandoned program that returns late must not touch the exit code or the turn, which
        // may by now belong to another program.
        if (hh.generation != generation) return;
        desktop().exit_code = code;
        desktop().ended = true;
        hh.program_turn = false;
        hh.cv.notify_all();
    });
    // Gives the program its first turn with no time granted. A short program may already have
    // ended when zh_launch returns true.
    run_program_until(d.clock);
    return true;
}

bool zh_ended(int* exit_code) {
    const Desktop& d = desktop();
    if (!d.ended) return false;
    if (exit_code) *exit_code = d.exit_code;
    return true;
}

std::uint64_t zh_now() { return desktop().clock; }

void zh_set_screen_size(int width, int height) {
    Desktop& d = desktop();
    const int w = std::max(1, width), h = std::max(1, height);
    // The wallpaper keeps its top-left part; what is new shows its first pixel.
    std::vector<std::uint32_t> wallpaper(static_cast<size_t>(w) * h,
                                         d.wallpaper.empty() ? 0 : d.wallpaper[0]);
    // Runs before d.width and d.height change, as the old width is the stride of the old rows.
    // Going from 1024x768 to 800x600 keeps the first 800 pixels of the first 600 rows.
    for (int y = 0; y < std::min(h, d.height); ++y)
        std::copy_n(d.wallpaper.begin() + static_cast<std::ptrdiff_t>(y) * d.width, std::min(w, d.width),
                    wallpaper.begin() + static_cast<std::ptrdiff_t>(y) * w);
    d.wallpaper.swap(wallpaper);
    d.width = w;
    d.height = h;
    platform::backend::Event e;
    e.kind = platform::backend::EventKind::DisplayChanged;
    inject(e);
}

void zh_set_foreign_window(const RECT* rect) {
    Desktop& d = desktop();
    d.foreign_active = rect != nullptr;
    if (rect) {
        d.foreign_rect = platform::backend::Rect{rect->left, rect->top, rect->right, rect->bottom};
        // 0 means no foreign window has been named yet. The first one gets id 1, and another call
        // with a rectangle moves that same window; after a null the id is 2, so the next rectangle
        // belongs to a new window.
        if (d.foreign_id == 0) d.foreign_id = 1;
    } else {
        ++d.foreign_id;  // the next one is another window
    }
    platform::backend::Event e;
    e.kind = platform::backend::EventKind::ForegroundChanged;
    inject(e);
}

void zh_set_blanked(bool blanked) {
    desktop().blanked = blanked;
    platform::backend::Event e;
    e.kind = platform::backend::EventKind::BlankChanged;
    inject(e);
}

void zh_run(std::uint32_t ms) { run_program_until(desktop().clock + ms); }

// The program gets a turn to handle what is due now, and the clock does not move.
void zh_run_until_idle() { run_program_until(desktop().clock); }

// Moves the clock without giving the program a turn; it can notice the change only at the next run
// or injected event.
void zh_advance(std::uint32_t ms) { desktop().clock += ms; }

void zh_mouse_move(int x, int y) {
    desktop().pointer_x = x;
    desktop().pointer_y = y;
    platform::backend::Event e;
    e.kind = platform::backend::EventKind::MouseMove;
    inject(e);
}

void zh_mouse_down(ZhButton button) {
    platform::backend::Event e;
    e.kind = platform::backend::EventKind::ButtonDown;
    e.button = static_cast<std::uint8_t>(button);
    inject(e);
}

void zh_mouse_up(ZhButton button) {
    platform::backend::Event e;
    e.kind = platform::backend::EventKind::ButtonUp;
    e.button = static_cast<std::uint8_t>(button);
    inject(e);
}

// Each step is its own turn for the program, so it can react to the move before the press. The
// surface is looked up anew each time, and the release can reach a different one if the press
// changed what lies there.
void zh_click(int x, int y, ZhButton button) {
    zh_mouse_move(x, y);
    zh_mouse_down(button);
    zh_mouse_up(button);
}

void zh_key_down(int vk) {
    Desktop& d = desktop();
    platform::backend::Event e;
    e.kind = platform::backend::EventKind::KeyDown;
    e.vkey = static_cast<std::uint16_t>(vk & 0xFF);
    // Set before inject reads the modifiers, so the press of Shift itself already carries
    // ModShift; zh_key_up clears the key first, so its release does not.
    d.keys[vk & 0xFF] = true;
    e.ch = typed_char(vk, d.keys[VK_SHIFT]);
    // Control with a letter types its control character (Ctrl+C: 3), as on
    // Windows; with Alt, or with any other key, nothing.
    if (d.keys[VK_CONTROL] || d.keys[VK_MENU])
        e.ch = (d.keys[VK_CONTROL] && !d.keys[VK_MENU] && vk >= 'A' && vk <= 'Z')
                   ? std::uint32_t(vk - 'A' + 1)
                   : 0;
    inject(e);
}

void zh_key_up(int vk) {
    Desktop& d = desktop();
    platform::backend::Event e;
    e.kind = platform::backend::EventKind::KeyUp;
    e.vkey = static_cast<std::uint16_t>(vk & 0xFF);
    d.keys[vk & 0xFF] = false;
    inject(e);
}

// With shift false, a Shift already held down stays in effect. With shift true, Shift is up
// afterwards even if it was held before.
void zh_key(int vk, bool shift) {
    if (shift) zh_key_down(VK_SHIFT);
    zh_key_down(vk);
    zh_key_up(vk);
    if (shift) zh_key_up(VK_SHIFT);
}

void zh_type(const char* text) {
    for (const char* p = text; p && *p; ++p) {
        int vk;
        bool shift;
        key_for_char(*p, &vk, &shift);
        // Characters no key types are skipped, among them '\n' and the bytes of non-ASCII UTF-8;
        // '\r' presses Return.
        if (vk) zh_key(vk, shift);
    }
}

void zh_close_request(HWND window) {
    platform::user::TopLevelFacts w{};
    // A handle that yields no top-level facts sends nothing.
    if (!platform::user::top_level_facts(window, &w)) return;
    platform::backend::Event e;
    e.kind = platform::backend::EventKind::CloseRequest;
    e.surface = w.surface;
    inject(e);
}

int zh_screen_width() { return desktop().width; }
int zh_screen_height() { return desktop().height; }

COLORREF zh_pixel(int x, int y) {
    std::uint32_t p = 0;
    compose(x, y, 1, 1, &p, 1);
    return colorref_from_pixel(p);
}

std::vector<std::uint32_t> zh_screen() {
    Desktop& d = desktop();
    std::vector<std::uint32_t> out(static_cast<size_t>(d.width) * d.height);
    compose(0, 0, d.width, d.height, out.data(), d.width);
    return out;
}

// Visible windows come first, then hidden ones, each group in the order top_level_windows gives.
// Visibility is read from the WS_VISIBLE style, not from the surface.
std::vector<ZhWindow> zh_windows() {
    std::vector<ZhWindow> shown, hidden;
    for (HWND h : platform::user::top_level_windows()) {
        platform::user::TopLevelFacts w{};
        if (!platform::user::top_level_facts(h, &w)) continue;
        ZhWindow info;
        info.window = h;
        info.owner = w.owner;
        info.class_name = w.class_name;
        info.title = w.title;
        info.rect = w.rect;
        info.visible = (w.style & WS_VISIBLE) != 0;
        info.style = w.style;
        info.ex_style = w.ex_style;
        HSurface* surf = surface(w.surface);
        info.managed = surf && surf->managed;
        info.shaped = w.shape != nullptr;
        if (w.shape) info.shape = *w.shape;
        (info.visible ? shown : hidden).push_back(std::move(info));
    }
    shown.insert(shown.end(), hidden.begin(), hidden.end());
    return shown;
}

// The class is compared without regard to case, the title exactly. A null title matches any
// window, a null class none; the first match is returned.
HWND zh_find(const char* class_name, const char* title) {
    for (HWND h : platform::user::top_level_windows()) {
        platform::user::TopLevelFacts w{};
        if (!platform::user::top_level_facts(h, &w) || !class_name ||
            strcasecmp(w.class_name, class_name) != 0)
            continue;
        if (title && std::strcmp(w.title, title) != 0) continue;
        return h;
    }
    return nullptr;
}

HCURSOR zh_cursor() { return platform::user::shown_cursor(); }
HWND zh_capture() { return GetCapture(); }
HWND zh_focus() { return GetFocus(); }

void zh_set_message_box_hook(std::function<ZhBoxAnswer(const ZhMessageBox&)> hook) {
    desktop().box_hook = std::move(hook);
}

// A reference to the desktop's own list, which zh_open empties; copy it to keep the entries across
// desktops.
const std::vector<ZhMessageBox>& zh_message_boxes() { return desktop().boxes; }

void zh_set_clipboard(const char* utf8) {
    Desktop& d = desktop();
    // Null means no text at all, while an empty string counts as text that happens to be empty.
    d.clipboard_has_text = utf8 != nullptr;
    d.clipboard = utf8 ? utf8 : "";
}

bool zh_clipboard(std::string* utf8) {
    const Desktop& d = desktop();
    if (utf8) *utf8 = d.clipboard;
    return d.clipboard_has_text;
}
