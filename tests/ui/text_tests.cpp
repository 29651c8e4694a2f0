// Fonts found through fontconfig and text drawn through FreeType.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "ui/font.h"

namespace {

using namespace platform::ui;

// The canvas draws straight into data, so data must keep its size and place while the canvas is in
// use; a copied Pixels would still draw into the buffer of the first. The buffer starts filled
// with colour::window, and the last argument of make_canvas is the distance between rows, in
// pixels.
struct Pixels {
    std::vector<uint32_t> data;
    Canvas canvas;
    Pixels(int w, int h) : data(size_t(w) * size_t(h), colour::window) {
        canvas = make_canvas(data.data(), w, h, w);
    }
    // Takes the canvas as an argument so that it also serves one laid over a buffer that no Pixels
    // owns.
    static int count_in(const Canvas& canvas, uint32_t c) {
        int n = 0;
        for (int y = 0; y < canvas.height; ++y)
            for (int x = 0; x < canvas.width; ++x) n += get_pixel(canvas, x, y) == c;
        return n;
    }
    // Right and bottom are exclusive, and only pixels of exactly this colour count; a blended
    // shade does not.
    int count(uint32_t c, Rect r) const {
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) n += get_pixel(canvas, x, y) == c;
        return n;
    }
};

TEST(Font, TemplateFontResolvesToAnInstalledSansFont) {
    for (int points : {8, 10}) {
        const Font* font = font_get("MS Sans Serif", points);
        ASSERT_NE(font, nullptr) << points;
        EXPECT_NE(std::strlen(font_file(font)), 0u);
        FontMetrics m = font_metrics(font);
        EXPECT_GT(m.ascent, 0);
        EXPECT_GT(m.descent, 0);
        EXPECT_EQ(m.height, m.ascent + m.descent);
        EXPECT_GE(m.average_width, 3);
        EXPECT_LE(m.average_width, m.height);
    }
    // The same request gives the same font; a bigger size gives bigger text.
    EXPECT_EQ(font_get("MS Sans Serif", 8), default_font());
    // Compares two sizes of one face, since the actual heights depend on the font installed.
    EXPECT_GT(font_metrics(font_get("MS Sans Serif", 10)).height,
              font_metrics(font_get("MS Sans Serif", 8)).height);
}

TEST(Font, UnknownFaceFallsBackToASansFont) {
    const Font* font = font_get("No Such Face Anywhere", 8);
    ASSERT_NE(font, nullptr);
    EXPECT_GT(font_metrics(font).height, 0);
}

TEST(Font, WidthsAddUpAndDrawingAdvancesByTheWidth) {
    const Font* font = default_font();
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(text_width(font, ""), 0);
    // Holds only while each character advances by its own width, with no kerning across the split;
    // code that adds up widths of parts relies on it.
    EXPECT_EQ(text_width(font, "Cancel"), text_width(font, "Can") + text_width(font, "cel"));
    EXPECT_GT(text_width(font, "WWW"), text_width(font, "iii"));
    EXPECT_EQ(text_width(font, "a\tb\r\x01"), text_width(font, "ab"));  // control characters take no room
    Pixels pixels(120, 20);
    // draw_text returns the x where the next text would start, not the width drawn: the starting 5
    // is included.
    EXPECT_EQ(draw_text(pixels.canvas, font, 5, 2, "Cancel", colour::text), 5 + text_width(font, "Cancel"));
}

TEST(Font, TextDrawsInsideItsBoxAndRespectsTheClip) {
    const Font* font = default_font();
    FontMetrics m = font_metrics(font);
    int w = text_width(font, "Margin");
    Pixels pixels(100, 30);
    draw_text(pixels.canvas, font, 10, 5, "Margin", colour::text);
    // One extra column is allowed at the right for a glyph that reaches past its advance. The
    // count over the whole canvas must then equal this one, which proves that no text pixel lies
    // outside the box.
    int inside = pixels.count(colour::text, Rect{10, 5, 10 + w + 1, 5 + m.height});
    EXPECT_GT(inside, 20);
    EXPECT_EQ(pixels.count(colour::text, Rect{0, 0, 100, 30}), inside);

    Pixels clipped(100, 30);
    // The clip's right edge cuts through the middle of the word. Column 10 + w / 2 is the first
    // that must stay clear, while something still has to show to its left.
    clipped.canvas.clip = Rect{0, 0, 10 + w / 2, 30};
    draw_text(clipped.canvas, font, 10, 5, "Margin", colour::text);
    EXPECT_GT(clipped.count(colour::text, Rect{0, 0, 100, 30}), 0);
    EXPECT_EQ(clipped.count(colour::text, Rect{10 + w / 2, 0, 100, 30}), 0);
}

