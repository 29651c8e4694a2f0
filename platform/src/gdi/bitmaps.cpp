// Bitmaps and the object registry: CreateBitmap, CreateCompatibleBitmap,
// GetObjectA, DeleteObject.
#include "gdi/nibbles.h"
#include "gdi/objects.h"

#include <algorithm>
#include <cstring>

using namespace platform::gdi;

namespace {

// The live bitmaps and contexts, by address, kept sorted: a few dozen at
// most, and a vector that keeps its room allocates nothing per object once
// it has grown. Regions have a table of their own (regions piece).
std::vector<const void*>& registry() {
    static std::vector<const void*> live;
    return live;
}

// The last few handles found, looked at before the search: a tick's
// transfers look up the same few contexts over and over. Emptied whenever an
// object goes, so a handle in it is always live.
const void* recent[4] = {};
unsigned recent_next = 0;

// Larger bitmaps are refused rather than attempted: 2^26 pixels is 256 MiB.
constexpr int64_t max_pixels = int64_t(1) << 26;

}  // namespace

void platform::gdi::register_object(GdiHeader* object) {
    std::vector<const void*>& live = registry();
    auto at = std::lower_bound(live.begin(), live.end(), static_cast<const void*>(object));
    if (at == live.end() || *at != object) live.insert(at, object);
}

void platform::gdi::unregister(GdiHeader* object) {
    std::vector<const void*>& live = registry();
    auto at = std::lower_bound(live.begin(), live.end(), static_cast<const void*>(object));
    if (at != live.end() && *at == object) live.erase(at);
    std::fill(std::begin(recent), std::end(recent), nullptr);
}

GdiHeader* platform::gdi::lookup(const void* handle) {
    if (handle == nullptr) return nullptr;
    if (platform::regions::region_handle_shape(handle)) return platform::regions::region_header(handle);
    for (const void* r : recent)
        if (r == handle) return static_cast<GdiHeader*>(const_cast<void*>(handle));
    const std::vector<const void*>& live = registry();
    if (!std::binary_search(live.begin(), live.end(), handle)) return nullptr;
    recent[recent_next++ % 4] = handle;
    return static_cast<GdiHeader*>(const_cast<void*>(handle));
}

HBITMAP__* platform::gdi::bitmap(const void* handle) {
    GdiHeader* h = platform::gdi::lookup(handle);
    return h && h->kind == GdiKind::Bitmap ? reinterpret_cast<HBITMAP__*>(h) : nullptr;
}

HDC__* platform::gdi::dc(const void* handle) {
    GdiHeader* h = platform::gdi::lookup(handle);
    return h && h->kind == GdiKind::Dc ? reinterpret_cast<HDC__*>(h) : nullptr;
}

HBITMAP__* platform::gdi::new_bitmap(int width, int height, bool mono) {
    if (width < 0 || height < 0 || int64_t(width) * height > max_pixels) return nullptr;
    auto* b = new HBITMAP__;
    b->width = width;
    b->height = height;
    b->mono = mono;
    if (mono)
        b->bits.assign(size_t(width) * height, 0);
    else
        b->colour.assign(size_t(width) * height, 0);
    platform::gdi::register_object(&b->header);
    return b;
}

HBITMAP WINAPI CreateBitmap(int width, int height, UINT planes, UINT bits_per_pixel, const void* bits) {
    if (planes != 1 || (bits_per_pixel != 1 && bits_per_pixel != 32)) return nullptr;
    // A bitmap of no size is Win32's 1 x 1 monochrome one.
    if (width == 0 || height == 0) return platform::gdi::new_bitmap(1, 1, true);
    HBITMAP__* b = platform::gdi::new_bitmap(width, height, bits_per_pixel == 1);
    if (b == nullptr || bits == nullptr) return b;
    const auto* in = static_cast<const unsigned char*>(bits);
    if (b->mono) {
        // Rows of whole 16-bit words, leftmost pixel in the top bit.
        size_t stride = (size_t(width) + 15) / 16 * 2;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                b->bits[size_t(y) * width + x] = (in[y * stride + x / 8] >> (7 - x % 8)) & 1;
    } else {
        for (size_t i = 0; i < b->colour.size(); ++i)
            b->colour[i] = uint32_t(in[4 * i]) | uint32_t(in[4 * i + 1]) << 8 | uint32_t(in[4 * i + 2]) << 16;
    }
    return b;
}

HBITMAP WINAPI CreateCompatibleBitmap(HDC hdc, int width, int height) {
    if (width == 0 || height == 0) return platform::gdi::new_bitmap(1, 1, true);
    HDC__* dc = platform::gdi::dc(hdc);
    if (hdc != nullptr && dc == nullptr) return nullptr;
    // A memory context is as deep as the bitmap it holds: with its initial
    // 1 x 1 bitmap that makes a monochrome bitmap, as on Windows.
    bool mono = dc && dc->kind == DcKind::Memory && dc->bitmap && dc->bitmap->mono;
    return platform::gdi::new_bitmap(width, height, mono);
}

