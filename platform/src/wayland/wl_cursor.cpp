// Each cursor image the program shows is made into a buffer once and kept:
// the program has a handful, and switches between them as the pointer moves.
#include "wayland/wl_cursor.h"

#include "wayland/wl_buffers.h"
#include "wayland/wl_connection.h"
#include "wayland/wl_input.h"
#include "wayland/wl_surfaces.h"

#include <wayland-cursor.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace platform::wayland {
namespace {

struct Made {
    std::uintptr_t id = 0;
    BufferPair pixels;  // slot 0 used
    int hot_x = 0, hot_y = 0;
};

constexpr int kKept = 8;
Made made[kKept];
int made_next = 0;

wl_surface* cursor_surface = nullptr;
wl_cursor_theme* theme = nullptr;
int theme_scale = 0;  // the scale the theme was loaded at, 0: not tried

const Made* chosen = nullptr;  // null: the theme's arrow

const Made* make(const platform::backend::CursorImage& image) {
    for (const Made& m : made)
        if (m.id == image.id && m.pixels.memory) return &m;
    Made& m = made[made_next];
    made_next = (made_next + 1) % kKept;
    if (!buffers_make(m.pixels, image.width, image.height)) return nullptr;
    // Shared-memory ARGB is premultiplied by its alpha.
    const int count = image.width * image.height;
    uint32_t* out = m.pixels.slot[0].pixels;
    for (int i = 0; i < count; ++i) {
        const uint32_t p = image.argb[i], a = p >> 24;
        auto mul = [a](uint32_t c) { return (c * a + 127) / 255; };
        out[i] = a << 24 | mul(p >> 16 & 0xFF) << 16 | mul(p >> 8 & 0xFF) << 8 | mul(p & 0xFF);
    }
    m.id = image.id;
    m.hot_x = image.hot_x;
    m.hot_y = image.hot_y;
    return &m;
}

// The theme's arrow at the surfaces' scale: its buffer is that many times
// the theme's size, shown at the buffer scale.
wl_cursor_image* arrow(int scale) {
    if (theme_scale != scale) {
        if (theme) wl_cursor_theme_destroy(theme);
        theme_scale = scale;
        const char* size_text = std::getenv("XCURSOR_SIZE");
        const int size = size_text && std::atoi(size_text) > 0 ? std::atoi(size_text) : 24;
        theme = wl_cursor_theme_load(std::getenv("XCURSOR_THEME"), size * scale, wl().shm);
    }
    if (!theme) return nullptr;
    wl_cursor* c = wl_cursor_theme_get_cursor(theme, "left_ptr");
    if (!c) c = wl_cursor_theme_get_cursor(theme, "default");
    return c && c->image_count > 0 ? c->images[0] : nullptr;
}

}  // namespace

void wl_set_cursor(const platform::backend::CursorImage* cursor) {
    if (wl().lost) return;
    chosen = cursor ? make(*cursor) : nullptr;
    wl_cursor_apply();
}

void wl_cursor_apply() {
    wl_pointer* pointer = wl_input_pointer();
    if (!pointer || wl().lost) return;
    if (!cursor_surface) cursor_surface = wl_compositor_create_surface(wl().compositor);
    wl_buffer* buffer = nullptr;
    int hot_x = 0, hot_y = 0, width = 0, height = 0, scale = 1;
    if (chosen) {
        buffer = chosen->pixels.slot[0].buffer;
        hot_x = chosen->hot_x;
        hot_y = chosen->hot_y;
        width = chosen->pixels.width;
        height = chosen->pixels.height;
    } else if (wl_cursor_image* image = arrow(scale = wl_picture_scale())) {
        buffer = wl_cursor_image_get_buffer(image);
        hot_x = static_cast<int>(image->hotspot_x) / scale;
        hot_y = static_cast<int>(image->hotspot_y) / scale;
        width = static_cast<int>(image->width);
        height = static_cast<int>(image->height);
    }
    // Without a theme the compositor's own cursor stays.
    if (!buffer) return;
    wl_pointer_set_cursor(pointer, wl_input_enter_serial(), cursor_surface, hot_x, hot_y);
    if (wl_surface_get_version(cursor_surface) >= WL_SURFACE_SET_BUFFER_SCALE_SINCE_VERSION)
        wl_surface_set_buffer_scale(cursor_surface, scale);
    wl_surface_attach(cursor_surface, buffer, 0, 0);
    wl_surface_damage_buffer(cursor_surface, 0, 0, width, height);
    wl_surface_commit(cursor_surface);
    wl_flush_soon();
}

void wl_cursor_release() {
    for (Made& m : made) {
        buffers_drop(m.pixels);
        m = Made{};
    }
    chosen = nullptr;
    if (cursor_surface) wl_surface_destroy(cursor_surface);
    if (theme) wl_cursor_theme_destroy(theme);
    cursor_surface = nullptr;
    theme = nullptr;
    theme_scale = 0;
}

}  // namespace platform::wayland
