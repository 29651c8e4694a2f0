// The driver on the headless desktop: the program runs in this process on
// its own thread, in virtual time, and only while the driver lets it; the
// screen is read back as the desktop composes it. Input is real input of
// the desktop: presses, moves and keys at screen coordinates.
#include "driver.h"

#include "engine/engine.h"
#include "shell/app_main.h"

#include <zumpley_headless.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace {

// The size the desktop opens with. driver_change_screen can alter it later, so code that runs
// after the opening asks zh_screen_width and zh_screen_height instead.
constexpr int screen_w = 1024;
constexpr int screen_h = 768;
constexpr int tick_ms = 40;

bool running = false;

// The engine seeds its choices from the wall clock; here every run makes
// the same choices, so a case passes or fails the same way each time.
// ZUMPLEY_TEST_SEED picks another sequence, to try the cases on many.
Random15Generator choices = {};

int32_t next_choice(void*) { return random15_next(choices); }

// Puts the generator back to its seed, 1 when the variable is unset, and makes next_choice the
// source. driver_start calls this before each launch; without it a second run in the same process
// would go on in the middle of the first one's sequence. Text that is not a number gives seed 0.
void replay_choices() {
    const char* seed = std::getenv("ZUMPLEY_TEST_SEED");
    choices.state = seed != nullptr ? static_cast<uint32_t>(std::strtoul(seed, nullptr, 10)) : 1u;
    random15_set_source(next_choice, nullptr);
}

// Red grows by 3 a column and green by 5 a row, both wrapping at 256; blue changes between 40 and
// 200 every 64 steps of x + y. At (100, 50) red is 300 - 256 = 44, green is 250, and blue is 40
// because 150 has no 64 bit.
COLORREF wallpaper_at(int x, int y) {
    return RGB((x * 3) & 0xFF, (y * 5) & 0xFF, ((x + y) & 0x40) ? 200 : 40);
}

// The user's folder for settings, a scratch folder of this process's own:
// where the program keeps them, and never the real user's.
const std::filesystem::path& config_home() {
    // Never destroyed: the clean-up at exit still reads it.
    static const std::filesystem::path* const folder = [] {
        // mkdtemp writes the name it chose over the X's, so this must be a writable array and not
        // a pointer to a literal. The path below takes a copy before the array goes away.
        char pattern[] = "/tmp/zumpley-driver-config-XXXXXX";
        const char* made = mkdtemp(pattern);
        auto* name = new std::filesystem::path(made ? made : "/nonexistent/zumpley-driver-config");
        // The program finds its settings through this variable, so it must be set before the
        // program's thread starts. driver_open and driver_start both ask for settings_file()
        // before any launch, and the first such call brings us here.
        setenv("XDG_CONFIG_HOME", name->c_str(), 1);
        // atexit takes a plain function, so the lambda captures nothing and goes back through
        // config_home(). The error_code form keeps a failed removal from throwing during exit.
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(config_home(), ignored);
        });
        return name;
    }();
    return *folder;
}

std::filesystem::path settings_file() { return config_home() / "zumpley" / "zumpley.ini"; }

// The program lives in this process, so its static data outlasts a run. That is why app_reset goes
// before app_main at each launch.
int program(void*) {
    app_reset();
    return app_main(reinterpret_cast<HINSTANCE>(static_cast<std::uintptr_t>(0x400000)), SW_SHOWNORMAL);
}

SeenWindow seen(const ZhWindow& w) { return SeenWindow{w.window, w.class_name, w.title, w.rect, w.visible}; }

// GetWindowRect answers in screen coordinates, which is what the input takes, so nothing is
// converted. A control from (10, 20) to (90, 40) is clicked at (50, 30).
void click_control(HWND dialog, int id) {
    RECT r = {};
    GetWindowRect(GetDlgItem(dialog, id), &r);
    zh_click((r.left + r.right) / 2, (r.top + r.bottom) / 2, ZH_LEFT);
}

bool box_open(HWND box) {
    for (const ZhWindow& w : zh_windows())
        if (w.window == box && w.visible) return true;
    return false;
}

}  // namespace

