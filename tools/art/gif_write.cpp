/*
 * Builds an animated GIF in memory: header and global colour table, an optional loop extension,
 * then a control block and compressed image for each frame. `lzw_encode` turns a frame's pixels
 * into variable-width codes, which `BitWriter` packs into bytes, and `encode_gif` cuts that stream
 * into length-prefixed blocks.
 */
#include "gif_write.h"

#include <algorithm>

namespace art {
namespace {

struct BitWriter {
    Bytes out;
    std::uint32_t buffer = 0;
    int count = 0;
    // Packs codes starting from the lowest bit, as GIF requires: 256 in 9 bits gives the byte 0x00
    // and leaves a single 1 waiting. `code` must fit in `bits`, or its excess would spill into the
    // next code. At most 7 bits wait between calls, so 12-bit codes fit the buffer easily.
    void put(std::uint32_t code, int bits) {
        buffer |= code << count;
        count += bits;
        while (count >= 8) {
            out.push_back(std::uint8_t(buffer));
            buffer >>= 8;
            count -= 8;
        }
    }
    void flush() {
        if (count > 0) out.push_back(std::uint8_t(buffer));
        buffer = 0;
        count = 0;
    }
};

}  // namespace

// Greedy matching: `current` is the code of the longest known run so far, written once the next
// byte no longer extends it. The pixels 5, 5, 5 give 256 (clear), 5, 258, 257 (end), where 258
// stands for the pair 5, 5.
Bytes lzw_encode(const std::vector<std::uint8_t>& pixels) {
    constexpr int min_bits = 8;
    constexpr std::uint32_t clear = 1u << min_bits, end = clear + 1;
    // child[code * 256 + byte]: the code for `code` followed by `byte`; 0 is none,
    // since no new code is ever below `end`.
    std::vector<std::uint16_t> child(4096 * 256, 0);
    BitWriter w;
    int bits = min_bits + 1;
    std::uint32_t last = end;  // the last code given out
    w.put(clear, bits);
    if (pixels.empty()) {
        w.put(end, bits);
        w.flush();
        return w.out;
    }
    std::uint32_t current = pixels[0];
    for (std::size_t i = 1; i < pixels.size(); ++i) {
        const std::uint8_t k = pixels[i];
        const std::uint16_t next = child[current * 256 + k];
        if (next != 0) {
            current = next;
            continue;
        }
        w.put(current, bits);
        child[current * 256 + k] = std::uint16_t(++last);
        // The decoder's table runs one entry behind, so the width grows when 512 is given out, not
        // 511.
        if (last >= (1u << bits)) ++bits;
        // Clears before a code could need 13 bits, GIF's limit being 12. The clear code itself
        // still goes out at the old width; only then do table and width start over.
        if (last == 4095) {
            w.put(clear, bits);
            std::fill(child.begin(), child.end(), std::uint16_t(0));
            bits = min_bits + 1;
            last = end;
        }
        current = k;
    }
    w.put(current, bits);
    w.put(end, bits);
    w.flush();
    return w.out;
}

Bytes encode_gif(const std::vector<GifFrame>& frames, const Palette& palette, bool loop) {
    Bytes out = {'G', 'I', 'F', '8', '9', 'a'};
    const int w = frames.empty() ? 1 : frames[0].image.width, h = frames.empty() ? 1 : frames[0].image.height;
    put_u16(out, std::uint32_t(w));
    put_u16(out, std::uint32_t(h));
    out.push_back(0xf7);  // global colour table of 256 entries
    out.push_back(0);
    out.push_back(0);
    // All 256 entries are written whatever `palette.count` says, because the flag byte above
    // promises that many.
    for (const Rgb& c : palette.entries) {
        out.push_back(c.r);
        out.push_back(c.g);
        out.push_back(c.b);
    }
    if (loop) {
        const char app[] = "NETSCAPE2.0";
        out.insert(out.end(), {0x21, 0xff, 11});
        out.insert(out.end(), app, app + 11);
        // A sub-block of 3 bytes whose repeat count of 0 means loop forever, then the terminator.
        out.insert(out.end(), {3, 1, 0, 0, 0});
    }
    for (const GifFrame& f : frames) {
        out.insert(out.end(), {0x21, 0xf9, 4, 0x04});  // disposal: leave in place
        put_u16(out, std::uint32_t(f.delay_cs));
        out.insert(out.end(), {0, 0});
        out.push_back(0x2c);
        put_u16(out, 0);
        put_u16(out, 0);
        put_u16(out, std::uint32_t(f.image.width));
        put_u16(out, std::uint32_t(f.image.height));
        out.push_back(0);
        // The minimum code size, which must match `min_bits` in `lzw_encode`.
        out.push_back(8);
        const Bytes code = lzw_encode(f.image.pixels);
        // A block's length is one byte, so 600 bytes of code become blocks of 255, 255 and 90; the
        // zero length after the loop ends the chain.
        for (std::size_t i = 0; i < code.size(); i += 255) {
            const std::size_t n = std::min<std::size_t>(255, code.size() - i);
            out.push_back(std::uint8_t(n));
            out.insert(out.end(), code.begin() + std::ptrdiff_t(i), code.begin() + std::ptrdiff_t(i + n));
        }
        out.push_back(0);
    }
    out.push_back(0x3b);
    return out;
}

}  // namespace art
