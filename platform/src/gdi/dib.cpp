// GetDIBits: a bitmap's pixels in device-independent form, bottom row first
// (or top row first for a negative height), rows padded to 4 bytes. 1-bit
// output puts the leftmost pixel in the top bit and fills the two colour
// entries (black, white); 24- and 32-bit output is blue, green, red.
#include "gdi/objects.h"

#include <cstdlib>
#include <cstring>

namespace {

uint32_t colour_at(const HBITMAP__* b, size_t at) {
    return b->packed() ? b->palette[platform::gdi::packed_index(b, at)] : b->colour[at];
}

bool white(const HBITMAP__* b, int x, int y) {
    if (b->mono) return platform::gdi::mono_pixel(b, x, y);
    uint32_t p = colour_at(b, size_t(y) * b->width + x);
    return ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) >= 384;
}

}  // namespace

int WINAPI GetDIBits(HDC hdc, HBITMAP bitmap, UINT start, UINT lines, LPVOID bits, LPBITMAPINFO info,
                     UINT usage) {
    HBITMAP__* b = platform::gdi::bitmap(bitmap);
    if (platform::gdi::dc(hdc) == nullptr || b == nullptr || info == nullptr || usage != DIB_RGB_COLORS)
        return 0;
    BITMAPINFOHEADER& h = info->bmiHeader;
    if (h.biSize < sizeof(BITMAPINFOHEADER)) return 0;
    if (h.biBitCount == 0) {
        // Asked only for the bitmap's format.
        h.biWidth = b->width;
        h.biHeight = b->height;
        h.biPlanes = 1;
        h.biBitCount = b->mono ? 1 : 32;
        h.biCompression = BI_RGB;
        h.biSizeImage = DWORD((b->width * h.biBitCount + 31) / 32 * 4 * b->height);
        return 1;
    }
    int bpp = h.biBitCount;
    if ((bpp != 1 && bpp != 24 && bpp != 32) || h.biCompression != BI_RGB || h.biWidth <= 0 ||
        h.biHeight == 0)
        return 0;
    int width = h.biWidth;
    int height = std::abs(h.biHeight);
    bool bottom_up = h.biHeight > 0;
    size_t stride = (size_t(width) * bpp + 31) / 32 * 4;
    h.biPlanes = 1;
    h.biSizeImage = DWORD(stride * height);
    if (bpp == 1) {
        RGBQUAD* table = info->bmiColors;
        table[0] = RGBQUAD{0, 0, 0, 0};
        table[1] = RGBQUAD{255, 255, 255, 0};
        h.biClrUsed = 0;
    }
    if (bits == nullptr) return int(height);
    if (start >= UINT(height)) return 0;
    if (lines > UINT(height) - start) lines = UINT(height) - start;
    auto* out = static_cast<unsigned char*>(bits);
    for (UINT line = start; line < start + lines; ++line) {
        // Scan line 0 is the bottom row of a bottom-up picture.
        int row = bottom_up ? height - 1 - int(line) : int(line);
        unsigned char* o = out + size_t(line - start) * stride;
        std::memset(o, 0, stride);
        if (row >= b->height) continue;
        if (bpp == 1 && b->bits_packed()) {
            // Held as 1-bit rows already: whole bytes, the bits past the width cleared.
            const int n = width < b->width ? width : b->width;
            std::memcpy(o, b->bit_rows.data() + size_t(row) * ((size_t(b->width) + 7) / 8),
                        (size_t(n) + 7) / 8);
            if (n % 8 != 0) o[n / 8] &= uint8_t(0xFF00 >> (n % 8));
            continue;
        }
        if (bpp == 1 && b->mono) {
            // A 1-bit bitmap to 1 bit: eight pixels to a byte.
            const uint8_t* in = b->bits.data() + size_t(row) * b->width;
            const int n = width < b->width ? width : b->width;
            int x = 0;
            for (; x + 8 <= n; x += 8)
                o[x / 8] = uint8_t((in[x] != 0) << 7 | (in[x + 1] != 0) << 6 | (in[x + 2] != 0) << 5 |
                                   (in[x + 3] != 0) << 4 | (in[x + 4] != 0) << 3 | (in[x + 5] != 0) << 2 |
                                   (in[x + 6] != 0) << 1 | (in[x + 7] != 0));
            for (; x < n; ++x)
                if (in[x] != 0) o[x / 8] |= uint8_t(0x80 >> (x % 8));
            continue;
        }
        for (int x = 0; x < width && x < b->width; ++x) {
            size_t at = size_t(row) * b->width + x;
            if (bpp == 1) {
                if (white(b, x, row)) o[x / 8] |= uint8_t(0x80 >> (x % 8));
            } else {
                uint32_t p =
                    b->mono ? (platform::gdi::mono_pixel(b, x, row) ? 0xFFFFFFu : 0u) : colour_at(b, at);
                unsigned char* q = o + size_t(x) * (bpp / 8);
                q[0] = uint8_t(p);
                q[1] = uint8_t(p >> 8);
                q[2] = uint8_t(p >> 16);
            }
        }
    }
    return int(lines);
}
