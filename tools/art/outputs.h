// Every picture the resources hold, built in memory: the two sheets, the
// icon, the cursors, the About dialog's logo, film panel, sprocket hole and
// picture. `write_resources` writes them as the files zumpley.rc names.
#pragma once

#include "bmp_write.h"
#include "image.h"
#include "raster.h"

#include <string>
#include <vector>

namespace art {

IndexedImage render_cell(int image);                 // 60 x 100, key background
Rect pose_extent(int image);                         // painted box of the pose, cell coordinates, unclipped
IndexedImage sprite_sheet();                         // 540 x 500, palette character_palette()
IndexedImage mask_sheet(const IndexedImage& sheet);  // 1 where the sheet is not key

IndexedImage film_panel();     // 86 x 120, film_palette() indices
IndexedImage sprocket_hole();  // 7 x 5, film_palette() indices
Palette film_palette();

struct OutputFile {
    std::string name;
    Bytes bytes;
};

// All resource files, named as zumpley.rc names them.
std::vector<OutputFile> resource_files();

// The desktop icon sizes of the hicolor theme, and the icons drawn at each of
// them, named icons/zumpley-N.png.
inline constexpr int desktop_icon_sizes[] = {16, 24, 32, 48, 64, 128, 256};
IndexedImage desktop_icon(int size);  // palette desktop_icon_palette(), 0 transparent
Palette desktop_icon_palette();
std::vector<OutputFile> desktop_icon_files();

}  // namespace art
