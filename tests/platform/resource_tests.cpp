// Resources: BMP decoding of every depth and compression the program uses,
// damaged files refused safely, cursors and icons, and the real embedded
// resources of resources/zumpley.rc.
#include <windows.h>

#include "gdi/nibbles.h"
#include "gdi/objects.h"
#include "gdi/surface.h"
#include "resources/resource_data.h"
#include "resident_pages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

using namespace platform::resources;

namespace {

using Bytes = std::vector<unsigned char>;

void put16(Bytes& b, unsigned v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
void put32(Bytes& b, uint32_t v) {
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}

// A .bmp file with a BITMAPINFOHEADER, the given palette and pixel bytes.
Bytes bmp_file(int width, int height, int bpp, uint32_t compression, const std::vector<uint32_t>& palette,
               const Bytes& pixels) {
    Bytes b;
    uint32_t offset = 14 + 40 + uint32_t(palette.size()) * 4;
    put16(b, 0x4D42);
    put32(b, offset + uint32_t(pixels.size()));
    put32(b, 0);
    put32(b, offset);
    put32(b, 40);
    put32(b, uint32_t(width));
    put32(b, uint32_t(height));
    put16(b, 1);
    put16(b, unsigned(bpp));
    put32(b, compression);
    put32(b, uint32_t(pixels.size()));
    put32(b, 2835);
    put32(b, 2835);
    put32(b, uint32_t(palette.size()));
    put32(b, 0);
    for (uint32_t c : palette) put32(b, c);  // 0x00RRGGBB is B, G, R, 0 in memory
    b.insert(b.end(), pixels.begin(), pixels.end());
    return b;
}

struct Decoded {
    int width = 0, height = 0, bpp = 0;
    std::vector<uint32_t> pixels;  // 0x00RRGGBB
};

bool decode(const Bytes& file, Decoded* out) {
    HBITMAP b = decode_bmp_file(file.data(), file.size());
    if (b == nullptr) return false;
    BITMAP info{};
    GetObjectA(b, sizeof info, &info);
    out->width = info.bmWidth;
    out->height = info.bmHeight;
    out->bpp = info.bmBitsPixel;
    HDC dc = CreateCompatibleDC(nullptr);
    SelectObject(dc, b);
    out->pixels.clear();
    for (int y = 0; y < info.bmHeight; ++y)
        for (int x = 0; x < info.bmWidth; ++x) out->pixels.push_back(pixel_from_colorref(GetPixel(dc, x, y)));
    DeleteDC(dc);
    DeleteObject(b);
    return true;
}

// Pictures 3 wide, 2 high: top row A B C, bottom row D E F.
const uint32_t A = 0xFF0000, B = 0x00FF00, C = 0x0000FF, D = 0x102030, E = 0xFFFFFF, F = 0x000000;
const std::vector<uint32_t> expected_top_down = {A, B, C, D, E, F};
const std::vector<uint32_t> palette = {F, A, B, C, D, E};  // indices: F0 A1 B2 C3 D4 E5

struct DepthCase {
    const char* name;
    int bpp;
    uint32_t compression;
    Bytes pixels;  // bottom row first
};

std::vector<DepthCase> depth_cases() {
    return {
        {"8 bits", 8, BI_RGB, {4, 5, 0, 0, 1, 2, 3, 0}},
        {"4 bits", 4, BI_RGB, {0x45, 0x00, 0, 0, 0x12, 0x30, 0, 0}},
        {"24 bits", 24, BI_RGB, {0x30, 0x20, 0x10, 0xFF, 0xFF, 0xFF, 0,    0, 0, 0, 0, 0,
                                 0,    0,    0xFF, 0,    0xFF, 0,    0xFF, 0, 0, 0, 0, 0}},
        // RLE8: bottom row as one absolute run of 3 (padded), top row as runs; end of bitmap.
        {"RLE8", 8, BI_RLE8, {0, 3, 4, 5, 0, 0, 0, 0, 1, 1, 1, 2, 1, 3, 0, 1}},
        // RLE4: bottom row: run of 2 alternating 4,5 then 1 of 0; top row absolute 3 nibbles 1,2,3.
        {"RLE4", 4, BI_RLE4, {2, 0x45, 1, 0x00, 0, 0, 0, 3, 0x12, 0x30, 0, 1}},
    };
}

TEST(BmpDecoder, EveryDepthAndCompressionGivesThePixels) {
    for (const DepthCase& c : depth_cases()) {
        Bytes file =
            bmp_file(3, 2, c.bpp, c.compression, c.bpp <= 8 ? palette : std::vector<uint32_t>{}, c.pixels);
        Decoded d;
        ASSERT_TRUE(decode(file, &d)) << c.name;
        EXPECT_EQ(d.width, 3) << c.name;
        EXPECT_EQ(d.height, 2) << c.name;
        EXPECT_EQ(d.bpp, 32) << c.name;
        EXPECT_EQ(d.pixels, expected_top_down) << c.name;
    }
}

TEST(BmpDecoder, OneBitBecomesAOneBitBitmapWhateverThePaletteOrder) {
    // 10 x 2: top row pixels 0 and 9 on, bottom row pixel 1 on ("on" = palette entry 1).
    Bytes pixels = {0x40, 0x00, 0, 0, 0x80, 0x40, 0, 0};
    for (bool inverted : {false, true}) {
        std::vector<uint32_t> table = inverted ? std::vector<uint32_t>{E, F} : std::vector<uint32_t>{F, E};
        Decoded d;
        ASSERT_TRUE(decode(bmp_file(10, 2, 1, BI_RGB, table, pixels), &d));
        EXPECT_EQ(d.bpp, 1);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 10; ++x) {
                bool on = y == 0 ? (x == 0 || x == 9) : x == 1;
                uint32_t colour = on != inverted ? E : F;
                EXPECT_EQ(d.pixels[size_t(y) * 10 + x], colour) << inverted << " " << x << "," << y;
            }
    }
}

TEST(BmpDecoder, TopDownUncompressedIsRead) {
    Bytes file = bmp_file(3, -2, 8, BI_RGB, palette, {1, 2, 3, 0, 4, 5, 0, 0});
    Decoded d;
    ASSERT_TRUE(decode(file, &d));
    EXPECT_EQ(d.pixels, expected_top_down);
}

TEST(BmpDecoder, EveryTruncationIsRefusedWithoutReadingPastTheEnd) {
    for (const DepthCase& c : depth_cases()) {
        Bytes file =
            bmp_file(3, 2, c.bpp, c.compression, c.bpp <= 8 ? palette : std::vector<uint32_t>{}, c.pixels);
        for (size_t n = 0; n < file.size(); ++n) {
            // An exact-size heap copy, so a read past the end is a read past the allocation.
            std::vector<unsigned char> cut(file.begin(), file.begin() + long(n));
            HBITMAP b = decode_bmp_file(cut.data(), cut.size());
            EXPECT_EQ(b, nullptr) << c.name << " cut to " << n << " bytes";
            if (b) DeleteObject(b);
        }
    }
}

TEST(BmpDecoder, MalformedHeadersGiveNull) {
    struct Damage {
        const char* what;
        size_t at;
        uint32_t value;
        int bytes;
    };
    const Damage damages[] = {
        {"magic", 0, 0x4D43, 2},
        {"offset beyond the file", 10, 0xFFFF, 4},
        {"offset inside the file header", 10, 4, 4},
        {"header size", 14, 7, 4},
        {"zero width", 18, 0, 4},
        {"negative width", 18, 0xFFFFFFFD, 4},
        {"zero height", 22, 0, 4},
        {"huge height", 22, 0x7FFFFFFF, 4},
        {"two planes", 26, 2, 2},
        {"16 bits", 28, 16, 2},
        {"bit fields", 30, BI_BITFIELDS, 4},
        {"RLE8 on 4 bits", 30, BI_RLE8, 4},
        {"palette larger than the depth", 46, 257, 4},
    };
    Bytes good = bmp_file(3, 2, 8, BI_RGB, palette, {4, 5, 0, 0, 1, 2, 3, 0});
    Decoded d;
    ASSERT_TRUE(decode(good, &d));
    for (const Damage& m : damages) {
        Bytes file = good;
        for (int i = 0; i < m.bytes; ++i) file[m.at + size_t(i)] = uint8_t(m.value >> (8 * i));
        EXPECT_EQ(decode_bmp_file(file.data(), file.size()), nullptr) << m.what;
    }
    // A top-down compressed picture does not exist.
    Bytes rle = bmp_file(3, -2, 8, BI_RLE8, palette, {0, 1});
    EXPECT_EQ(decode_bmp_file(rle.data(), rle.size()), nullptr);
    EXPECT_EQ(decode_bmp_file(nullptr, 0), nullptr);
}

TEST(BmpDecoder, RunLengthRunsPastTheRowAndDeltasPastTheEndAreContained) {
    // A run of 200 pixels in a 3-pixel row, a delta far outside, then the end.
    Bytes file = bmp_file(3, 2, 8, BI_RLE8, palette, {200, 1, 0, 2, 250, 250, 0, 1});
    Decoded d;
    ASSERT_TRUE(decode(file, &d));
    EXPECT_EQ(d.pixels[3], A);  // bottom row filled with index 1
    EXPECT_EQ(d.pixels[0], F);  // top row left at index 0
    // Palette indices beyond the table read as black rather than beyond it.
    Bytes wild = bmp_file(3, 2, 8, BI_RGB, {A, B}, {7, 200, 1, 0, 0, 1, 255, 0});
    ASSERT_TRUE(decode(wild, &d));
    EXPECT_EQ(d.pixels, (std::vector<uint32_t>{A, B, F, F, F, B}));
}

TEST(BmpDecoder, RunsThatNeverEndTheirRowStayInsideThePicture) {
    // More than 2^31 pixels of runs on the bottom row (17 MB of codes), then
    // the top row: what lies past the row's end is dropped, however far.
    Bytes codes;
    codes.reserve(2 * 8'500'000 + 8);
    for (int i = 0; i < 8'500'000; ++i) {
        codes.push_back(255);
        codes.push_back(1);
    }
    for (unsigned char c : {0, 0, 3, 2, 0, 1}) codes.push_back(c);
    Decoded d;
    ASSERT_TRUE(decode(bmp_file(3, 2, 8, BI_RLE8, palette, codes), &d));
    EXPECT_EQ(d.pixels, (std::vector<uint32_t>{B, B, B, A, A, A}));
}

// The run-length pixels one at a time, as the format defines them: the
// decoder's whole-run writes must give the same picture.
std::vector<uint32_t> rle_by_pixels(const Bytes& codes, int width, int height, bool nibbles,
                                    const std::vector<uint32_t>& table) {
    std::vector<uint32_t> out(size_t(width) * size_t(height), table.empty() ? 0u : table[0]);
    auto put = [&](int x, int y, unsigned index) {
        if (x < width && y < height)
            out[size_t(height - 1 - y) * size_t(width) + size_t(x)] =
                index < table.size() ? table[index] : 0u;
    };
    size_t at = 0;
    int x = 0, y = 0;
    while (y < height && at + 2 <= codes.size()) {
        const unsigned count = codes[at], value = codes[at + 1];
        at += 2;
        if (count > 0) {
            for (unsigned i = 0; i < count; ++i, ++x)
                put(x, y, nibbles ? (i % 2 == 0 ? value >> 4 : value & 15) : value);
        } else if (value == 0) {
            x = 0;
            ++y;
        } else if (value == 1) {
            break;
        } else if (value == 2) {
            x += codes[at];
            y += codes[at + 1];
            at += 2;
        } else {
            const size_t bytes = nibbles ? (value + 1) / 2 : value;
            for (unsigned i = 0; i < value; ++i, ++x) {
                const unsigned b = codes[at + (nibbles ? i / 2 : i)];
                put(x, y, nibbles ? (i % 2 == 0 ? b >> 4 : b & 15) : b);
            }
            at += (bytes + 1) / 2 * 2;
        }
    }
    return out;
}

TEST(BmpDecoder, RandomRunLengthPicturesEqualThePixelByPixelReading) {
    uint32_t seed = 7;
    auto next = [&seed](uint32_t n) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % n;
    };
    const std::vector<uint32_t> table = {F, A, B, C, D, E, 0x123456, 0x654321, 0xABCDEF};
    for (int trial = 0; trial < 300; ++trial) {
        const bool nibbles = trial % 2 == 1;
        const int width = 1 + int(next(40)), height = 1 + int(next(12));
        Bytes codes;
        for (int op = 0, ops = int(next(40)); op < ops; ++op) {
            const uint32_t kind = next(10);
            if (kind < 5) {  // an encoded run, sometimes far past the row's end
                codes.push_back(uint8_t(1 + next(kind == 0 ? 255 : 12)));
                codes.push_back(uint8_t(next(nibbles ? 256 : 12)));
            } else if (kind < 8) {  // an absolute run of 3 or more
                const unsigned n = 3 + next(kind == 5 ? 60 : 10);
                const size_t bytes = nibbles ? (n + 1) / 2 : n;
                codes.push_back(0);
                codes.push_back(uint8_t(n));
                for (size_t i = 0; i < (bytes + 1) / 2 * 2; ++i)
                    codes.push_back(uint8_t(next(nibbles ? 256 : 12)));
            } else if (kind == 8) {
                codes.push_back(0);
                codes.push_back(0);
            } else {
                codes.push_back(0);
                codes.push_back(2);
                codes.push_back(uint8_t(next(6)));
                codes.push_back(uint8_t(next(3)));
            }
        }
        codes.push_back(0);
        codes.push_back(1);
        Decoded d;
        ASSERT_TRUE(
            decode(bmp_file(width, height, nibbles ? 4 : 8, nibbles ? BI_RLE4 : BI_RLE8,
                            nibbles ? std::vector<uint32_t>(table.begin(), table.begin() + 7) : table, codes),
                   &d))
            << "trial " << trial;
        EXPECT_EQ(d.pixels,
                  rle_by_pixels(codes, width, height, nibbles,
                                nibbles ? std::vector<uint32_t>(table.begin(), table.begin() + 7) : table))
            << "trial " << trial;
    }
}

