// Screen read-back from the root window. Reads go through one shared-memory
// image when the server offers it (no allocation per read, the common case
// of a 60 x 100 capture per move) and through XGetImage otherwise.
#include "x11/x11_capture.h"

#include "x11/x11_display.h"
#include "x11/x11_screen_map.h"
#include "x11/x11_shared_image.h"

#include <X11/Xutil.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace platform::x11 {
namespace {

// The shared image of the reads, as large as the largest read so far.
SharedImage reader;

// Makes the shared image at least width x height; false when shared memory
// cannot serve (another host, no extension, a refused attach).
bool ensure_shm(int width, int height) {
    if (!x11().direct_pixels) return false;
    if (reader.image && width <= reader.width && height <= reader.height) return true;
    return shared_image_make(reader, std::max(width, reader.width), std::max(height, reader.height));
}

// A TrueColor pixel of any depth as 0x00RRGGBB, through the visual's masks.
uint32_t rgb_of_true_colour(unsigned long pixel) {
    const Visual* v = x11().visual;
    auto channel = [pixel](unsigned long mask) -> uint32_t {
        if (!mask) return 0;
        int shift = 0;
        while (!((mask >> shift) & 1)) ++shift;
        const unsigned long max = mask >> shift;
        return static_cast<uint32_t>((((pixel & mask) >> shift) * 255 + max / 2) / max);
    };
    return (channel(v->red_mask) << 16) | (channel(v->green_mask) << 8) | channel(v->blue_mask);
}

void copy_out(XImage* image, int src_x, int src_y, int width, int height, uint32_t* out, int stride) {
    X11Connection& c = x11();
    const size_t line = static_cast<size_t>(image->bytes_per_line);
    for (int row = 0; row < height; ++row) {
        uint32_t* dst = out + static_cast<size_t>(row) * static_cast<size_t>(stride);
        if (c.direct_pixels) {
            const char* src =
                image->data + static_cast<size_t>(src_y + row) * line + static_cast<size_t>(src_x) * 4;
            std::memcpy(dst, src, static_cast<size_t>(width) * 4);
            for (int col = 0; col < width; ++col) dst[col] &= 0x00ffffffu;
        } else if (c.visual->c_class == TrueColor) {
            for (int col = 0; col < width; ++col)
                dst[col] = rgb_of_true_colour(XGetPixel(image, src_x + col, src_y + row));
        } else {
            // Palette visuals: the colour map's entries, looked up once per read.
            static XColor map[256];
            const int entries = std::clamp(c.visual->map_entries, 1, 256);
            if (row == 0) {
                for (int i = 0; i < entries; ++i) map[i].pixel = static_cast<unsigned long>(i);
                XQueryColors(c.display, c.colormap, map, entries);
            }
            for (int col = 0; col < width; ++col) {
                const unsigned long pixel = XGetPixel(image, src_x + col, src_y + row);
                XColor colour{};
                colour.pixel = pixel;
                if (pixel < static_cast<unsigned long>(entries))
                    colour = map[pixel];
                else
                    XQueryColor(c.display, c.colormap, &colour);
                dst[col] = (static_cast<uint32_t>(colour.red >> 8) << 16) |
                           (static_cast<uint32_t>(colour.green >> 8) << 8) | (colour.blue >> 8);
            }
        }
    }
}

}  // namespace

void x11_read_screen(int x, int y, int width, int height, uint32_t* out, int stride) {
    X11Connection& c = x11();
    if (width <= 0 || height <= 0) return;
    for (int row = 0; row < height; ++row)
        std::fill_n(out + static_cast<size_t>(row) * static_cast<size_t>(stride), width, 0u);
    const int screen_w = DisplayWidth(c.display, c.screen);
    const int screen_h = DisplayHeight(c.display, c.screen);
    const int left = std::max(x, 0), top = std::max(y, 0);
    const int right = std::min(x + width, screen_w), bottom = std::min(y + height, screen_h);
    if (right <= left || bottom <= top) return;
    const int w = right - left, h = bottom - top;
    uint32_t* dst = out + static_cast<size_t>(top - y) * static_cast<size_t>(stride) + (left - x);
    if (ensure_shm(w, h)) {
        // The shared image may be larger than the read: the server then fills
        // its start with rows of the read's own width (32-bit pixels, no pad).
        const int full_w = reader.image->width, full_h = reader.image->height;
        const int full_line = reader.image->bytes_per_line;
        reader.image->width = w;
        reader.image->height = h;
        reader.image->bytes_per_line = w * 4;
        const bool ok = XShmGetImage(c.display, c.root, reader.image, left, top, AllPlanes);
        if (ok) copy_out(reader.image, 0, 0, w, h, dst, stride);
        reader.image->width = full_w;
        reader.image->height = full_h;
        reader.image->bytes_per_line = full_line;
        if (ok) return;
    }
    XImage* image = XGetImage(c.display, c.root, left, top, static_cast<unsigned>(w),
                              static_cast<unsigned>(h), AllPlanes, ZPixmap);
    if (!image) return;
    copy_out(image, 0, 0, w, h, dst, stride);
    XDestroyImage(image);
}

void x11_read_program_screen(int x, int y, int width, int height, uint32_t* out, int stride) {
    const int s = x11_screen_map().scale;
    if (s == 1) {
        x11_read_screen(x11_to_root_x(x), x11_to_root_y(y), width, height, out, stride);
        return;
    }
    if (width <= 0 || height <= 0) return;
    // Each program pixel is an s x s block on the screen; its top-left pixel
    // stands for it. One read of the whole area, into scratch pixels that
    // grow to the largest read and stay.
    static std::vector<uint32_t> scaled;
    const int sw = x11_to_x(width), sh = x11_to_x(height);
    scaled.resize(std::max(scaled.size(), static_cast<size_t>(sw) * static_cast<size_t>(sh)));
    x11_read_screen(x11_to_root_x(x), x11_to_root_y(y), sw, sh, scaled.data(), sw);
    for (int row = 0; row < height; ++row) {
        const uint32_t* src =
            scaled.data() + static_cast<size_t>(row) * static_cast<size_t>(s) * static_cast<size_t>(sw);
        uint32_t* dst = out + static_cast<size_t>(row) * static_cast<size_t>(stride);
        for (int col = 0; col < width; ++col)
            dst[col] = src[static_cast<size_t>(col) * static_cast<size_t>(s)];
    }
}

void x11_capture_release() { shared_image_drop(reader); }

}  // namespace platform::x11
