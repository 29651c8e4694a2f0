// GDI as pixels: the key-colour overlay, mirrored copies, the colour and
// 1-bit conversions, clipping, the display context and GetDIBits.
#include <windows.h>

#include "gdi/surface.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace {

// Draws into small bitmaps and reads single pixels back to pin down how blits convert, combine,
// mirror, clip and fail. Canvas supplies a memory context with its bitmap to most tests, and
// overlay_keyed chains five blits through a 1-bit mask. The display test routes reads through
// FakeScreen and its two callbacks, registered before the blit and unregistered before they leave
// scope. The surface test instead aims a context at a plain array of pixels.
const COLORREF key = RGB(0, 255, 0);

// Owns both handles and deletes them in its destructor, so pass its dc around and never a copy of
// the Canvas itself.
struct Canvas {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    Canvas(int w, int h, bool mono = false) {
        dc = CreateCompatibleDC(nullptr);
        // With no initial bits given, a test must write the pixels it later relies on.
        bitmap = mono ? CreateBitmap(w, h, 1, 1, nullptr) : CreateBitmap(w, h, 1, 32, nullptr);
        SelectObject(dc, bitmap);
    }
    ~Canvas() {
        // The context goes first, so the bitmap is no longer selected anywhere when it is deleted.
        DeleteDC(dc);
        DeleteObject(bitmap);
    }
    // Goes pixel by pixel, so that setting up a case does not depend on the blits being tested.
    void fill(COLORREF c, int w, int h) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) SetPixel(dc, x, y, c);
    }
};

// The overlay as the sprite window and the About dialog do it.
void overlay_keyed(HDC dest, int x, int y, HDC cell, HDC mono) {
    // Colour to 1 bit compares each source pixel with the source's background colour. With the key
    // set there, the mask gets 1 where the cell is exactly the key and 0 elsewhere.
    SetBkColor(cell, key);
    BitBlt(mono, 0, 0, 60, 100, cell, 0, 0, SRCCOPY);
    // Going back to colour, 1 becomes the destination's background and 0 its text colour. With the
    // default white and black, the AND keeps the destination under key pixels and blackens it
    // where the cell will be drawn. Other colours in dest would tint the result.
    BitBlt(dest, x, y, 60, 100, mono, 0, 0, SRCAND);
    // The cell is now the destination of the mask, with the colours swapped: 1 becomes black and 0
    // white. This has to wait until the mask is made, because that step needed the key as
    // background.
    SetTextColor(cell, RGB(255, 255, 255));
    SetBkColor(cell, RGB(0, 0, 0));
    // Blackens the key pixels of the cell itself, so a caller must redraw the cell before using it
    // with the key again.
    BitBlt(cell, 0, 0, 60, 100, mono, 0, 0, SRCAND);
    // At each pixel one side is now black, so OR yields the other. RGB(0,254,0) over RGB(10,20,30)
    // gives 0 | cell = RGB(0,254,0); a key pixel gives RGB(10,20,30) | 0.
    BitBlt(dest, x, y, 60, 100, cell, 0, 0, SRCPAINT);
}

// One plain cell colour laid over one plain background, with the colour that must result.
struct OverlayCase {
    COLORREF cell;
    COLORREF background;
    COLORREF expected;
};

TEST(Overlay, KeyColourIsTransparentAndEverythingElseDrawn) {
    // clang-format off
    const OverlayCase cases[] = {
        {RGB(0, 255, 0), RGB(10, 20, 30), RGB(10, 20, 30)},     // key colour: background shows
        {RGB(0, 254, 0), RGB(10, 20, 30), RGB(0, 254, 0)},      // one off the key: drawn
        {RGB(0, 0, 0), RGB(200, 100, 50), RGB(0, 0, 0)},        // black is drawn, not a hole
        {RGB(255, 255, 255), RGB(1, 2, 3), RGB(255, 255, 255)}, // white too
        {RGB(1, 255, 0), RGB(0, 255, 0), RGB(1, 255, 0)},
        {RGB(0, 255, 0), RGB(255, 255, 255), RGB(255, 255, 255)},
    };
    // clang-format on
    for (const OverlayCase& c : cases) {
        // New canvases for each case, because the overlay changes the cell's pixels and colours.
        Canvas dest(60, 100), cell(60, 100), mono(60, 100, true);
        dest.fill(c.background, 60, 100);
        cell.fill(c.cell, 60, 100);
        overlay_keyed(dest.dc, 0, 0, cell.dc, mono.dc);
        // Both surfaces are a single colour, so one inner pixel speaks for the whole area.
        EXPECT_EQ(GetPixel(dest.dc, 17, 42), c.expected) << std::hex << c.cell << " over " << c.background;
        // The destination's own colours are never touched.
        EXPECT_EQ(GetBkColor(dest.dc), RGB(255, 255, 255));
        // White and black are also what the mask's AND needs in the destination.
        EXPECT_EQ(GetTextColor(dest.dc), RGB(0, 0, 0));
    }
}

