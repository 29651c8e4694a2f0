// Renders for people to judge the art by: a labelled contact sheet of every
// pose and an animation of every action and About animation, played with
// its real frames and movement. Written as GIF files.
#pragma once

#include "outputs.h"

#include <vector>

namespace art {

std::vector<OutputFile> review_files();

// resources/POSES.md: what each image and each action shows, from the tables.
OutputFile pose_notes();

}  // namespace art
