// The pose table. Each entry is one image number of the sprite sheet; the
// comment above a group says which actions play it. Coordinates are cell
// pixels (60 x 100, y down, standing soles on y 96); `flip` poses are drawn
// facing right here and mirrored, because the sheet draws them facing left.
#include "poses.h"

namespace art {
namespace {

constexpr Vec deck{30, 89};  // the skateboard's deck centre when it stands on its wheels

// clang-format off
const std::array<Pose, pose_count> table = {{
    // Standing and stepping: the idle shuffle of action 1, and the walk
    // towards and away from the viewer of actions 38 and 39.
    {.what = "stand, smiling"},
    {.what = "step, the foot on the left lifted", .hip = {31, 79}, .lean = 3, .hand_a = {17, 80}, .hand_b = {45, 79},
     .foot_a = {23, 87}, .antenna = -8},
    {.what = "step, the foot on the right lifted", .hip = {29, 79}, .lean = -3, .hand_a = {15, 79}, .hand_b = {43, 80},
     .foot_b = {37, 87}, .antenna = 8},

    // Looking around (actions 2 to 6).
    {.what = "glance right", .turn = 0.5, .look = {1, 0}, .mouth = Mouth::Small, .antenna = 6},
    {.what = "scout right, hand at the brow", .lean = 3, .turn = 0.6, .look = {1, -0.2},
     .hand_b = {41, 38}, .mouth = Mouth::Small, .antenna = 6, .hand_b_on_head = true},
    {.what = "peer right on tiptoe", .hip = {31, 78}, .lean = 8, .turn = 0.7, .look = {1, 0},
     .hand_b = {44, 38}, .foot_a = {26, 91}, .foot_b = {36, 90}, .mouth = Mouth::Small, .antenna = 10,
     .hand_b_on_head = true},
    {.what = "peer far right, amazed", .hip = {32, 77}, .lean = 14, .turn = 0.8, .look = {1, 0},
     .hand_a = {14, 68}, .hand_b = {47, 37}, .foot_a = {21, 88}, .foot_b = {36, 91},
     .eyes = Eyes::Wide, .mouth = Mouth::Wow, .antenna = 16, .hand_b_on_head = true},
    {.what = "puzzled, scratching the head", .turn = 0.4, .look = {0.4, -0.8}, .hand_b = {38, 33},
     .mouth = Mouth::Flat, .head_tilt = 8, .extra = Extra::Question, .extra_at = {52, 22}, .hand_b_on_head = true},
    {.what = "swivel to look left", .turn = -0.3, .look = {-1, 0}, .hand_a = {17, 80}, .hand_b = {42, 80},
     .mouth = Mouth::Small, .antenna = -10},
    {.what = "shrug, palms up", .hand_a = {12, 63}, .hand_b = {48, 63}, .eyes = Eyes::Closed,
     .mouth = Mouth::Flat, .head_tilt = -8},

    // Waving hello (action 7): the right hand swings in, then out.
    {.what = "wave, hand in", .look = {0.3, 0}, .hand_b = {46, 46}, .mouth = Mouth::Grin,
     .antenna = -6, .open_hand_b = true},
    {.what = "wave, hand out", .hip = {29, 80}, .hand_b = {52, 47}, .eyes = Eyes::Happy,
     .mouth = Mouth::Grin, .antenna = 8, .head_tilt = -6, .open_hand_b = true},

    // The skateboard (actions 8 to 32): getting on and off.
    {.what = "hold the board up on its tail", .turn = 0.6, .look = {1, 0.2}, .hand_b = {47, 62},
     .board = BoardAt::Held, .board_at = {49, 74}, .board_angle = 90},
    {.what = "one foot on the board", .hip = {28, 77}, .lean = 5, .turn = 0.7, .look = {1, 0.3},
     .hand_a = {15, 70}, .hand_b = {45, 70}, .foot_a = {21, 92}, .foot_b = {38, 84},
     .board = BoardAt::Feet, .board_at = deck},
    {.what = "ride right, arms out", .hip = {30, 72}, .turn = 0.8, .look = {1, 0}, .hand_a = {14, 64},
     .hand_b = {46, 64}, .foot_a = {22, 84}, .foot_b = {38, 84}, .antenna = -16,
     .board = BoardAt::Feet, .board_at = deck},
    // The ollie, seen from the front: it turns the rider either way.
    {.what = "crouch for a jump, front", .hip = {30, 77}, .hand_a = {16, 70}, .hand_b = {44, 70},
     .foot_a = {21, 84}, .foot_b = {39, 84}, .mouth = Mouth::Flat, .board = BoardAt::Feet, .board_at = deck},
    {.what = "jump with the board, front", .hip = {30, 63}, .hand_a = {12, 47}, .hand_b = {48, 47},
     .foot_a = {21, 73}, .foot_b = {39, 73}, .eyes = Eyes::Wide, .mouth = Mouth::Wow, .antenna = 10,
     .board = BoardAt::Feet, .board_at = {30, 78}},
    {.what = "ride left", .flip = true, .hip = {30, 72}, .turn = 0.8, .look = {1, 0}, .hand_a = {19, 73},
     .hand_b = {42, 72}, .foot_a = {22, 84}, .foot_b = {38, 84}, .antenna = -14,
     .board = BoardAt::Feet, .board_at = deck},
    // A spin in the air: from riding left to riding right.
    {.what = "crouch riding left", .flip = true, .hip = {30, 76}, .lean = 8, .turn = 0.6, .look = {1, 0.2},
     .hand_a = {19, 77}, .hand_b = {47, 72}, .foot_a = {22, 84}, .foot_b = {38, 84}, .mouth = Mouth::Flat,
     .antenna = -8, .board = BoardAt::Feet, .board_at = deck},
    {.what = "spin in the air", .hip = {30, 64}, .turn = -0.2, .hand_a = {13, 49}, .hand_b = {47, 45},
     .foot_a = {22, 74}, .foot_b = {38, 74}, .eyes = Eyes::Happy, .mouth = Mouth::Grin, .antenna = 22,
     .board = BoardAt::Feet, .board_at = {30, 80}, .board_angle = -18},
    {.what = "land facing right", .hip = {30, 76}, .turn = 0.7, .look = {1, 0}, .hand_a = {12, 64},
     .hand_b = {48, 60}, .foot_a = {22, 84}, .foot_b = {38, 84}, .eyes = Eyes::Happy, .mouth = Mouth::Grin,
     .board = BoardAt::Feet, .board_at = deck},
    // Braking and turning round, then riding hard the other way.
    {.what = "brake and turn, wobbling", .hip = {31, 73}, .lean = -10, .turn = -0.1, .hand_a = {13, 57},
     .hand_b = {50, 66}, .foot_a = {22, 85}, .foot_b = {39, 83}, .eyes = Eyes::Wide, .mouth = Mouth::Wow,
     .antenna = 18, .board = BoardAt::Feet, .board_at = deck, .board_angle = 8, .extra = Extra::Sweat,
     .extra_at = {48, 32}},
    {.what = "ride right fast, leaning in", .hip = {31, 73}, .lean = 12, .turn = 0.9, .look = {1, 0},
     .hand_a = {13, 70}, .hand_b = {49, 65}, .foot_a = {22, 84}, .foot_b = {38, 84}, .mouth = Mouth::Grin,
     .antenna = -26, .board = BoardAt::Feet, .board_at = deck, .extra = Extra::Speed, .extra_at = {10, 60}},
    {.what = "cruise right", .hip = {30, 72}, .turn = 0.8, .look = {1, -0.2}, .hand_a = {14, 75},
     .hand_b = {47, 61}, .foot_a = {22, 84}, .foot_b = {38, 84}, .antenna = -12,
     .board = BoardAt::Feet, .board_at = deck},
    // Pumping for speed, shooting ahead, coasting up to a stop and rolling back.
    {.what = "pump, knees bent", .hip = {30, 77}, .turn = 0.7, .look = {1, 0.3}, .hand_a = {22, 79},
     .hand_b = {41, 78}, .foot_a = {22, 84}, .foot_b = {38, 84}, .mouth = Mouth::Flat,
     .board = BoardAt::Feet, .board_at = deck},
    {.what = "crouch low, hands on the knees", .hip = {29, 79}, .lean = 15, .turn = 0.8, .look = {1, 0},
     .hand_a = {33, 81}, .hand_b = {42, 80}, .foot_a = {22, 84}, .foot_b = {38, 84}, .mouth = Mouth::Flat,
     .board = BoardAt::Feet, .board_at = deck},
    {.what = "speed tuck", .hip = {28, 76}, .lean = 25, .turn = 1, .look = {1, 0}, .hand_a = {12, 72},
     .hand_b = {51, 70}, .foot_a = {22, 84}, .foot_b = {38, 84}, .mouth = Mouth::Grin, .antenna = -34,
     .board = BoardAt::Feet, .board_at = deck, .extra = Extra::Speed, .extra_at = {10, 58}},
    {.what = "coast upright, balancing", .hip = {30, 72}, .lean = -6, .turn = 0.6, .look = {1, -0.3},
     .hand_a = {11, 58}, .hand_b = {49, 58}, .foot_a = {22, 84}, .foot_b = {38, 84}, .eyes = Eyes::Wide,
     .mouth = Mouth::Open, .antenna = 6, .board = BoardAt::Feet, .board_at = deck},
    {.what = "roll back, looking behind", .hip = {30, 72}, .lean = -4, .turn = 0.4, .look = {-1, 0},
     .hand_a = {10, 52}, .hand_b = {45, 71}, .foot_a = {22, 84}, .foot_b = {38, 84}, .eyes = Eyes::Wide,
     .mouth = Mouth::Wow, .antenna = 14, .board = BoardAt::Feet, .board_at = deck, .extra = Extra::Sweat,
     .extra_at = {48, 32}},
    // Kick-pushing along (facing left in the sheet): plant, push, bring the foot back.
    {.what = "push left, foot planted", .flip = true, .hip = {32, 76}, .lean = 8, .turn = 0.8, .look = {1, 0},
     .hand_a = {20, 76}, .hand_b = {44, 72}, .foot_a = {24, 92}, .foot_b = {42, 84}, .antenna = -10,
     .board = BoardAt::Feet, .board_at = {34, 89}},
    {.what = "push left, leg out behind", .flip = true, .hip = {33, 75}, .lean = 12, .turn = 0.8, .look = {1, 0},
     .hand_a = {14, 70}, .hand_b = {47, 75}, .foot_a = {17, 92}, .foot_b = {42, 84}, .mouth = Mouth::Grin,
     .antenna = -14, .board = BoardAt::Feet, .board_at = {34, 89}},
    {.what = "push left, foot coming back", .flip = true, .hip = {32, 75}, .lean = 6, .turn = 0.8, .look = {1, 0},
     .hand_a = {18, 74}, .hand_b = {45, 73}, .foot_a = {25, 86}, .foot_b = {42, 84}, .antenna = -12,
     .board = BoardAt::Feet, .board_at = {34, 89}},
    {.what = "glide left, arms spread", .flip = true, .hip = {30, 72}, .lean = 5, .turn = 0.7, .look = {1, 0},
     .hand_a = {9, 62}, .hand_b = {51, 62}, .foot_a = {22, 84}, .foot_b = {38, 84}, .eyes = Eyes::Happy,
     .mouth = Mouth::Grin, .antenna = -20, .board = BoardAt::Feet, .board_at = deck},
    {.what = "hop off left, catching the board", .flip = true, .hip = {27, 75}, .turn = 0.6, .look = {1, -0.4},
     .hand_a = {16, 70}, .hand_b = {44, 62}, .foot_a = {23, 90}, .foot_b = {34, 87}, .eyes = Eyes::Happy,
     .mouth = Mouth::Grin, .antenna = 10, .board = BoardAt::Held, .board_at = {44, 70}, .board_angle = 60},

    // Dancing (facing left in the sheet): played in place by action 35 and
    // moving left by action 37, in the order 36, 37, 38, 39, 35.
    {.what = "dance: clap, feet together", .flip = true, .turn = 0.3, .look = {1, -0.3}, .hand_a = {29, 66},
     .hand_b = {34, 65}, .foot_a = {26, 92}, .foot_b = {34, 92}, .eyes = Eyes::Happy, .mouth = Mouth::Grin,
     .extra = Extra::Note, .extra_at = {52, 30}},
    {.what = "dance: step out, sway", .flip = true, .hip = {28, 80}, .lean = -8, .turn = 0.3, .hand_a = {9, 52},
     .hand_b = {46, 80}, .foot_a = {20, 92}, .foot_b = {35, 90}, .mouth = Mouth::Grin, .antenna = 10},
    {.what = "dance: step across, arm out", .flip = true, .hip = {32, 79}, .lean = 8, .turn = 0.4, .look = {1, 0},
     .hand_a = {20, 79}, .hand_b = {53, 60}, .foot_a = {28, 92}, .foot_b = {42, 91}, .eyes = Eyes::Happy,
     .mouth = Mouth::Grin, .antenna = -10},
    {.what = "dance: dip and point up", .flip = true, .hip = {31, 82}, .turn = 0.3, .look = {1, -1},
     .hand_a = {19, 79}, .hand_b = {47, 45}, .foot_a = {24, 92}, .foot_b = {38, 92}, .mouth = Mouth::Grin,
     .antenna = -4},
    {.what = "dance: kick and arm up", .flip = true, .hip = {29, 79}, .lean = -5, .turn = 0.3, .hand_a = {9, 50},
     .hand_b = {42, 80}, .foot_a = {18, 86}, .foot_b = {33, 92}, .eyes = Eyes::Happy, .mouth = Mouth::Grin,
     .antenna = 12, .extra = Extra::Note, .extra_at = {50, 26}},

    // Jumping for joy (action 33, ending through 34), and the "ta-da" that
    // ends both the jumps and the dance.
    {.what = "jump up, arms rising", .hip = {30, 74}, .hand_a = {10, 52}, .hand_b = {47, 60},
     .foot_a = {26, 89}, .foot_b = {34, 88}, .mouth = Mouth::Grin, .antenna = 14},
    {.what = "crouch, ready to jump", .hip = {30, 84}, .hand_a = {17, 86}, .hand_b = {43, 86},
     .foot_a = {21, 92}, .foot_b = {39, 92}, .eyes = Eyes::Happy, .mouth = Mouth::Smile, .squash = 0.25},
    {.what = "ta-da, arms wide", .hand_a = {7, 56}, .hand_b = {53, 56}, .foot_b = {40, 92},
     .eyes = Eyes::Happy, .mouth = Mouth::Grin, .extra = Extra::Spark, .extra_at = {52, 30}},
    {.what = "high in the air, heels clicked", .hip = {30, 66}, .hand_a = {9, 42}, .hand_b = {51, 42},
     .foot_a = {39, 80}, .foot_b = {44, 77}, .eyes = Eyes::Happy, .mouth = Mouth::Wow, .antenna = -16},
}};
// clang-format on

}  // namespace

const std::array<Pose, pose_count>& poses() { return table; }

}  // namespace art
