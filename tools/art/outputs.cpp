#include "outputs.h"

#include "icon_write.h"
#include "lettering.h"
#include "palette.h"
#include "png_write.h"
#include "poses.h"

#include <algorithm>

namespace art {
namespace {

// The character palette with entry 0 black instead of the key colour: for
// pictures whose background is black (logo) or masked out (icons).
Palette black_keyed_palette() {
    Palette p = character_palette();
    p.entries[0] = Rgb{0, 0, 0};
    return p;
}

// Monochrome pictures as text: '.' transparent, 'X' black, 'o' white.
IndexedImage from_text(const std::vector<const char*>& rows, int size) {
    IndexedImage img(size, size, 0);
    for (int y = 0; y < int(rows.size()) && y < size; ++y)
        for (int x = 0; rows[std::size_t(y)][x] != '\0' && x < size; ++x) {
            const char c = rows[std::size_t(y)][x];
            img.at(x, y) = c == 'X' ? 1 : c == 'o' ? 2 : 0;
        }
    return img;
}

// The class cursor: a plump arrow, tip at the hot spot (0,0).
// clang-format off
const std::vector<const char*> pointer_rows = {
    "X",
    "XX",
    "XoX",
    "XooX",
    "XoooX",
    "XooooX",
    "XoooooX",
    "XooooooX",
    "XoooooooX",
    "XooooooooX",
    "XoooooooooX",
    "XooooooooooX",
    "XoooooooooooX",
    "XooooooXXXXXXX",
    "XoooXooX",
    "XooXXoooX",
    "XoX.XoooX",
    "XX...XoooX",
    "X....XoooX",
    "......XoooX",
    "......XoooX",
    ".......XXX",
};
// clang-format on

// The drag cursor: a closed hand holding on, its palm round the hot spot (15,15).
const std::vector<const char*> grab_rows = {
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "...........XX.XX.XX",
    "..........XooXooXooXX",
    "..........XooXooXooXoX",
    "..........XooXooXooXoX",
    ".......XX.XooXooXooXoX",
    "......XooXXoooooooooXX",
    "......XoooXoooooooooooX",
    ".......XooooooooooooooX",
    "........XoooooooooooooX",
    "........XooooooooooooX",
    ".........XoooooooooooX",
    "..........XoooooooooX",
    "..........XoooooooooX",
    "..........XXXXXXXXXXX",
};

// The About picture: the character waving, larger, in front of a sky.
IndexedImage about_picture(Palette& palette) {
    palette = character_palette();
    const Rgb sky[] = {{150, 200, 250}, {168, 210, 252}, {186, 220, 252}, {204, 230, 254}, {222, 240, 255}};
    for (int i = 0; i < 5; ++i) palette.entries[std::size_t(210 + i)] = sky[i];
    palette.entries[215] = Rgb{120, 196, 110};  // grass
    palette.entries[216] = Rgb{92, 164, 88};
    IndexedImage img(100, 140, 0);
    for (int y = 0; y < 140; ++y)
        for (int x = 0; x < 100; ++x)
            img.at(x, y) = std::uint8_t(y < 118 ? 210 + std::min(4, y / 24) : (y < 121 ? 216 : 215));
    IndexedImage cell(100, 140, Key);
    Transform t;
    t.scale = 1.5;
    t.origin = {50 - 30 * 1.5, 139 - 98 * 1.5};
    draw_pose(cell, poses()[11], t, Rect{0, 0, 100, 140});
    for (int i = 0; i < 100 * 140; ++i)
        if (cell.pixels[std::size_t(i)] != Key) img.pixels[std::size_t(i)] = cell.pixels[std::size_t(i)];
    return img;
}

// The icon drawn at its own size: the face alone where the antenna would not
// read, the head with its antenna above that.
IndexedImage icon_picture(int size) {
    IndexedImage img(size, size, Key);
    Transform t;
    t.min_outline = 1.0;
    Pose face = poses()[0];
    if (size <= 16) {
        // Too small for the antenna: the face alone, filling the square.
        t.scale = size / 33.5;
        t.origin = {size / 2.0 - 30 * t.scale, size / 2.0 - 48 * t.scale};
        face.eyes = Eyes::Dot;
        face.mouth = Mouth::Grin;
        draw_face_only(img, face, t, Rect{0, 0, size, size});
    } else {
        // The head with its antenna spans about 34 x 46 cell pixels round (30, 42).
        t.scale = size / 47.0;
        t.origin = {size / 2.0 - 30 * t.scale, size / 2.0 - 42 * t.scale};
        draw_head(img, face, t, Rect{0, 0, size, size});
    }
    return img;
}

IconEntry icon_entry(int size, int bits) {
    IconEntry e;
    e.size = size;
    e.bits = bits;
    e.palette = black_keyed_palette();
    const IndexedImage img = icon_picture(size);
    e.indexed = img;
    e.transparent.resize(std::size_t(size) * size);
    e.rgb.resize(std::size_t(size) * size);
    for (int i = 0; i < size * size; ++i) {
        e.transparent[std::size_t(i)] = img.pixels[std::size_t(i)] == Key;
        e.rgb[std::size_t(i)] = e.palette.entries[img.pixels[std::size_t(i)]];
    }
    return e;
}

}  // namespace

IndexedImage film_panel() {
    // Black bands down both edges, white between, and a black bar across near
    // the top and the bottom: the frame of one film picture.
    IndexedImage img(86, 120, 1);
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 86; ++x)
            if (x <= 10 || x >= 75 || (y >= 3 && y <= 7) || (y >= 112 && y <= 116)) img.at(x, y) = 0;
    return img;
}

