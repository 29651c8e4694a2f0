// Font lookup through fontconfig and one-bit glyph rendering through
// FreeType, cached per (face, size). Both libraries are loaded when the first
// font is asked for: a character that only walks never maps them.
#include "ui/font.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <dlfcn.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace platform::ui {

namespace {

// Turns Windows-1252 text into pixels and widths. font_get returns a cached Font or builds one: it
// loads the libraries, has fontconfig name a file, opens it with FreeType and measures it. Each
// Font then fills its glyph table one character at a time, on first use, and measuring and drawing
// add up the same cached advances, so they agree. Without a usable font the result is null, which
// the public functions accept. The caches are plain globals without locks, so calls must not
// overlap between threads.
struct Glyph {
    bool loaded = false;
    int left = 0, top = 0;  // bitmap offset from the pen at the baseline
    int width = 0, rows = 0;
    int advance = 0;
    std::vector<unsigned char> bits;  // one byte per pixel, 0 or 1
};

}  // namespace

namespace {

// The calls this file makes, from the libraries loaded on first use.
struct Libraries {
    // Each pointer takes its type from the library's own header, so a call through the table is
    // checked like a direct one. The pointers may be called only after load_libraries has returned
    // true.
    decltype(&::FcInit) FcInit = nullptr;
    decltype(&::FcPatternCreate) FcPatternCreate = nullptr;
    decltype(&::FcPatternAddString) FcPatternAddString = nullptr;
    decltype(&::FcPatternAddInteger) FcPatternAddInteger = nullptr;
    decltype(&::FcPatternAddBool) FcPatternAddBool = nullptr;
    decltype(&::FcConfigSubstitute) FcConfigSubstitute = nullptr;
    decltype(&::FcDefaultSubstitute) FcDefaultSubstitute = nullptr;
    decltype(&::FcFontMatch) FcFontMatch = nullptr;
    decltype(&::FcPatternGetBool) FcPatternGetBool = nullptr;
    decltype(&::FcPatternGetString) FcPatternGetString = nullptr;
    decltype(&::FcPatternGetInteger) FcPatternGetInteger = nullptr;
    decltype(&::FcPatternDestroy) FcPatternDestroy = nullptr;
    decltype(&::FT_Init_FreeType) FT_Init_FreeType = nullptr;
    decltype(&::FT_New_Face) FT_New_Face = nullptr;
    decltype(&::FT_Set_Pixel_Sizes) FT_Set_Pixel_Sizes = nullptr;
    decltype(&::FT_Done_Face) FT_Done_Face = nullptr;
    decltype(&::FT_Get_Char_Index) FT_Get_Char_Index = nullptr;
    decltype(&::FT_Load_Glyph) FT_Load_Glyph = nullptr;
};
Libraries lib;

template <class Function> bool bind(void* library, const char* name, Function& out) {
    // out is null after a failed lookup, which ends the && chain in load_libraries at the first
    // missing name.
    out = reinterpret_cast<Function>(dlsym(library, name));
    return out != nullptr;
}

// Loads FreeType and fontconfig once; false, with a message saying what to
// install, when either is missing.
bool load_libraries() {
    static int state = 0;  // 0 not tried, 1 loaded, -1 failed
    if (state != 0) return state > 0;
    // Set before the attempt, so every early return below leaves the failure recorded: later calls
    // return false at once, without loading again or repeating the message.
    state = -1;
    // The handles are never closed, because the table keeps pointing into the libraries.
    // RTLD_LOCAL keeps their symbols out of the global scope, so they are reached through dlsym on
    // these handles.
    void* freetype = dlopen("libfreetype.so.6", RTLD_NOW | RTLD_LOCAL);
    void* fontconfig = dlopen("libfontconfig.so.1", RTLD_NOW | RTLD_LOCAL);
    if (freetype == nullptr || fontconfig == nullptr) {
        std::fprintf(stderr,
                     "Zumpley: %s could not be loaded (%s); text cannot be drawn. Install the Debian "
                     "packages libfreetype6 and libfontconfig1.\n",
                     freetype == nullptr ? "FreeType (libfreetype.so.6)" : "fontconfig (libfontconfig.so.1)",
                     dlerror());
        return false;
    }
    const bool bound = bind(fontconfig, "FcInit", lib.FcInit) &&
                       bind(fontconfig, "FcPatternCreate", lib.FcPatternCreate) &&
                       bind(fontconfig, "FcPatternAddString", lib.FcPatternAddString) &&
                       bind(fontconfig, "FcPatternAddInteger", lib.FcPatternAddInteger) &&
                       bind(fontconfig, "FcPatternAddBool", lib.FcPatternAddBool) &&
                       bind(fontconfig, "FcConfigSubstitute", lib.FcConfigSubstitute) &&
                       bind(fontconfig, "FcDefaultSubstitute", lib.FcDefaultSubstitute) &&
                       bind(fontconfig, "FcFontMatch", lib.FcFontMatch) &&
                       bind(fontconfig, "FcPatternGetBool", lib.FcPatternGetBool) &&
                       bind(fontconfig, "FcPatternGetString", lib.FcPatternGetString) &&
                       bind(fontconfig, "FcPatternGetInteger", lib.FcPatternGetInteger) &&
                       bind(fontconfig, "FcPatternDestroy", lib.FcPatternDestroy) &&
                       bind(freetype, "FT_Init_FreeType", lib.FT_Init_FreeType) &&
                       bind(freetype, "FT_New_Face", lib.FT_New_Face) &&
                       bind(freetype, "FT_Set_Pixel_Sizes", lib.FT_Set_Pixel_Sizes) &&
                       bind(freetype, "FT_Done_Face", lib.FT_Done_Face) &&
                       bind(freetype, "FT_Get_Char_Index", lib.FT_Get_Char_Index) &&
                       bind(freetype, "FT_Load_Glyph", lib.FT_Load_Glyph) && true;
    if (!bound) {
        std::fprintf(stderr,
                     "Zumpley: the FreeType or fontconfig library lacks a call it needs (%s); "
                     "text cannot be drawn.\n",
                     dlerror());
        return false;
    }
    state = 1;
    return true;
}

}  // namespace