// The 60 x 100 cell placed at (13, 10) covers columns 13 to 72 and rows 10 to 109, which leaves a
// margin on all four sides to check.
TEST(Overlay, MixedCellAtAnOffsetLeavesTheRestOfTheDestination) {
    Canvas dest(86, 120), cell(60, 100), mono(60, 100, true);
    // Background: a gradient, so any wrong pixel shows.
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 86; ++x) SetPixel(dest.dc, x, y, RGB(x, y, 7));
    // Cell: key everywhere but a 10 x 20 block at (5, 30) of RGB(0,254,0).
    cell.fill(key, 60, 100);
    for (int y = 30; y < 50; ++y)
        for (int x = 5; x < 15; ++x) SetPixel(cell.dc, x, y, RGB(0, 254, 0));
    overlay_keyed(dest.dc, 13, 10, cell.dc, mono.dc);
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 86; ++x) {
            // The block moved by the offset: columns 5 + 13 = 18 up to 27, rows 30 + 10 = 40 up to
            // 59.
            bool drawn = x >= 18 && x < 28 && y >= 40 && y < 60;
            ASSERT_EQ(GetPixel(dest.dc, x, y), drawn ? RGB(0, 254, 0) : RGB(x, y, 7)) << x << "," << y;
        }
}

TEST(Conversion, ColourToMonoIsOneExactlyAtTheSourceBackground) {
    Canvas cell(3, 1), mono(3, 1, true);
    SetPixel(cell.dc, 0, 0, key);
    // One step from the key in green, to show that the comparison is exact and not by nearest
    // colour.
    SetPixel(cell.dc, 1, 0, RGB(0, 254, 0));
    SetPixel(cell.dc, 2, 0, RGB(255, 255, 255));
    // Must come before the blit, which uses the background colour set at that moment.
    SetBkColor(cell.dc, key);
    ASSERT_TRUE(BitBlt(mono.dc, 0, 0, 3, 1, cell.dc, 0, 0, SRCCOPY));
    // A 1-bit pixel reads back as white for 1 and black for 0.
    EXPECT_EQ(GetPixel(mono.dc, 0, 0), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(mono.dc, 1, 0), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(mono.dc, 2, 0), RGB(0, 0, 0));  // white is not the background here
}

TEST(Conversion, MonoToColourUsesTheDestinationColours) {
    Canvas mono(2, 1, true), dest(2, 1);
    SetPixel(mono.dc, 0, 0, RGB(255, 255, 255));  // 1
    SetPixel(mono.dc, 1, 0, RGB(0, 0, 0));        // 0
    // The two colours differ from each other and from black and white, so a swap or a default left
    // in use would show.
    SetBkColor(dest.dc, RGB(1, 2, 3));
    SetTextColor(dest.dc, RGB(4, 5, 6));
    SetBkColor(mono.dc, RGB(9, 9, 9));  // the source's colours play no part
    ASSERT_TRUE(BitBlt(dest.dc, 0, 0, 2, 1, mono.dc, 0, 0, SRCCOPY));
    EXPECT_EQ(GetPixel(dest.dc, 0, 0), RGB(1, 2, 3));
    EXPECT_EQ(GetPixel(dest.dc, 1, 0), RGB(4, 5, 6));
}

