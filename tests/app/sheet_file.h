// The sprite and mask sheets as the tests expect to see them, read from the
// resource folder's BMP files: what each cell looks like, plain or mirrored.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<COLORREF> pixels;  // rows top-down
    COLORREF at(int x, int y) const {
        return pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
    }
};

// Uncompressed 1, 4, 8, 24 and 32 bits, RLE4 and RLE8; empty on failure.
Picture read_bmp(const std::string& path);
Picture resource_picture(const char* name);

// The cell as the window shows it: 60 x 100, mirrored left-right when asked.
Picture cell_of(const Picture& sheet, int cell, bool mirrored);
