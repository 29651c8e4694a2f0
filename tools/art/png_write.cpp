/*
 * Turns an indexed image into a complete PNG in memory. The pixels are laid out as rows with a
 * leading filter byte, repeats become length and distance pairs, and the resulting codes are
 * packed bit by bit into a zlib stream. Each piece is then framed as a chunk with its length and
 * CRC, in the order readers need: header, palette, transparency, pixels, end.
 */
#include "png_write.h"

#include <algorithm>
#include <array>

namespace art {
namespace {

// Deflate's bit stream: values LSB first, Huffman codes from their top bit.
struct BitWriter {
    Bytes& out;
    std::uint32_t bits = 0;
    int count = 0;

    // Bits fill each byte from the bottom: put(1, 1) then put(1, 2) leaves bits at 3 and count at
    // 3.
    void put(std::uint32_t value, int n) {
        for (int i = 0; i < n; ++i) {
            bits |= ((value >> i) & 1u) << count;
            if (++count == 8) flush_byte();
        }
    }
    void put_code(std::uint32_t code, int n) {
        for (int i = n - 1; i >= 0; --i) put((code >> i) & 1u, 1);
    }
    void flush_byte() {
        out.push_back(std::uint8_t(bits));
        bits = 0;
        count = 0;
    }
    // Zero bits pad the last partial byte; a stream that ends on a byte boundary gains nothing.
    void finish() {
        if (count > 0) flush_byte();
    }
};

// The fixed literal/length code of deflate.
void put_symbol(BitWriter& w, int symbol) {
    // Each range has its own code length and first code. Symbol 65 becomes 0x71 in eight bits, and
    // symbol 256 is seven zero bits.
    if (symbol < 144)
        w.put_code(std::uint32_t(0x30 + symbol), 8);
    else if (symbol < 256)
        w.put_code(std::uint32_t(0x190 + symbol - 144), 9);
    else if (symbol < 280)
        w.put_code(std::uint32_t(symbol - 256), 7);
    else
        w.put_code(std::uint32_t(0xC0 + symbol - 280), 8);
}

constexpr std::array<int, 29> length_base = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                             31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<int, 29> length_extra = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                              2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::array<int, 30> distance_base = {1,    2,    3,    4,    5,    7,    9,    13,    17,    25,
                                               33,   49,   65,   97,   129,  193,  257,  385,   513,   769,
                                               1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};

// Takes lengths 3 to 258 and distances from 1 to 32768. Length 20 at distance 61 gives symbol 269
// with extra value 1 in two bits, then distance code 11 with extra value 12 in four bits.
void put_match(BitWriter& w, int length, int distance) {
    // Searching from the top lets 258 find its own entry, which has no extra bits, before the 227
    // entry.
    int l = int(length_base.size()) - 1;
    while (length_base[std::size_t(l)] > length) --l;
    put_symbol(w, 257 + l);
    w.put(std::uint32_t(length - length_base[std::size_t(l)]), length_extra[std::size_t(l)]);
    int d = int(distance_base.size()) - 1;
    while (distance_base[std::size_t(d)] > distance) --d;
    w.put_code(std::uint32_t(d), 5);
    w.put(std::uint32_t(distance - distance_base[std::size_t(d)]), d < 4 ? 0 : d / 2 - 1);
}

// The source may overlap the bytes being matched, so distance 1 covers a whole run of equal bytes.
// Distance 0 yields no match, which is how zlib_compress switches off row matching.
int match_length(const Bytes& data, std::size_t at, std::size_t distance) {
    if (distance == 0 || distance > at) return 0;
    int n = 0;
    while (n < 258 && at + std::size_t(n) < data.size() &&
           data[at + std::size_t(n)] == data[at + std::size_t(n) - distance])
        ++n;
    return n;
}

std::uint32_t adler32(const Bytes& data) {
    std::uint32_t a = 1, b = 0;
    for (std::uint8_t v : data) {
        a = (a + v) % 65521u;
        b = (b + a) % 65521u;
    }
    return (b << 16) | a;
}

void put_u32_be(Bytes& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(std::uint8_t(v >> shift));
}

void put_chunk(Bytes& out, const char* type, const Bytes& body) {
    put_u32_be(out, std::uint32_t(body.size()));
    // Taken after the length is written, because the CRC covers only the type and the body.
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), body.begin(), body.end());
    put_u32_be(out, crc32(out.data() + start, out.size() - start));
}

}  // namespace

std::uint32_t crc32(const std::uint8_t* data, std::size_t size, std::uint32_t crc) {
    // Inverting on entry undoes the inversion on exit, so passing an earlier result as crc
    // continues the same checksum.
    crc = ~crc;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        // The mask is all ones when the low bit is set and zero otherwise, which applies the
        // polynomial without a branch.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

namespace {

// Greedy matching over two distances only (the previous byte and one row
// up, the caller's `row`): enough for flat-coloured pictures.
Bytes zlib_compress_rows(const Bytes& data, std::size_t row) {
    // The two header bytes, read as 0x7801, are a multiple of 31, as zlib requires.
    Bytes out = {0x78, 0x01};
    BitWriter w{out};
    w.put(1, 1);  // the last block
    w.put(1, 2);  // fixed codes
    std::size_t at = 0;
    while (at < data.size()) {
        const int run = match_length(data, at, 1);
        const int up = match_length(data, at, row);
        const int best = std::max(run, up);
        // Deflate has no code for a match shorter than three bytes, so those go out as literals.
        if (best >= 3) {
            // A tie goes to distance 1, whose code needs no extra bits.
            put_match(w, best, up > run ? int(row) : 1);
            at += std::size_t(best);
        } else {
            put_symbol(w, data[at]);
            ++at;
        }
    }
    put_symbol(w, 256);
    w.finish();
    // The checksum is of the uncompressed data and starts on a byte boundary, so finish has to
    // come first.
    put_u32_be(out, adler32(data));
    return out;
}

}  // namespace

Bytes zlib_compress(const Bytes& data) { return zlib_compress_rows(data, 0); }

Bytes encode_png(const IndexedImage& image, const Palette& palette) {
    Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes header;
    put_u32_be(header, std::uint32_t(image.width));
    put_u32_be(header, std::uint32_t(image.height));
    header.insert(header.end(), {8, 3, 0, 0, 0});  // 8 bits, palette, deflate, no filter set, no interlace
    put_chunk(out, "IHDR", header);

    Bytes plte;
    for (int i = 0; i < palette.count; ++i) {
        const Rgb c = palette.entries[std::size_t(i)];
        plte.insert(plte.end(), {c.r, c.g, c.b});
    }
    put_chunk(out, "PLTE", plte);
    put_chunk(out, "tRNS", Bytes{0});  // entry 0 transparent, the rest opaque

    Bytes raw;
    raw.reserve(std::size_t(image.width + 1) * std::size_t(image.height));
    for (int y = 0; y < image.height; ++y) {
        raw.push_back(0);  // no filter
        raw.insert(raw.end(), image.pixels.begin() + std::ptrdiff_t(y) * image.width,
                   image.pixels.begin() + std::ptrdiff_t(y + 1) * image.width);
    }
    // The filter byte makes a stored row width + 1 bytes long, so that is the distance to the same
    // pixel one row up.
    put_chunk(out, "IDAT", zlib_compress_rows(raw, std::size_t(image.width) + 1));
    put_chunk(out, "IEND", Bytes{});
    return out;
}

}  // namespace art
