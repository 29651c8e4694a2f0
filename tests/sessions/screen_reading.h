// Reading the program's windows off a screenshot, without asking the server
// where they are: the empty desktop is the one colour most of the screen
// shows; whatever differs from it is drawn by someone.
#pragma once

#include "x_clients.h"

#include <cstdint>
#include <string>
#include <vector>

namespace sessiontest {

// A rectangle in device pixels; w or h 0 when nothing was found.
struct Box {
    int x = 0, y = 0, w = 0, h = 0;
    bool empty() const { return w <= 0 || h <= 0; }
    bool contains(int px, int py) const { return px >= x && px < x + w && py >= y && py < y + h; }
};

// A binary PPM (P6, 8 bits) as grim and ImageMagick write it; false when it is not one.
bool parse_ppm(const std::string& data, x11test::Screenshot& shot);

// The colour of most of the screen.
uint32_t ground_colour(const x11test::Screenshot& shot);
// The smallest box holding every pixel of `area` that is not `ground`.
Box drawn_box(const x11test::Screenshot& shot, uint32_t ground, Box area);
Box whole(const x11test::Screenshot& shot);
// The pixels of the box that are not `ground`.
int drawn_count(const x11test::Screenshot& shot, uint32_t ground, Box area);
// Pixels of pure green (0x00ff00) anywhere on the screen: the sprite sheet's
// key colour, which must never reach the screen.
int key_green_count(const x11test::Screenshot& shot);
// The smallest box holding every pixel that differs between two shots of one size.
Box changed_box(const x11test::Screenshot& a, const x11test::Screenshot& b);
// The pixels of the box that differ between two shots of one size.
int differing_pixels(const x11test::Screenshot& a, const x11test::Screenshot& b, Box area);
// Whether the two shots show the same pixels inside the box.
bool same_pixels(const x11test::Screenshot& a, const x11test::Screenshot& b, Box area);
// The drawn picture inside the box, as a fingerprint that changes with any pixel.
uint64_t picture_hash(const x11test::Screenshot& shot, Box area);

// The bands of rows inside the box that hold dark (text) pixels, top to
// bottom, bands fewer than three rows apart joined: a menu's entries, the
// separators between them left out.
std::vector<Box> text_bands(const x11test::Screenshot& shot, Box area);

// The 2 x 2 blocks at even device coordinates inside the box whose four
// pixels are not all one colour.
int uneven_blocks(const x11test::Screenshot& shot, Box area);

}  // namespace sessiontest
