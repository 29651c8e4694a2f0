// The row-by-row paths of BitBlt and StretchBlt against the general path that
// maps every pixel on its own: for each transfer, both are run from the same
// pixels and must leave every pixel of every surface the same, and return the
// same. A table of the cases the program and its dialogs meet, then many
// random ones.
#include <windows.h>

#include "gdi/blit_paths.h"
#include "gdi/objects.h"
#include "gdi/surface.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

// A colour bitmap, a 1-bit one, a surface context, a colour bitmap packed
// as indices into its colours (as a sheet from a file is), and one of at most
// 16 colours, packed two pixels a byte.
enum class Kind {
    Colour,
    Mono,
    Window,
    Packed,
    Nibbles
};

const char* name_of(Kind k) {
    return k == Kind::Colour   ? "colour"
           : k == Kind::Mono   ? "mono"
           : k == Kind::Window ? "window"
           : k == Kind::Packed ? "packed"
                               : "nibbles";
}

// One drawing surface and its context. A window context draws into pixels
// owned here, at an origin and inside a clip, as a child window's does.
struct Target {
    Kind kind;
    int width, height;
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    std::vector<uint32_t> window_pixels;
    Target(Kind k, int w, int h, int origin_x = 0, int origin_y = 0, const RECT* clip = nullptr)
        : kind(k), width(w), height(h) {
        if (k == Kind::Window) {
            window_pixels.assign(size_t(w) * h, 0);
            dc = platform::gdi::surface_dc(Surface{window_pixels.data(), w, h, w}, origin_x, origin_y, clip);
            return;
        }
        dc = CreateCompatibleDC(nullptr);
        bitmap = CreateBitmap(w, h, 1, k == Kind::Mono ? 1 : 32, nullptr);
        SelectObject(dc, bitmap);
    }
    ~Target() {
        DeleteDC(dc);
        if (bitmap) DeleteObject(bitmap);
    }
    Target(const Target&) = delete;
    Target& operator=(const Target&) = delete;

    // Every pixel, read without the context's origin and clip.
    std::vector<uint32_t> pixels() const {
        if (kind == Kind::Window) return window_pixels;
        // A bitmap's context has no origin and no clip of its own.
        std::vector<uint32_t> out;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) out.push_back(GetPixel(dc, x, y));
        return out;
    }
    void set_pixels(const std::vector<uint32_t>& in) {
        if (kind == Kind::Window) {
            window_pixels = in;
            return;
        }
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) SetPixel(dc, x, y, in[size_t(y) * width + x]);
        // Packed again when it has at most 256 colours (a picture drawn into
        // may have more).
        if (kind == Kind::Packed || kind == Kind::Nibbles)
            platform::gdi::pack_bitmap(platform::gdi::bitmap(bitmap));
    }
    bool packed() const { return platform::gdi::bitmap(bitmap)->packed(); }
    bool nibbles() const { return platform::gdi::bitmap(bitmap)->nibbles; }
};

// A few colours, so that pixels often equal a context's background (the
// colour that becomes 1 in a 1-bit copy).
const COLORREF palette[] = {RGB(0, 255, 0), RGB(0, 0, 0), RGB(255, 255, 255), RGB(12, 34, 56),
                            RGB(0, 254, 0)};

void scribble(Target& t, std::mt19937& random) {
    std::vector<uint32_t> p(size_t(t.width) * t.height);
    for (uint32_t& v : p) {
        int pick = int(random() % 8);
        v = pick < 5 ? palette[pick] : (random() & 0xFFFFFFu);
        if (t.kind == Kind::Packed && pick >= 5) v = (random() % 200) * 0x010305u;  // at most 256 colours
        if (t.kind == Kind::Nibbles && pick >= 5) v = (random() % 11) * 0x040301u;  // at most 16 colours
    }
    // A window's pixels may carry a high byte; transfers drop it.
    if (t.kind == Kind::Window)
        for (uint32_t& v : p) v = pixel_from_colorref(v) | (random() % 4 == 0 ? 0xFF000000u : 0u);
    t.set_pixels(p);
    if (t.kind == Kind::Packed || t.kind == Kind::Nibbles) {
        EXPECT_TRUE(t.packed());
    }
    if (t.kind == Kind::Nibbles) {
        EXPECT_TRUE(t.nibbles());
    }
}