void driver_open() {
    zh_open(screen_w, screen_h, RGB(0, 0, 0));
    std::vector<std::uint32_t> pixels(static_cast<size_t>(screen_w) * screen_h);
    for (int y = 0; y < screen_h; ++y)
        for (int x = 0; x < screen_w; ++x) {
            const COLORREF c = wallpaper_at(x, y);
            // COLORREF has red in its low byte, while these pixels have it in bits 16 to 23, so
            // the channels are taken apart and packed anew: RGB(44, 250, 40) becomes 0x2CFA28.
            pixels[static_cast<size_t>(y) * screen_w + static_cast<size_t>(x)] =
                (static_cast<std::uint32_t>(GetRValue(c)) << 16) |
                (static_cast<std::uint32_t>(GetGValue(c)) << 8) | GetBValue(c);
        }
    zh_set_wallpaper_pixels(pixels.data());
    std::error_code error;
    // remove_all and not remove, because driver_block_settings may have left a folder under this
    // name.
    std::filesystem::remove_all(settings_file(), error);
}

void driver_close() {
    zh_close();
    running = false;
    std::error_code error;
    std::filesystem::remove_all(settings_file(), error);
}

int driver_screen_width() { return zh_screen_width(); }
int driver_screen_height() { return zh_screen_height(); }
COLORREF driver_wallpaper(int x, int y) { return wallpaper_at(x, y); }
int driver_tick_ms() { return tick_ms; }
std::string driver_tick_line() { return "Timer=" + std::to_string(tick_ms) + "\r\n"; }

// No ini means no settings file at all, while an empty string gives an empty file. What an earlier
// start left is removed first, so it cannot leak into this one.
bool driver_start(const std::optional<std::string>& ini) {
    std::error_code error;
    std::filesystem::remove_all(settings_file(), error);
    if (ini) {
        std::filesystem::create_directories(settings_file().parent_path(), error);
        // The stream closes at the end of this block, so the whole text is on disk before the
        // launch.
        std::ofstream file(settings_file(), std::ios::binary);
        file << *ini;
    }
    replay_choices();
    running = zh_launch(program, nullptr);
    return running;
}

void driver_other_window(bool fullscreen) {
    const RECT part = {100, 100, 400, 300};
    const RECT whole = {0, 0, zh_screen_width(), zh_screen_height()};
    zh_set_foreign_window(fullscreen ? &whole : &part);
}

void driver_other_window_away() { zh_set_foreign_window(nullptr); }

bool driver_foreground_changes_told() { return true; }

bool driver_change_screen(int width, int height) {
    zh_set_screen_size(width, height);
    return true;
}

bool driver_blank_screen(bool blanked) {
    zh_set_blanked(blanked);
    return true;
}

bool driver_start_unseen(const std::optional<std::string>& ini) { return driver_start(ini); }

void driver_run(int ms) { zh_run(static_cast<std::uint32_t>(ms)); }

// Time moves in steps of 5 ms and the condition is tested before each step and once after the
// last. With ms = 12 it is tested at 0, 5, 10 and 15, so up to 4 ms more than asked may pass.
bool driver_until(const std::function<bool()>& done, int ms) {
    for (int waited = 0; waited < ms; waited += 5) {
        if (done()) return true;
        zh_run(5);
    }
    return done();
}

std::vector<SeenWindow> driver_windows() {
    std::vector<SeenWindow> out;
    for (const ZhWindow& w : zh_windows())
        if (w.visible) out.push_back(seen(w));
    return out;
}

std::optional<SeenWindow> driver_find(const char* class_name, const char* title) {
    for (const ZhWindow& w : zh_windows())
        if (w.visible && w.class_name == class_name && (title == nullptr || w.title == title)) return seen(w);
    return std::nullopt;
}

// Nothing is returned both for a window without a shape and for a handle that is not on the
// desktop. An empty list is a different answer: a shape with no rectangles.
std::optional<std::vector<RECT>> driver_shape(HWND window) {
    for (const ZhWindow& w : zh_windows())
        if (w.window == window) return w.shaped ? std::optional<std::vector<RECT>>(w.shape) : std::nullopt;
    return std::nullopt;
}

COLORREF driver_pixel(int x, int y) { return zh_pixel(x, y); }

void driver_move_window(HWND window, int x, int y) {
    SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    // Lets the program handle the move before the caller looks at the screen.
    zh_run_until_idle();
}

RECT driver_client_on_screen(HWND window) {
    RECT client = {};
    GetClientRect(window, &client);
    POINT origin = {0, 0};
    ClientToScreen(window, &origin);
    // A client rectangle starts at (0, 0), so its right and bottom are the width and height. A 200
    // by 150 client area at (30, 40) gives {30, 40, 230, 190}.
    return {origin.x, origin.y, origin.x + client.right, origin.y + client.bottom};
}

