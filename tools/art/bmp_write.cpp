/*
 * Builds Windows BMP files in memory as byte vectors. encode_bmp turns the pixels into their
 * stored form first, because the headers written ahead of them state its size, then appends file
 * header, info header, colour table and pixels. Numbers go out through put_u16 and put_u32, low
 * byte first whatever the host's byte order. The packers and run-length encoders take images with
 * the top row first and emit the bottom row first. pack_rows_rgb24 stands apart from encode_bmp,
 * for pixels without a palette.
 */
#include "bmp_write.h"

namespace art {

// Bits above the low 16 are dropped: 0x12345 goes out as 45 23.
void put_u16(Bytes& out, std::uint32_t value) {
    out.push_back(std::uint8_t(value));
    out.push_back(std::uint8_t(value >> 8));
}

void put_u32(Bytes& out, std::uint32_t value) {
    put_u16(out, value & 0xffff);
    put_u16(out, value >> 16);
}

void put_info_header(Bytes& out, int width, int height, int bits, Compression compression,
                     std::uint32_t image_size, std::uint32_t colours_used) {
    put_u32(out, 40);
    put_u32(out, std::uint32_t(width));
    // A positive height declares the rows bottom-up, which the encoders' row order depends on.
    put_u32(out, std::uint32_t(height));
    put_u16(out, 1);
    put_u16(out, std::uint32_t(bits));
    // The enum's number goes into the file as it is, so its values must be the format's own
    // compression codes.
    put_u32(out, std::uint32_t(compression));
    put_u32(out, image_size);
    // The unit is pixels per metre: 72 / 0.0254 = 2834.6, rounded up.
    put_u32(out, 2835);  // 72 dots per inch
    put_u32(out, 2835);
    put_u32(out, colours_used);
    put_u32(out, 0);
}

Bytes pack_rows(const IndexedImage& image, int bits) {
    // Rows are padded to a multiple of 4 bytes: 10 pixels at 4 bits are 40 bits, (40 + 31) / 32 =
    // 2 words, so 8 bytes with the last 3 left zero.
    const int stride = ((image.width * bits + 31) / 32) * 4;
    Bytes out(std::size_t(stride) * image.height, 0);
    for (int y = 0; y < image.height; ++y) {
        std::uint8_t* row = out.data() + std::size_t(image.height - 1 - y) * stride;
        for (int x = 0; x < image.width; ++x) {
            const std::uint8_t v = image.at(x, y);
            switch (bits) {
            case 8: row[x] = v; break;
            // The left pixel of a pair takes the high nibble: 3 then 10 gives 0x3A. The OR relies
            // on the buffer starting at zero.
            case 4: row[x / 2] |= std::uint8_t((v & 15) << (x % 2 ? 0 : 4)); break;
            case 1:
                // The leftmost pixel is the top bit: x = 10 sets 0x20 in byte 1.
                if (v & 1) row[x / 8] |= std::uint8_t(0x80 >> (x % 8));
                break;
            }
        }
    }
    return out;
}

Bytes pack_rows_rgb24(int width, int height, const std::vector<Rgb>& pixels) {
    const int stride = ((width * 24 + 31) / 32) * 4;
    Bytes out(std::size_t(stride) * height, 0);
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = out.data() + std::size_t(height - 1 - y) * stride;
        for (int x = 0; x < width; ++x) {
            const Rgb& c = pixels[std::size_t(y) * width + x];
            // The format stores blue first.
            row[3 * x] = c.b;
            row[3 * x + 1] = c.g;
            row[3 * x + 2] = c.r;
        }
    }
    return out;
}

// Runs of equal pixels go out as (count, index); stretches of at least three
// differing pixels as absolute runs (0, n, n indices, padded to a word).
Bytes rle8_encode(const IndexedImage& image) {
    Bytes out;
    for (int y = image.height - 1; y >= 0; --y) {
        int x = 0;
        while (x < image.width) {
            int run = 1;
            while (x + run < image.width && run < 255 && image.at(x + run, y) == image.at(x, y)) ++run;
            // The count must fit a byte, so 300 equal pixels become runs of 255 and 45.
            if (run >= 2) {
                out.push_back(std::uint8_t(run));
                out.push_back(image.at(x, y));
                x += run;
                continue;
            }
            // Gather literals until two equal neighbours start a run.
            int end = x;
            // Pixel x differs from its right neighbour or is the last in the row, so at least one
            // literal is gathered and the outer loop moves on.
            while (end < image.width && end - x < 255 &&
                   !(end + 1 < image.width && image.at(end, y) == image.at(end + 1, y)))
                ++end;
            const int count = end - x;
            // After a 0 byte, counts 0 to 2 are escape codes, so one or two literals go out as
            // runs of 1. Indices 5 5 5 7 8 9 become 3 5, then 0 3 7 8 9 0.
            if (count < 3) {
                for (int i = 0; i < count; ++i) {
                    out.push_back(1);
                    out.push_back(image.at(x + i, y));
                }
            } else {
                out.push_back(0);
                out.push_back(std::uint8_t(count));
                for (int i = 0; i < count; ++i) out.push_back(image.at(x + i, y));
                if (count % 2) out.push_back(0);
            }
            x = end;
        }
        out.push_back(0);
        out.push_back(y == 0 ? 1 : 0);  // end of line, or end of bitmap after the top row
    }
    return out;
}

// Encoded runs only: (count, two alternating nibbles). Every picture that
// uses RLE4 here is made of long flat runs.
Bytes rle4_encode(const IndexedImage& image) {
    Bytes out;
    for (int y = image.height - 1; y >= 0; --y) {
        int x = 0;
        while (x < image.width) {
            int run = 1;
            while (x + run < image.width && run < 255 && image.at(x + run, y) == image.at(x, y)) ++run;
            const std::uint8_t v = image.at(x, y) & 15;
            out.push_back(std::uint8_t(run));
            // The count is in pixels and both nibbles hold the same index, so odd runs need no
            // special care: seven pixels of 3 are 07 33.
            out.push_back(std::uint8_t(v << 4 | v));
            x += run;
        }
        out.push_back(0);
        out.push_back(y == 0 ? 1 : 0);
    }
    return out;
}

// The run-length encoders do not look at bits, yet the header records it, so callers pass 8 with
// Rle8 and 4 with Rle4.
Bytes encode_bmp(const IndexedImage& image, const Palette& palette, int bits, Compression compression) {
    Bytes body;
    switch (compression) {
    case Compression::None: body = pack_rows(image, bits); break;
    case Compression::Rle8: body = rle8_encode(image); break;
    case Compression::Rle4: body = rle4_encode(image); break;
    }
    // The table never exceeds what the depth can index: 256 entries at 4 bits are cut to 16,
    // putting the pixels at 14 + 40 + 64 = 118.
    const int colours = palette.count < (1 << bits) ? palette.count : (1 << bits);
    const std::uint32_t offset = 14 + 40 + 4 * std::uint32_t(colours);
    Bytes out;
    out.push_back('B');
    out.push_back('M');
    put_u32(out, offset + std::uint32_t(body.size()));
    put_u32(out, 0);
    put_u32(out, offset);
    put_info_header(out, image.width, image.height, bits, compression, std::uint32_t(body.size()),
                    std::uint32_t(colours));
    for (int i = 0; i < colours; ++i) {
        const Rgb& c = palette.entries[std::size_t(i)];
        out.push_back(c.b);
        out.push_back(c.g);
        out.push_back(c.r);
        out.push_back(0);
    }
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

}  // namespace art