// Text wholly or partly off the canvas changes nothing outside it: the
// canvas is a 10 x 10 window into a larger picture, whose other pixels are
// its neighbours.
TEST(Font, DrawingOffTheCanvasIsHarmless) {
    // The canvas covers columns and rows 35 to 44 of the 80 x 80 picture, leaving 35 pixels on
    // every side. The near offsets below stay within that margin, so a stray write lands in the
    // picture and is seen. The row distance is side, not 10, because canvas rows are picture rows.
    constexpr int side = 80, at = 35;
    constexpr uint32_t untouched = 0x123456;
    std::vector<uint32_t> picture(size_t(side) * side, untouched);
    Canvas canvas = make_canvas(picture.data() + size_t(at) * side + at, 10, 10, side);
    // With true the whole picture must be untouched, canvas included; with false the canvas itself
    // may have changed.
    auto unchanged_outside = [&](bool canvas_too) {
        int changed = 0;
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) {
                const bool inside = x >= at && x < at + 10 && y >= at && y < at + 10;
                if ((canvas_too || !inside) && picture[size_t(y) * side + size_t(x)] != untouched) ++changed;
            }
        return changed;
    };
    struct Case {
        const char* what;
        int x, y;
        const char* text;
    };
    const Case wholly_off[] = {
        {"left", -30, 0, "Hello"},
        {"above", 0, -25, "Hello"},
        {"right", 12, 0, "Hello"},
        {"below", 0, 12, "Hello"},
        {"far away", -1000000, 1000000, "Hello"},
    };
    // These cases must run before the partly visible ones: all share one picture, and once text
    // shows on the canvas the check of the whole picture could no longer pass.
    for (const Case& c : wholly_off) {
        draw_text(canvas, default_font(), c.x, c.y, c.text, colour::text);
        EXPECT_EQ(unchanged_outside(true), 0) << c.what;
    }
    // The bytes 0x80 and 0xff are negative where char is signed, so they also exercise glyph
    // lookup outside plain ASCII.
    const Case partly_on[] = {
        {"over the top left corner", -8, -6, "Hello"},
        {"over the bottom right corner", 8, 4, "\x80\xff\x01WW"},
    };
    for (const Case& c : partly_on) {
        draw_text(canvas, default_font(), c.x, c.y, c.text, colour::text);
        EXPECT_EQ(unchanged_outside(false), 0) << c.what;
    }
    // Without this, a draw_text that skipped any text crossing an edge would pass.
    EXPECT_GT(Pixels::count_in(canvas, colour::text), 0) << "the text partly on the canvas shows there";
}

// Whether a library whose file name starts with name is mapped into this process.
bool mapped(const char* name) {
    // Linux lists the mapped files of the process here, one mapping a line with the path last. If
    // the list cannot be opened the answer is false, the same as not loaded.
    FILE* maps = std::fopen("/proc/self/maps", "r");
    if (maps == nullptr) return false;
    char line[4096];
    bool found = false;
    // Anonymous mappings have no slash and are passed over. Comparing only the start of the file
    // name lets "libfreetype" match whatever version suffix follows.
    while (!found && std::fgets(line, sizeof line, maps))
        if (const char* slash = std::strrchr(line, '/'))
            found = std::strncmp(slash + 1, name, std::strlen(name)) == 0;
    std::fclose(maps);
    return found;
}

