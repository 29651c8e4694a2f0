// How blits see a device context: the pixels it draws into, its origin and
// the rectangle it may touch. Internal to the gdi piece.
#pragma once

#include "gdi/objects.h"

struct DrawTarget {
    bool mono = false;
    bool display = false;  // pixels come from the screen source
    bool clean = false;    // colour pixels known to be 0x00RRGGBB (a bitmap's)
    uint32_t* colour = nullptr;
    const uint8_t* index = nullptr;   // a packed bitmap read as a source: colour is null
    bool nibbles = false;             // index holds two pixels a byte (HBITMAP__::nibbles)
    const uint64_t* pairs = nullptr;  // and the colours of each byte's two
    const uint32_t* palette = nullptr;
    uint8_t* bits = nullptr;  // mono
    int stride = 0;           // in pixels
    int origin_x = 0, origin_y = 0;
    RECT clip{0, 0, 0, 0};  // in target pixels
};

// A context to draw into: a packed bitmap is unpacked first.
namespace platform::gdi {
bool target(HDC__* dc, DrawTarget* out);
// A context only read from: a packed bitmap gives its indices and palette
// (1-bit rows held eight to a byte are spread to a byte each first).
bool source_target(HDC__* dc, DrawTarget* out);
void screen_size(int* width, int* height);
bool screen_read(int x, int y, int width, int height, uint32_t* out, int out_stride);
// The palette index of pixel at of a packed source.
inline uint8_t target_index(const DrawTarget& t, size_t at) {
    return t.nibbles ? uint8_t((t.index[at / 2] >> (4 * (at % 2))) & 15u) : t.index[at];
}
}  // namespace platform::gdi
