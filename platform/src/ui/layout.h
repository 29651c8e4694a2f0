// Pixel layout of dialogs, popup menus and message boxes, computed from
// fonts and texts alone so that it can be checked without any window.
#pragma once

#include <string_view>
#include <vector>

#include "ui/canvas.h"
#include "ui/font.h"

namespace platform::ui {

// ---- Dialog units ----------------------------------------------------------

// Dialog units scale with the dialog's font: a horizontal unit is a quarter
// of the average character width, a vertical unit an eighth of the height.
struct DialogBase {
    int x = 0;  // average character width in pixels
    int y = 0;  // character height in pixels
};

DialogBase dialog_base(const Font* font);
// value * base / units, rounded to nearest as Win32's MulDiv does.
int mul_div(int value, int numerator, int denominator);
// A template rectangle (x, y, width, height in dialog units) in pixels.
Rect dialog_units_to_pixels(DialogBase base, int x, int y, int width, int height);

// ---- Wrapped text ----------------------------------------------------------

struct TextLine {
    int start = 0;   // index in the text
    int length = 0;  // characters on this line (trailing blanks excluded)
};

// Breaks `text` into lines at most `max_width` pixels wide: at blanks where
// possible, inside a word only when the word alone is too wide; "\n" (and
// "\r\n") always break. An empty text gives one empty line.
std::vector<TextLine> wrap_text(const Font* font, std::string_view text, int max_width);

// ---- Popup menus -----------------------------------------------------------

struct MenuLayoutItem {
    std::string_view label;  // with its "&" marker; empty for a separator
    bool separator = false;
};

struct MenuLayout {
    int width = 0, height = 0;  // of the whole menu window
    std::vector<Rect> items;    // each entry's rectangle in the menu window
    int text_left = 0;          // x of the labels inside an entry rectangle
};

constexpr int menu_border = 3;  // raised two-pixel edge and one pixel of face colour
MenuLayout layout_menu(const Font* font, const std::vector<MenuLayoutItem>& items);

// Top-left of a menu of `width` x `height` asked for at (x, y) with the
// TPM_* alignment `flags`, kept on a screen of `screen_width` x `screen_height`.
// A menu that would leave the right or bottom edge opens to the left of or
// above the point instead, as Win32 does; it never starts off the top-left.
struct Point {
    int x = 0, y = 0;
};
Point place_menu(int x, int y, unsigned flags, int width, int height, int screen_width, int screen_height);

// ---- Message boxes ------------------------------------------------------------

struct MessageBoxLayout {
    int width = 0, height = 0;  // client area
    Rect icon;                  // empty when there is no icon
    Rect text;                  // the wrapped text block
    std::vector<TextLine> lines;
    std::vector<Rect> buttons;  // one row, centred under the text
};

constexpr int message_icon_size = 32;
MessageBoxLayout layout_message_box(const Font* font, std::string_view text, bool has_icon, int screen_width,
                                    int button_count = 1);

}  // namespace platform::ui