// The same file with a 12-byte core header (three-byte colour entries, a full
// table always).
Bytes core_bmp_file(int width, int height, int bpp, const std::vector<uint32_t>& palette,
                    const Bytes& pixels) {
    Bytes b;
    uint32_t offset = 14 + 12 + uint32_t(palette.size()) * 3;
    put16(b, 0x4D42);
    put32(b, offset + uint32_t(pixels.size()));
    put32(b, 0);
    put32(b, offset);
    put32(b, 12);
    put16(b, unsigned(width));
    put16(b, unsigned(height));
    put16(b, 1);
    put16(b, unsigned(bpp));
    for (uint32_t c : palette) {
        b.push_back(uint8_t(c));
        b.push_back(uint8_t(c >> 8));
        b.push_back(uint8_t(c >> 16));
    }
    b.insert(b.end(), pixels.begin(), pixels.end());
    return b;
}

HBITMAP load(const Bytes& file, bool packed_dib) {
    return packed_dib ? decode_packed_dib(file.data() + 14, file.size() - 14)
                      : decode_bmp_file(file.data(), file.size());
}

void append(std::vector<uint32_t>& out, const unsigned char* bytes, size_t n) {
    for (size_t i = 0; i < n; ++i) out.push_back(bytes[i]);
}

// Rows of a bitmap through GetDIBits, as the program reads them.
void append_dib_bits(std::vector<uint32_t>& out, HDC dc, HBITMAP b, int bpp, int width, int height,
                     UINT start, UINT lines) {
    struct {
        BITMAPINFOHEADER header;
        RGBQUAD colours[2];
    } info = {};
    info.header.biSize = sizeof info.header;
    info.header.biWidth = width;
    info.header.biHeight = height;
    info.header.biPlanes = 1;
    info.header.biBitCount = WORD(bpp);
    info.header.biCompression = BI_RGB;
    const size_t stride = (size_t(width) * size_t(bpp) + 31) / 32 * 4;
    std::vector<unsigned char> bits(stride * size_t(height < 0 ? -height : height), 0xA5);
    out.push_back(uint32_t(
        GetDIBits(dc, b, start, lines, bits.data(), reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS)));
    append(out, bits.data(), bits.size());
    append(out, reinterpret_cast<const unsigned char*>(info.colours), sizeof info.colours);
}