struct Blit {
    DWORD rop;
    int x, y, width, height;
    int sx, sy, swidth, sheight;
    bool stretch;  // StretchBlt, else BitBlt with the destination's size
    COLORREF source_back, dest_text, dest_back;
};

std::string describe(const Blit& b, Kind d, Kind s, bool same) {
    char text[256];
    std::snprintf(text, sizeof text, "%s <- %s%s rop %06lx (%d,%d %dx%d) from (%d,%d %dx%d) %s", name_of(d),
                  same ? "itself " : "", name_of(s), static_cast<unsigned long>(b.rop), b.x, b.y, b.width,
                  b.height, b.sx, b.sy, b.swidth, b.sheight, b.stretch ? "StretchBlt" : "BitBlt");
    return text;
}

BOOL run(const Blit& b, Target& dest, Target& source) {
    SetBkColor(source.dc, b.source_back);
    SetTextColor(dest.dc, b.dest_text);
    SetBkColor(dest.dc, b.dest_back);
    if (b.stretch)
        return StretchBlt(dest.dc, b.x, b.y, b.width, b.height, source.dc, b.sx, b.sy, b.swidth, b.sheight,
                          b.rop);
    return BitBlt(dest.dc, b.x, b.y, b.width, b.height, source.dc, b.sx, b.sy, b.rop);
}

// Runs b both ways from the same pixels and compares everything.
void expect_same_both_ways(const Blit& b, Target& dest, Target& source) {
    const bool same = &dest == &source;
    const std::vector<uint32_t> dest_before = dest.pixels(), source_before = source.pixels();
    platform::gdi::blit_fast_paths(true);
    const BOOL fast = run(b, dest, source);
    const std::vector<uint32_t> dest_fast = dest.pixels(), source_fast = source.pixels();
    dest.set_pixels(dest_before);
    source.set_pixels(source_before);
    platform::gdi::blit_fast_paths(false);
    const BOOL general = run(b, dest, source);
    platform::gdi::blit_fast_paths(true);
    const std::string what = describe(b, dest.kind, source.kind, same);
    EXPECT_EQ(fast, general) << what;
    const std::vector<uint32_t> dest_general = dest.pixels();
    ASSERT_EQ(dest_fast.size(), dest_general.size());
    for (size_t i = 0; i < dest_fast.size(); ++i)
        if (dest_fast[i] != dest_general[i]) {
            ADD_FAILURE() << what << ": pixel (" << i % dest.width << ", " << i / dest.width << ") is "
                          << std::hex << dest_fast[i] << " row by row, " << dest_general[i]
                          << " pixel by pixel";
            break;
        }
    EXPECT_EQ(source_fast, source.pixels()) << what << ": the source changed";
    // Read from, a packed bitmap stays packed.
    if ((source.kind == Kind::Packed || source.kind == Kind::Nibbles) && !same) {
        EXPECT_TRUE(source.packed()) << what;
        if (source.kind == Kind::Nibbles) {
            EXPECT_TRUE(source.nibbles()) << what;
        }
    }
}

const DWORD rops[] = {SRCCOPY, SRCAND, SRCPAINT, SRCINVERT, NOTSRCCOPY, BLACKNESS, WHITENESS};