TEST(Rops, AndOrInvertCopyOnColour) {
    // The operations work on each colour byte separately. For red, 0x12 and 0xF0 give 0x10 with
    // AND, 0xF2 with OR and 0xE2 with XOR.
    struct RopCase {
        DWORD rop;
        COLORREF dest, source, expected;
    };
    const RopCase cases[] = {
        {SRCCOPY, RGB(0x12, 0x34, 0x56), RGB(0xF0, 0x0F, 0xAA), RGB(0xF0, 0x0F, 0xAA)},
        {SRCAND, RGB(0x12, 0x34, 0x56), RGB(0xF0, 0x0F, 0xAA), RGB(0x10, 0x04, 0x02)},
        {SRCPAINT, RGB(0x12, 0x34, 0x56), RGB(0xF0, 0x0F, 0xAA), RGB(0xF2, 0x3F, 0xFE)},
        {SRCINVERT, RGB(0x12, 0x34, 0x56), RGB(0xF0, 0x0F, 0xAA), RGB(0xE2, 0x3B, 0xFC)},
    };
    for (const RopCase& c : cases) {
        Canvas dest(1, 1), source(1, 1);
        SetPixel(dest.dc, 0, 0, c.dest);
        SetPixel(source.dc, 0, 0, c.source);
        ASSERT_TRUE(BitBlt(dest.dc, 0, 0, 1, 1, source.dc, 0, 0, c.rop));
        EXPECT_EQ(GetPixel(dest.dc, 0, 0), c.expected) << std::hex << c.rop;
    }
    Canvas a(1, 1), b(1, 1);
    EXPECT_FALSE(BitBlt(a.dc, 0, 0, 1, 1, b.dc, 0, 0, 0x00123456));  // unknown operation
}

TEST(Mirror, NegativeSourceWidthFlipsTheCell) {
    // A sheet of two cells side by side; the second cell mirrored into a 60 x 100 frame.
    Canvas sheet(120, 100), frame(60, 100);
    // Each pixel holds its own sheet position in red and green, so a wrong source column can be
    // read off the colour.
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 120; ++x) SetPixel(sheet.dc, x, y, RGB(x, y, 1));
    // The source starts at the last column of the second cell, 60 * 2 - 1 = 119, and the negative
    // width walks left. Frame column 0 takes sheet column 119 and column 59 takes 60; a start at
    // 120 would lie outside the sheet.
    ASSERT_TRUE(StretchBlt(frame.dc, 0, 0, 60, 100, sheet.dc, 60 * 2 - 1, 0, -60, 100, SRCCOPY));
    for (int y = 0; y < 100; ++y)
        for (int k = 0; k < 60; ++k)
            ASSERT_EQ(GetPixel(frame.dc, k, y), RGB(60 + 59 - k, y, 1)) << k << "," << y;
    // Plain copy for comparison: frame column k is sheet column 60 + k.
    ASSERT_TRUE(BitBlt(frame.dc, 0, 0, 60, 100, sheet.dc, 60, 0, SRCCOPY));
    EXPECT_EQ(GetPixel(frame.dc, 0, 5), RGB(60, 5, 1));
    EXPECT_EQ(GetPixel(frame.dc, 59, 5), RGB(119, 5, 1));
}

TEST(Stretch, EqualSizesCopyAndDoublingRepeatsPixels) {
    Canvas source(2, 1), dest(4, 1);
    SetPixel(source.dc, 0, 0, RGB(1, 1, 1));
    SetPixel(source.dc, 1, 0, RGB(2, 2, 2));
    // Each source pixel fills two destination columns: 0 and 1 come from source column 0, 2 and 3
    // from column 1. No blended colour may appear.
    ASSERT_TRUE(StretchBlt(dest.dc, 0, 0, 4, 1, source.dc, 0, 0, 2, 1, SRCCOPY));
    const COLORREF expected[] = {RGB(1, 1, 1), RGB(1, 1, 1), RGB(2, 2, 2), RGB(2, 2, 2)};
    for (int x = 0; x < 4; ++x) EXPECT_EQ(GetPixel(dest.dc, x, 0), expected[x]);
}