// Everything a caller can read of a decoded file: its format, its rows
// through GetDIBits at every depth, direction and a narrower and a wider
// width, each pixel through GetPixel, and what transfers from it and into it
// give. Reads that may unpack it each start from a fresh copy.
std::vector<uint32_t> readings(const Bytes& file, bool packed_dib) {
    std::vector<uint32_t> out;
    HBITMAP b = load(file, packed_dib);
    if (b == nullptr) return out;
    BITMAP info{};
    GetObjectA(b, sizeof info, &info);
    const int w = info.bmWidth, h = info.bmHeight;
    out.insert(out.end(),
               {uint32_t(w), uint32_t(h), uint32_t(info.bmBitsPixel), uint32_t(info.bmWidthBytes)});
    HDC dc = CreateCompatibleDC(nullptr);
    for (int bpp : {1, 24, 32})
        for (int sign : {1, -1})
            for (int width : {w, w > 1 ? w - 1 : w, w + 9}) {
                append_dib_bits(out, dc, b, bpp, width, sign * h, 0, UINT(h));
                if (h > 1) append_dib_bits(out, dc, b, bpp, width, sign * h, 1, UINT(h));
            }
    DeleteObject(b);

    b = load(file, packed_dib);
    SelectObject(dc, b);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) out.push_back(GetPixel(dc, x, y));
    DeleteDC(dc);
    DeleteObject(b);

    // Into a colour bitmap (straight and mirrored) and into a 1-bit one
    // through the source's background, then drawn into itself.
    b = load(file, packed_dib);
    dc = CreateCompatibleDC(nullptr);
    SelectObject(dc, b);
    HDC other = CreateCompatibleDC(nullptr);
    HBITMAP colour = CreateBitmap(w, h, 1, 32, nullptr);
    HBITMAP mono = CreateBitmap(w, h, 1, 1, nullptr);
    SelectObject(other, colour);
    out.push_back(uint32_t(BitBlt(other, 0, 0, w, h, dc, 0, 0, SRCCOPY)));
    SelectObject(other, mono);
    append_dib_bits(out, other, colour, 32, w, h, 0, UINT(h));
    SelectObject(other, colour);
    out.push_back(uint32_t(StretchBlt(other, 0, 0, w, h, dc, w - 1, 0, -w, h, SRCCOPY)));
    SetBkColor(dc, GetPixel(dc, 0, 0));
    SelectObject(other, mono);
    out.push_back(uint32_t(BitBlt(other, 0, 0, w, h, dc, 0, 0, SRCCOPY)));
    SelectObject(other, colour);
    append_dib_bits(out, other, colour, 32, w, h, 0, UINT(h));
    append_dib_bits(out, other, mono, 1, w, h, 0, UINT(h));
    out.push_back(uint32_t(BitBlt(dc, 0, 0, 1, 1, nullptr, 0, 0, WHITENESS)));
    append_dib_bits(out, other, b, 32, w, h, 0, UINT(h));
    DeleteDC(other);
    DeleteDC(dc);
    DeleteObject(colour);
    DeleteObject(mono);
    DeleteObject(b);
    return out;
}

