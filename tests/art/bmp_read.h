// An independent reader for the files the art tool writes, so the tests
// check the bytes on disk rather than the writer's own idea of them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ReadColour {
    std::uint8_t r, g, b;
    bool operator==(const ReadColour&) const = default;
};

struct ReadBitmap {
    bool ok = false;
    std::string error;
    int width = 0, height = 0, bits = 0, compression = 0;
    std::uint32_t colours_used = 0;
    std::vector<ReadColour> palette;
    std::vector<std::uint8_t> index;  // one palette index per pixel, rows from the top
    ReadColour colour(int x, int y) const { return palette.at(index.at(std::size_t(y) * width + x)); }
};

std::vector<std::uint8_t> read_file(const std::string& path);

// A whole .bmp file.
ReadBitmap read_bmp(const std::vector<std::uint8_t>& file);
// A DIB (info header onwards) of `size` bytes at `data`; `icon_height` halves
// the height for icon and cursor entries.
ReadBitmap read_dib(const std::uint8_t* data, std::size_t size, bool icon_height);

struct ReadIconEntry {
    int width, height, colour_count, planes_or_hot_x, bits_or_hot_y;
    std::uint32_t size, offset;
};
struct ReadIconFile {
    bool ok = false;
    int type = 0;  // 1 icon, 2 cursor
    std::vector<ReadIconEntry> entries;
};
ReadIconFile read_icon_directory(const std::vector<std::uint8_t>& file);