TEST(Clipping, BlitsStayInsideBothSurfaces) {
    // Destination corner, source corner and the number of pixels that must arrive. For {0, 0, 2,
    // 3} only source columns 2 and 3 of row 3 exist, so 2. For {-1, -1, 1, 1} the destination
    // drops offset 0 and the source drops offset 3, leaving 2 x 2 = 4.
    struct ClipCase {
        int x, y, sx, sy;
        int written;
    };
    // A 4 x 4 source of red onto a 4 x 4 destination of blue, 4 x 4 at a time.
    // clang-format off
    const ClipCase cases[] = {
        {0, 0, 0, 0, 16}, {2, 2, 0, 0, 4}, {-2, 0, 0, 0, 8}, {0, 0, 2, 3, 2},
        {0, 0, -3, 0, 4}, {5, 0, 0, 0, 0}, {-1, -1, 1, 1, 4}, {-1, -1, 0, 0, 9},
    };
    // clang-format on
    for (const ClipCase& c : cases) {
        Canvas dest(4, 4), source(4, 4);
        dest.fill(RGB(0, 0, 255), 4, 4);
        source.fill(RGB(255, 0, 0), 4, 4);
        // Clipping is not a failure: the call succeeds even for {5, 0, 0, 0}, where nothing is
        // left to copy.
        ASSERT_TRUE(BitBlt(dest.dc, c.x, c.y, 4, 4, source.dc, c.sx, c.sy, SRCCOPY));
        int red = 0;
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) red += GetPixel(dest.dc, x, y) == RGB(255, 0, 0);
        EXPECT_EQ(red, c.written) << c.x << "," << c.y << " from " << c.sx << "," << c.sy;
    }
}

TEST(Clipping, OverlappingCopyWithinOneBitmapReadsBeforeWriting) {
    Canvas c(5, 1);
    for (int x = 0; x < 5; ++x) SetPixel(c.dc, x, 0, RGB(x, 0, 0));
    // Shifts the row right by one. Copying from left to right in place would read pixels already
    // overwritten and spread pixel 0 over the whole row.
    ASSERT_TRUE(BitBlt(c.dc, 1, 0, 4, 1, c.dc, 0, 0, SRCCOPY));
    const int expected[] = {0, 0, 1, 2, 3};
    for (int x = 0; x < 5; ++x) EXPECT_EQ(GetPixel(c.dc, x, 0), RGB(expected[x], 0, 0));
}