TEST(FastPaths, TheProgramsTransfersMatchTheGeneralPath) {
    std::mt19937 random(1);
    const COLORREF key = RGB(0, 255, 0), white = RGB(255, 255, 255), black = RGB(0, 0, 0);
    // dest kind, source kind, the transfer: the sprite window's and the About
    // dialog's, at the offsets and sizes they use and just past them.
    struct Case {
        Kind dest, source;
        Blit blit;
    };
    const Case cases[] = {
        // Copies between same-format surfaces, also partial (the background
        // shifted by a move), and onto a window.
        {Kind::Colour, Kind::Colour, {SRCCOPY, 0, 0, 60, 100, 0, 0, 60, 100, false, white, black, white}},
        {Kind::Colour, Kind::Colour, {SRCCOPY, 3, 0, 57, 93, 0, 7, 57, 93, false, white, black, white}},
        {Kind::Colour, Kind::Colour, {SRCCOPY, 0, 5, 51, 95, 9, 0, 51, 95, false, white, black, white}},
        {Kind::Window, Kind::Colour, {SRCCOPY, 0, 0, 60, 100, 0, 0, 60, 100, false, white, black, white}},
        {Kind::Mono, Kind::Mono, {SRCCOPY, 1, 2, 40, 50, 3, 4, 40, 50, false, white, black, white}},
        // A cell out of a sheet, straight and mirrored.
        {Kind::Colour, Kind::Colour, {SRCCOPY, 0, 0, 60, 100, 60, 100, 60, 100, true, white, black, white}},
        {Kind::Colour, Kind::Colour, {SRCCOPY, 0, 0, 60, 100, 119, 100, -60, 100, true, white, black, white}},
        {Kind::Colour, Kind::Colour, {SRCCOPY, 59, 0, -60, 100, 60, 0, 60, 100, true, white, black, white}},
        {Kind::Colour, Kind::Colour, {SRCCOPY, 0, 99, 60, -100, 60, 0, 60, 100, true, white, black, white}},
        {Kind::Colour, Kind::Colour, {SRCCOPY, 0, 0, 60, 100, 59, 199, -60, -100, true, white, black, white}},
        // The same from a packed sheet, and a packed sheet to 1 bit.
        {Kind::Colour, Kind::Packed, {SRCCOPY, 0, 0, 60, 100, 60, 100, 60, 100, true, white, black, white}},
        {Kind::Colour, Kind::Packed, {SRCCOPY, 0, 0, 60, 100, 119, 100, -60, 100, true, white, black, white}},
        {Kind::Window, Kind::Packed, {SRCPAINT, -3, 4, 60, 100, 10, 0, 60, 100, false, white, black, white}},
        {Kind::Mono, Kind::Packed, {SRCCOPY, 0, 0, 60, 100, 0, 0, 60, 100, false, key, black, white}},
        {Kind::Mono, Kind::Packed, {SRCINVERT, 0, 0, 60, 100, 59, 0, -60, 100, true, key, black, white}},
        {Kind::Packed, Kind::Colour, {SRCAND, 5, 5, 30, 30, 0, 0, 30, 30, false, white, black, white}},
        // A sheet of 16 colours, two pixels a byte: cells at even and odd
        // columns, straight and mirrored, to colour and to 1 bit, clipped.
        {Kind::Colour, Kind::Nibbles, {SRCCOPY, 0, 0, 60, 100, 60, 100, 60, 100, true, white, black, white}},
        {Kind::Colour,
         Kind::Nibbles,
         {SRCCOPY, 0, 0, 60, 100, 119, 100, -60, 100, true, white, black, white}},
        {Kind::Colour, Kind::Nibbles, {SRCCOPY, 0, 0, 59, 100, 1, 3, 59, 100, false, white, black, white}},
        {Kind::Colour,
         Kind::Nibbles,
         {SRCCOPY, 0, 0, 60, 100, 118, 100, -60, 100, true, white, black, white}},
        {Kind::Window, Kind::Nibbles, {SRCPAINT, -3, 4, 60, 100, 11, 0, 60, 100, false, white, black, white}},
        {Kind::Mono, Kind::Nibbles, {SRCCOPY, 0, 0, 60, 100, 0, 0, 60, 100, false, key, black, white}},
        {Kind::Mono, Kind::Nibbles, {SRCINVERT, 0, 0, 60, 100, 59, 0, -60, 100, true, key, black, white}},
        {Kind::Colour, Kind::Nibbles, {SRCCOPY, 0, 0, 80, 120, 0, 0, 80, 120, false, white, black, white}},
        {Kind::Colour, Kind::Nibbles, {SRCCOPY, -5, -5, 90, 130, 3, 0, 90, 130, false, white, black, white}},
        {Kind::Nibbles, Kind::Colour, {SRCAND, 5, 5, 30, 30, 0, 0, 30, 30, false, white, black, white}},
        // The key-colour overlay: colour to 1 bit, 1 bit onto colour, the paint.
        {Kind::Mono, Kind::Colour, {SRCCOPY, 0, 0, 60, 100, 0, 0, 60, 100, false, key, black, white}},
        {Kind::Colour, Kind::Mono, {SRCAND, 0, 0, 60, 100, 0, 0, 60, 100, false, white, black, white}},
        {Kind::Colour, Kind::Mono, {SRCAND, 0, 0, 60, 100, 0, 0, 60, 100, false, black, white, black}},
        {Kind::Colour, Kind::Colour, {SRCPAINT, 0, 0, 60, 100, 0, 0, 60, 100, false, white, black, white}},
        {Kind::Window, Kind::Mono, {SRCAND, 5, 7, 60, 100, 0, 0, 60, 100, false, white, black, white}},
        {Kind::Window, Kind::Colour, {SRCPAINT, 5, 7, 60, 100, 0, 0, 60, 100, false, white, black, white}},
        // The other operations, every format pair.
        {Kind::Colour, Kind::Colour, {SRCINVERT, 2, 2, 30, 30, 1, 1, 30, 30, false, white, black, white}},
        {Kind::Colour, Kind::Colour, {NOTSRCCOPY, 2, 2, 30, 30, 1, 1, 30, 30, false, white, black, white}},
        {Kind::Mono, Kind::Mono, {SRCAND, 0, 0, 60, 100, 0, 0, 60, 100, false, white, black, white}},
        {Kind::Mono, Kind::Mono, {SRCPAINT, 0, 0, 60, 100, 0, 0, 60, 100, false, white, black, white}},
        {Kind::Mono, Kind::Mono, {SRCINVERT, 0, 0, 60, 100, 0, 0, 60, 100, false, white, black, white}},
        {Kind::Mono, Kind::Mono, {NOTSRCCOPY, 0, 0, 60, 100, 0, 0, 60, 100, false, white, black, white}},
        {Kind::Mono, Kind::Colour, {SRCINVERT, 0, 0, 60, 100, 0, 0, 60, 100, false, key, black, white}},
        {Kind::Mono, Kind::Colour, {NOTSRCCOPY, 0, 0, 60, 100, 60, 0, -60, 100, true, key, black, white}},
        {Kind::Colour,
         Kind::Mono,
         {SRCPAINT, 0, 0, 60, 100, 59, 0, -60, 100, true, white, RGB(1, 2, 3), key}},
        {Kind::Colour,
         Kind::Mono,
         {NOTSRCCOPY, 0, 0, 60, 100, 0, 0, 60, 100, false, white, RGB(1, 2, 3), key}},
        {Kind::Colour, Kind::Colour, {BLACKNESS, 3, 4, 20, 30, 0, 0, 0, 0, false, white, black, white}},
        {Kind::Mono, Kind::Colour, {WHITENESS, 3, 4, 20, 30, 0, 0, 0, 0, false, white, black, white}},
        // Clipped at every edge of the destination and of the source.
        {Kind::Colour, Kind::Colour, {SRCCOPY, -7, 0, 60, 100, 0, 0, 60, 100, false, white, black, white}},
        {Kind::Colour, Kind::Colour, {SRCCOPY, 0, -9, 60, 100, 0, 0, 60, 100, false, white, black, white}},
        {Kind::Colour, Kind::Colour, {SRCCOPY, 30, 0, 60, 100, 0, 0, 60, 100, false, white, black, white}},
        {Kind::Colour, Kind::Colour, {SRCCOPY, 0, 80, 60, 100, 0, 0, 60, 100, false, white, black, white}},
        {Kind::Colour, Kind::Mono, {SRCAND, 0, 0, 60, 100, -5, -6, 60, 100, false, white, black, white}},
        {Kind::Mono, Kind::Colour, {SRCCOPY, 0, 0, 60, 100, 10, 20, 60, 100, false, key, black, white}},
        {Kind::Colour, Kind::Colour, {SRCCOPY, 0, 0, 60, 100, 100, 150, -60, 100, true, white, black, white}},
        {Kind::Colour, Kind::Colour, {SRCCOPY, 0, 0, 60, 100, 30, 0, -60, -100, true, white, black, white}},
        {Kind::Colour,
         Kind::Colour,
         {SRCCOPY, -20, -20, 200, 200, -20, -20, 200, 200, false, white, black, white}},
        {Kind::Colour, Kind::Colour, {SRCCOPY, 0, 0, 60, 100, 500, 0, 60, 100, false, white, black, white}},
    };
    for (const Case& c : cases) {
        Target dest(c.dest, 80, 120), source(c.source, 120, 200);
        scribble(dest, random);
        scribble(source, random);
        expect_same_both_ways(c.blit, dest, source);
    }
}

