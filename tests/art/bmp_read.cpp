/*
 * Parses bitmaps and icon directories from bytes in memory, refusing data that breaks the layout
 * it expects. For a whole file the 14-byte file header is checked and the rest goes to the DIB
 * reader, which takes the info header, palette and pixels in that order and hands compressed
 * pixels to the run-length decoder. Palette and pixel lengths are held against the data before
 * those bytes are read. Failure comes back as ok left false, for bitmaps with a reason in the
 * error text.
 */
#include "bmp_read.h"

#include <fstream>
#include <iterator>

namespace {

std::uint32_t u16(const std::uint8_t* p) { return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8; }
// The halves are already 32-bit unsigned, so the shift by 16 cannot reach a sign bit.
std::uint32_t u32(const std::uint8_t* p) { return u16(p) | u16(p + 2) << 16; }

ReadBitmap fail(const std::string& why) {
    ReadBitmap b;
    b.error = why;
    return b;
}

// Run-length data: encoded runs, absolute runs, end of line, end of bitmap, delta.
bool decode_rle(ReadBitmap& b, const std::uint8_t* p, std::size_t n) {
    int x = 0, y = b.height - 1;  // rows arrive bottom first
    std::size_t i = 0;
    auto put = [&](std::uint8_t v) {
        // A pixel outside the picture makes the whole decode fail, so a run one pixel too long is
        // caught.
        if (x >= b.width || y < 0) return false;
        b.index[std::size_t(y) * b.width + x++] = v;
        return true;
    };
    while (i < n) {
        if (i + 2 > n) return false;
        const std::uint8_t count = p[i], value = p[i + 1];
        i += 2;
        if (count > 0) {
            for (int k = 0; k < count; ++k)
                if (!put(b.bits == 8 ? value : (k % 2 ? value & 15 : value >> 4))) return false;
        } else if (value == 0) {
            x = 0;
            // Ending the top row takes y to -1, which is allowed as long as no pixel follows.
            --y;
        } else if (value == 1) {
            // The end marker is the one way to succeed; running out of data fails even if all rows
            // were filled.
            return true;
        } else if (value == 2) {
            if (i + 2 > n) return false;
            x += p[i];
            y -= p[i + 1];
            i += 2;
        } else {
            const std::size_t bytes = b.bits == 8 ? value : (value + 1u) / 2;
            // The literal bytes must all be present before any is read. At 4 bits, 5 pixels need 3
            // bytes, and one padding byte is then skipped to keep the codes on even offsets.
            if (i + bytes > n) return false;
            for (int k = 0; k < value; ++k)
                if (!put(b.bits == 8 ? p[i + k] : (k % 2 ? p[i + k / 2] & 15 : p[i + k / 2] >> 4)))
                    return false;
            i += bytes + (bytes % 2);
        }
    }
    return false;  // no end-of-bitmap marker
}

}  // namespace