TEST(Contexts, DefaultsAndCompatibleBitmaps) {
    HDC dc = CreateCompatibleDC(nullptr);
    EXPECT_EQ(GetBkColor(dc), RGB(255, 255, 255));
    EXPECT_EQ(GetTextColor(dc), RGB(0, 0, 0));
    // A fresh memory context holds a 1 x 1 monochrome bitmap, so what is
    // compatible with it is monochrome, as on Windows.
    HBITMAP b = CreateCompatibleBitmap(dc, 10, 10);
    BITMAP info{};
    // GetObjectA returns the number of bytes it filled in, so a full structure means success.
    ASSERT_EQ(GetObjectA(b, sizeof info, &info), int(sizeof info));
    EXPECT_EQ(info.bmBitsPixel, 1);
    HDC display = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
    ASSERT_NE(display, nullptr);
    HBITMAP colour = CreateCompatibleBitmap(display, 60, 100);
    ASSERT_EQ(GetObjectA(colour, sizeof info, &info), int(sizeof info));
    EXPECT_EQ(info.bmWidth, 60);
    EXPECT_EQ(info.bmHeight, 100);
    EXPECT_EQ(info.bmBitsPixel, 32);
    EXPECT_EQ(info.bmPlanes, 1);
    // 60 pixels of 4 bytes each.
    EXPECT_EQ(info.bmWidthBytes, 240);
    // A bitmap lives in one context at a time. Deleted while held, its handle
    // dies at once and its pixels stay until the context lets go of them.
    HDC other = CreateCompatibleDC(nullptr);
    // The result is the bitmap that was selected before, here the context's first one.
    EXPECT_NE(SelectObject(dc, colour), nullptr);
    EXPECT_EQ(SelectObject(other, colour), nullptr);
    EXPECT_TRUE(DeleteObject(colour));
    EXPECT_EQ(GetObjectA(colour, sizeof info, &info), 0);
    EXPECT_FALSE(DeleteObject(colour));  // already gone: refused, not followed
    // (59, 99) is the last pixel of the 60 x 100 bitmap, so the full storage must still be there.
    EXPECT_EQ(SetPixel(dc, 59, 99, RGB(1, 2, 3)), RGB(1, 2, 3));
    EXPECT_EQ(GetPixel(dc, 59, 99), RGB(1, 2, 3));
    // The context's own first bitmap survives a stray delete.
    HBITMAP held = CreateBitmap(2, 2, 1, 32, nullptr);
    HGDIOBJ first = SelectObject(other, held);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(DeleteObject(first));
    HDC third = CreateCompatibleDC(nullptr);
    EXPECT_EQ(SelectObject(third, first), nullptr);  // it belongs to other
    DeleteDC(third);
    // Putting the first bitmap back hands out held, which is then in no context when it is
    // deleted.
    EXPECT_EQ(SelectObject(other, first), held);
    EXPECT_TRUE(DeleteObject(held));
    DeleteDC(dc);
    EXPECT_TRUE(DeleteObject(b));
    DeleteDC(other);
    DeleteDC(display);
    EXPECT_EQ(CreateDCA("PRINTER", nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(CreateBitmap(-1, 5, 1, 1, nullptr), nullptr);
    // This would need 100000 * 100000 * 4 = 40,000,000,000 bytes, a size that does not fit in 32
    // bits and must be refused, not wrapped to a small one.
    EXPECT_EQ(CreateBitmap(100000, 100000, 1, 32, nullptr), nullptr);
}

// A screen of 8 x 6 pixels that counts how often it is read.
struct FakeScreen {
    int width = 8, height = 6;
    int reads = 0;
};

void fake_size(void* c, int* w, int* h) {
    auto* s = static_cast<FakeScreen*>(c);
    *w = s->width;
    *h = s->height;
}

// Fills out with 0xRRGGBB values made of the column in red, the row in green and 0x77 in blue. The
// stride counts pixels, not bytes.
bool fake_read(void* c, int x, int y, int w, int h, uint32_t* out, int stride) {
    auto* s = static_cast<FakeScreen*>(c);
    ++s->reads;
    // The caller has to clip to the screen first; these checks fail if a request reaches past an
    // edge.
    EXPECT_GE(x, 0);
    EXPECT_GE(y, 0);
    EXPECT_LE(x + w, s->width);
    EXPECT_LE(y + h, s->height);
    for (int r = 0; r < h; ++r)
        for (int k = 0; k < w; ++k) out[r * stride + k] = uint32_t((x + k) << 16 | (y + r) << 8 | 0x77);
    return true;
}

TEST(Display, CaptureReadsTheScreenThroughTheSourceClippedToIt) {
    FakeScreen screen;
    ScreenSource source{&screen, fake_size, fake_read};
    platform::gdi::set_screen_source(&source);
    HDC display = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
    Canvas background(4, 4);
    background.fill(RGB(9, 9, 9), 4, 4);
    // Half of the rectangle lies right of the screen: those pixels stay.
    ASSERT_TRUE(BitBlt(background.dc, 0, 0, 4, 4, display, 6, 1, SRCCOPY));
    // The visible part is fetched in one request, not pixel by pixel.
    EXPECT_EQ(screen.reads, 1);
    // Destination (0, 0) is screen (6, 1). Screen columns end at 7, so only destination columns 0
    // and 1 are filled.
    EXPECT_EQ(GetPixel(background.dc, 0, 0), RGB(6, 1, 0x77));
    EXPECT_EQ(GetPixel(background.dc, 1, 3), RGB(7, 4, 0x77));
    EXPECT_EQ(GetPixel(background.dc, 2, 0), RGB(9, 9, 9));
    EXPECT_EQ(GetPixel(display, 3, 2), RGB(3, 2, 0x77));
    DeleteDC(display);
    // Both source and screen are locals, so the registration must end before they do.
    platform::gdi::set_screen_source(nullptr);
}

TEST(SurfaceDc, DrawsIntoTheGivenPixelsWithOriginAndClip) {
    std::vector<uint32_t> pixels(10 * 10, 0);
    Surface s{pixels.data(), 10, 10, 10};
    RECT clip{2, 2, 6, 6};
    // The origin moves the context's (0, 0) to pixel (2, 2), while the clip stays in surface
    // coordinates: pixels 2 to 5 are drawn, not 4 to 7.
    HDC dc = platform::gdi::surface_dc(s, 2, 2, &clip);
    Canvas red(10, 10);
    red.fill(RGB(255, 0, 0), 10, 10);
    // From the origin this reaches columns and rows 2 to 11, past the surface, so the clip has to
    // cut it down.
    ASSERT_TRUE(BitBlt(dc, 0, 0, 10, 10, red.dc, 0, 0, SRCCOPY));
    int touched = 0;
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) {
            bool inside = x >= 2 && x < 6 && y >= 2 && y < 6;
            // The array holds red in the high colour byte, whereas a COLORREF holds it in the low
            // one, so the blit has to convert.
            EXPECT_EQ(pixels[size_t(y) * 10 + x], inside ? 0xFF0000u : 0u) << x << "," << y;
            touched += inside;
        }
    EXPECT_EQ(touched, 16);
    HBITMAP b = CreateCompatibleBitmap(dc, 3, 3);  // colour, like the window
    BITMAP info{};
    GetObjectA(b, sizeof info, &info);
    EXPECT_EQ(info.bmBitsPixel, 32);
    DeleteObject(b);
    DeleteDC(dc);
}

TEST(DibBits, OneBitRowsBottomUpPaddedTopBitLeftmost) {
    // A 10 x 3 mask: row 0 has pixels 0 and 9 set, row 1 pixel 1, row 2 nothing.
    HBITMAP mask = CreateBitmap(10, 3, 1, 1, nullptr);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, mask);
    SetPixel(dc, 0, 0, RGB(255, 255, 255));
    SetPixel(dc, 9, 0, RGB(255, 255, 255));
    SetPixel(dc, 1, 1, RGB(255, 255, 255));
    // GetDIBits requires that the bitmap is not selected into a context.
    SelectObject(dc, old);

    // BITMAPINFO declares room for one colour, but a 1-bit image has two, so the header is
    // followed by a table of its own.
    struct {
        BITMAPINFOHEADER header;
        RGBQUAD colours[2];
    } info{};
    info.header.biSize = 40;
    info.header.biWidth = 10;
    // A positive height asks for the bottom row first.
    info.header.biHeight = 3;
    info.header.biPlanes = 1;
    info.header.biBitCount = 1;
    info.header.biCompression = BI_RGB;
    // Ten pixels take 2 bytes, padded to 4 for each row, times 3 rows.
    unsigned char bits[12];
    // A filler other than zero shows whether the padding bytes are written too.
    std::memset(bits, 0xEE, sizeof bits);
    ASSERT_EQ(GetDIBits(dc, mask, 0, 3, bits, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS), 3);
    // The top bit is the leftmost pixel: pixel 0 is 0x80 in byte 0, and pixel 9 is the second bit
    // of byte 1, 0x40.
    const unsigned char expected[12] = {
        0x00, 0x00, 0x00, 0x00,  // sheet row 2, first in the buffer
        0x40, 0x00, 0x00, 0x00,  // row 1: pixel 1
        0x80, 0x40, 0x00, 0x00,  // row 0: pixels 0 and 9
    };
    for (int i = 0; i < 12; ++i) EXPECT_EQ(bits[i], expected[i]) << i;
    // The OR is 0 only if all three parts are 0, and the AND below is 255 only if all three are
    // 255: black for 0, white for 1.
    EXPECT_EQ(info.colours[0].rgbRed | info.colours[0].rgbGreen | info.colours[0].rgbBlue, 0);
    EXPECT_EQ(info.colours[1].rgbRed & info.colours[1].rgbGreen & info.colours[1].rgbBlue, 255);
    EXPECT_EQ(GetDIBits(dc, mask, 0, 3, bits, nullptr, DIB_RGB_COLORS), 0);
    DeleteDC(dc);
    DeleteObject(mask);
}

}  // namespace