Palette film_palette() {
    Palette p;
    p.count = 16;
    p.entries[0] = Rgb{0, 0, 0};
    p.entries[1] = Rgb{255, 255, 255};
    p.entries[2] = Rgb{128, 128, 128};
    for (int i = 3; i < 16; ++i) p.entries[std::size_t(i)] = Rgb{0, 0, 0};
    return p;
}

IndexedImage sprocket_hole() {
    IndexedImage img(7, 5, 1);
    img.at(0, 0) = img.at(6, 0) = img.at(0, 4) = img.at(6, 4) = 2;
    return img;
}

IndexedImage render_cell(int image) {
    IndexedImage cell(cell_width, cell_height, Key);
    draw_pose(cell, poses()[std::size_t(image - 1)], Transform{}, Rect{0, 0, cell_width, cell_height});
    return cell;
}

Rect pose_extent(int image) {
    constexpr int pad = 40;
    IndexedImage big(cell_width + 2 * pad, cell_height + 2 * pad, Key);
    Transform t;
    t.origin = {pad, pad};
    t.mirror_x = 30;
    draw_pose(big, poses()[std::size_t(image - 1)], t, Rect{0, 0, big.width, big.height});
    Rect r = painted_bounds(big, Key);
    return Rect{r.x0 - pad, r.y0 - pad, r.x1 - pad, r.y1 - pad};
}

IndexedImage sprite_sheet() {
    IndexedImage sheet(cell_width * sheet_columns, cell_height * sheet_rows, Key);
    for (int n = 1; n <= pose_count; ++n) {
        const IndexedImage cell = render_cell(n);
        const int ox = ((n - 1) % sheet_columns) * cell_width, oy = ((n - 1) / sheet_columns) * cell_height;
        for (int y = 0; y < cell_height; ++y)
            for (int x = 0; x < cell_width; ++x) sheet.at(ox + x, oy + y) = cell.at(x, y);
    }
    return sheet;
}

IndexedImage mask_sheet(const IndexedImage& sheet) {
    IndexedImage mask(sheet.width, sheet.height, 0);
    for (std::size_t i = 0; i < sheet.pixels.size(); ++i) mask.pixels[i] = sheet.pixels[i] == Key ? 0 : 1;
    return mask;
}

IndexedImage desktop_icon(int size) { return icon_picture(size); }

Palette desktop_icon_palette() {
    Palette p = black_keyed_palette();
    p.count = InkCount;  // the character's inks are all an icon uses
    return p;
}

std::vector<OutputFile> desktop_icon_files() {
    std::vector<OutputFile> files;
    for (int size : desktop_icon_sizes)
        files.push_back({"icons/zumpley-" + std::to_string(size) + ".png",
                         encode_png(desktop_icon(size), desktop_icon_palette())});
    return files;
}

std::vector<OutputFile> resource_files() {
    std::vector<OutputFile> files;
    const IndexedImage sheet = sprite_sheet();
    files.push_back({"sprite-sheet.bmp", encode_bmp(sheet, character_palette(), 8, Compression::Rle8)});

    Palette mono;
    mono.count = 2;
    mono.entries[0] = Rgb{0, 0, 0};
    mono.entries[1] = Rgb{255, 255, 255};
    files.push_back({"mask-sheet.bmp", encode_bmp(mask_sheet(sheet), mono, 1, Compression::None)});

    std::vector<IconEntry> icons;
    for (int size : {16, 32, 48})
        for (int bits : {8, 24}) icons.push_back(icon_entry(size, bits));
    files.push_back({"zumpley.ico", encode_ico(icons)});
    files.push_back({"pointer.cur", encode_cur(from_text(pointer_rows, 32), 0, 0)});
    files.push_back({"grab.cur", encode_cur(from_text(grab_rows, 32), 15, 15)});

    files.push_back({"logo.bmp", encode_bmp(title_logo(), black_keyed_palette(), 8, Compression::Rle8)});
    files.push_back({"film-panel.bmp", encode_bmp(film_panel(), film_palette(), 4, Compression::Rle4)});
    files.push_back({"sprocket.bmp", encode_bmp(sprocket_hole(), film_palette(), 4, Compression::None)});
    Palette picture_palette;
    const IndexedImage picture = about_picture(picture_palette);
    files.push_back({"picture.bmp", encode_bmp(picture, picture_palette, 8, Compression::None)});
    return files;
}

}  // namespace art
