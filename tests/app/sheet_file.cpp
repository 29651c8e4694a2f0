/*
 * Decodes a BMP file into a top-down grid of colours and cuts 60 x 100 cells out of such a grid.
 * The decoder first fills an index buffer with rows in the order the file stores them, from
 * run-length codes or plain rows, then turns the indices into colours while putting the top row
 * first. For 24 and 32 bits the buffer already holds colours and the palette is bypassed. A file
 * that is too short or lacks the BM mark gives a picture of zero width, which a caller can test
 * for.
 */
#include "sheet_file.h"

#include <fstream>
#include <iterator>

namespace {

uint32_t u32(const std::vector<uint8_t>& b, size_t at) {
    // The top byte is widened to unsigned before the shift, since as a plain int a value of 128 or
    // more would run into the sign bit.
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}

uint16_t u16(const std::vector<uint8_t>& b, size_t at) {
    return static_cast<uint16_t>(b[at] | (b[at + 1] << 8));
}

}  // namespace

Picture read_bmp(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::vector<uint8_t> b((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    Picture p;
    // 54 bytes are the 14-byte file header and a 40-byte info header; a file that could not be
    // opened reads as empty and ends here too.
    if (b.size() < 54 || b[0] != 'B' || b[1] != 'M') return p;
    const uint32_t offset = u32(b, 10);
    const uint32_t header = u32(b, 14);
    const int width = static_cast<int>(u32(b, 18));
    const int raw_height = static_cast<int>(u32(b, 22));
    const int bits = u16(b, 28);
    const uint32_t compression = u32(b, 30);
    uint32_t colours = u32(b, 46);
    // A zero count means a full palette, for example 16 colours at 4 bits.
    if (colours == 0 && bits <= 8) colours = 1u << bits;
    const bool top_down = raw_height < 0;
    const int height = top_down ? -raw_height : raw_height;
    std::vector<COLORREF> palette(colours);
    for (uint32_t i = 0; i < colours; ++i) {
        // The palette follows the info header, whose size is taken from the file: with 40 bytes,
        // entry 2 is at 14 + 40 + 8 = 62. Entries are stored blue, green, red and a spare byte.
        const size_t at = 14 + header + i * 4;
        palette[i] = RGB(b[at + 2], b[at + 1], b[at]);
    }
    // Palette indices (or colours for 24/32 bits), rows bottom-up as stored.
    std::vector<uint32_t> index(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    auto put = [&](int x, int row, uint32_t v) {
        // Pixels outside the picture are dropped, while the caller's x still moves on.
        if (x >= 0 && x < width && row >= 0 && row < height)
            index[static_cast<size_t>(row) * static_cast<size_t>(width) + static_cast<size_t>(x)] = v;
    };
    if (compression == 1 || compression == 2) {
        size_t at = offset;
        int x = 0, row = 0;
        while (at + 1 < b.size()) {
            const uint8_t count = b[at], value = b[at + 1];
            at += 2;
            if (count > 0) {
                for (int i = 0; i < count; ++i) {
                    // At 4 bits a run alternates the two halves of its byte, high half first:
                    // count 5 with 0x3A gives 3, A, 3, A, 3.
                    const uint32_t v = compression == 1 ? value : ((i & 1) ? (value & 0x0F) : (value >> 4));
                    put(x++, row, v);
                }
            } else if (value == 0) {
                x = 0;
                ++row;
            } else if (value == 1) {
                break;
            } else if (value == 2) {
                // A delta moves the position without drawing, so the skipped pixels keep index 0.
                x += b[at];
                row += b[at + 1];
                at += 2;
            } else {
                const int n = value;
                const size_t bytes =
                    compression == 1 ? static_cast<size_t>(n) : static_cast<size_t>((n + 1) / 2);
                for (int i = 0; i < n; ++i) {
                    const uint32_t v = compression == 1
                                           ? b[at + static_cast<size_t>(i)]
                                           : ((i & 1) ? (b[at + static_cast<size_t>(i / 2)] & 0x0F)
                                                      : (b[at + static_cast<size_t>(i / 2)] >> 4));
                    put(x++, row, v);
                }
                // Literal runs are padded to an even length: 5 pixels at 4 bits fill 3 bytes and
                // take up 4.
                at += (bytes + 1) / 2 * 2;
            }
        }
    } else {
        // Rows are padded to 4 bytes: 60 pixels at 4 bits need 30 bytes and occupy 32.
        const size_t stride = (static_cast<size_t>(width) * static_cast<size_t>(bits) + 31) / 32 * 4;
        for (int row = 0; row < height; ++row)
            for (int x = 0; x < width; ++x) {
                const size_t line = offset + static_cast<size_t>(row) * stride;
                uint32_t v = 0;
                if (bits == 1)
                    v = (b[line + static_cast<size_t>(x) / 8] >> (7 - x % 8)) & 1;
                else if (bits == 4)
                    v = (x & 1) ? (b[line + static_cast<size_t>(x) / 2] & 0x0F)
                                : (b[line + static_cast<size_t>(x) / 2] >> 4);
                else if (bits == 8)
                    v = b[line + static_cast<size_t>(x)];
                else {
                    const size_t at = line + static_cast<size_t>(x) * static_cast<size_t>(bits / 8);
                    v = RGB(b[at + 2], b[at + 1], b[at]);
                }
                put(x, row, v);
            }
    }
    p.width = width;
    p.height = height;
    p.pixels.resize(index.size());
    for (int y = 0; y < height; ++y) {
        // In a bottom-up file of 100 rows, the top row y = 0 is stored row 99.
        const int row = top_down ? y : height - 1 - y;
        for (int x = 0; x < width; ++x) {
            const uint32_t v =
                index[static_cast<size_t>(row) * static_cast<size_t>(width) + static_cast<size_t>(x)];
            p.pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] =
                bits <= 8 ? (v < palette.size() ? palette[v] : 0) : v;
        }
    }
    return p;
}

Picture resource_picture(const char* name) {
    return read_bmp(std::string(ZUMPLEY_RESOURCES_DIR) + "/" + name);
}

Picture cell_of(const Picture& sheet, int cell, bool mirrored) {
    Picture p;
    p.width = 60;
    p.height = 100;
    p.pixels.resize(6000);
    const int columns = sheet.width / 60;
    // Cells are numbered along the rows: on a sheet 600 wide, cell 23 starts at x = 180, y = 200.
    // The sheet must be at least 60 wide, or there is no column to divide by.
    const int ox = cell % columns * 60, oy = cell / columns * 100;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 60; ++x)
            p.pixels[static_cast<size_t>(y * 60 + x)] = sheet.at(ox + (mirrored ? 59 - x : x), oy + y);
    return p;
}