int WINAPI GetObjectA(HGDIOBJ object, int size, LPVOID out) {
    HBITMAP__* b = platform::gdi::bitmap(object);
    if (b == nullptr) return 0;
    if (out == nullptr) return int(sizeof(BITMAP));
    if (size < int(sizeof(BITMAP))) return 0;
    BITMAP info{};
    info.bmType = 0;
    info.bmWidth = b->width;
    info.bmHeight = b->height;
    int bpp = b->mono ? 1 : 32;
    info.bmWidthBytes = (b->width * bpp + 15) / 16 * 2;
    info.bmPlanes = 1;
    info.bmBitsPixel = WORD(bpp);
    info.bmBits = nullptr;
    std::memcpy(out, &info, sizeof info);
    return int(sizeof(BITMAP));
}

BOOL WINAPI DeleteObject(HGDIOBJ object) {
    if (platform::regions::region_handle_shape(
            object)) {  // first: a window shape made strip by strip deletes one per strip
        GdiHeader* region = platform::regions::region_header(object);
        if (region == nullptr) return FALSE;
        platform::regions::region_delete(region);
        return TRUE;
    }
    GdiHeader* h = platform::gdi::lookup(object);
    if (h == nullptr) return FALSE;
    switch (h->kind) {
    case GdiKind::Bitmap: {
        auto* b = reinterpret_cast<HBITMAP__*>(h);
        if (b->stock) return TRUE;  // as with Win32's stock objects: accepted, kept
        platform::gdi::unregister(h);
        // Still held by a context: the handle dies now, the pixels when the
        // context lets go of them, so the context never draws into freed memory.
        if (b->selected_in != nullptr)
            b->doomed = true;
        else
            delete b;
        return TRUE;
    }
    case GdiKind::Region: platform::regions::region_delete(h); return TRUE;
    case GdiKind::Dc: return FALSE;  // contexts go through DeleteDC
    }
    return FALSE;
}

void platform::gdi::release_bitmap(HBITMAP__* bitmap) {
    if (bitmap == nullptr) return;
    bitmap->selected_in = nullptr;
    if (bitmap->doomed) delete bitmap;
}

void platform::gdi::pack_bitmap(HBITMAP__* b) {
    if (b == nullptr || b->mono || b->packed() || b->colour.empty()) return;
    // Colours to indices through a small open-addressed table.
    constexpr uint32_t slots = 1024, empty = 0xFFFFFFFFu;
    std::vector<uint32_t> keys(slots, empty);
    std::vector<uint8_t> values(slots, 0);
    std::vector<uint32_t> palette;
    std::vector<uint8_t> index(b->colour.size());
    uint32_t last = empty;
    uint8_t last_index = 0;
    const uint32_t* colour = b->colour.data();
    uint8_t* out = index.data();
    const size_t n = b->colour.size();
    for (size_t i = 0; i < n; ++i) {
        const uint32_t p = colour[i];
        if (p == last) {  // pictures are mostly runs of one colour
            out[i] = last_index;
            continue;
        }
        uint32_t h = (p * 2654435761u) >> 22;
        while (keys[h] != empty && keys[h] != p) h = (h + 1) & (slots - 1);
        if (keys[h] == empty) {
            if (palette.size() == 256) return;  // too many colours: stays as it is
            keys[h] = p;
            values[h] = uint8_t(palette.size());
            palette.push_back(p);
        }
        out[i] = values[h];
        last = p;
        last_index = values[h];
    }
    b->index = std::move(index);
    b->palette = std::move(palette);
    std::vector<uint32_t>().swap(b->colour);
    platform::gdi::pack_nibbles(b);
}

void platform::gdi::unpack_bits(HBITMAP__* b) {
    if (b == nullptr || !b->bits_packed()) return;
    const size_t width = size_t(b->width), row_bytes = (width + 7) / 8;
    b->bits.resize(width * size_t(b->height));
    for (size_t y = 0; y < size_t(b->height); ++y) {
        const uint8_t* in = b->bit_rows.data() + y * row_bytes;
        uint8_t* out = b->bits.data() + y * width;
        for (size_t x = 0; x < width; ++x) out[x] = (in[x / 8] >> (7 - x % 8)) & 1;
    }
    std::vector<uint8_t>().swap(b->bit_rows);
}

void platform::gdi::unpack_bitmap(HBITMAP__* b) {
    if (b == nullptr) return;
    if (b->bits_packed()) platform::gdi::unpack_bits(b);
    if (!b->packed()) return;
    const size_t n = size_t(b->width) * size_t(b->height);
    b->colour.resize(n);
    for (size_t i = 0; i < n; ++i) b->colour[i] = b->palette[platform::gdi::packed_index(b, i)];
    std::vector<uint8_t>().swap(b->index);
    std::vector<uint64_t>().swap(b->pairs);
    b->nibbles = false;
    std::vector<uint32_t>().swap(b->palette);
}

bool platform::gdi::bitmap_surface(HBITMAP bitmap, Surface* out) {
    HBITMAP__* b = platform::gdi::bitmap(bitmap);
    if (b == nullptr || b->mono || out == nullptr) return false;
    platform::gdi::unpack_bitmap(b);
    out->pixels = b->colour.data();
    out->width = b->width;
    out->height = b->height;
    out->stride = b->width;
    return true;
}
