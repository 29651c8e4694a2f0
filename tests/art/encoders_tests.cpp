// The writers' encodings round-trip through the independent reader: run-length
// rows of every kind, and the GIF code stream through a small LZW decoder.
#include "bmp_read.h"
#include "bmp_write.h"
#include "gif_write.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The first row sets the width, so there must be at least one row and none may be longer than the
// first.
art::IndexedImage image_from_rows(const std::vector<std::vector<std::uint8_t>>& rows) {
    art::IndexedImage img(int(rows[0].size()), int(rows.size()));
    for (std::size_t y = 0; y < rows.size(); ++y)
        for (std::size_t x = 0; x < rows[y].size(); ++x) img.at(int(x), int(y)) = rows[y][x];
    return img;
}

// Fills all 256 entries whatever the count, so entry i is always grey level i; count only sets the
// size the palette reports.
art::Palette grey_palette(int count) {
    art::Palette p;
    p.count = count;
    for (int i = 0; i < 256; ++i)
        p.entries[std::size_t(i)] = {std::uint8_t(i), std::uint8_t(i), std::uint8_t(i)};
    return p;
}

struct RleCase {
    const char* name;
    std::vector<std::vector<std::uint8_t>> rows;
};

// With a modulo above 1 neighbours always differ, so the result holds no run: counting(300, 13)
// gives 0 to 12 over and over. A modulo above 256 would wrap in the byte.
std::vector<std::uint8_t> counting(int n, int modulo) {
    std::vector<std::uint8_t> v;
    for (int i = 0; i < n; ++i) v.push_back(std::uint8_t(i % modulo));
    return v;
}

TEST(Encoders, RunLengthRoundTrip) {
    const RleCase cases[] = {
        {"one pixel", {{7}}},
        {"flat row", {std::vector<std::uint8_t>(20, 3)}},
        {"run longer than 255", {std::vector<std::uint8_t>(600, 9)}},
        {"two literals", {{1, 2}}},
        {"odd literal stretch", {{1, 2, 3, 4, 5}}},
        {"literals then run", {{1, 2, 3, 3, 3, 3, 4}}},
        {"long literal stretch", {counting(300, 13)}},
        {"rows differ", {{1, 1, 2, 2}, {5, 6, 7, 8}, {0, 0, 0, 0}}},
    };
    for (const RleCase& c : cases) {
        const art::IndexedImage img = image_from_rows(c.rows);
        for (int bits : {8, 4}) {
            // Each depth starts from a fresh copy. Four-bit pixels hold 0 to 15, so values are
            // masked before encoding and the decoded indices are compared with the masked copy.
            art::IndexedImage src = img;
            if (bits == 4)
                for (std::uint8_t& v : src.pixels) v &= 15;
            const auto file = art::encode_bmp(src, grey_palette(bits == 8 ? 256 : 16), bits,
                                              bits == 8 ? art::Compression::Rle8 : art::Compression::Rle4);
            const ReadBitmap back = read_bmp(file);
            ASSERT_TRUE(back.ok) << c.name << " at " << bits << " bits: " << back.error;
            EXPECT_EQ(back.index, src.pixels) << c.name << " at " << bits << " bits";
        }
    }
}

TEST(Encoders, UncompressedRowsRoundTrip) {
    // Nine pixels leave every depth with padding: a row needs 2 bytes at 1 bit, 5 at 4 bits and 9
    // at 8 bits, each padded to a multiple of four. The indices stay at 0 and 1 to fit the one-bit
    // depth.
    const art::IndexedImage img = image_from_rows({{0, 1, 1, 0, 1, 0, 0, 1, 1}, {1, 0, 0, 1, 0, 1, 1, 0, 0}});
    for (int bits : {1, 4, 8}) {
        const ReadBitmap back =
            read_bmp(art::encode_bmp(img, grey_palette(1 << bits), bits, art::Compression::None));
        ASSERT_TRUE(back.ok) << back.error;
        EXPECT_EQ(back.index, img.pixels) << bits << " bits";
    }
}

// Decodes a GIF code stream with an 8-bit minimum code size.
std::vector<std::uint8_t> lzw_decode(const std::vector<std::uint8_t>& code) {
    std::vector<std::vector<std::uint8_t>> table;
    auto reset = [&] {
        // Codes 256 (clear) and 257 (end) occupy empty slots, so the first string learnt gets code
        // 258.
        table.assign(258, {});
        for (int i = 0; i < 256; ++i) table[std::size_t(i)] = {std::uint8_t(i)};
    };
    reset();
    std::vector<std::uint8_t> out;
    std::size_t bit = 0;
    int bits = 9;
    int previous = -1;
    auto read = [&]() {
        int v = 0;
        // Codes are packed from the lowest bit up: the first 9-bit code takes all of byte 0 and
        // bit 0 of byte 1.
        for (int i = 0; i < bits; ++i, ++bit)
            if (bit / 8 < code.size() && (code[bit / 8] >> (bit % 8) & 1)) v |= 1 << i;
        return v;
    };
    while (bit + std::size_t(bits) <= code.size() * 8) {
        const int c = read();
        if (c == 256) {
            reset();
            bits = 9;
            previous = -1;
            continue;
        }
        if (c == 257) break;
        std::vector<std::uint8_t> entry;
        if (c < int(table.size()))
            entry = table[std::size_t(c)];
        else if (previous >= 0) {
            // The encoder may send a string right after defining it, one step before this table
            // has it. It is then the previous string plus that string's first value: for pixels 1,
            // 1, 1 the codes 1, 258 arrive while the table ends at 257, and 258 means {1, 1}.
            entry = table[std::size_t(previous)];
            entry.push_back(entry[0]);
        } else {
            return {};
        }
        out.insert(out.end(), entry.begin(), entry.end());
        // The first code after a clear has no predecessor and so teaches nothing.
        if (previous >= 0 && table.size() < 4096) {
            std::vector<std::uint8_t> added = table[std::size_t(previous)];
            added.push_back(entry[0]);
            table.push_back(added);
            // At 512 entries the next code is read with 10 bits, and so on up to 12; a full table
            // keeps that width until a clear.
            if (table.size() == (1u << bits) && bits < 12) ++bits;
        }
        previous = c;
    }
    return out;
}

TEST(Encoders, GifCodeStreamRoundTrip) {
    std::vector<std::uint8_t> noisy;
    std::uint32_t seed = 12345;
    for (int i = 0; i < 40000; ++i) {  // enough distinct strings to fill the table and start over
        seed = seed * 1103515245u + 12345u;
        // The top byte is taken because the low bits of such a generator repeat after short
        // periods.
        noisy.push_back(std::uint8_t(seed >> 24));
    }
    const std::vector<std::vector<std::uint8_t>> cases = {
        {}, {5}, std::vector<std::uint8_t>(5000, 1), counting(3000, 7), noisy,
    };
    for (const auto& pixels : cases)
        EXPECT_EQ(lzw_decode(art::lzw_encode(pixels)), pixels) << pixels.size() << " pixels";
}

}  // namespace
