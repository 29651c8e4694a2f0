// DIB decoding: uncompressed 1, 4, 8, 24 and 32 bits per pixel, RLE8 and
// RLE4, to 32-bit pixels or (at most 8 bits a pixel) to the file's own
// indices. Damaged data is refused, never read past its end.
#include "resources/dib_decode.h"

#include <windows.h>

#include <algorithm>

using namespace platform::resources;

namespace {

// Far beyond any picture of ours (16 M pixels, 64 MiB decoded), and a bound on
// what a damaged header can make us allocate.
constexpr int64_t max_pixels = int64_t(1) << 24;
constexpr int max_side = 1 << 15;

struct Header {
    int width = 0, height = 0;  // height as stored (sign: direction)
    int bpp = 0;
    uint32_t compression = 0;
    uint32_t colours_used = 0;
    size_t header_size = 0;
    size_t entry_size = 4;
};

bool read_header(const unsigned char* d, size_t size, Header* h) {
    uint32_t hs;
    if (!read_u32(d, size, 0, &hs)) return false;
    h->header_size = hs;
    uint32_t w, hh, planes, bpp;
    if (hs == 12) {  // BITMAPCOREHEADER
        if (!read_u16(d, size, 4, &w) || !read_u16(d, size, 6, &hh) || !read_u16(d, size, 8, &planes) ||
            !read_u16(d, size, 10, &bpp))
            return false;
        h->width = int(w);
        h->height = int(hh);
        h->entry_size = 3;
    } else if (hs >= 40 && hs <= 1024) {
        uint32_t comp, used;
        if (!read_u32(d, size, 4, &w) || !read_u32(d, size, 8, &hh) || !read_u16(d, size, 12, &planes) ||
            !read_u16(d, size, 14, &bpp) || !read_u32(d, size, 16, &comp) || !read_u32(d, size, 32, &used))
            return false;
        h->width = int32_t(w);
        h->height = int32_t(hh);
        h->compression = comp;
        h->colours_used = used;
    } else {
        return false;
    }
    h->bpp = int(bpp);
    if (planes != 1) return false;
    return true;
}

// RLE8 (nibbles = false) or RLE4 (nibbles = true), bottom row first, into
// out (width * height values, top row first): colours (value maps an index
// to its colour) or the indices themselves. Pixels past a row's end are
// dropped; the data must end with the end-of-bitmap mark or after the last
// row.
template <typename Pixel, typename Value>
bool decode_rle(const unsigned char* d, size_t size, size_t at, bool nibbles, int width, int height,
                Pixel* out, Value value_of) {
    // x stops at the row's end: every place past it drops what is written
    // there alike, and runs without an end of line cannot make it overflow.
    int x = 0, y = 0;
    Pixel* line = out + size_t(height - 1) * width;  // row y
    // at never passes size: each step checks what it takes.
    while (y < height) {
        if (size - at < 2) return false;
        const unsigned count = d[at], value = d[at + 1];
        at += 2;
        const int in_row = width - x;
        Pixel* row = line + x;
        if (count > 0) {
            const int n = std::min(in_row, int(count));
            const Pixel even = value_of(nibbles ? value >> 4 : value),
                        odd = value_of(nibbles ? value & 15 : value);
            if (even == odd)
                std::fill_n(row, n, even);
            else
                for (int i = 0; i < n; ++i) row[i] = i % 2 == 0 ? even : odd;
            x += n;
            continue;
        }
        switch (value) {
        case 0:  // end of line
            x = 0;
            if (++y < height) line -= width;
            break;
        case 1:  // end of bitmap
            return true;
        case 2: {  // delta
            if (size - at < 2) return false;
            x = std::min(width, x + d[at]);
            y += d[at + 1];
            if (y < height) line = out + size_t(height - 1 - y) * width;
            at += 2;
            break;
        }
        default: {  // absolute run of value pixels, padded to a 16-bit boundary
            size_t bytes = nibbles ? (value + 1) / 2 : value;
            size_t padded = (bytes + 1) / 2 * 2;
            if (size - at < bytes) return false;
            const int n = std::min(in_row, int(value));
            const unsigned char* in = d + at;
            if (nibbles)
                for (int i = 0; i < n; ++i) row[i] = value_of(i % 2 == 0 ? in[i / 2] >> 4 : in[i / 2] & 15);
            else
                for (int i = 0; i < n; ++i) row[i] = value_of(in[i]);
            x += n;
            at += size - at < padded ? bytes : padded;
            break;
        }
        }
    }
    return true;
}

// One uncompressed row, a loop per depth; an index beyond the table is black.
void decode_row(const unsigned char* row, int bpp, int width, const std::vector<uint32_t>& table, uint32_t* o,
                uint8_t* alpha) {
    const uint32_t* colours = table.data();
    const size_t entries = table.size();
    auto colour = [&](unsigned index) { return index < entries ? colours[index] : 0u; };
    switch (bpp) {
    case 1: {
        const uint32_t zero = colour(0), one = colour(1);
        int x = 0;
        for (; x + 8 <= width; x += 8) {
            const unsigned bits = row[x / 8];
            for (int k = 0; k < 8; ++k) o[x + k] = (bits >> (7 - k)) & 1 ? one : zero;
        }
        for (; x < width; ++x) o[x] = (row[x / 8] >> (7 - x % 8)) & 1 ? one : zero;
        break;
    }
    case 4:
        for (int x = 0; x < width; ++x) o[x] = colour(x % 2 == 0 ? row[x / 2] >> 4 : row[x / 2] & 15);
        break;
    case 8:
        if (entries == 256) {
            for (int x = 0; x < width; ++x) o[x] = colours[row[x]];
        } else {
            for (int x = 0; x < width; ++x) o[x] = colour(row[x]);
        }
        break;
    case 24:
        for (int x = 0; x < width; ++x)
            o[x] = uint32_t(row[3 * x + 2]) << 16 | uint32_t(row[3 * x + 1]) << 8 | row[3 * x];
        break;
    case 32:
        for (int x = 0; x < width; ++x) {
            o[x] = uint32_t(row[4 * x + 2]) << 16 | uint32_t(row[4 * x + 1]) << 8 | row[4 * x];
            alpha[x] = row[4 * x + 3];
        }
        break;
    }
}

// The rows of an uncompressed picture of 1, 4 or 8 bits as they are stored:
// whole rows of bytes for 1 and 8 bits, a byte split in two for 4. Indices
// past the file's table name black entries of a table of 2^bpp.
void decode_indices(const unsigned char* bits, size_t stride, bool top_down,
                    const std::vector<uint32_t>& table, DibImage* img) {
    const int width = img->width, height = img->height, bpp = img->bits_per_pixel;
    img->palette.assign(size_t(1) << bpp, 0);
    std::copy(table.begin(), table.end(), img->palette.begin());
    const size_t row_bytes = bpp == 1 ? (size_t(width) + 7) / 8 : size_t(width);
    std::vector<uint8_t>& out = bpp == 1 ? img->bits : img->index;
    out.resize(row_bytes * size_t(height));
    for (int r = 0; r < height; ++r) {
        const unsigned char* row = bits + size_t(r) * stride;
        uint8_t* o = out.data() + size_t(top_down ? r : height - 1 - r) * row_bytes;
        switch (bpp) {
        case 1:
            std::copy_n(row, row_bytes, o);
            if (width % 8 != 0) o[row_bytes - 1] &= uint8_t(0xFF00 >> (width % 8));
            break;
        case 4: {
            const int pairs = width / 2;
            for (int x = 0; x < pairs; ++x) {
                o[2 * x] = row[x] >> 4;
                o[2 * x + 1] = row[x] & 15;
            }
            if (width % 2 != 0) o[width - 1] = row[pairs] >> 4;
            break;
        }
        case 8: std::copy_n(row, row_bytes, o); break;
        }
    }
}

}  // namespace

