/*
 * Assembles icon and cursor files in memory. Each picture becomes a DIB body holding an info
 * header, colour table, colour rows and a 1-bit mask; a directory in front records each body's
 * size and offset. `and_mask` serves both formats, while `encode_cur` builds its two-colour body
 * itself.
 */
#include "icon_write.h"

namespace art {
namespace {

// A set bit keeps the screen pixel. `transparent` needs width * height entries, rows from the top.
Bytes and_mask(int width, int height, const std::vector<bool>& transparent) {
    IndexedImage mask(width, height);
    for (int i = 0; i < width * height; ++i)
        mask.pixels[std::size_t(i)] = transparent[std::size_t(i)] ? 1 : 0;
    return pack_rows(mask, 1);
}

Bytes icon_body(const IconEntry& e) {
    Bytes colour = e.bits == 24 ? pack_rows_rgb24(e.size, e.size, e.rgb) : pack_rows(e.indexed, e.bits);
    Bytes mask = and_mask(e.size, e.size, e.transparent);
    // The header's colours-used field is 0, which means a full table for the bit depth, so 8 bits
    // must write 256 entries; 24-bit pictures have no table.
    const int colours = e.bits == 24 ? 0 : (1 << e.bits);
    Bytes out;
    put_info_header(out, e.size, 2 * e.size, e.bits, Compression::None,
                    std::uint32_t(colour.size() + mask.size()), 0);
    for (int i = 0; i < colours; ++i) {
        const Rgb& c = e.palette.entries[std::size_t(i)];
        // DIB colour entries are stored blue first, with a zero fourth byte.
        out.push_back(c.b);
        out.push_back(c.g);
        out.push_back(c.r);
        out.push_back(0);
    }
    out.insert(out.end(), colour.begin(), colour.end());
    out.insert(out.end(), mask.begin(), mask.end());
    return out;
}

}  // namespace

Bytes encode_ico(const std::vector<IconEntry>& entries) {
    std::vector<Bytes> bodies;
    // Bodies are built first because the directory, which precedes them, needs their sizes.
    for (const IconEntry& e : entries) bodies.push_back(icon_body(e));
    Bytes out;
    put_u16(out, 0);
    put_u16(out, 1);  // icon
    put_u16(out, std::uint32_t(entries.size()));
    // Bodies start after the 6-byte header and 16 bytes per entry; six icons put the first at 102.
    std::uint32_t offset = 6 + 16 * std::uint32_t(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const IconEntry& e = entries[i];
        // One byte per side: 256 wraps to 0, which is how the format writes 256.
        out.push_back(std::uint8_t(e.size));
        out.push_back(std::uint8_t(e.size));
        out.push_back(0);  // colour count: 0 for 8 bits and more
        out.push_back(0);
        put_u16(out, 1);
        put_u16(out, std::uint32_t(e.bits));
        put_u32(out, std::uint32_t(bodies[i].size()));
        put_u32(out, offset);
        offset += std::uint32_t(bodies[i].size());
    }
    for (const Bytes& b : bodies) out.insert(out.end(), b.begin(), b.end());
    return out;
}

// The picture must be square, since only its width is read.
Bytes encode_cur(const IndexedImage& cursor, int hot_x, int hot_y) {
    const int n = cursor.width;
    IndexedImage colour(n, n);
    std::vector<bool> transparent(std::size_t(n) * n);
    for (int i = 0; i < n * n; ++i) {
        // Transparent pixels become black as well: Windows XORs the colour onto the kept screen
        // pixel, and black leaves it unchanged. For 32 x 32 the body is 40 + 8 + 128 + 128 = 304
        // bytes.
        colour.pixels[std::size_t(i)] = cursor.pixels[std::size_t(i)] == 2 ? 1 : 0;
        transparent[std::size_t(i)] = cursor.pixels[std::size_t(i)] == 0;
    }
    Bytes xor_rows = pack_rows(colour, 1);
    Bytes mask = and_mask(n, n, transparent);
    Bytes body;
    put_info_header(body, n, 2 * n, 1, Compression::None, std::uint32_t(xor_rows.size() + mask.size()), 0);
    put_u32(body, 0x00000000);  // entry 0 black
    put_u32(body, 0x00ffffff);  // entry 1 white
    body.insert(body.end(), xor_rows.begin(), xor_rows.end());
    body.insert(body.end(), mask.begin(), mask.end());

    Bytes out;
    put_u16(out, 0);
    put_u16(out, 2);  // cursor
    put_u16(out, 1);
    out.push_back(std::uint8_t(n));
    out.push_back(std::uint8_t(n));
    out.push_back(2);
    out.push_back(0);
    // In a cursor the hot spot takes the two fields where an icon entry has planes and bit count.
    put_u16(out, std::uint32_t(hot_x));
    put_u16(out, std::uint32_t(hot_y));
    put_u32(out, std::uint32_t(body.size()));
    // The body follows the 6-byte header and a single 16-byte entry.
    put_u32(out, 22);
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

}  // namespace art
