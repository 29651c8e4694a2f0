// Text of the controls, menus and message boxes: a font found through
// fontconfig, rendered by FreeType in one bit per pixel (the crisp classic
// look), its glyphs cached per font. Characters are the program's 8-bit ANSI
// text (Windows-1252).
#pragma once

#include <string_view>

#include "ui/canvas.h"

namespace platform::ui {

struct Font;

struct FontMetrics {
    int ascent = 0;         // pixels above the baseline
    int descent = 0;        // pixels below it
    int height = 0;         // ascent + descent: the height of one line
    int average_width = 0;  // the dialog-unit width base (see dialog_base_units)
};

// The font of `face` at `points` (at 96 dots per inch, as on a classic
// desktop). "MS Sans Serif" and other faces that are not installed resolve
// to a similar sans font, then to any sans font fontconfig knows. Fonts live
// until the process ends. Null (with a message on stderr saying what to
// install) when no usable font exists at all.
const Font* font_get(std::string_view face, int points);
// The font of menus and message boxes.
const Font* default_font();

FontMetrics font_metrics(const Font* font);
// Where the font file came from, for diagnostics.
const char* font_file(const Font* font);

// Width in pixels of `text` drawn on one line.
int text_width(const Font* font, std::string_view text);
// Draws `text` with its top at `top` (the baseline at top + ascent) and
// returns the x after the last glyph.
int draw_text(Canvas& canvas, const Font* font, int x, int top, std::string_view text, uint32_t colour);

// Every pixel draw_text would set for `text` (before any clip), one call of
// `visit` each.
void text_pixels(const Font* font, int x, int top, std::string_view text,
                 void (*visit)(void* context, int x, int y), void* context);
// The same face at `scale` times the size (the font itself at scale 1).
const Font* font_at_scale(const Font* font, int scale);

// Told of each text before draw_text draws it: a display that shows pixels
// enlarged draws the text again at its own size, so that it stays sharp.
// Null: nobody is told.
using TextObserver = void (*)(const Canvas& canvas, const Font* font, int x, int top, std::string_view text,
                              uint32_t colour);
void set_text_observer(TextObserver observer);

// Menu and button labels: "&" marks the next character as the mnemonic
// (drawn underlined), "&&" is a literal "&".
struct Label {
    char text[256] = {};  // without the markers
    int mnemonic = -1;    // index in text of the underlined character, or -1
};
Label parse_label(std::string_view text);
// The mnemonic key (upper case) or 0.
char label_mnemonic(std::string_view text);
int label_width(const Font* font, std::string_view text);
void draw_label(Canvas& canvas, const Font* font, int x, int top, std::string_view text, uint32_t colour);

}  // namespace platform::ui