struct PaletteCase {
    std::string name;
    Bytes file;
};

// Every depth, both directions, odd widths, tables full, short and absent
// for true colour, both headers, and run-length pictures; pixel bytes at
// random (indices past short tables included), from a fixed seed.
std::vector<PaletteCase> palette_cases() {
    uint32_t seed = 11;
    auto next = [&seed](uint32_t n) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % n;
    };
    // Greys on either side of the halfway mark a 1-bit bitmap splits at.
    const uint32_t greys[] = {0x000000, 0xFFFFFF, 0x7F7F7F, 0x808080, 0x7F8080};
    auto colours = [&](size_t n, int bpp) {
        std::vector<uint32_t> t(n);
        for (uint32_t& c : t) c = bpp == 1 && next(4) != 0 ? greys[next(5)] : next(0x1000000);
        return t;
    };
    std::vector<PaletteCase> cases;
    for (int bpp : {1, 4, 8, 24, 32})
        for (int width : {1, 3, 8, 9, 17, 33})
            for (int height : {1, 2, 5, -1, -2, -5}) {
                // A full table and a short one; a true-colour picture's optional table.
                const size_t full = bpp <= 8 ? size_t(1) << bpp : 0;
                const size_t shorter = bpp == 1 ? 1 : bpp == 4 ? 3 : bpp == 8 ? 5 : width == 3 ? 4 : 0;
                for (int pass = 0; pass < (shorter != full ? 2 : 1); ++pass) {
                    const size_t entries = pass == 0 ? full : shorter;
                    const size_t stride = (size_t(width) * size_t(bpp) + 31) / 32 * 4;
                    Bytes pixels(stride * size_t(height < 0 ? -height : height));
                    for (unsigned char& p : pixels) p = uint8_t(next(256));
                    const std::vector<uint32_t> table = colours(entries, bpp);
                    const std::string name = std::to_string(bpp) + " bits " + std::to_string(width) + " x " +
                                             std::to_string(height) + ", " + std::to_string(entries) +
                                             " colours";
                    cases.push_back({name, bmp_file(width, height, bpp, BI_RGB, table, pixels)});
                    if (bpp <= 8 && entries == (size_t(1) << bpp) && height > 0)
                        cases.push_back(
                            {name + ", core header", core_bmp_file(width, height, bpp, table, pixels)});
                }
            }
    // Run-length pictures: runs, absolute runs, ends of line and deltas.
    for (int trial = 0; trial < 60; ++trial) {
        const bool nibbles = trial % 2 == 1;
        const int width = 1 + int(next(30)), height = 1 + int(next(8));
        Bytes codes;
        for (int op = 0, ops = int(next(30)); op < ops; ++op) {
            const uint32_t kind = next(10);
            if (kind < 5) {
                codes.push_back(uint8_t(1 + next(kind == 0 ? 255 : 12)));
                codes.push_back(uint8_t(next(256)));
            } else if (kind < 8) {
                const unsigned n = 3 + next(20);
                codes.push_back(0);
                codes.push_back(uint8_t(n));
                for (size_t i = 0, bytes = nibbles ? (n + 1) / 2 : n; i < (bytes + 1) / 2 * 2; ++i)
                    codes.push_back(uint8_t(next(256)));
            } else if (kind == 8) {
                codes.insert(codes.end(), {0, 0});
            } else {
                codes.insert(codes.end(), {0, 2, uint8_t(next(6)), uint8_t(next(3))});
            }
        }
        codes.insert(codes.end(), {0, 1});
        const size_t entries = nibbles ? (trial % 4 == 1 ? 16 : 7) : (trial % 4 == 0 ? 256 : 9);
        cases.push_back({"RLE trial " + std::to_string(trial),
                         bmp_file(width, height, nibbles ? 4 : 8, nibbles ? BI_RLE4 : BI_RLE8,
                                  colours(entries, 8), codes)});
    }
    return cases;
}