namespace {

TEST(Clipping, ExtremeArgumentsClipInsteadOfWrapping) {
    struct Extreme {
        int x, y, w, h, sx, sy, sw, sh;
    };
    // clang-format off
    const Extreme cases[] = {
        {INT_MIN, 0, INT_MAX, 1, 0, 0, INT_MAX, 1}, {0, 0, INT_MIN, 1, 0, 0, 1, 1}, {INT_MAX, INT_MAX, 5, 5, 0, 0, 5, 5},
        {0, 0, 4, 4, INT_MIN, INT_MIN, 4, 4},       {0, 0, 4, 4, INT_MAX, 0, INT_MIN, 4}, {-3, -3, 4, 4, 0, 0, -4, -4},
    };
    // clang-format on
    for (const Extreme& e : cases) {
        Canvas dest(4, 4), source(4, 4);
        dest.fill(RGB(0, 0, 255), 4, 4);
        source.fill(RGB(255, 0, 0), 4, 4);
        // Only success is checked, not pixels. A right edge of INT_MAX + 5, or the negation of
        // INT_MIN, does not fit in an int, so the clipping needs wider arithmetic.
        EXPECT_TRUE(StretchBlt(dest.dc, e.x, e.y, e.w, e.h, source.dc, e.sx, e.sy, e.sw, e.sh, SRCCOPY));
    }
}

}  // namespace
