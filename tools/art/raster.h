// A small hard-edged rasterizer: shapes are distance functions, a pixel is
// inside when the distance at its centre is at most zero. Nothing is ever
// blended, so every pixel holds exactly one palette index.
#pragma once

#include "image.h"

#include <vector>

namespace art {

struct Vec {
    double x = 0, y = 0;
};
inline Vec operator+(Vec a, Vec b) { return {a.x + b.x, a.y + b.y}; }
inline Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y}; }
inline Vec operator*(Vec a, double s) { return {a.x * s, a.y * s}; }

// Direction from an angle in degrees: 0 points down the picture, positive
// angles turn towards the picture's right.
Vec down_turned(double degrees);

// One primitive: a circle, an ellipse (turned by `angle` degrees) or a
// capsule from `a` to `b` whose radius runs from `ra` to `rb`.
struct Prim {
    enum Kind {
        Circle,
        Ellipse,
        Capsule
    } kind = Circle;
    Vec a, b;
    double ra = 0, rb = 0;
    double angle = 0;
};

Prim circle(Vec c, double r);
Prim ellipse(Vec c, double rx, double ry, double angle = 0);
Prim capsule(Vec a, Vec b, double ra, double rb);
inline Prim capsule(Vec a, Vec b, double r) { return capsule(a, b, r, r); }

double distance(const Prim& p, Vec q);

// A part is the union of its primitives, painted in one colour, optionally
// ringed by an outline `outline_width` wide.
struct Part {
    std::vector<Prim> prims;
    std::uint8_t fill = 0;
    std::uint8_t outline = 0;
    double outline_width = 0;  // 0: no outline
};

double distance(const Part& part, Vec q);

// Maps picture coordinates to canvas pixels: canvas = origin + scale * (p
// mirrored about `mirror_x` when `mirrored`).
struct Transform {
    double scale = 1;
    Vec origin;
    bool mirrored = false;
    double mirror_x = 30;
    double min_outline = 0;  // canvas pixels: keeps outlines visible when drawn small
};

// Paints the part onto the canvas: its outline ring first, then its fill.
// `clip` limits painting to a rectangle of the canvas.
struct Rect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};
void paint(IndexedImage& canvas, const Part& part, const Transform& t, Rect clip);
void paint(IndexedImage& canvas, const Part& part, const Transform& t);

// Bounding box of every pixel that differs from `background` (empty if none).
Rect painted_bounds(const IndexedImage& canvas, std::uint8_t background);

}  // namespace art
