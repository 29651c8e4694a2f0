// The resource files embedded in the program and the templates read from the
// resource script, for the window layer (menus, dialogs, cursors, icons).
//
// The script "zumpley.rc" and every file it names are compiled into the
// program (see platform/CMakeLists.txt). The script is read once, at the
// first request, by our own reader: BITMAP, CURSOR, ICON, MENU, DIALOG and
// DIALOGEX statements, #define lines, numbers and names as identifiers.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform::resources {

struct EmbeddedFile {
    const char* name;  // as the script spells it, '/' as separator
    const unsigned char* data;
    size_t size;
};

// A resource name: a number (MAKEINTRESOURCEA) or a text, compared without
// regard to case, as Win32 does.
struct ResourceId {
    int number = -1;  // -1 when named by text
    std::string text;
};
ResourceId resource_id_from(LPCSTR name);

struct MenuItemTemplate {
    std::string text;  // with its &-marks; escapes ("", \t) resolved
    UINT id = 0;
    UINT flags = 0;  // MF_GRAYED 0x1, MF_CHECKED 0x8, MF_POPUP 0x10, MF_SEPARATOR 0x800, ...
    bool separator = false;
    bool popup = false;
    std::vector<MenuItemTemplate> items;  // of a popup
};

struct MenuTemplate {
    ResourceId id;
    std::vector<MenuItemTemplate> items;  // top level: usually one popup
};

struct DialogControlTemplate {
    std::string class_name;  // "Button", "Edit", "Static", ... as written or implied
    std::string text;        // the text, or the image's name for SS_BITMAP / SS_ICON
    int text_number = -1;    // the image's number when the text was a number
    int id = -1;
    DWORD style = 0;  // WS_CHILD | WS_VISIBLE and the statement's defaults included
    DWORD ex_style = 0;
    int x = 0, y = 0, width = 0, height = 0;  // dialog units
};

struct DialogTemplate {
    ResourceId id;
    bool extended = false;  // DIALOGEX
    DWORD style = 0;
    DWORD ex_style = 0;
    int x = 0, y = 0, width = 0, height = 0;  // dialog units
    std::string caption;
    std::string font_name;  // empty without a FONT statement
    int font_size = 0;      // points
    int font_weight = 0;
    bool font_italic = false;
    std::string class_name;
    std::string menu;
    std::vector<DialogControlTemplate> controls;  // in template order
};

// The templates of the script; null when there is none by that name.
const MenuTemplate* find_menu_template(LPCSTR name);
const DialogTemplate* find_dialog_template(LPCSTR name);

// One image of a cursor or an icon: straight 0xAARRGGBB pixels, top row
// first; alpha 0 where the image is transparent.
struct IconImage {
    int width = 0;
    int height = 0;
    int hot_x = 0;  // cursors only
    int hot_y = 0;
    int bits_per_pixel = 0;  // as stored in the file
    std::vector<uint32_t> pixels;
};

}  // namespace platform::resources

// The record behind HICON and HCURSOR.
struct HICON__ {
    int system_id = 0;  // IDC_ARROW etc. for system cursors and icons (no images), 0 otherwise
    bool cursor = false;
    std::vector<platform::resources::IconImage> images;  // one for a cursor; all sizes of an icon group
};

namespace platform::resources {

// The script's resources, for tests: replaces the embedded set (files and
// script) until called again with null. The files must outlive their use.
void resources_use_files(const EmbeddedFile* files, size_t count);
const EmbeddedFile* find_embedded_file(const char* name);
// What stopped the reader, empty when the whole script was read.
const std::string& resource_script_error();

// Decoders, also used by tests on damaged data: null on anything malformed.
// bmp is a whole .bmp file (with BITMAPFILEHEADER).
HBITMAP decode_bmp_file(const unsigned char* data, size_t size);
// dib is a packed DIB: BITMAPINFOHEADER, colour table, pixels.
HBITMAP decode_packed_dib(const unsigned char* data, size_t size);
// For the tests that compare the two: pictures of at most 8 bits a pixel go
// straight to their indices (true, the default), or to 32-bit pixels first
// and are then packed as any bitmap is.
void resources_decode_indices(bool on);
HICON decode_icon_file(const unsigned char* data, size_t size, bool cursor);

}  // namespace platform::resources
