/*
 * Steers the program through the driver's mouse, keys and window searches, and works out from
 * screen pixels which cell of the sheet is showing. No state is kept here between calls: the
 * character's window is looked up afresh, because it walks while a test runs. Opening a dialog is
 * a chain of aiming, right press, mnemonic key and a wait for the title, and a failed link yields
 * nullopt. Reading goes from a frame, through a second read that proves it held still, to a
 * comparison with 43 cells, plain and mirrored.
 */
#include "app_test_support.h"

#include <algorithm>
#include <cstdio>

// The section header and the driver's tick line come first, so setup_lines holds further entries
// of the same section, each with its own line end.
std::string ini_with(const std::string& setup_lines) {
    return "[Setup]\r\n" + driver_tick_line() + setup_lines;
}

// Without a window the result is a default SeenWindow, not an error; sprite_shown tells the two
// cases apart.
SeenWindow sprite() {
    auto w = driver_find("ZumpleyWClass", "Zumpley");
    return w ? *w : SeenWindow{};
}

bool sprite_shown() { return driver_find("ZumpleyWClass", "Zumpley").has_value(); }

POINT grab_point() {
    const SeenWindow w = sprite();
    auto shape = driver_shape(w.window);
    if (shape && !shape->empty()) {
        // The middle of the tallest piece of the silhouette.
        const RECT best = *std::max_element(shape->begin(), shape->end(), [](const RECT& a, const RECT& b) {
            // Pieces are ranked by area: one of 40 x 3 (120) beats one of 10 x 10 (100).
            return (a.bottom - a.top) * (a.right - a.left) < (b.bottom - b.top) * (b.right - b.left);
        });
        // The shape's rectangles count from the window's corner, so the window's place is added to
        // get screen coordinates.
        return {w.rect.left + (best.left + best.right) / 2, w.rect.top + (best.top + best.bottom) / 2};
    }
    // With no shape to go by, aim at the middle of the 60 x 100 cell.
    return {w.rect.left + 30, w.rect.top + 50};
}

// The screen vector must hold 6000 pixels, row by row. The candidate with the fewest wrong pixels
// wins, and a tie keeps the earlier one, plain before mirrored. If all 6000 pixels differ for each
// candidate, cell stays -1.
Match match_normal_frame(const Picture& sheet, const RECT& rect, const std::vector<COLORREF>& screen) {
    Match best;
    for (COLORREF c : screen) best.green += c == RGB(0, 255, 0) ? 1 : 0;
    for (int cell = 0; cell < 43; ++cell)
        for (int m = 0; m < 2; ++m) {
            const Picture p = cell_of(sheet, cell, m == 1);
            int wrong = 0;
            // A candidate is dropped at the end of the row where it reaches the best count so far,
            // since it can no longer win.
            for (int y = 0; y < 100 && wrong < best.wrong; ++y)
                for (int x = 0; x < 60; ++x) {
                    const COLORREF drawn = p.at(x, y);
                    const COLORREF expected =
                        drawn == RGB(0, 255, 0) ? driver_wallpaper(rect.left + x, rect.top + y) : drawn;
                    wrong += screen[static_cast<size_t>(y * 60 + x)] != expected ? 1 : 0;
                }
            if (wrong < best.wrong) {
                best.wrong = wrong;
                best.cell = cell;
                best.mirrored = m == 1;
            }
        }
    return best;
}

// Rebuilds the window shape as a 60 x 100 bitmap, clipping rectangles that reach outside it, and
// counts the pixels where white in the mask and inside the shape disagree. The green count stays 0
// here.
Match match_shape(const Picture& mask, const std::vector<RECT>& shape) {
    bool inside[100][60] = {};
    for (const RECT& r : shape)
        for (int y = std::max(0, static_cast<int>(r.top)); y < std::min(100, static_cast<int>(r.bottom)); ++y)
            for (int x = std::max(0, static_cast<int>(r.left)); x < std::min(60, static_cast<int>(r.right));
                 ++x)
                inside[y][x] = true;
    Match best;
    for (int cell = 0; cell < 43; ++cell)
        for (int m = 0; m < 2; ++m) {
            const Picture p = cell_of(mask, cell, m == 1);
            int wrong = 0;
            for (int y = 0; y < 100; ++y)
                for (int x = 0; x < 60; ++x)
                    wrong += (p.at(x, y) == RGB(255, 255, 255)) != inside[y][x] ? 1 : 0;
            if (wrong < best.wrong) {
                best.wrong = wrong;
                best.cell = cell;
                best.mirrored = m == 1;
            }
        }
    return best;
}

std::optional<SeenWindow> open_menu_at(POINT point) {
    driver_mouse_move(point.x, point.y);
    driver_mouse_down(false);
    driver_mouse_up(false);
    std::optional<SeenWindow> menu;
    // The search result is stored on each poll, so after a timeout menu is empty and that is what
    // the caller gets. #32768 is the system's window class for menus.
    driver_until([&] { return (menu = driver_find("#32768", nullptr)).has_value(); }, 1000);
    return menu;
}

std::optional<SeenWindow> open_menu() {
    // The character may walk off between aiming and clicking: aim again.
    for (int attempt = 0; attempt < 8; ++attempt)
        if (auto menu = open_menu_at(grab_point())) return menu;
    return std::nullopt;
}

POINT film_panel(const RECT& client) {
    // Multiplying before dividing keeps the integer arithmetic from giving 0: a client area of 502
    // x 318 puts the panel at 388, 114.
    return {194 * (client.right - client.left) / 251, 57 * (client.bottom - client.top) / 159};
}

