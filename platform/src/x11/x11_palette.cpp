// The colours allocated on a colour-mapped display: a fixed table, so a
// present allocates nothing once its colours are known (the art and the
// classic look use a few dozen).
#include "x11/x11_palette.h"

#include "x11/x11_display.h"

#include <algorithm>
#include <iterator>

namespace platform::x11 {
namespace {

constexpr int kSlots = 1024;  // a power of two
constexpr uint32_t kUsed = 1u << 31;
constexpr int kMapColours = 256;

struct Slot {
    uint32_t key = 0;  // kUsed | rgb
    unsigned long pixel = 0;
};

Slot slots[kSlots];
int used = 0;
XColor map_colours[kMapColours];
int map_count = 0;  // 0: the colour map not read yet

// The colour map's present entries, read once, for the nearest match.
void read_map() {
    X11Connection& c = x11();
    map_count = std::clamp(c.visual->map_entries, 1, kMapColours);
    for (int i = 0; i < map_count; ++i) map_colours[i].pixel = static_cast<unsigned long>(i);
    XQueryColors(c.display, c.colormap, map_colours, map_count);
}

unsigned long nearest(uint32_t rgb) {
    if (map_count == 0) read_map();
    const long r = (rgb >> 16) & 0xff, g = (rgb >> 8) & 0xff, b = rgb & 0xff;
    long best = -1;
    unsigned long pixel = 0;
    for (int i = 0; i < map_count; ++i) {
        const long dr = r - (map_colours[i].red >> 8), dg = g - (map_colours[i].green >> 8),
                   db = b - (map_colours[i].blue >> 8);
        const long d = dr * dr + dg * dg + db * db;
        if (best < 0 || d < best) {
            best = d;
            pixel = map_colours[i].pixel;
        }
    }
    return pixel;
}

unsigned long allocate(uint32_t rgb) {
    X11Connection& c = x11();
    XColor colour{};
    colour.red = static_cast<unsigned short>(((rgb >> 16) & 0xff) * 257);
    colour.green = static_cast<unsigned short>(((rgb >> 8) & 0xff) * 257);
    colour.blue = static_cast<unsigned short>((rgb & 0xff) * 257);
    colour.flags = DoRed | DoGreen | DoBlue;
    if (XAllocColor(c.display, c.colormap, &colour)) {
        map_count = 0;  // the map changed: read it again when a match is needed
        return colour.pixel;
    }
    return nearest(rgb);
}

}  // namespace

unsigned long x11_palette_pixel(uint32_t rgb) {
    rgb &= 0x00ffffffu;
    const uint32_t key = kUsed | rgb;
    uint32_t h = (rgb * 2654435761u) >> 22;  // 10 bits: kSlots
    for (int probe = 0; probe < kSlots; ++probe, h = (h + 1) & (kSlots - 1)) {
        Slot& slot = slots[h];
        if (slot.key == key) return slot.pixel;
        if (slot.key == 0) {
            if (used >= kSlots / 2) break;  // full enough: match without keeping
            slot.key = key;
            slot.pixel = allocate(rgb);
            ++used;
            return slot.pixel;
        }
    }
    return nearest(rgb);
}

void x11_palette_reset() {
    std::fill(std::begin(slots), std::end(slots), Slot{});
    used = 0;
    map_count = 0;
}

}  // namespace platform::x11