// One face at one size and scale. `face` is the name that was asked for, not the one found, since
// the cache lookup compares it; `file` tells what was really opened. `glyphs` is indexed by the
// Windows-1252 byte.
struct Font {
    std::string face;
    int points = 0;
    int scale = 1;  // drawn `scale` times the pixel size of `points`
    std::string file;
    FT_Face ft = nullptr;
    FontMetrics metrics;
    Glyph glyphs[256];
};

namespace {

FT_Library library = nullptr;
// Owned through pointers so that a Font keeps its address when the vector grows: callers hold
// plain Font pointers. Entries are not removed, so those pointers stay good.
std::vector<std::unique_ptr<Font>> fonts;
TextObserver text_observer = nullptr;

// Windows-1252 bytes 0x80..0x9F as Unicode; the rest map to themselves.
// clang-format off
const unsigned short cp1252_high[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// From 0xA0 up, Windows-1252 and Unicode agree, so only the 32 bytes before that need the table.
// The parameter is unsigned because a signed char would turn the high bytes negative.
unsigned long to_unicode(unsigned char c) {
    if (c >= 0x80 && c < 0xA0) return cp1252_high[c - 0x80];
    return c;
}
// clang-format on

bool same_family(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b) {
        char x = (*a >= 'A' && *a <= 'Z') ? char(*a + 32) : *a;
        char y = (*b >= 'A' && *b <= 'Z') ? char(*b + 32) : *b;
        if (x != y) return false;
    }
    // True only when both names end together, so "Arial" does not match "Arial Black". Only ASCII
    // letters are folded, whatever the locale.
    return *a == *b;
}

// The file fontconfig picks for `family`; with `exact` only when the picked
// font really is of that family (fontconfig always answers something).
std::string match_file(const char* family, bool exact, int* index) {
    std::string result;
    FcPattern* pattern = lib.FcPatternCreate();
    if (!pattern) return result;
    lib.FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    lib.FcPatternAddInteger(pattern, FC_WEIGHT, FC_WEIGHT_REGULAR);
    lib.FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
    lib.FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    // fontconfig expects both substitutions, in this order, before a match: first the configured
    // rules and aliases, then defaults for whatever is still unset.
    lib.FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    lib.FcDefaultSubstitute(pattern);
    FcResult outcome = FcResultNoMatch;
    FcPattern* match = lib.FcFontMatch(nullptr, pattern, &outcome);
    if (match) {
        FcChar8* file = nullptr;
        FcChar8* found_family = nullptr;
        FcBool scalable = FcFalse;
        // Asking for a scalable font is only a preference in the match, so the answer is checked
        // again here; a bitmap font would not take arbitrary pixel sizes.
        lib.FcPatternGetBool(match, FC_SCALABLE, 0, &scalable);
        bool family_ok = !exact;
        if (exact && lib.FcPatternGetString(match, FC_FAMILY, 0, &found_family) == FcResultMatch)
            family_ok = same_family(reinterpret_cast<const char*>(found_family), family);
        if (family_ok && scalable && lib.FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch &&
            file) {
            // The string belongs to the match pattern, so it is copied before the pattern is
            // destroyed. The index picks the face inside a collection file and is 0 when the
            // pattern has none.
            result = reinterpret_cast<const char*>(file);
            if (lib.FcPatternGetInteger(match, FC_INDEX, 0, index) != FcResultMatch) *index = 0;
        }
        lib.FcPatternDestroy(match);
    }
    lib.FcPatternDestroy(pattern);
    return result;
}

bool open_face(Font& font, const std::string& file, int index) {
    FT_Face face = nullptr;
    if (lib.FT_New_Face(library, file.c_str(), index, &face) != 0) return false;
    // Win32 sizes fonts by their em height: points at 96 dots per inch.
    int pixels = (font.points * 96 + 36) / 72;
    // 8 points give (768 + 36) / 72 = 11 pixels, rounded from 10.67. The scale is applied after
    // the rounding, so scale 2 gives exactly 22 and a scaled layout keeps its proportions.
    if (pixels < 1) pixels = 1;
    pixels *= font.scale;
    if (lib.FT_Set_Pixel_Sizes(face, 0, FT_UInt(pixels)) != 0) {
        lib.FT_Done_Face(face);
        return false;
    }
    // The font is changed only after every step has succeeded, so a failed candidate leaves it
    // ready for the next one.
    font.ft = face;
    font.file = file;
    // FreeType measures in 1/64 pixel; adding 63 before the shift rounds up, so 641 becomes 11 and
    // no row is cut off. The descender is negative below the baseline and is negated first.
    font.metrics.ascent = int((face->size->metrics.ascender + 63) >> 6);
    font.metrics.descent = int((-face->size->metrics.descender + 63) >> 6);
    font.metrics.height = font.metrics.ascent + font.metrics.descent;
    return true;
}

const Glyph& glyph(const Font& font, unsigned char c) {
    // The cache is filled behind a const Font. That is allowed because font_get_scaled creates its
    // Font objects non-const.
    Glyph& g = const_cast<Font&>(font).glyphs[c];
    if (g.loaded) return g;
    // Marked before the work, so a glyph that fails to load is not tried again; it stays empty
    // with an advance of 0.
    g.loaded = true;
    // Control characters take no room and draw nothing (no missing-glyph boxes).
    if (c < 32 || c == 127) return g;
    FT_UInt index = lib.FT_Get_Char_Index(font.ft, to_unicode(c));
    if (lib.FT_Load_Glyph(font.ft, index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) != 0) return g;
    FT_GlyphSlot slot = font.ft->glyph;
    // Rounds to the nearest pixel: 352/64 = 5.5 becomes (352 + 32) >> 6 = 6.
    g.advance = int((slot->advance.x + 32) >> 6);
    const FT_Bitmap& bitmap = slot->bitmap;
    g.left = slot->bitmap_left;
    g.top = slot->bitmap_top;
    g.width = int(bitmap.width);
    g.rows = int(bitmap.rows);
    // The bitmap is copied because FreeType reuses the face's one glyph slot at the next load.
    g.bits.assign(size_t(g.width) * size_t(g.rows), 0);
    for (int y = 0; y < g.rows; ++y) {
        // Rows are stepped by pitch, not width, since they may be padded.
        const unsigned char* row = bitmap.buffer + y * bitmap.pitch;
        for (int x = 0; x < g.width; ++x) {
            // One-bit rows hold the leftmost pixel in the highest bit: x = 10 reads byte 1,
            // shifted right by 5. Other bitmaps are read as one grey byte per pixel, cut at half.
            bool on =
                bitmap.pixel_mode == FT_PIXEL_MODE_MONO ? (row[x >> 3] >> (7 - (x & 7))) & 1 : row[x] >= 128;
            g.bits[size_t(y) * size_t(g.width) + size_t(x)] = on ? 1 : 0;
        }
    }
    return g;
}

// Calls visit(x, y) at each set pixel of the text's glyphs; returns the pen's x after the text.
template <typename Visit>
int each_text_pixel(const Font& font, int x, int top, std::string_view text, Visit&& visit) {
    int baseline = top + font.metrics.ascent;
    for (char c : text) {
        const Glyph& g = glyph(font, (unsigned char)c);
        // FreeType counts a glyph's top upwards from the baseline, while y grows downwards: with
        // the baseline at 21 and a top of 8, the first row lies at 13.
        int gx = x + g.left, gy = baseline - g.top;
        for (int row = 0; row < g.rows; ++row)
            for (int col = 0; col < g.width; ++col)
                if (g.bits[size_t(row) * size_t(g.width) + size_t(col)]) visit(gx + col, gy + row);
        x += g.advance;
    }
    return x;
}

}  // namespace