bool grab_character(POINT* at) {
    for (int attempt = 0; attempt < 8; ++attempt) {
        *at = grab_point();
        driver_mouse_move(at->x, at->y);
        driver_mouse_down(true);
        // Mouse capture by the character's window is the proof that the press landed. On success
        // the button stays down, and the caller has to release it.
        if (driver_until([] { return driver_capture() == sprite().window; }, 1000)) return true;
        // Let go before aiming again, or the next attempt would start with the button already
        // held.
        driver_mouse_up(true);
    }
    return false;
}

// command_place must be 0 to 3, as it indexes the key table unchecked. Returning after the menu
// has closed keeps a following search from meeting it, though a timeout is not reported.
void choose_menu_entry(int command_place) {
    // By the entries' mnemonics (&Continue, &Option, &About Zumpley, &Exit),
    // wherever the pointer hovers.
    const char keys[] = {'C', 'O', 'A', 'E'};
    driver_key(keys[command_place]);
    driver_until([] { return !driver_find("#32768", nullptr).has_value(); }, 5000);
}

std::optional<SeenWindow> open_dialog(int command_place, const char* title) {
    if (!open_menu()) return std::nullopt;
    choose_menu_entry(command_place);
    std::optional<SeenWindow> dialog;
    driver_until([&] { return (dialog = driver_find("#32770", title)).has_value(); }, 5000);
    if (!dialog) {
        std::fprintf(stderr, "no dialog '%s' after the menu; windows:\n", title);
        for (const SeenWindow& w : driver_windows())
            std::fprintf(stderr, "  %s '%s' %ld,%ld-%ld,%ld\n", w.class_name.c_str(), w.title.c_str(),
                         static_cast<long>(w.rect.left), static_cast<long>(w.rect.top),
                         static_cast<long>(w.rect.right), static_cast<long>(w.rect.bottom));
    }
    if (dialog) {
        // Out of the character's way, to a bottom corner: Options left, About right.
        const int w = dialog->rect.right - dialog->rect.left;
        const int h = dialog->rect.bottom - dialog->rect.top;
        const int x = command_place == 1 ? 0 : driver_screen_width() - w;
        driver_move_window(dialog->window, x, driver_screen_height() - h);
        // Looked up again because the rectangle found earlier is from before the move.
        dialog = driver_find("#32770", title);
    }
    return dialog;
}

// The pixels are taken at the rectangle stored in the frame, so the two belong together even if
// the window moves between the calls.
Frame read_frame() {
    Frame f;
    const SeenWindow w = sprite();
    f.rect = w.rect;
    f.shape = driver_shape(w.window);
    f.pixels = driver_pixels(w.rect);
    return f;
}

namespace {

bool same_rect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

bool same_frame(const Frame& a, const Frame& b) {
    // Shapes must be both present or both absent; this makes it safe to dereference both below,
    // where differing lengths also count as a difference.
    if (!same_rect(a.rect, b.rect) || a.pixels != b.pixels || a.shape.has_value() != b.shape.has_value())
        return false;
    if (!a.shape) return true;
    return std::equal(a.shape->begin(), a.shape->end(), b.shape->begin(), b.shape->end(), same_rect);
}

}  // namespace

// Makes a single attempt: nullopt means something changed during the gap, and the caller may try
// again.
std::optional<Frame> settled_frame(int gap_ms) {
    Frame first = read_frame();
    driver_run(gap_ms);
    Frame second = read_frame();
    if (!same_frame(first, second)) return std::nullopt;
    return second;
}

bool reads_the_same_later(const Frame& frame, int gap_ms) {
    driver_run(gap_ms);
    return same_frame(frame, read_frame());
}

std::vector<Shown> pictures_shown(const Picture& sheet, const Picture& mask, bool region_mode,
                                  const Frame& frame) {
    std::vector<Shown> out;
    // The pixel index y * 60 + x below relies on this exact size; any other window shows no
    // picture.
    if (frame.rect.right - frame.rect.left != 60 || frame.rect.bottom - frame.rect.top != 100) return out;
    bool inside[100][60];
    for (auto& row : inside)
        for (bool& b : row) b = !region_mode;
    if (region_mode) {
        if (!frame.shape) return out;
        for (const RECT& r : *frame.shape)
            for (int y = std::max(0, static_cast<int>(r.top)); y < std::min(100, static_cast<int>(r.bottom));
                 ++y)
                for (int x = std::max(0, static_cast<int>(r.left));
                     x < std::min(60, static_cast<int>(r.right)); ++x)
                    inside[y][x] = true;
    }
    for (int cell = 0; cell < 43; ++cell)
        for (int m = 0; m < 2; ++m) {
            const Picture p = cell_of(sheet, cell, m == 1);
            const Picture s = cell_of(mask, cell, m == 1);
            bool fits = true;
            for (int y = 0; y < 100 && fits; ++y)
                for (int x = 0; x < 60 && fits; ++x) {
                    const COLORREF on_screen = frame.pixels[static_cast<size_t>(y * 60 + x)];
                    if (region_mode) {
                        const bool silhouette = s.at(x, y) == RGB(255, 255, 255);
                        // In a region mode the silhouette must equal the shape pixel for pixel,
                        // while colours are compared inside it alone, as the screen outside
                        // belongs to whatever lies behind.
                        fits = silhouette == inside[y][x] && (!silhouette || on_screen == p.at(x, y));
                    } else {
                        const COLORREF drawn = p.at(x, y);
                        // Key colour stands for the wallpaper at that screen position, so the
                        // frame's corner is added to the cell's coordinates. One differing pixel
                        // rules the candidate out.
                        fits = on_screen == (drawn == RGB(0, 255, 0)
                                                 ? driver_wallpaper(frame.rect.left + x, frame.rect.top + y)
                                                 : drawn);
                    }
                }
            if (fits) out.push_back({cell, m == 1});
        }
    return out;
}
