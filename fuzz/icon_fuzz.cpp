// The cursor and icon decoders on arbitrary bytes (ZUMPLEY_FUZZ_CURSOR picks
// which). Every image that decodes holds width x height pixels, a cursor has
// one image whose hot spot lies inside it, and the record is freed again.
#include "fuzz_check.h"
#include "resources/resource_data.h"

#include <cstddef>
#include <cstdint>

using namespace platform::resources;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const bool cursor = ZUMPLEY_FUZZ_CURSOR != 0;
    HICON icon = decode_icon_file(data, size, cursor);
    if (icon == nullptr) return 0;
    FUZZ_CHECK(icon->cursor == cursor);
    FUZZ_CHECK(!icon->images.empty());
    if (cursor) FUZZ_CHECK(icon->images.size() == 1);
    for (const IconImage& image : icon->images) {
        FUZZ_CHECK(image.width > 0 && image.height > 0);
        FUZZ_CHECK(image.pixels.size() == size_t(image.width) * size_t(image.height));
        FUZZ_CHECK(image.hot_x >= 0 && image.hot_y >= 0);
        if (cursor) FUZZ_CHECK(image.hot_x < image.width && image.hot_y < image.height);
    }
    delete icon;
    return 0;
}