TEST(FontDeathTest, FreeTypeAndFontconfigAreLoadedWithTheFirstFont) {
    // The threadsafe style starts the test binary again for the child instead of only forking, so
    // libraries loaded by earlier tests in this process are not inherited. The exit code tells
    // what failed: 1 loaded too early, 2 no font, 3 a font without both libraries mapped.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // In a fresh process: no font asked for yet.
    EXPECT_EXIT(
        {
            if (mapped("libfreetype") || mapped("libfontconfig")) std::exit(1);
            if (default_font() == nullptr) std::exit(2);
            if (!mapped("libfreetype") || !mapped("libfontconfig")) std::exit(3);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(FontDeathTest, NoScalableFontAtAllIsAClearFailure) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child needs FONTCONFIG_FILE set before its first font request, and the setting dies with
    // it, leaving other tests their fonts. It exits with 0 only if the font is null, the width is
    // 0 and the pixel at row 5, column 5 is still background; the message must also appear on
    // stderr.
    EXPECT_EXIT(
        {
            // A fontconfig that knows no fonts at all.
            const char* path = "/tmp/zumpley_ui_no_fonts.conf";
            if (FILE* f = std::fopen(path, "w")) {
                std::fputs("<?xml version=\"1.0\"?>\n<fontconfig></fontconfig>\n", f);
                // Closing flushes the file, so the configuration is complete on disk before
                // fontconfig reads it.
                std::fclose(f);
            }
            setenv("FONTCONFIG_FILE", path, 1);
            const Font* font = font_get("MS Sans Serif", 8);
            // Without a font nothing is drawn and nothing breaks.
            std::vector<uint32_t> px(100, colour::window);
            Canvas canvas = make_canvas(px.data(), 10, 10, 10);
            draw_text(canvas, font, 0, 0, "text", colour::text);
            std::exit(font == nullptr && text_width(font, "text") == 0 && px[55] == colour::window ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "no scalable sans font was found for \"MS Sans Serif\"; install one");
}

struct LabelCase {
    const char* text;
    const char* shown;
    // Index into the shown text, not the marked one; -1 when there is no mnemonic.
    int mnemonic;
    // Upper case whatever the label holds, so "E&xit" gives 'X'; 0 when there is none.
    char key;
};

// A doubled & is taken first as a literal one: in "&&&Save" the first two become "&" and the third
// marks S, now at index 1. A marker with nothing after it is dropped.
TEST(Label, MarkersBecomeUnderlinedMnemonics) {
    // clang-format off
    const LabelCase cases[] = {
        {"&Continue", "Continue", 0, 'C'},
        {"&About Zumpley", "About Zumpley", 0, 'A'},
        {"E&xit", "Exit", 1, 'X'},
        {"Fish && Chips", "Fish & Chips", -1, 0},
        {"&&&Save", "&Save", 1, 'S'},
        {"Plain", "Plain", -1, 0},
        {"trailing&", "trailing", -1, 0},
        {"", "", -1, 0},
    };
    // clang-format on
    for (const auto& c : cases) {
        Label label = parse_label(c.text);
        EXPECT_STREQ(label.text, c.shown) << c.text;
        EXPECT_EQ(label.mnemonic, c.mnemonic) << c.text;
        EXPECT_EQ(label_mnemonic(c.text), c.key) << c.text;
    }
}

TEST(Label, UnderlineSitsBelowTheMnemonicOnly) {
    const Font* font = default_font();
    FontMetrics m = font_metrics(font);
    Pixels pixels(100, 30);
    draw_label(pixels.canvas, font, 0, 0, "E&xit", colour::text);
    int x0 = text_width(font, "E"), x1 = x0 + text_width(font, "x");
    // With the label drawn at y 0 the baseline lies m.ascent rows down, and the underline is one
    // row below that. No letter of "Exit" descends so far, so a full row of text colour from x0 to
    // x1 can only be the underline.
    int y = m.ascent + 1;
    EXPECT_EQ(pixels.count(colour::text, Rect{x0, y, x1, y + 1}), x1 - x0);
    EXPECT_EQ(label_width(font, "E&xit"), text_width(font, "Exit"));
}

}  // namespace