// The screen is fetched once, so all the pixels belong to the same picture. They come row by row,
// right and bottom excluded.
std::vector<COLORREF> driver_pixels(const RECT& rect) {
    const std::vector<std::uint32_t> screen = zh_screen();
    const int w = zh_screen_width();
    std::vector<COLORREF> out;
    out.reserve(static_cast<size_t>(rect.right - rect.left) * static_cast<size_t>(rect.bottom - rect.top));
    for (int y = rect.top; y < rect.bottom; ++y)
        for (int x = rect.left; x < rect.right; ++x) {
            if (x < 0 || y < 0 || x >= w || y >= zh_screen_height()) {
                // A point off the screen still gets an entry, so the index of a pixel stays (y -
                // top) * width + (x - left).
                out.push_back(0);
                continue;
            }
            const std::uint32_t p =
                screen[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)];
            out.push_back(RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF));
        }
    return out;
}

void driver_mouse_move(int x, int y) { zh_mouse_move(x, y); }
void driver_mouse_down(bool left) { zh_mouse_down(left ? ZH_LEFT : ZH_RIGHT); }
void driver_mouse_up(bool left) { zh_mouse_up(left ? ZH_LEFT : ZH_RIGHT); }
HWND driver_capture() { return zh_capture(); }
std::optional<HCURSOR> driver_cursor() { return zh_cursor(); }
void driver_key(int virtual_key) { zh_key(virtual_key); }

// The click comes first because it gives the field the focus and sets the caret; done after
// EM_SETSEL it would undo the selection.
void driver_select_field(HWND dialog, int id) {
    click_control(dialog, id);
    SendMessageA(GetDlgItem(dialog, id), EM_SETSEL, 0, -1);
    zh_run_until_idle();
}

void driver_control_key(char letter) {
    zh_key_down(VK_CONTROL);
    // The letter goes as a virtual-key code, so it must be upper case: 'C' is the C key, but 'c'
    // is 0x63, a key of the number pad.
    zh_key(letter);
    zh_key_up(VK_CONTROL);
}

std::string driver_clipboard() {
    std::string text;
    return zh_clipboard(&text) ? text : "(none)";
}

void driver_set_clipboard(const char* text) { zh_set_clipboard(text); }

std::vector<SeenBox> driver_open_boxes() {
    std::vector<SeenBox> out;
    for (const ZhMessageBox& b : zh_message_boxes())
        if (box_open(b.box)) out.push_back(SeenBox{b.text, b.caption, b.icon});
    return out;
}

bool driver_answer_box() {
    for (const ZhMessageBox& b : zh_message_boxes())
        if (box_open(b.box)) {
            const HWND box = b.box;
            click_control(box, IDOK);
            // The box goes away once the program has had time to handle the click, so time must
            // run here. True means that a box was found and clicked, even if it is still up after
            // this second.
            driver_until([&] { return !box_open(box); }, 1000);
            return true;
        }
    return false;
}

// Takes the list whole, without the box_open test of driver_open_boxes, so boxes already closed
// stay in it.
std::vector<SeenBox> driver_boxes_seen() {
    std::vector<SeenBox> out;
    for (const ZhMessageBox& b : zh_message_boxes()) out.push_back(SeenBox{b.text, b.caption, b.icon});
    return out;
}

// The program waits while the driver runs, so the controls can be read and
// set from here as the program itself would.
void driver_set_field(HWND dialog, int id, const char* text) {
    SetDlgItemTextA(dialog, id, text);
    zh_run_until_idle();
}

void driver_press(HWND dialog, int id) { click_control(dialog, id); }

std::string driver_field(HWND dialog, int id) {
    char text[256] = {};
    GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}

bool driver_checked(HWND dialog, int id) {
    return SendDlgItemMessageA(dialog, id, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

bool driver_ended(int* exit_code) { return zh_ended(exit_code); }

// A folder put there by driver_block_settings does not count as settings.
bool driver_settings_exists() { return std::filesystem::is_regular_file(settings_file()); }

std::string driver_settings_text() {
    std::ifstream file(settings_file(), std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// A folder under the file's name keeps the program from opening it for writing. Either call first
// removes what is there, so unblocking also drops settings saved earlier.
void driver_block_settings(bool blocked) {
    std::error_code error;
    std::filesystem::remove_all(settings_file(), error);
    if (blocked) std::filesystem::create_directories(settings_file(), error);
}
