// A 32-bit picture (rows top-down, 0x00RRGGBB) in a memory DC, for the
// Windows driver's reads of the screen and the icons it draws to compare.
#pragma once

#include <windows.h>

#include <vector>

struct MemoryPicture {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ old = nullptr;
    DWORD* bits = nullptr;
    size_t count = 0;  // pixels
};

// The header of a w x h picture of 32 bits a pixel, rows top-down.
BITMAPINFO picture_info(int w, int h);

// A w x h picture selected into a memory DC compatible with `like`.
MemoryPicture open_picture(HDC like, int w, int h);
// Its pixels once GDI has drawn everything; the picture and its DC are freed.
std::vector<DWORD> close_picture(MemoryPicture& picture);

// The w x h pixels of `source` from (x, y).
std::vector<DWORD> pixels_of(HDC source, int x, int y, int w, int h);
