// Decoding .ico and .cur files: a directory of images, each a DIB whose
// colour part is followed by a 1-bit transparency mask.
#include "resources/dib_decode.h"
#include "resources/resource_data.h"

using namespace platform::resources;

namespace {

// Returns false for an image it can't use, so decode_icon_file can skip it and try the next entry.
// The DIB height is halved by decode_dib, and its pixels_end is where the mask rows begin.
bool decode_image(const unsigned char* d, size_t size, IconImage* out) {
    static const unsigned char png[4] = {0x89, 'P', 'N', 'G'};
    if (size >= 4 && std::memcmp(d, png, 4) == 0) return false;  // compressed images are not read
    DibImage img;
    if (!decode_dib(d, size, 0, true, &img)) return false;
    // Mask rows are padded to 4 bytes: a width of 48 gives 79 / 32 * 4 = 8.
    size_t mask_stride = (size_t(img.width) + 31) / 32 * 4;
    size_t mask_at = img.pixels_end;
    bool has_mask = mask_at <= size && (size - mask_at) / mask_stride >= size_t(img.height);
    bool has_alpha = false;
    // An alpha channel that is zero throughout counts as absent; used as it stands, it would make
    // the whole picture transparent.
    for (uint8_t a : img.alpha) has_alpha = has_alpha || a != 0;
    // Past this check, mask_row is non-null whenever has_alpha is false, which the loop below
    // relies on.
    if (!has_mask && !has_alpha) return false;
    out->width = img.width;
    out->height = img.height;
    out->bits_per_pixel = img.bits_per_pixel;
    out->pixels.resize(img.pixels.size());
    for (int y = 0; y < img.height; ++y) {
        // The mask is stored bottom row first, like the colour part.
        const unsigned char* mask_row =
            has_mask ? d + mask_at + size_t(img.height - 1 - y) * mask_stride : nullptr;
        for (int x = 0; x < img.width; ++x) {
            size_t i = size_t(y) * img.width + x;
            uint32_t alpha;
            if (has_alpha)
                alpha = img.alpha[i];
            else
                alpha = (mask_row[x / 8] >> (7 - x % 8)) & 1 ? 0 : 255;
            out->pixels[i] = alpha << 24 | (img.pixels[i] & 0xFFFFFF);
        }
    }
    return true;
}

}  // namespace

HICON platform::resources::decode_icon_file(const unsigned char* d, size_t size, bool cursor) {
    uint32_t reserved, type, count;
    if (!read_u16(d, size, 0, &reserved) || !read_u16(d, size, 2, &type) || !read_u16(d, size, 4, &count))
        return nullptr;
    if (reserved != 0 || type != (cursor ? 2u : 1u) || count == 0) return nullptr;
    std::vector<IconImage> images;
    for (uint32_t i = 0; i < count; ++i) {
        // Entries of 16 bytes follow the 6-byte header, so the second starts at 22.
        size_t entry = 6 + size_t(i) * 16;
        uint32_t hot_x, hot_y, bytes, offset;
        // A truncated directory fails the whole file, while a bad image only loses its own entry.
        if (!read_u16(d, size, entry + 4, &hot_x) || !read_u16(d, size, entry + 6, &hot_y) ||
            !read_u32(d, size, entry + 8, &bytes) || !read_u32(d, size, entry + 12, &offset))
            return nullptr;
        // Testing offset first keeps the subtraction from wrapping.
        if (offset > size || size - offset < bytes) continue;
        IconImage image;
        if (!decode_image(d + offset, bytes, &image)) continue;
        if (cursor) {
            // A hot spot outside the picture falls back to 0: at width 32, 31 stays and 32 becomes
            // 0.
            image.hot_x = int(hot_x) < image.width ? int(hot_x) : 0;
            image.hot_y = int(hot_y) < image.height ? int(hot_y) : 0;
        }
        images.push_back(std::move(image));
        if (cursor) break;  // a cursor shows its first image
    }
    if (images.empty()) return nullptr;
    // The caller owns the result; shared_icon hands it to the catalog's loaded list.
    auto* icon = new HICON__;
    icon->cursor = cursor;
    icon->images = std::move(images);
    return icon;
}