// The sheet's copy works on 32 pixels at a time: rows shorter, at, and just
// past each multiple, from either half of a byte, both ways.
TEST(FastPaths, SheetRowsOfEveryLengthAndStartMatchTheGeneralPath) {
    std::mt19937 random(4);
    const COLORREF white = RGB(255, 255, 255), black = RGB(0, 0, 0);
    for (int width : {1, 2, 7, 8, 9, 31, 32, 33, 34, 35, 63, 64, 65, 66, 96, 97, 128})
        for (int from : {0, 1, 2, 3})
            for (bool mirrored : {false, true}) {
                Target dest(Kind::Colour, 130, 3), source(Kind::Nibbles, 140, 5);
                scribble(dest, random);
                scribble(source, random);
                const int sx = mirrored ? from + width - 1 : from;
                expect_same_both_ways(Blit{SRCCOPY, 1, 0, width, 3, sx, 1, mirrored ? -width : width, 3,
                                           mirrored, white, black, white},
                                      dest, source);
            }
}

TEST(FastPaths, OverlappingMovesWithinOneSurfaceMatchTheGeneralPath) {
    std::mt19937 random(2);
    const COLORREF white = RGB(255, 255, 255), black = RGB(0, 0, 0);
    for (Kind k : {Kind::Colour, Kind::Mono, Kind::Window, Kind::Packed, Kind::Nibbles}) {
        for (int dx = -3; dx <= 3; ++dx)
            for (int dy = -3; dy <= 3; ++dy)
                for (DWORD rop : {SRCCOPY, SRCINVERT}) {
                    Target t(k, 40, 30);
                    scribble(t, random);
                    expect_same_both_ways(
                        Blit{rop, 5 + dx, 5 + dy, 30, 20, 5, 5, 30, 20, false, white, black, white}, t, t);
                    expect_same_both_ways(
                        Blit{rop, 5 + dx, 5 + dy, 30, 20, 34, 5, -30, 20, true, white, black, white}, t, t);
                }
    }
}

