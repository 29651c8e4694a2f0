// The text of a single-line edit control as a plain record: the characters,
// the caret, the selection anchor and the horizontal scroll, with the
// editing operations the keyboard and the mouse perform. Pixel questions
// (where a click lands, how far to scroll) take the control's font.
#pragma once

#include <string>
#include <string_view>

#include "ui/font.h"

namespace platform::ui {

struct EditText {
    std::string text;
    int caret = 0;      // index of the caret, 0..size
    int anchor = 0;     // the other end of the selection; equal to caret when none
    int scroll = 0;     // pixels of text hidden to the left
    int limit = 30000;  // a new edit's limit until EM_LIMITTEXT
};

enum EditMove {
    EditLeft,
    EditRight,
    EditHome,
    EditEnd
};

int edit_selection_start(const EditText& edit);
int edit_selection_end(const EditText& edit);
bool edit_has_selection(const EditText& edit);

// Replaces the text; caret and anchor at the start, as SetWindowText does.
void edit_set_text(EditText& edit, std::string_view text);
// Typing: replaces the selection by `c`. False when nothing changed
// (a control character, or the limit reached).
bool edit_type(EditText& edit, char c);
// Replaces the selection by `text` (cut at the limit); true when anything changed.
bool edit_replace_selection(EditText& edit, std::string_view text);
// The text a paste puts in a single-line edit: up to the first line end
// (a "\n", with the "\r" just before it).
std::string_view edit_paste_line(std::string_view clipboard_text);
// Backspace and Delete: the selection, or the character before/after the caret.
bool edit_backspace(EditText& edit);
bool edit_delete(EditText& edit);
// Arrows, Home and End; with `extend` (Shift held) the anchor stays.
// Without it, Left and Right on a selection collapse it to its near end.
void edit_move(EditText& edit, EditMove move, bool extend);
void edit_select(EditText& edit, int anchor, int caret);
void edit_select_all(EditText& edit);

// The index whose left edge is nearest to pixel x of the visible text
// (x measured from the left of the text area, scroll included).
int edit_hit(const EditText& edit, const Font* font, int x);
// Pixel x of index `index` in the visible text area.
int edit_index_x(const EditText& edit, const Font* font, int index);
// Scrolls so that the caret lies inside a text area `width` pixels wide,
// and back towards 0 when text was removed.
void edit_scroll_to_caret(EditText& edit, const Font* font, int width);

}  // namespace platform::ui