TEST(BmpDecoder, PalettePicturesDecodedToIndicesReadAsTheirDecodedColours) {
    int loaded = 0;
    for (const PaletteCase& c : palette_cases())
        for (bool packed_dib : {false, true}) {
            resources_decode_indices(false);
            const std::vector<uint32_t> through_colours = readings(c.file, packed_dib);
            resources_decode_indices(true);
            const std::vector<uint32_t> to_indices = readings(c.file, packed_dib);
            EXPECT_EQ(to_indices, through_colours) << c.name << (packed_dib ? ", packed DIB" : "");
            loaded += !to_indices.empty();
            if (HasFailure()) return;  // one case is enough to debug
        }
    EXPECT_GT(loaded, 600);  // the cases are pictures, not refusals
}

Bytes icon_file(bool cursor, int size, int hot_x, int hot_y) {
    // One 1-bit image: a diagonal drawn, the rest transparent by the AND mask.
    Bytes image;
    put32(image, 40);
    put32(image, uint32_t(size));
    put32(image, uint32_t(size * 2));
    put16(image, 1);
    put16(image, 1);
    put32(image, 0);
    put32(image, 0);
    put32(image, 0);
    put32(image, 0);
    put32(image, 2);
    put32(image, 0);
    put32(image, 0x000000);
    put32(image, 0xFFFFFF);
    size_t stride = (size_t(size) + 31) / 32 * 4;
    for (int pass = 0; pass < 2; ++pass)  // XOR (colour) bits, then AND (mask) bits, bottom row first
        for (int r = 0; r < size; ++r) {
            int y = size - 1 - r;
            Bytes row(stride, pass == 0 ? 0x00 : 0xFF);
            if (pass == 1)
                row[size_t(y / 8)] &= uint8_t(~(0x80 >> (y % 8)));  // pixel (y, y) opaque
            else
                row[size_t(y / 8)] |= uint8_t(0x80 >> (y % 8));  // and white
            image.insert(image.end(), row.begin(), row.end());
        }
    Bytes file;
    put16(file, 0);
    put16(file, cursor ? 2 : 1);
    put16(file, 1);
    file.push_back(uint8_t(size));
    file.push_back(uint8_t(size));
    file.push_back(2);
    file.push_back(0);
    put16(file, cursor ? unsigned(hot_x) : 1);
    put16(file, cursor ? unsigned(hot_y) : 1);
    put32(file, uint32_t(image.size()));
    put32(file, 22);
    file.insert(file.end(), image.begin(), image.end());
    return file;
}