// Says why text cannot be drawn, once for the life of the program: every
// menu and dialog asks for its font again, and the reason stays the same.
static void tell_once(const char* text, const char* detail) {
    static bool told = false;
    if (told) return;
    told = true;
    // `text` is used as the printf format, so it must hold exactly one %s, even where `detail` is
    // empty.
    std::fprintf(stderr, text, detail);
}

// A font of `points` drawn at `scale` times its pixel size (1: as asked).
static const Font* font_get_scaled(std::string_view face, int points, int scale) {
    // The requested name, points and scale together are the key. Failures are not stored, so a
    // later call searches again, unless the libraries themselves failed to load.
    for (const auto& font : fonts)
        if (font->face == face && font->points == points && font->scale == scale) return font.get();
    if (!load_libraries()) return nullptr;
    if (!library && lib.FT_Init_FreeType(&library) != 0) {
        tell_once("Zumpley: FreeType could not be started; text cannot be drawn.%s\n", "");
        return nullptr;
    }
    if (!lib.FcInit()) {
        tell_once("Zumpley: fontconfig could not be started; text cannot be drawn.%s\n", "");
        return nullptr;
    }
    auto font = std::make_unique<Font>();
    font->face = std::string(face);
    font->points = points;
    font->scale = scale;
    // The face asked for when installed, then sans fonts with the classic
    // proportions, then whatever fontconfig calls sans.
    const std::string asked(face);
    // clang-format off
    const char* const exact[] = {asked.c_str(), "Microsoft Sans Serif", "Liberation Sans",
                                 "Arimo", "Arial", "DejaVu Sans"};
    bool opened = false;
    // Exact matching matters here: fontconfig answers nearly any name with some font, so without
    // it the first candidate would always win and the order would mean nothing.
    for (const char* family : exact) {
        int index = 0;
        std::string file = match_file(family, true, &index);
        if (!file.empty() && open_face(*font, file, index)) {
            opened = true;
            break;
        }
    }
    // clang-format on
    if (!opened) {
        int index = 0;
        std::string file = match_file("sans-serif", false, &index);
        opened = !file.empty() && open_face(*font, file, index);
    }
    if (!opened) {
        tell_once(
            "Zumpley: no scalable sans font was found for \"%s\"; install one (for example the Debian "
            "package fonts-dejavu-core). Menus and dialogs show no text until then.\n",
            font->face.c_str());
        return nullptr;
    }
    // Win32's dialog base unit: the average width of the 52 Latin letters,
    // rounded.
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    int total = 0;
    for (const char* p = letters; *p; ++p) total += glyph(*font, (unsigned char)*p).advance;
    // Dividing by 26 and then halving with 1 added rounds the average over 52 letters: a total of
    // 338 gives 13, then 14 / 2 = 7 for 6.5.
    font->metrics.average_width = (total / 26 + 1) / 2;
    fonts.push_back(std::move(font));
    return fonts.back().get();
}

