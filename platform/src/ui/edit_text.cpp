// Single-line text editing, independent of any window.
#include "ui/edit_text.h"

#include <algorithm>
#include <cstdlib>

namespace platform::ui {

// Edits one line of text as a caret and an anchor that may lie in either order, so callers needing
// the left and right ends ask here. Typing, Backspace, Delete and paste all end in
// edit_replace_selection, which applies the limit and leaves no selection behind.
int edit_selection_start(const EditText& e) { return std::min(e.caret, e.anchor); }
int edit_selection_end(const EditText& e) { return std::max(e.caret, e.anchor); }
bool edit_has_selection(const EditText& e) { return e.caret != e.anchor; }

static int clamp_index(const EditText& e, int i) { return std::clamp(i, 0, int(e.text.size())); }

void edit_set_text(EditText& e, std::string_view text) {
    // find gives npos when there is no NUL, so min then takes the whole view. Cutting there keeps
    // the string equal to what its c_str() shows. The limit is not applied here.
    e.text.assign(text.substr(0, std::min(text.size(), text.find('\0'))));
    e.caret = e.anchor = 0;
    e.scroll = 0;
}

bool edit_replace_selection(EditText& e, std::string_view text) {
    int start = edit_selection_start(e), end = edit_selection_end(e);
    // The selected characters count as free room: limit 10, 8 characters, 3 selected leaves 10 - 5
    // = 5. The room is negative when the limit was set below the present length.
    int room = e.limit - (int(e.text.size()) - (end - start));
    if (room < 0) room = 0;
    std::string_view kept = text.substr(0, std::min(text.size(), size_t(room)));
    if (kept.empty() && start == end) return false;
    e.text.replace(size_t(start), size_t(end - start), kept);
    e.caret = e.anchor = start + int(kept.size());
    return true;
}

std::string_view edit_paste_line(std::string_view text) {
    text = text.substr(0, std::min(text.size(), text.find('\0')));
    const size_t line_end = text.find('\n');
    if (line_end == std::string_view::npos) return text;
    return text.substr(0, line_end > 0 && text[line_end - 1] == '\r' ? line_end - 1 : line_end);
}

bool edit_type(EditText& e, char c) {
    if ((unsigned char)c < 32 || c == 127) return false;
    if (!edit_has_selection(e) && int(e.text.size()) >= e.limit) return false;
    return edit_replace_selection(e, std::string_view(&c, 1));
}

bool edit_backspace(EditText& e) {
    if (!edit_has_selection(e)) {
        if (e.caret == 0) return false;
        // Selecting the one character lets the common replacement delete it and place the caret.
        e.anchor = e.caret - 1;
    }
    return edit_replace_selection(e, {});
}

bool edit_delete(EditText& e) {
    if (!edit_has_selection(e)) {
        if (e.caret >= int(e.text.size())) return false;
        e.anchor = e.caret + 1;
    }
    return edit_replace_selection(e, {});
}

void edit_move(EditText& e, EditMove move, bool extend) {
    int target = e.caret;
    switch (move) {
    // With caret 5 and anchor 2, plain Left goes to 2, while Shift+Left goes to 4 and keeps the
    // anchor.
    case EditLeft: target = (!extend && edit_has_selection(e)) ? edit_selection_start(e) : e.caret - 1; break;
    case EditRight: target = (!extend && edit_has_selection(e)) ? edit_selection_end(e) : e.caret + 1; break;
    case EditHome: target = 0; break;
    case EditEnd: target = int(e.text.size()); break;
    }
    e.caret = clamp_index(e, target);
    if (!extend) e.anchor = e.caret;
}

void edit_select(EditText& e, int anchor, int caret) {
    e.anchor = clamp_index(e, anchor);
    e.caret = clamp_index(e, caret);
}

void edit_select_all(EditText& e) { edit_select(e, 0, int(e.text.size())); }

int edit_index_x(const EditText& e, const Font* font, int index) {
    index = clamp_index(e, index);
    return text_width(font, std::string_view(e.text).substr(0, size_t(index))) - e.scroll;
}

int edit_hit(const EditText& e, const Font* font, int x) {
    int best = 0, best_distance = 1 << 30;
    int left = -e.scroll;
    for (int i = 0;; ++i) {
        // Ties go to the lower index: with 6-pixel characters, x = 9 is 3 away from both 6 and 12
        // and gives index 1.
        int distance = std::abs(left - x);
        if (distance < best_distance) {
            best = i;
            best_distance = distance;
        }
        if (i >= int(e.text.size()) || left > x) break;
        left += text_width(font, std::string_view(e.text).substr(size_t(i), 1));
    }
    return best;
}

void edit_scroll_to_caret(EditText& e, const Font* font, int width) {
    if (width < 1) width = 1;
    int caret_x = text_width(font, std::string_view(e.text).substr(0, size_t(e.caret)));
    int total = text_width(font, e.text);
    // Jump a quarter of the width at a time, as the classic edit does, so
    // that typing does not scroll on every character.
    int step = std::max(1, width / 4);
    // Width 100, caret and text end at 120: the step asks for 45, but the second bound holds the
    // scroll at 21, putting the caret in the last column, 99.
    if (caret_x - e.scroll >= width)
        e.scroll = std::min(caret_x - width + step, std::max(0, total - width + 1));
    if (caret_x - e.scroll < 0) e.scroll = std::max(0, caret_x - step);
    // After a deletion the text may end short of the right edge; this pulls it back.
    if (e.scroll > 0 && total - e.scroll < width - 1) e.scroll = std::max(0, total - width + 1);
    if (e.scroll < 0) e.scroll = 0;
}

}  // namespace platform::ui