TEST(IconDecoder, CursorImageHotSpotAndTransparency) {
    Bytes file = icon_file(true, 32, 15, 15);
    HICON cursor = decode_icon_file(file.data(), file.size(), true);
    ASSERT_NE(cursor, nullptr);
    ASSERT_EQ(cursor->images.size(), 1u);
    const IconImage& image = cursor->images[0];
    EXPECT_EQ(image.width, 32);
    EXPECT_EQ(image.height, 32);
    EXPECT_EQ(image.hot_x, 15);
    EXPECT_EQ(image.hot_y, 15);
    EXPECT_EQ(image.pixels[5 * 32 + 5], 0xFFFFFFFFu);  // opaque white on the diagonal
    EXPECT_EQ(image.pixels[5 * 32 + 6] >> 24, 0u);     // transparent elsewhere
    delete cursor;
    // An icon file is not a cursor, and every truncation is refused.
    EXPECT_EQ(decode_icon_file(file.data(), file.size(), false), nullptr);
    for (size_t n = 0; n < file.size(); ++n) {
        std::vector<unsigned char> cut(file.begin(), file.begin() + long(n));
        HICON c = decode_icon_file(cut.data(), cut.size(), true);
        EXPECT_EQ(c, nullptr) << n;
        delete c;
    }
}

// The real resources, embedded from resources/.
const HINSTANCE app = reinterpret_cast<HINSTANCE>(0x400000);

struct BitmapCase {
    int id;
    int width, height, bpp;
};

TEST(EmbeddedResources, BitmapsLoadWithTheirSizes) {
    const BitmapCase cases[] = {
        {103, 540, 500, 32}, {107, 540, 500, 1}, {110, 236, 89, 32},
        {111, 86, 120, 32},  {112, 7, 5, 32},    {115, 100, 140, 32},
    };
    for (const BitmapCase& c : cases) {
        HBITMAP b = LoadBitmapA(app, MAKEINTRESOURCEA(c.id));
        ASSERT_NE(b, nullptr) << c.id;
        BITMAP info{};
        ASSERT_EQ(GetObjectA(b, sizeof info, &info), int(sizeof info));
        EXPECT_EQ(info.bmWidth, c.width) << c.id;
        EXPECT_EQ(info.bmHeight, c.height) << c.id;
        EXPECT_EQ(info.bmBitsPixel, c.bpp) << c.id;
        DeleteObject(b);
    }
    EXPECT_EQ(LoadBitmapA(app, MAKEINTRESOURCEA(999)), nullptr);
    EXPECT_EQ(LoadBitmapA(app, MAKEINTRESOURCEA(108)), nullptr);  // a cursor, not a bitmap
    EXPECT_EQ(LoadBitmapA(app, "NOSUCHNAME"), nullptr);
}

TEST(EmbeddedResources, MaskSheetAgreesWithTheSpriteSheetsKeyColour) {
    // The RLE8 colour sheet and the 1-bit mask, decoded independently, agree pixel for pixel.
    HBITMAP sheet = LoadBitmapA(app, MAKEINTRESOURCEA(103));
    HBITMAP mask = LoadBitmapA(app, MAKEINTRESOURCEA(107));
    ASSERT_NE(sheet, nullptr);
    ASSERT_NE(mask, nullptr);
    Surface s;
    ASSERT_TRUE(platform::gdi::bitmap_surface(sheet, &s));
    HDC dc = CreateCompatibleDC(nullptr);
    SelectObject(dc, mask);
    int drawn = 0;
    for (int y = 0; y < 500; ++y)
        for (int x = 0; x < 540; ++x) {
            bool character = s.pixels[size_t(y) * s.stride + x] != 0x00FF00u;
            bool white = GetPixel(dc, x, y) == RGB(255, 255, 255);
            ASSERT_EQ(character, white) << x << "," << y;
            drawn += character;
        }
    EXPECT_GT(drawn, 43 * 500);  // every cell has a body
    DeleteDC(dc);
    DeleteObject(mask);
    DeleteObject(sheet);
}

