// A DIB section selected into a memory DC, made and freed in one place.
#include "picture_windows.h"

BITMAPINFO picture_info(int w, int h) {
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = w;
    // The negative height makes GDI store the top row first, so pixel (x, y) is at bits[y * w +
    // x].
    info.bmiHeader.biHeight = -h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    return info;
}

MemoryPicture open_picture(HDC like, int w, int h) {
    MemoryPicture picture;
    picture.dc = CreateCompatibleDC(like);
    const BITMAPINFO info = picture_info(w, h);
    void* bits = nullptr;
    picture.bitmap = CreateDIBSection(like, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    // The DC's former bitmap is kept because close_picture must select it back before the new one
    // can be deleted.
    picture.old = SelectObject(picture.dc, picture.bitmap);
    picture.bits = static_cast<DWORD*>(bits);
    picture.count = static_cast<size_t>(w) * static_cast<size_t>(h);
    return picture;
}

std::vector<DWORD> close_picture(MemoryPicture& picture) {
    // GDI may batch drawing calls, so they are flushed before the bits are read directly.
    GdiFlush();
    // The pixels are copied out first, as deleting the bitmap frees the memory that bits points
    // to.
    std::vector<DWORD> out(picture.bits, picture.bits + picture.count);
    SelectObject(picture.dc, picture.old);
    DeleteObject(picture.bitmap);
    DeleteDC(picture.dc);
    picture = {};
    return out;
}

std::vector<DWORD> pixels_of(HDC source, int x, int y, int w, int h) {
    MemoryPicture picture = open_picture(source, w, h);
    BitBlt(picture.dc, 0, 0, w, h, source, x, y, SRCCOPY);
    return close_picture(picture);
}
