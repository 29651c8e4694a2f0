// Zumpley the character: a round little creature with a bulb antenna, drawn
// from a pose record over shared body parts. A pose names where the hips,
// hands and feet go; elbows and knees follow by two-bone reach, so a pose
// reads like a stage direction ("left hand at the brow, leaning right").
#pragma once

#include "image.h"
#include "raster.h"

namespace art {

enum class Eyes {
    Open,
    Happy,
    Closed,
    Wide,
    Dot
};  // Dot: plain dark eyes, for the smallest icon
enum class Mouth {
    Smile,
    Grin,
    Open,
    Flat,
    Small,
    Wow
};
enum class BoardAt {
    None,
    Feet,
    Held
};
enum class Extra {
    None,
    Question,
    Sweat,
    Note,
    Spark,
    Speed
};

// Positions are pixels of the 60 x 100 cell, y from the top; the ground line
// (soles of standing feet) is y 96. Poses face the picture's right unless
// `flip` mirrors the whole pose.
struct Pose {
    const char* what = "";
    bool flip = false;
    Vec hip{30, 80};         // centre of the hips
    double lean = 0;         // torso tilt in degrees, positive towards the right
    double turn = 0;         // face and body turn, -1 left .. 0 front .. 1 right
    Vec look{0, 0};          // pupils, -1..1 each way
    Vec hand_a{17.5, 80.5};  // hand on the picture's left
    Vec hand_b{42.5, 80.5};  // hand on the picture's right
    Vec foot_a{25, 92};      // foot on the picture's left (its centre)
    Vec foot_b{35, 92};
    Eyes eyes = Eyes::Open;
    Mouth mouth = Mouth::Smile;
    double antenna = 0;    // antenna sway in degrees
    double head_tilt = 0;  // degrees
    BoardAt board = BoardAt::None;
    Vec board_at{30, 89};    // deck centre
    double board_angle = 0;  // degrees, positive lifts the right end
    Extra extra = Extra::None;
    Vec extra_at{48, 26};
    bool open_hand_b = false;     // wave: spread fingers on the right hand
    bool hand_b_on_head = false;  // right arm passes behind the head, the hand shows in front (brow, crown)
    double squash = 0;            // crouch: 0 upright .. 0.3 squatting low
};

// Draws the pose into `canvas` through `t`; nothing outside `clip` changes.
void draw_pose(IndexedImage& canvas, const Pose& pose, const Transform& t, Rect clip);

// The head with its antenna, and the face alone, for the icon.
void draw_head(IndexedImage& canvas, const Pose& pose, const Transform& t, Rect clip);
void draw_face_only(IndexedImage& canvas, const Pose& pose, const Transform& t, Rect clip);

}  // namespace art
