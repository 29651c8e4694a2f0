// The picture records the art tool works with: an indexed image over a
// palette, and a true-colour image for the 24-bit icon entries.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace art {

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};

// 256 entries; only the first `count` are written for 4-bit and 1-bit files.
struct Palette {
    std::array<Rgb, 256> entries{};
    int count = 256;
};

// One palette index per pixel, rows from the top.
struct IndexedImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;

    IndexedImage() = default;
    IndexedImage(int w, int h, std::uint8_t fill = 0)
        : width(w), height(h), pixels(std::size_t(w) * h, fill) {}
    std::uint8_t at(int x, int y) const { return pixels[std::size_t(y) * width + x]; }
    std::uint8_t& at(int x, int y) { return pixels[std::size_t(y) * width + x]; }
};

}  // namespace art
