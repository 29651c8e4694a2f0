/*
 * Turns a pose record into a picture by painting simple shapes in a fixed order from back to
 * front. `body_frame` first derives the torso axes, head, shoulders and hips from the pose; the
 * limb helpers then find elbows and knees with `middle_joint`, and shapes reach the canvas through
 * `Painter::part`. Later parts cover earlier ones, so the call order in `draw_pose` decides what
 * is in front. Coordinates are cell pixels with y growing downwards, and the transform handed to
 * `Painter` maps them to the canvas.
 */
#include "character.h"

#include "palette.h"

#include <algorithm>
#include <cmath>

namespace art {
namespace {

constexpr double pi = 3.14159265358979323846;
constexpr double line = 1.45;  // outline width in cell pixels
constexpr double head_r = 15.0;
constexpr double upper_arm = 8.5, fore_arm = 8.5;
constexpr double thigh = 6.0, shin = 6.5;

double len(Vec v) { return std::sqrt(v.x * v.x + v.y * v.y); }
// With y growing downwards, a positive angle turns clockwise on the picture: rot({0, -1}, 90)
// gives {1, 0}, so "up" swings to the right. The signs of lean, bend and sway all rest on this.
Vec rot(Vec v, double deg) {
    const double r = deg * pi / 180.0;
    return {v.x * std::cos(r) - v.y * std::sin(r), v.x * std::sin(r) + v.y * std::cos(r)};
}

// Where the middle joint goes for a two-bone limb from `root` reaching for
// `target`; `bend` +1 or -1 picks the side the joint points to.
Vec middle_joint(Vec root, Vec& target, double l1, double l2, double bend) {
    Vec d = target - root;
    double dist = len(d);
    if (dist < 1e-6) d = {0, 1}, dist = 1e-6;
    const Vec u = d * (1.0 / dist);
    // Keeps the three lengths a real triangle. Arm bones of 8.5 and 8.5 allow a reach of 0.01 to
    // 16.99, leg bones of 6 and 6.5 allow 0.51 to 12.49; the margin keeps the limb from becoming
    // exactly straight or folded flat.
    const double reach = std::clamp(dist, std::fabs(l1 - l2) + 0.01, l1 + l2 - 0.01);
    // Writes the reachable point back, so callers must draw the hand or foot at the changed
    // `target`, or it would come loose from the limb.
    target = root + u * reach;
    // The law of cosines gives the angle at the root. For a leg with reach 9.5: (36 + 90.25 -
    // 42.25) / 114 = 0.737, about 42.5 degrees. The clamp keeps rounding from handing acos a value
    // outside its domain.
    const double c = std::clamp((l1 * l1 + reach * reach - l2 * l2) / (2 * l1 * reach), -1.0, 1.0);
    const double a = std::acos(c) * 180.0 / pi;
    return root + rot(u, bend * a) * l1;
}

// Bundles what stays the same during one drawing, so helpers pass only shapes and colours. Canvas
// and transform are held by reference and must outlive the painter.
struct Painter {
    IndexedImage& canvas;
    const Transform& t;
    Rect clip;
    // Prims given in one call share one fill and one outline width; pass an outline of 0 for
    // details such as cheeks or highlights that should have no rim.
    void part(std::vector<Prim> prims, std::uint8_t fill, double outline = line) {
        Part p;
        p.prims = std::move(prims);
        p.fill = fill;
        p.outline = Outline;
        p.outline_width = outline;
        paint(canvas, p, t, clip);
    }
};

// Joint positions worked out once per drawing. The `_a` members lie on the picture's left and the
// `_b` members on its right, before any mirroring.
struct Frame {
    Vec up, side;  // torso axes
    Vec neck, head, chest;
    Vec shoulder_a, shoulder_b;
    Vec hip_a, hip_b;
    double face_dx;  // how far the face features slide with the turn
};

Frame body_frame(const Pose& p) {
    Frame f;
    f.up = rot({0, -1}, p.lean);
    f.side = rot({1, 0}, p.lean);
    // Shoulders and hips draw together as the body turns: at a full turn the shoulder offset of
    // 9.5 shrinks to 9.5 * 0.55, about 5.2.
    const double narrow = 1.0 - 0.45 * std::fabs(p.turn);
    // Crouching shortens only distances along the spine; at squash 0.3 the neck sits 13.3 above
    // the hips instead of 19. The hips stay where the pose puts them.
    const double low = 1.0 - p.squash;
    f.chest = p.hip + f.up * (9.0 * low);
    f.neck = p.hip + f.up * (19.0 * low);
    // The tilt is added to the torso's lean, since it turns the already leaning `up`. An upright
    // default pose has its hips at (30, 80), neck at (30, 61) and head at (30, 48).
    f.head = f.neck + rot(f.up, p.head_tilt) * 13.0 + f.side * (p.turn * 1.5);
    f.shoulder_a = p.hip + f.up * (16.0 * low) - f.side * (9.5 * narrow);
    f.shoulder_b = p.hip + f.up * (16.0 * low) + f.side * (9.5 * narrow);
    f.hip_a = p.hip - f.side * (5.0 * narrow);
    f.hip_b = p.hip + f.side * (5.0 * narrow);
    f.face_dx = p.turn * 5.5;
    return f;
}

void draw_leg(Painter& pt, const Pose& p, Vec hip, Vec foot) {
    // Knees point forward in a side view and a little outward from the front.
    const bool side_view = std::fabs(p.turn) >= 0.4;
    // For a leg pointing down, bend +1 puts the knee on the picture's left and -1 on its right.
    // The 0.4 threshold is repeated in `draw_pose`; keep the two equal, or knees and limb order
    // would change at different turns.
    const double bend = side_view ? (p.turn > 0 ? -1.0 : 1.0) : (hip.x < p.hip.x ? 1.0 : -1.0);
    // The leg ends at an ankle 2.5 above the foot's centre. The shoe is placed from `end` after
    // clamping, so a foot out of reach pulls the shoe back with the leg.
    Vec end = foot - Vec{0, 2.5};
    const Vec knee = middle_joint(hip, end, thigh, shin, bend);
    pt.part({capsule(hip, knee, 3.6, 3.3), capsule(knee, end, 3.3, 3.1)}, Fur);
    const double toe = side_view ? (p.turn > 0 ? 2.0 : -2.0) : (foot.x < p.hip.x ? -1.0 : 1.0);
    pt.part({ellipse(Vec{end.x + toe, end.y + 2.5}, 5.6, 3.3)}, Shoe);
}

void draw_arm(Painter& pt, const Pose& p, Vec shoulder, Vec hand, bool open_hand) {
    // Of the two ways the elbow can point, take the lower one, and the outer
    // one when both hang alike.
    const double outward = shoulder.x < p.hip.x ? -1.0 : 1.0;
    // `middle_joint` changes its target, so each try gets its own copy. The clamping does not
    // depend on the bend, so both copies end at the same point and `end` serves whichever elbow
    // wins.
    Vec end = hand, end2 = hand;
    const Vec e1 = middle_joint(shoulder, end, upper_arm, fore_arm, 1.0);
    const Vec e2 = middle_joint(shoulder, end2, upper_arm, fore_arm, -1.0);
    // A larger y is lower on the picture and scores higher; sideways distance away from the body
    // counts 0.6 as much.
    auto score = [&](Vec e) { return e.y + (e.x - shoulder.x) * outward * 0.6; };
    const Vec elbow = score(e1) >= score(e2) ? e1 : e2;
    std::vector<Prim> prims{capsule(shoulder, elbow, 3.0, 2.7), capsule(elbow, end, 2.7, 2.5),
                            circle(end, 3.5)};
    if (open_hand) {
        const Vec dir = end - elbow;
        // The inverse of rot({0, -1}, a), which yields {sin a, -cos a}; the fingers thus fan out
        // around the forearm's own direction, at 40 degrees to either side.
        const double a = std::atan2(dir.x, -dir.y) * 180.0 / pi;
        for (double spread : {-40.0, 0.0, 40.0})
            prims.push_back(capsule(end, end + rot({0, -1}, a + spread) * 4.6, 1.3, 1.1));
    }
    pt.part(prims, Fur);
}

// An arm that reaches up behind the head: drawn straight and unclamped,
// since the head hides it; the hand itself is drawn later, over the face.
void draw_arm_behind(Painter& pt, Vec shoulder, Vec hand) {
    pt.part({capsule(shoulder, hand, 3.0, 2.6)}, Fur);
}

void draw_hand_over(Painter& pt, const Pose& p, Vec hand) {
    const double facing = p.turn >= 0 ? 1.0 : -1.0;
    pt.part({ellipse(hand, 4.6, 3.0, -12 * facing), capsule(hand, hand + Vec{5.0 * facing, -0.8}, 1.8, 1.5)},
            Fur);
}

void draw_board(Painter& pt, const Pose& p) {
    const Vec c = p.board_at;
    // The angle is negated because `rot` turns clockwise on the picture while a positive board
    // angle must lift the right end.
    const Vec ax = rot({1, 0}, -p.board_angle);
    const Vec dn = rot({0, 1}, -p.board_angle);
    const Vec tail = c - ax * 17.0, nose = c + ax * 17.0;
    // Wheels go first so that the deck overlaps them: their tops lie 4.3 - 2.7 = 1.6 below the
    // deck's centre line, inside its radius of 2.0.
    pt.part({circle(c - ax * 12.0 + dn * 4.3, 2.7), circle(c + ax * 12.0 + dn * 4.3, 2.7)}, Wheel);
    pt.part({capsule(tail, nose, 2.0), capsule(tail, tail - ax * 4.0 - dn * 2.6, 2.0),
             capsule(nose, nose + ax * 4.0 - dn * 2.6, 2.0)},
            Deck);
}

void draw_face(Painter& pt, const Pose& p, const Frame& f) {
    const Vec fc = f.head + Vec{f.face_dx, 0};
    // Cheeks first, kept inside the head's rim.
    for (double s : {-1.0, 1.0}) {
        // The far side is the left when turned right and the right when turned left. Past half a
        // turn that cheek is left out, as it would have gone round the head.
        const double far = (s > 0) == (p.turn < 0) ? std::fabs(p.turn) : 0.0;
        if (far > 0.5) continue;
        Vec cc = fc + Vec{s * (9.0 - 2.5 * std::fabs(p.turn)), 5.5};
        pt.part({ellipse(cc, 2.6, 1.6)}, Cheek, 0);
    }
    for (double s : {-1.0, 1.0}) {
        const bool far = p.turn != 0 && ((s > 0) == (p.turn < 0));
        const double squeeze = far ? 1.0 - 0.35 * std::fabs(p.turn) : 1.0;
        const Vec e = fc + Vec{s * 5.3 * (1.0 - 0.2 * std::fabs(p.turn)), -1.5};
        switch (p.eyes) {
        case Eyes::Open:
        case Eyes::Wide: {
            const double rx = (p.eyes == Eyes::Wide ? 3.8 : 3.2) * squeeze;
            const double ry = p.eyes == Eyes::Wide ? 4.8 : 4.3;
            pt.part({ellipse(e, rx, ry)}, EyeWhite, 1.0);
            // The pupil follows `look`, with an added push towards the turn and a small fixed
            // drop.
            const Vec pc = e + Vec{p.look.x * 1.3 + p.turn * 0.8, p.look.y * 1.6 + 0.4};
            const double pr = p.eyes == Eyes::Wide ? 1.5 : 2.1;
            pt.part({ellipse(pc, pr * squeeze, pr * 1.15)}, Pupil, 0);
            pt.part({circle(pc + Vec{0.7, -1.0}, 0.6)}, Shine, 0);
            break;
        }
        case Eyes::Dot: pt.part({ellipse(e + Vec{0, 0.2}, 3.4 * squeeze, 5.0)}, Pupil, 0); break;
        case Eyes::Happy:  // upturned arcs
            pt.part({capsule(e + Vec{-2.8 * squeeze, 1.2}, e + Vec{0, -1.4}, 0.9),
                     capsule(e + Vec{0, -1.4}, e + Vec{2.8 * squeeze, 1.2}, 0.9)},
                    Pupil, 0);
            break;
        case Eyes::Closed:  // downturned arcs: eyes shut
            pt.part({capsule(e + Vec{-2.8 * squeeze, -0.6}, e + Vec{0, 1.2}, 0.9),
                     capsule(e + Vec{0, 1.2}, e + Vec{2.8 * squeeze, -0.6}, 0.9)},
                    Pupil, 0);
            break;
        }
    }
    const Vec m = fc + Vec{0, 7.2};
    switch (p.mouth) {
    case Mouth::Smile:
        pt.part({capsule(m + Vec{-3.2, -0.8}, m + Vec{-1.2, 0.8}, 0.85),
                 capsule(m + Vec{-1.2, 0.8}, m + Vec{1.2, 0.8}, 0.85),
                 capsule(m + Vec{1.2, 0.8}, m + Vec{3.2, -0.8}, 0.85)},
                Pupil, 0);
        break;
    case Mouth::Grin:
        pt.part({ellipse(m + Vec{0, 0.4}, 4.0, 2.9)}, MouthInside, 0.9);
        // Painted in the face's own colour over the mouth's upper half, so it must follow the
        // mouth and precede the tongue. It reaches down to 0.2 below `m`, leaving the mouth open
        // from there to about 3.3.
        pt.part({ellipse(m + Vec{0, -1.6}, 4.6, 1.8)}, Fur, 0);  // flat top lip
        pt.part({ellipse(m + Vec{0, 2.0}, 2.0, 1.0)}, Tongue, 0);
        break;
    case Mouth::Open: pt.part({ellipse(m + Vec{0, 0.6}, 2.2, 2.7)}, MouthInside, 0.9); break;
    case Mouth::Wow:
        pt.part({ellipse(m + Vec{0, 0.6}, 3.0, 3.4)}, MouthInside, 0.9);
        pt.part({ellipse(m + Vec{0, 2.2}, 1.8, 1.0)}, Tongue, 0);
        break;
    case Mouth::Flat: pt.part({capsule(m + Vec{-2.4, 0.4}, m + Vec{2.4, 0.0}, 0.85)}, Pupil, 0); break;
    case Mouth::Small:
        pt.part({capsule(m + Vec{-1.4, 0.2}, m + Vec{0, 1.0}, 0.8),
                 capsule(m + Vec{0, 1.0}, m + Vec{1.4, 0.2}, 0.8)},
                Pupil, 0);
        break;
    }
}

void draw_skull(Painter& pt, const Frame& f) {
    pt.part({circle(f.head, head_r)}, FurShade);
    // The lighter disc stays within the shaded one: its offset of about 1.84 plus its radius of
    // 13.1 is 14.94, just under 15. The shade remains as a crescent up to about 3.7 wide at the
    // lower right.
    pt.part({circle(f.head + Vec{-1.3, -1.3}, head_r - 1.9)}, Fur, 0);
}

void draw_antenna(Painter& pt, const Pose& p, const Frame& f) {
    // The root starts 2 pixels inside the skull's rim, so the antenna has to be drawn before the
    // skull, which then hides the joint.
    const Vec base = f.head + rot(f.up, p.head_tilt) * (head_r - 2.0);
    const Vec dir = rot(f.up, p.head_tilt + p.antenna);
    const Vec mid = base + dir * 5.0;
    // The upper half bends further than the lower, and the 12 degrees leave a slight curl even
    // without sway.
    const Vec tip = mid + rot(dir, p.antenna * 0.8 + 12.0) * 4.5;
    pt.part({capsule(base, mid, 1.4), capsule(mid, tip, 1.3)}, FurShade);
    pt.part({circle(tip, 3.1)}, Bulb);
    pt.part({circle(tip + Vec{-1.0, -1.0}, 0.8)}, Shine, 0);
}

void draw_extra(Painter& pt, const Pose& p) {
    const Vec a = p.extra_at;
    switch (p.extra) {
    case Extra::None: break;
    case Extra::Question:
        pt.part({capsule(a + Vec{-2.5, -3}, a + Vec{-1, -5}, 1.2),
                 capsule(a + Vec{-1, -5}, a + Vec{1.8, -4.6}, 1.2),
                 capsule(a + Vec{1.8, -4.6}, a + Vec{2.6, -2}, 1.2),
                 capsule(a + Vec{2.6, -2}, a + Vec{0.2, 0.5}, 1.2),
                 capsule(a + Vec{0.2, 0.5}, a + Vec{0.2, 2}, 1.2)},
                Mark, 1.0);
        pt.part({circle(a + Vec{0.2, 5.2}, 1.4)}, Mark, 1.0);
        break;
    case Extra::Sweat: pt.part({capsule(a + Vec{0, -2.5}, a + Vec{0, 0.5}, 0.6, 1.8)}, Mark, 1.0); break;
    case Extra::Note:
        pt.part({circle(a + Vec{0, 3}, 2.0), capsule(a + Vec{1.6, 3}, a + Vec{1.6, -4}, 0.7),
                 capsule(a + Vec{1.6, -4}, a + Vec{4.0, -2.5}, 0.8)},
                Mark, 1.0);
        break;
    case Extra::Speed:  // streaks trailing behind a fast ride
        for (int i = 0; i < 3; ++i) {
            // Each streak starts 1.5 further left and is 1.5 shorter than the one above, with
            // lengths 7, 5.5 and 4, so all three end at the same x, 7 left of `extra_at`.
            const Vec s = a + Vec{-1.5 * i, 7.0 * i};
            pt.part({capsule(s, s + Vec{-7.0 + 1.5 * i, 0}, 0.8)}, Streak, 0);
        }
        break;
    case Extra::Spark:
        pt.part({capsule(a + Vec{0, -3.5}, a + Vec{0, 3.5}, 0.8),
                 capsule(a + Vec{-3.5, 0}, a + Vec{3.5, 0}, 0.8)},
                Bulb, 1.0);
        break;
    }
}

}  // namespace

void draw_pose(IndexedImage& canvas, const Pose& p, const Transform& t_in, Rect clip) {
    Transform t = t_in;
    // Toggles rather than sets, so a flipped pose under an already mirrored transform comes out
    // unmirrored.
    if (p.flip) t.mirrored = !t.mirrored;
    Painter pt{canvas, t, clip};
    const Frame f = body_frame(p);
    const bool side_view = std::fabs(p.turn) >= 0.4;
    const bool a_is_far = side_view && p.turn > 0;  // facing right: the picture-left arm is behind
    const bool b_is_far = side_view && p.turn < 0;

    // A ridden board goes under everything, so the shoes stand on top of it; a held one waits
    // until after the face.
    if (p.board == BoardAt::Feet) draw_board(pt, p);
    if (side_view) {
        // A round tuft of a tail on the back shows which way a side view faces.
        const double back = p.turn > 0 ? -1.0 : 1.0;
        pt.part({circle(p.hip + f.up * 4.0 + f.side * (back * 11.5), 3.2)}, FurShade);
    }
    // The far arm comes before the torso, which covers its shoulder. The conditions here and near
    // the end pair up so that each arm is drawn just once.
    if (a_is_far) draw_arm(pt, p, f.shoulder_a, p.hand_a, false);
    if (b_is_far && !p.hand_b_on_head) draw_arm(pt, p, f.shoulder_b, p.hand_b, p.open_hand_b);
    if (p.hand_b_on_head) draw_arm_behind(pt, f.shoulder_b, p.hand_b);
    // Legs: the far one first.
    if (b_is_far) {
        draw_leg(pt, p, f.hip_b, p.foot_b);
        draw_leg(pt, p, f.hip_a, p.foot_a);
    } else {
        draw_leg(pt, p, f.hip_a, p.foot_a);
        draw_leg(pt, p, f.hip_b, p.foot_b);
    }
    // Torso: a soft pear, the belly patch on the front.
    // Lit from the upper left: the shade colour shows as a crescent on the lower right.
    pt.part({ellipse(f.chest, 11.5, 12.0, p.lean), ellipse(f.chest + f.up * 5.0, 9.0, 8.0, p.lean)},
            FurShade);
    pt.part({ellipse(f.chest + Vec{-1.4, -1.4}, 10.0, 10.6, p.lean)}, Fur, 0);
    pt.part({ellipse(f.chest - f.up * 1.0 + f.side * (p.turn * 3.5), 7.2 * (1.0 - 0.3 * std::fabs(p.turn)),
                     8.2, p.lean)},
            Belly, 0);
    draw_antenna(pt, p, f);
    draw_skull(pt, f);
    draw_face(pt, p, f);
    // Comes after the body but before the near arms, so those hands lie over the board they hold.
    if (p.board == BoardAt::Held) draw_board(pt, p);
    if (!a_is_far) draw_arm(pt, p, f.shoulder_a, p.hand_a, false);
    if (!b_is_far && !p.hand_b_on_head) draw_arm(pt, p, f.shoulder_b, p.hand_b, p.open_hand_b);
    if (p.hand_b_on_head) draw_hand_over(pt, p, p.hand_b);
    draw_extra(pt, p);
}

// Uses the transform as given and does not apply `flip`. The head keeps its place in the cell, so
// the caller's origin has to bring it into the canvas.
void draw_head(IndexedImage& canvas, const Pose& p, const Transform& t, Rect clip) {
    Painter pt{canvas, t, clip};
    const Frame f = body_frame(p);
    draw_antenna(pt, p, f);
    draw_skull(pt, f);
    draw_face(pt, p, f);
}

void draw_face_only(IndexedImage& canvas, const Pose& p, const Transform& t, Rect clip) {
    Painter pt{canvas, t, clip};
    const Frame f = body_frame(p);
    draw_skull(pt, f);
    draw_face(pt, p, f);
}

}  // namespace art