const Font* font_get(std::string_view face, int points) { return font_get_scaled(face, points, 1); }

const Font* default_font() { return font_get("MS Sans Serif", 8); }

FontMetrics font_metrics(const Font* font) { return font ? font->metrics : FontMetrics{}; }

const char* font_file(const Font* font) { return font ? font->file.c_str() : ""; }

// A plain sum of advances without kerning, so the width of a prefix plus that of the rest equals
// the whole. Caret positions, edit_hit and the mnemonic underline rely on this.
int text_width(const Font* font, std::string_view text) {
    if (!font) return 0;
    int width = 0;
    for (char c : text) width += glyph(*font, (unsigned char)c).advance;
    return width;
}

int draw_text(Canvas& canvas, const Font* font, int x, int top, std::string_view text, uint32_t colour) {
    if (!font) return x;
    // The observer hears of the text before any pixel is put, also for text from draw_label.
    // text_pixels does not call it.
    if (text_observer) text_observer(canvas, font, x, top, text, colour);
    return each_text_pixel(*font, x, top, text, [&](int px, int py) { put_pixel(canvas, px, py, colour); });
}

void text_pixels(const Font* font, int x, int top, std::string_view text,
                 void (*visit)(void* context, int x, int y), void* context) {
    if (!font) return;
    each_text_pixel(*font, x, top, text, [&](int px, int py) { visit(context, px, py); });
}