TEST(EmbeddedResources, SheetsStayInTheirFilesFormUntilSomethingDrawsWithThem) {
    // The colour sheet as half a byte a pixel (its table names 17 entries,
    // two of them the same white: 16 colours), the mask as a bit a pixel.
    HBITMAP sheet = LoadBitmapA(app, MAKEINTRESOURCEA(103));
    HBITMAP mask = LoadBitmapA(app, MAKEINTRESOURCEA(107));
    HBITMAP__* s = platform::gdi::bitmap(sheet);
    HBITMAP__* m = platform::gdi::bitmap(mask);
    ASSERT_TRUE(s && m);
    EXPECT_TRUE(s->nibbles);
    EXPECT_EQ(s->index.size(), 540u * 500u / 2 + platform::gdi::nibble_padding);
    EXPECT_EQ(s->palette.size(), 16u);
    EXPECT_TRUE(s->colour.empty());
    EXPECT_EQ(m->bit_rows.size(), 68u * 500u);
    EXPECT_TRUE(m->bits.empty());
    // Read as the program reads it, and selected: still packed.
    HDC dc = CreateCompatibleDC(nullptr);
    const size_t stride = 68;
    std::vector<unsigned char> rows(stride * 500);
    struct {
        BITMAPINFOHEADER header;
        RGBQUAD colours[2];
    } info = {};
    info.header = {sizeof(BITMAPINFOHEADER), 540, 500, 1, 1, BI_RGB, 0, 0, 0, 0, 0};
    ASSERT_EQ(GetDIBits(dc, mask, 0, 500, rows.data(), reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS),
              500);
    SelectObject(dc, mask);
    EXPECT_TRUE(m->bits_packed());
    // Drawn from: a byte a pixel, each as GetDIBits gave it.
    HDC cell = CreateCompatibleDC(nullptr);
    HBITMAP copy = CreateBitmap(540, 500, 1, 1, nullptr);
    SelectObject(cell, copy);
    ASSERT_TRUE(BitBlt(cell, 0, 0, 540, 500, dc, 0, 0, SRCCOPY));
    EXPECT_FALSE(m->bits_packed());
    EXPECT_EQ(m->bits.size(), 540u * 500u);
    for (int y = 0; y < 500; ++y)
        for (int x = 0; x < 540; ++x) {
            const bool white = (rows[size_t(499 - y) * stride + size_t(x / 8)] >> (7 - x % 8)) & 1;
            ASSERT_EQ(GetPixel(cell, x, y), white ? RGB(255, 255, 255) : RGB(0, 0, 0)) << x << "," << y;
        }
    // Drawn into: the same, then the change.
    HBITMAP again = LoadBitmapA(app, MAKEINTRESOURCEA(107));
    SelectObject(dc, again);
    DeleteObject(mask);
    HBITMAP__* a = platform::gdi::bitmap(again);
    ASSERT_TRUE(a && a->bits_packed());
    const COLORREF corner = GetPixel(cell, 539, 499);
    ASSERT_TRUE(BitBlt(dc, 0, 0, 1, 1, nullptr, 0, 0, WHITENESS));
    EXPECT_FALSE(a->bits_packed());
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(dc, 539, 499), corner);
    DeleteDC(cell);
    DeleteDC(dc);
    DeleteObject(copy);
    DeleteObject(again);
    DeleteObject(sheet);
}

TEST(EmbeddedResources, AFilesPagesAreHandedBackOnceReadAndReadTheSameAfterwards) {
    const EmbeddedFile* file = find_embedded_file("sprite-sheet.bmp");
    ASSERT_NE(file, nullptr);
    const Bytes before(file->data, file->data + file->size);
    const unsigned char* middle = file->data + file->size / 2;
    ASSERT_TRUE(resident(middle));
    HBITMAP sheet = LoadBitmapA(app, MAKEINTRESOURCEA(103));
    ASSERT_NE(sheet, nullptr);
    EXPECT_FALSE(resident(middle));
    // Read again: the program's own bytes, from its file.
    EXPECT_EQ(Bytes(file->data, file->data + file->size), before);
    EXPECT_TRUE(resident(middle));
    HBITMAP again = LoadBitmapA(app, MAKEINTRESOURCEA(103));
    HDC a = CreateCompatibleDC(nullptr), b = CreateCompatibleDC(nullptr);
    SelectObject(a, sheet);
    SelectObject(b, again);
    for (int y = 0; y < 500; y += 7)
        for (int x = 0; x < 540; x += 3) ASSERT_EQ(GetPixel(a, x, y), GetPixel(b, x, y)) << x << "," << y;
    DeleteDC(a);
    DeleteDC(b);
    DeleteObject(sheet);
    DeleteObject(again);
}

TEST(EmbeddedResources, CursorsAndIcon) {
    struct CursorCase {
        int id, hot_x, hot_y;
    };
    for (const CursorCase& c : {CursorCase{108, 0, 0}, CursorCase{109, 15, 15}}) {
        HCURSOR cursor = LoadCursorA(app, MAKEINTRESOURCEA(c.id));
        ASSERT_NE(cursor, nullptr) << c.id;
        ASSERT_EQ(cursor->images.size(), 1u);
        EXPECT_EQ(cursor->images[0].width, 32);
        EXPECT_EQ(cursor->images[0].height, 32);
        EXPECT_EQ(cursor->images[0].hot_x, c.hot_x);
        EXPECT_EQ(cursor->images[0].hot_y, c.hot_y);
        EXPECT_EQ(LoadCursorA(app, MAKEINTRESOURCEA(c.id)), cursor);  // shared, as on Windows
    }
    HICON icon = LoadIconA(app, MAKEINTRESOURCEA(101));
    ASSERT_NE(icon, nullptr);
    ASSERT_EQ(icon->images.size(), 6u);
    int sizes = 0;
    for (const IconImage& i : icon->images) sizes += i.width;
    EXPECT_EQ(sizes, 2 * (16 + 32 + 48));
    EXPECT_EQ(LoadCursorA(app, MAKEINTRESOURCEA(101)), nullptr);
    HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(arrow->system_id, 32512);
}