std::vector<std::uint8_t> read_file(const std::string& path) {
    // A file that cannot be opened gives an empty vector, which both file parsers turn down by its
    // size.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

ReadBitmap read_dib(const std::uint8_t* d, std::size_t size, bool icon_height) {
    if (size < 40 || u32(d) != 40) return fail("not a 40-byte info header");
    ReadBitmap b;
    b.width = int(u32(d + 4));
    b.height = int(std::int32_t(u32(d + 8)));
    // Icon entries count the colour rows and the mask rows together, so a 32-pixel icon states 64.
    if (icon_height) b.height /= 2;
    b.bits = int(u16(d + 14));
    b.compression = int(u32(d + 16));
    b.colours_used = u32(d + 32);
    // A negative height, meaning rows stored top first, is refused here, so the code below can
    // take rows as bottom-up.
    if (u16(d + 12) != 1 || b.width <= 0 || b.height <= 0) return fail("bad planes or size");
    // Zero colours used means the full palette for the depth: 256 at 8 bits, and 40 + 1024 bytes
    // must then be present.
    const std::size_t colours = b.bits > 8 ? 0 : (b.colours_used ? b.colours_used : (1u << b.bits));
    if (40 + 4 * colours > size) return fail("palette runs past the end");
    for (std::size_t i = 0; i < colours; ++i)
        b.palette.push_back({d[40 + 4 * i + 2], d[40 + 4 * i + 1], d[40 + 4 * i]});
    const std::uint8_t* pixels = d + 40 + 4 * colours;
    const std::size_t left = size - 40 - 4 * colours;
    b.index.assign(std::size_t(b.width) * b.height, 0);
    if (b.compression == 1 || b.compression == 2) {
        // Compression 1 goes only with 8 bits and 2 only with 4, which lets the decoder tell them
        // apart by depth alone.
        if ((b.compression == 1) != (b.bits == 8) || (b.compression == 2) != (b.bits == 4))
            return fail("compression does not fit the depth");
        if (u32(d + 20) != left) return fail("image size field differs from the data");
        if (!decode_rle(b, pixels, left)) return fail("bad run-length data");
    } else if (b.compression == 0) {
        const std::size_t stride = ((std::size_t(b.width) * b.bits + 31) / 32) * 4;
        // Bytes left over after the rows are accepted, which leaves room for the mask behind an
        // icon's colour rows.
        if (stride * b.height > left) return fail("pixel rows run past the end");
        if (b.bits == 24) {
            // True colour: keep the colours themselves, one palette entry per pixel.
            b.palette.clear();
            for (int y = 0; y < b.height; ++y)
                for (int x = 0; x < b.width; ++x) {
                    const std::uint8_t* q = pixels + std::size_t(b.height - 1 - y) * stride + 3 * x;
                    // The index says nothing at this depth: the colour of (x, y) is palette entry
                    // y * width + x.
                    b.index[std::size_t(y) * b.width + x] = 0;
                    b.palette.push_back({q[2], q[1], q[0]});
                }
            b.ok = true;
            return b;
        }
        for (int y = 0; y < b.height; ++y) {
            const std::uint8_t* row = pixels + std::size_t(b.height - 1 - y) * stride;
            for (int x = 0; x < b.width; ++x) {
                std::uint8_t v = 0;
                if (b.bits == 8)
                    v = row[x];
                else if (b.bits == 4)
                    v = x % 2 ? row[x / 2] & 15 : row[x / 2] >> 4;
                else if (b.bits == 1)
                    v = (row[x / 8] >> (7 - x % 8)) & 1;
                else
                    return fail("unexpected depth");
                b.index[std::size_t(y) * b.width + x] = v;
            }
        }
    } else {
        return fail("unknown compression");
    }
    // Checked once here so that a later colour lookup inside the picture cannot miss the palette.
    for (std::uint8_t v : b.index)
        if (v >= b.palette.size()) return fail("pixel outside the palette");
    b.ok = true;
    return b;
}

ReadBitmap read_bmp(const std::vector<std::uint8_t>& f) {
    if (f.size() < 54 || f[0] != 'B' || f[1] != 'M') return fail("no BM signature");
    // The stated size must match exactly, so both a cut-off file and one with extra bytes fail.
    if (u32(f.data() + 2) != f.size()) return fail("file size field is wrong");
    const std::uint32_t offset = u32(f.data() + 10);
    ReadBitmap b = read_dib(f.data() + 14, f.size() - 14, false);
    if (b.ok) {
        const std::size_t colours = b.palette.size();
        // No gap is allowed before the pixels: with 16 colours they start at 14 + 40 + 64 = 118.
        if (offset != 14 + 40 + 4 * colours) return fail("pixel offset does not follow the palette");
    }
    return b;
}

ReadIconFile read_icon_directory(const std::vector<std::uint8_t>& f) {
    ReadIconFile r;
    if (f.size() < 6 || u16(f.data()) != 0) return r;
    r.type = int(u16(f.data() + 2));
    const std::size_t count = u16(f.data() + 4);
    if (f.size() < 6 + 16 * count) return r;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* e = f.data() + 6 + 16 * i;
        // Width and height are single bytes, where 0 stands for 256.
        ReadIconEntry entry{e[0] ? e[0] : 256, e[1] ? e[1] : 256, e[2],       int(u16(e + 4)),
                            int(u16(e + 6)),   u32(e + 8),        u32(e + 12)};
        // An entry whose image runs past the file ends the reading with ok false, though the
        // entries before it stay in the list.
        if (std::size_t(entry.offset) + entry.size > f.size()) return r;
        r.entries.push_back(entry);
    }
    r.ok = true;
    return r;
}
