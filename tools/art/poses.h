// The 43 poses of the sprite sheet, in image-number order, and the cell
// geometry they are drawn into.
#pragma once

#include "character.h"

#include <array>

namespace art {

constexpr int cell_width = 60;
constexpr int cell_height = 100;
constexpr int sheet_columns = 9;
constexpr int sheet_rows = 5;
constexpr int pose_count = 43;

// poses()[n - 1] is image number n.
const std::array<Pose, pose_count>& poses();

}  // namespace art