// The scale counts from the font's point size, not from its present scale: a font at 2 asked for
// at 3 gives 3, not 6. The result may be null if the scaled font cannot be opened.
const Font* font_at_scale(const Font* font, int scale) {
    if (!font || scale <= 1) return font;
    return font_get_scaled(font->face, font->points, scale);
}

void set_text_observer(TextObserver observer) { text_observer = observer; }

Label parse_label(std::string_view text) {
    Label label;
    size_t n = 0;
    // Stops one short of the array's size to leave room for the terminator; longer labels are cut.
    for (size_t i = 0; i < text.size() && n + 1 < sizeof label.text; ++i) {
        if (text[i] == '&' && i + 1 < text.size()) {
            ++i;
            // The first single marker wins, and a doubled one stands for a literal "&": "Save &&
            // E&xit" becomes "Save & Exit" with the mnemonic at index 8, the "x".
            if (text[i] != '&' && label.mnemonic < 0) label.mnemonic = int(n);
        } else if (text[i] == '&') {
            continue;  // a trailing marker marks nothing
        }
        label.text[n++] = text[i];
    }
    label.text[n] = 0;
    return label;
}

char label_mnemonic(std::string_view text) {
    Label label = parse_label(text);
    if (label.mnemonic < 0) return 0;
    char c = label.text[label.mnemonic];
    // Upper case, so that it compares directly with the virtual-key codes of letters; 0 means no
    // mnemonic.
    return (c >= 'a' && c <= 'z') ? char(c - 32) : c;
}

int label_width(const Font* font, std::string_view text) { return text_width(font, parse_label(text).text); }

void draw_label(Canvas& canvas, const Font* font, int x, int top, std::string_view text, uint32_t colour) {
    if (!font) return;
    Label label = parse_label(text);
    std::string_view shown(label.text);
    draw_text(canvas, font, x, top, shown, colour);
    if (label.mnemonic >= 0) {
        // Measured on the parsed text, where the markers are gone, so the underline starts exactly
        // where draw_text put the letter. It runs one pixel below the baseline.
        int ux = x + text_width(font, shown.substr(0, size_t(label.mnemonic)));
        int uw = text_width(font, shown.substr(size_t(label.mnemonic), 1));
        hline(canvas, ux, ux + uw, top + font->metrics.ascent + 1, colour);
    }
}

}  // namespace platform::ui
