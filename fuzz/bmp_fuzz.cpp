// The BMP decoder on arbitrary bytes: as a whole .bmp file, and what follows
// its file header as a packed DIB. A picture that decodes has the size it
// reports and is freed again.
#include "fuzz_check.h"
#include "gdi/objects.h"
#include "resources/resource_data.h"

#include <cstddef>
#include <cstdint>

namespace {

void check_bitmap(HBITMAP bitmap) {
    if (bitmap == nullptr) return;
    const HBITMAP__* b = gdi_bitmap(bitmap);
    FUZZ_CHECK(b != nullptr);
    FUZZ_CHECK(b->width > 0 && b->height > 0);
    const size_t pixels = size_t(b->width) * size_t(b->height);
    FUZZ_CHECK(b->mono ? b->bits.size() == pixels : b->colour.size() == pixels);
    BITMAP info{};
    FUZZ_CHECK(GetObjectA(bitmap, sizeof info, &info) == int(sizeof info));
    FUZZ_CHECK(info.bmWidth == b->width && info.bmHeight == b->height);
    FUZZ_CHECK(DeleteObject(bitmap));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    check_bitmap(decode_bmp_file(data, size));
    constexpr size_t file_header = 14;
    if (size >= file_header) check_bitmap(decode_packed_dib(data + file_header, size - file_header));
    return 0;
}