TEST(EmbeddedResources, MenuAndDialogTemplates) {
    EXPECT_EQ(resource_script_error(), "");
    const MenuTemplate* menu = find_menu_template(MAKEINTRESOURCEA(105));
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->items.size(), 1u);
    const MenuItemTemplate& popup = menu->items[0];
    EXPECT_TRUE(popup.popup);
    ASSERT_EQ(popup.items.size(), 6u);
    int separators = 0;
    for (const MenuItemTemplate& i : popup.items) separators += i.separator;
    EXPECT_EQ(separators, 2);

    const DialogTemplate* about = find_dialog_template(MAKEINTRESOURCEA(104));
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(about->caption, "About Zumpley");
    EXPECT_EQ(about->width, 251);
    EXPECT_EQ(about->height, 159);
    EXPECT_EQ(about->font_name, "MS Sans Serif");
    EXPECT_EQ(about->font_size, 10);
    ASSERT_EQ(about->controls.size(), 6u);
    EXPECT_EQ(about->controls[0].id, 1);
    const DialogControlTemplate& picture = about->controls[4];
    EXPECT_EQ(picture.class_name, "Static");
    EXPECT_EQ(picture.text_number, 115);
    EXPECT_EQ(picture.style & 0xF, 0xEu);  // SS_BITMAP

    const DialogTemplate* options = find_dialog_template(MAKEINTRESOURCEA(113));
    ASSERT_NE(options, nullptr);
    EXPECT_EQ(options->caption, "Zumpley - Option");
    EXPECT_EQ(options->width, 231);
    EXPECT_EQ(options->height, 181);
    EXPECT_EQ(find_dialog_template(MAKEINTRESOURCEA(105)), nullptr);
}

}  // namespace

namespace {

TEST(EmbeddedResources, FilmPanelAndSprocketDecodeToTheirLayout) {
    // 111 is RLE4 and 112 uncompressed 4-bit: their pixels are fixed by the layout.
    HBITMAP panel = LoadBitmapA(app, MAKEINTRESOURCEA(111));
    HBITMAP sprocket = LoadBitmapA(app, MAKEINTRESOURCEA(112));
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(sprocket, nullptr);
    Surface p, s;
    ASSERT_TRUE(platform::gdi::bitmap_surface(panel, &p));
    ASSERT_TRUE(platform::gdi::bitmap_surface(sprocket, &s));
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 86; ++x) {
            bool black = x <= 10 || x >= 75 || (y >= 3 && y <= 7) || (y >= 112 && y <= 116);
            ASSERT_EQ(p.pixels[size_t(y) * p.stride + x], black ? 0x000000u : 0xFFFFFFu) << x << "," << y;
        }
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x) {
            bool corner = (x == 0 || x == 6) && (y == 0 || y == 4);
            ASSERT_EQ(s.pixels[size_t(y) * s.stride + x], corner ? 0x808080u : 0xFFFFFFu) << x << "," << y;
        }
    DeleteObject(panel);
    DeleteObject(sprocket);
}

}  // namespace

namespace {

// Damaged copies of the real files: random bytes changed, cut short or both.
// Each must decode to something or to nothing, never crash or read outside
// its bytes (the copy is an exact-size allocation, so tools see any stray read).
TEST(DamagedResources, MutatedRealFilesDecodeSafely) {
    struct FileCase {
        const char* name;
        int kind;
        int rounds;
    };  // kind: 0 bitmap, 1 cursor, 2 icon
    const FileCase files[] = {
        {"sprite-sheet.bmp", 0, 150}, {"mask-sheet.bmp", 0, 150}, {"film-panel.bmp", 0, 400},
        {"logo.bmp", 0, 400},         {"pointer.cur", 1, 400},    {"zumpley.ico", 2, 400},
    };
    uint32_t state = 12345;
    auto next = [&state] {
        state = state * 1103515245u + 12345u;
        return state >> 8;
    };
    for (const FileCase& f : files) {
        const EmbeddedFile* file = find_embedded_file(f.name);
        ASSERT_NE(file, nullptr) << f.name;
        int decoded = 0;
        for (int round = 0; round < f.rounds; ++round) {
            size_t size = file->size;
            if (round % 3 == 0) size = next() % file->size;  // cut short
            std::vector<unsigned char> copy(file->data, file->data + size);
            int flips = round % 3 == 1 ? 0 : 1 + int(next() % 8);
            for (int i = 0; i < flips && size > 0; ++i) {
                // Mostly the headers, where a wrong value does the most damage.
                size_t at = next() % 4 == 0 ? next() % size : next() % std::min<size_t>(size, 64);
                copy[at] = uint8_t(next());
            }
            if (f.kind == 0) {
                HBITMAP b = decode_bmp_file(copy.data(), copy.size());
                decoded += b != nullptr;
                if (b) DeleteObject(b);
            } else {
                HICON icon = decode_icon_file(copy.data(), copy.size(), f.kind == 1);
                decoded += icon != nullptr;
                delete icon;
            }
        }
        RecordProperty(std::string(f.name) + "_decoded", decoded);
    }
}

}  // namespace
