// The BMP decoder on arbitrary bytes: as a whole .bmp file, and what follows
// its file header as a packed DIB. A picture that decodes has the size it
// reports and is freed again.
#include "fuzz_check.h"
#include "gdi/objects.h"
#include "resources/resource_data.h"

#include <cstddef>
#include <cstdint>

using namespace platform::resources;

namespace {

void check_bitmap(HBITMAP bitmap) {
    if (bitmap == nullptr) return;
    const HBITMAP__* b = platform::gdi::bitmap(bitmap);
    FUZZ_CHECK(b != nullptr);
    FUZZ_CHECK(b->width > 0 && b->height > 0);
    const size_t pixels = size_t(b->width) * size_t(b->height);
    if (b->mono && b->bits_packed()) {
        // Held as rows of bits: whole rows, nothing else.
        FUZZ_CHECK(b->bit_rows.size() == (size_t(b->width) + 7) / 8 * size_t(b->height) && b->bits.empty());
    } else if (b->mono) {
        FUZZ_CHECK(b->bits.size() == pixels);
    } else if (b->packed()) {
        // Held as indices (two a byte for at most 16 colours, with each
        // byte's pair of colours ready): every one names a colour of its palette.
        FUZZ_CHECK(b->colour.empty() && !b->palette.empty() && b->palette.size() <= 256);
        if (b->nibbles)
            FUZZ_CHECK(b->palette.size() == 16 && b->index.size() >= (pixels + 1) / 2 &&
                       b->pairs.size() == 256);
        else
            FUZZ_CHECK(b->index.size() == pixels && b->pairs.empty());
        for (size_t i = 0; i < pixels; ++i) FUZZ_CHECK(platform::gdi::packed_index(b, i) < b->palette.size());
    } else {
        FUZZ_CHECK(b->colour.size() == pixels);
    }
    BITMAP info{};
    FUZZ_CHECK(GetObjectA(bitmap, sizeof info, &info) == int(sizeof info));
    FUZZ_CHECK(info.bmWidth == b->width && info.bmHeight == b->height);
    FUZZ_CHECK(DeleteObject(bitmap));
}

// The decoder accepts pictures up to 16 M pixels, and a few bytes of RLE
// can ask for one: a quarter of a second each under the sanitizers. Runs
// leave out headers above 256 K pixels so that they stay fast; the bound
// itself is a plain comparison, reached by every smaller picture as well.
bool small_enough(const uint8_t* dib, size_t size) {
    if (size < 12) return true;
    const uint32_t header =
        uint32_t(dib[0]) | uint32_t(dib[1]) << 8 | uint32_t(dib[2]) << 16 | uint32_t(dib[3]) << 24;
    int64_t width = 0, height = 0;
    if (header == 12) {
        width = dib[4] | dib[5] << 8;
        height = dib[6] | dib[7] << 8;
    } else {
        width = int32_t(uint32_t(dib[4]) | uint32_t(dib[5]) << 8 | uint32_t(dib[6]) << 16 |
                        uint32_t(dib[7]) << 24);
        height = int32_t(uint32_t(dib[8]) | uint32_t(dib[9]) << 8 | uint32_t(dib[10]) << 16 |
                         uint32_t(dib[11]) << 24);
    }
    return (width < 0 ? -width : width) * (height < 0 ? -height : height) <= (int64_t(1) << 18);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Both calls read the header that follows the 14-byte file header.
    constexpr size_t file_header = 14;
    if (size >= file_header && !small_enough(data + file_header, size - file_header)) return 0;
    check_bitmap(decode_bmp_file(data, size));
    if (size >= file_header) check_bitmap(decode_packed_dib(data + file_header, size - file_header));
    return 0;
}
