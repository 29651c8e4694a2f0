// Dialog units, text wrapping, popup menu and message box geometry.
#include "ui/layout.h"

#include <algorithm>

namespace platform::ui {

// Works out rectangles and line breaks as plain numbers and draws nothing. Dialog templates go
// from dialog_base to dialog_units_to_pixels, which rounds through mul_div. A popup menu is sized
// by layout_menu and its size is then given to place_menu. layout_message_box wraps its text
// first, because the number of lines decides where the buttons go and how tall the box is. Results
// are returned by value and no state is shared between calls.
DialogBase dialog_base(const Font* font) {
    FontMetrics m = font_metrics(font);
    DialogBase base{m.average_width, m.height};
    // Without a font keep the classic system font's units so that layout
    // still yields sensible sizes.
    if (base.x <= 0) base.x = 6;
    if (base.y <= 0) base.y = 13;
    return base;
}

int mul_div(int value, int numerator, int denominator) {
    if (denominator == 0) return -1;
    // Widened before multiplying, since the product of two ints may not fit in an int.
    long long product = (long long)value * numerator;
    // Adding half the denominator to the magnitude rounds to nearest, with halves away from zero:
    // 3 * 6 / 4 is (18 + 2) / 4 = 5, and -3 gives -5. The sign is set aside until the end because
    // integer division truncates toward zero.
    long long half = (denominator > 0 ? denominator : -denominator) / 2;
    bool negative = (product < 0) != (denominator < 0);
    long long magnitude = (product < 0 ? -product : product) + half;
    long long q = magnitude / (denominator > 0 ? denominator : -denominator);
    return int(negative ? -q : q);
}

Rect dialog_units_to_pixels(DialogBase base, int x, int y, int width, int height) {
    int left = mul_div(x, base.x, 4), top = mul_div(y, base.y, 8);
    // Width and height are rounded on their own, not from the far corner, so controls of equal
    // unit size get equal pixel sizes wherever they stand.
    return Rect{left, top, left + mul_div(width, base.x, 4), top + mul_div(height, base.y, 8)};
}

std::vector<TextLine> wrap_text(const Font* font, std::string_view text, int max_width) {
    std::vector<TextLine> lines;
    if (max_width < 1) max_width = 1;
    const int n = int(text.size());
    auto width_of = [&](int start, int end) {
        return text_width(font, text.substr(size_t(start), size_t(end - start)));
    };
    // A carriage return counts as a blank, so the one in "\r\n" is trimmed from the end of its
    // line.
    auto blank = [&](int i) { return text[size_t(i)] == ' ' || text[size_t(i)] == '\r'; };
    int i = 0;
    while (true) {
        // i is where the current line starts and hard is where its paragraph ends, at a newline or
        // at the end of the text.
        int hard = i;
        while (hard < n && text[size_t(hard)] != '\n') ++hard;
        int line_end = hard;
        if (width_of(i, hard) > max_width) {
            // The longest run of whole words that fits, else as many
            // characters of the first word as fit (at least one).
            int fit = -1;
            // Only the first blank after a word is a candidate, and the last one that fits wins.
            // With room for "ab c", the text "ab cd" breaks at index 2 and the next line starts at
            // 3.
            for (int j = i + 1; j < hard; ++j)
                if (text[size_t(j)] == ' ' && !blank(j - 1) && width_of(i, j) <= max_width) fit = j;
            if (fit > i) {
                line_end = fit;
            } else {
                // One character is taken even if it is wider than max_width; otherwise i would not
                // advance and the loop would not end.
                line_end = i + 1;
                while (line_end < hard && !blank(line_end) && width_of(i, line_end + 1) <= max_width)
                    ++line_end;
            }
        }
        int shown_end = line_end;
        while (shown_end > i && blank(shown_end - 1)) --shown_end;
        lines.push_back(TextLine{i, shown_end - i});
        i = line_end;
        while (i < hard && blank(i)) ++i;
        if (i < hard) continue;  // the rest of the same paragraph
        if (hard >= n) break;
        // After a final newline this sets i to n, and one more pass adds an empty line: "a\n"
        // gives two lines.
        i = hard + 1;  // the next paragraph, possibly empty
    }
    return lines;
}

MenuLayout layout_menu(const Font* font, const std::vector<MenuLayoutItem>& items) {
    MenuLayout layout;
    FontMetrics m = font_metrics(font);
    int item_height = std::max(m.height + 6, 17);
    const int separator_height = 9;
    // Room for a check mark on the left and a submenu arrow on the right.
    const int side = 18;
    layout.text_left = side;
    int widest = 0;
    for (const auto& item : items)
        if (!item.separator) widest = std::max(widest, label_width(font, item.label));
    int item_width = side + widest + side;
    int y = menu_border;
    for (const auto& item : items) {
        int h = item.separator ? separator_height : item_height;
        // Separators get a rectangle too, so an index into layout.items is also the index of the
        // menu entry.
        layout.items.push_back(Rect{menu_border, y, menu_border + item_width, y + h});
        y += h;
    }
    layout.width = item_width + 2 * menu_border;
    layout.height = y + menu_border;
    return layout;
}

Point place_menu(int x, int y, unsigned flags, int width, int height, int screen_width, int screen_height) {
    const unsigned center = 0x0004, right = 0x0008, vcenter = 0x0010, bottom = 0x0020;
    int left = x, top = y;
    if (flags & right)
        left = x - width;
    else if (flags & center)
        left = x - width / 2;
    if (flags & bottom)
        top = y - height;
    else if (flags & vcenter)
        top = y - height / 2;
    // Flips to the other side of the point if there is room, else lines up with the screen edge: x
    // 790 and width 100 on an 800 pixel screen give 690.
    if (left + width > screen_width) left = (x - width >= 0) ? x - width : screen_width - width;
    if (top + height > screen_height) top = (y - height >= 0) ? y - height : screen_height - height;
    // Done last, so a menu larger than the screen shows its top-left part.
    if (left < 0) left = 0;
    if (top < 0) top = 0;
    return Point{left, top};
}

MessageBoxLayout layout_message_box(const Font* font, std::string_view text, bool has_icon, int screen_width,
                                    int button_count) {
    MessageBoxLayout box;
    FontMetrics m = font_metrics(font);
    const int margin = 12, gap = 12, button_width = 75, button_height = 23, button_gap = 6;
    if (button_count < 1) button_count = 1;
    // The 44 is the icon's 32 plus the gap of 12. A screen 800 wide with an icon leaves 500 - 24 -
    // 44 = 432 pixels for a line.
    int max_text = std::max(100, screen_width * 5 / 8 - 2 * margin - (has_icon ? 44 : 0));
    box.lines = wrap_text(font, text, max_text);
    int text_w = 0;
    for (const auto& line : box.lines)
        text_w = std::max(text_w, text_width(font, text.substr(size_t(line.start), size_t(line.length))));
    int text_h = int(box.lines.size()) * std::max(1, m.height);
    int left = margin;
    int content_h = text_h;
    if (has_icon) {
        box.icon = Rect{margin, margin, margin + message_icon_size, margin + message_icon_size};
        left = box.icon.right + gap;
        content_h = std::max(content_h, message_icon_size);
    }
    // The text is centred on the icon when it is shorter than the icon.
    int text_top = margin + (content_h - text_h) / 2;
    box.text = Rect{left, text_top, left + text_w, text_top + text_h};
    int row_w = button_count * button_width + (button_count - 1) * button_gap;
    // Wide enough for the text, the button row and a minimum of 120. Two buttons take 2 * 75 + 6 =
    // 156, so they need 180 with the margins.
    box.width = std::max({left + text_w + margin, row_w + 2 * margin, 120});
    int button_top = margin + content_h + gap;
    int x = (box.width - row_w) / 2;
    for (int i = 0; i < button_count; ++i) {
        box.buttons.push_back(Rect{x, button_top, x + button_width, button_top + button_height});
        x += button_width + button_gap;
    }
    box.height = button_top + button_height + margin;
    return box;
}
}  // namespace platform::ui