TEST(FastPaths, WindowContextsWithOriginsAndClipsMatchTheGeneralPath) {
    std::mt19937 random(3);
    const RECT clips[] = {{0, 0, 50, 40}, {3, 4, 45, 30}, {10, 0, 20, 40}, {0, 35, 50, 40}, {0, 0, 0, 0}};
    const POINT origins[] = {{0, 0}, {5, 7}, {-4, 2}, {30, 30}};
    for (const RECT& clip : clips)
        for (const POINT& origin : origins)
            for (DWORD rop : rops) {
                Target dest(Kind::Window, 50, 40, int(origin.x), int(origin.y), &clip);
                Target source(Kind::Window, 50, 40, int(origin.y), int(origin.x), &clip);
                scribble(dest, random);
                scribble(source, random);
                for (int swidth : {36, -36})
                    expect_same_both_ways(Blit{rop, -3, 2, 36, 30, 4, -1, swidth, 30, swidth < 0,
                                               RGB(0, 255, 0), RGB(0, 0, 0), RGB(255, 255, 255)},
                                          dest, source);
            }
}

TEST(FastPaths, RandomTransfersMatchTheGeneralPath) {
    std::mt19937 random(20261222);
    auto between = [&](int low, int high) { return low + int(random() % uint32_t(high - low + 1)); };
    const Kind kinds[] = {Kind::Colour, Kind::Mono, Kind::Window, Kind::Packed, Kind::Nibbles};
    for (int round = 0; round < 2000; ++round) {
        const Kind dk = kinds[random() % 5], sk = kinds[random() % 5];
        const bool same = random() % 6 == 0;
        const RECT clip{between(0, 5), between(0, 5), between(15, 24), between(10, 18)};
        Target dest(dk, between(1, 24), between(1, 18), between(-4, 4), between(-4, 4),
                    random() % 2 ? &clip : nullptr);
        Target source(sk, between(1, 24), between(1, 18), between(-4, 4), between(-4, 4),
                      random() % 2 ? &clip : nullptr);
        scribble(dest, random);
        scribble(source, random);
        Blit b{};
        b.rop = rops[random() % 7];
        b.stretch = random() % 2 != 0;
        b.x = between(-8, 20);
        b.y = between(-8, 16);
        b.width = between(0, 26);
        b.height = between(0, 20);
        b.sx = between(-8, 26);
        b.sy = between(-8, 20);
        b.swidth = b.width;
        b.sheight = b.height;
        if (b.stretch) {
            // Mostly 1:1, straight or mirrored on either side, sometimes scaled.
            if (random() % 2) b.width = -b.width;
            if (random() % 2) b.height = -b.height;
            if (random() % 2) b.swidth = -b.swidth;
            if (random() % 2) b.sheight = -b.sheight;
            if (random() % 5 == 0) b.swidth = between(-20, 20);
        }
        b.source_back = palette[random() % 5];
        b.dest_text = palette[random() % 5];
        b.dest_back = palette[random() % 5];
        expect_same_both_ways(b, dest, same ? dest : source);
        if (HasFailure()) return;  // one case is enough to debug
    }
}

