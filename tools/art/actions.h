// The frames and movement of the character's 39 actions and 10 About
// animations, read from the engine's built-in table (the behaviour the
// program plays), so the review renders show each one as the user will see
// it; with a line of what each shows.
#pragma once

#include <string>
#include <vector>

namespace art {

struct ActionFrames {
    const char* images;  // image numbers, "r" before a number mirrors it
    int dx = 0;          // pixels per frame, facing 0
    int dy = 0;
    const char* shows;  // what the action depicts (empty for one without a line)
};

const std::vector<ActionFrames>& action_frames();     // [action - 1]
const std::vector<ActionFrames>& about_animations();  // [animation - 1]

// "1,r5" gives {1, -5}.
std::vector<int> parse_images(const std::string& text);

}  // namespace art