bool platform::resources::decode_dib(const unsigned char* d, size_t size, size_t bits_offset, bool icon,
                                     DibImage* out, DibForm form) {
    Header h;
    if (!read_header(d, size, &h)) return false;
    bool top_down = h.height < 0;
    if (h.width <= 0 || h.height == 0 || h.height == INT32_MIN) return false;
    int height = top_down ? -h.height : h.height;
    if (icon) {
        if (top_down || height % 2 != 0) return false;
        height /= 2;
    }
    if (h.width > max_side || height > max_side || int64_t(h.width) * height > max_pixels) return false;
    int bpp = h.bpp;
    bool rle8 = h.compression == BI_RLE8, rle4 = h.compression == BI_RLE4;
    if (rle8 && bpp != 8) return false;
    if (rle4 && bpp != 4) return false;
    if (!rle8 && !rle4 && h.compression != BI_RGB) return false;
    if ((rle8 || rle4) && (top_down || icon)) return false;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32) return false;

    // Colour table.
    size_t entries = 0;
    if (bpp <= 8) {
        entries = h.colours_used ? h.colours_used : (size_t(1) << bpp);
        if (entries > (size_t(1) << bpp)) return false;
    } else if (h.colours_used > 256) {
        return false;
    } else {
        entries = h.colours_used;  // optional table of a true-colour image, skipped
    }
    size_t table_at = h.header_size;
    if (table_at > size || (size - table_at) / h.entry_size < entries) return false;
    std::vector<uint32_t> table(bpp <= 8 ? entries : 0);
    for (size_t i = 0; i < table.size(); ++i) {
        const unsigned char* e = d + table_at + i * h.entry_size;
        table[i] = uint32_t(e[2]) << 16 | uint32_t(e[1]) << 8 | e[0];
    }
    size_t at = bits_offset ? bits_offset : table_at + entries * h.entry_size;
    if (at > size) return false;

    size_t stride = (size_t(h.width) * bpp + 31) / 32 * 4;
    // Uncompressed bits must all be there before anything is allocated.
    if (!rle8 && !rle4 && (size - at) / stride < size_t(height)) return false;

    DibImage img;
    img.width = h.width;
    img.height = height;
    img.bits_per_pixel = bpp;
    if (form == DibForm::Indices && (rle8 || rle4)) {
        // What no run covers is index 0, as the colour form starts as entry 0.
        img.palette.assign(size_t(1) << bpp, 0);
        std::copy(table.begin(), table.end(), img.palette.begin());
        img.index.resize(size_t(h.width) * height);
        if (!decode_rle(d, size, at, rle4, h.width, height, img.index.data(),
                        [](unsigned index) { return uint8_t(index); }))
            return false;
        img.pixels_end = size;
        *out = std::move(img);
        return true;
    }
    if (form == DibForm::Indices && bpp <= 8) {
        decode_indices(d + at, stride, top_down, table, &img);
        img.pixels_end = at + stride * height;
        *out = std::move(img);
        return true;
    }
    // Run-length pictures start as colour 0 (what no run covers); rows of
    // uncompressed ones are all written below.
    const uint32_t background = (rle8 || rle4) && !table.empty() ? table[0] : 0u;
    if (background == 0)
        img.pixels.resize(size_t(h.width) * height);
    else
        img.pixels.assign(size_t(h.width) * height, background);
    if (rle8 || rle4) {
        const size_t entries_known = table.size();
        auto colour = [&](unsigned index) { return index < entries_known ? table[index] : 0u; };
        if (!decode_rle(d, size, at, rle4, h.width, height, img.pixels.data(), colour)) return false;
        img.pixels_end = size;
        *out = std::move(img);
        return true;
    }
    if (bpp == 32) img.alpha.assign(img.pixels.size(), 0);
    for (int r = 0; r < height; ++r) {
        const unsigned char* row = d + at + size_t(r) * stride;
        int y = top_down ? r : height - 1 - r;
        decode_row(row, bpp, h.width, table, img.pixels.data() + size_t(y) * h.width,
                   bpp == 32 ? img.alpha.data() + size_t(y) * h.width : nullptr);
    }
    img.pixels_end = at + stride * height;
    *out = std::move(img);
    return true;
}