TEST(FastPaths, APackedBitmapReadsAsItsColoursAndUnpacksWhenDrawnInto) {
    std::mt19937 random(4);
    Target sheet(Kind::Packed, 30, 20);
    scribble(sheet, random);
    const std::vector<uint32_t> before = sheet.pixels();
    HBITMAP__* b = platform::gdi::bitmap(sheet.bitmap);
    ASSERT_TRUE(b->packed());
    EXPECT_TRUE(b->colour.empty());
    EXPECT_LE(b->palette.size(), 256u);
    // Its 1-bit rows and its colour rows read through the palette.
    Target copy(Kind::Colour, 30, 20);
    EXPECT_TRUE(BitBlt(copy.dc, 0, 0, 30, 20, sheet.dc, 0, 0, SRCCOPY));
    EXPECT_EQ(copy.pixels(), before);
    EXPECT_TRUE(b->packed());
    // Drawn into: unpacked, every pixel as it was, then drawn.
    EXPECT_TRUE(BitBlt(sheet.dc, 0, 0, 1, 1, nullptr, 0, 0, BLACKNESS));
    EXPECT_FALSE(b->packed());
    std::vector<uint32_t> expected = before;
    expected[0] = RGB(0, 0, 0);
    EXPECT_EQ(sheet.pixels(), expected);
    // More than 256 colours stay as they are.
    Target many(Kind::Colour, 20, 20);
    std::vector<uint32_t> colours(400);
    for (size_t i = 0; i < colours.size(); ++i) colours[i] = COLORREF(i * 41);
    many.set_pixels(colours);
    platform::gdi::pack_bitmap(platform::gdi::bitmap(many.bitmap));
    EXPECT_FALSE(many.packed());
    EXPECT_EQ(many.pixels(), colours);
}

}  // namespace

namespace {

TEST(FastPaths, SixteenColoursPackTwoPixelsAByteAndSeventeenStayAByteEach) {
    // An odd width, so rows start at odd pixels of the packed block too.
    for (int colours : {1, 16, 17}) {
        Target t(Kind::Packed, 31, 7);
        std::vector<uint32_t> p(31 * 7);
        for (size_t i = 0; i < p.size(); ++i) p[i] = COLORREF((i * 7 % size_t(colours)) * 0x0A0B0Cu);
        t.set_pixels(p);
        ASSERT_TRUE(t.packed()) << colours;
        EXPECT_EQ(t.nibbles(), colours <= 16) << colours;
        EXPECT_EQ(t.pixels(), p) << colours;
        // Every row of it, straight and mirrored, through the fast path.
        Target copy(Kind::Colour, 31, 7);
        EXPECT_TRUE(BitBlt(copy.dc, 0, 0, 31, 7, t.dc, 0, 0, SRCCOPY));
        EXPECT_EQ(copy.pixels(), p) << colours;
        EXPECT_TRUE(StretchBlt(copy.dc, 0, 0, 31, 7, t.dc, 30, 0, -31, 7, SRCCOPY));
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 31; ++x)
                ASSERT_EQ(GetPixel(copy.dc, x, y), p[size_t(y) * 31 + size_t(30 - x)]) << colours;
        // Drawn into: back to a colour a pixel, every pixel as it was.
        EXPECT_TRUE(BitBlt(t.dc, 0, 0, 1, 1, nullptr, 0, 0, BLACKNESS));
        EXPECT_FALSE(t.packed());
        p[0] = RGB(0, 0, 0);
        EXPECT_EQ(t.pixels(), p) << colours;
    }
}

}  // namespace
