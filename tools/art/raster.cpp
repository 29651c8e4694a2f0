/*
 * Paints parts made of circles, ellipses and capsules into an indexed canvas. Each pixel centre is
 * mapped back to picture coordinates and its signed distance to the part decides between fill,
 * outline and leaving the pixel alone. Parts painted later therefore cover earlier ones.
 */
#include "raster.h"

#include <algorithm>
#include <cmath>

namespace art {
namespace {

constexpr double pi = 3.14159265358979323846;

double length(Vec v) { return std::sqrt(v.x * v.x + v.y * v.y); }
double dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y; }

}  // namespace

// Zero degrees is straight down, since y grows downwards; 90 degrees gives x = 1, to the right.
Vec down_turned(double degrees) {
    const double r = degrees * pi / 180.0;
    return {std::sin(r), std::cos(r)};
}

Prim circle(Vec c, double r) {
    Prim p;
    p.kind = Prim::Circle;
    p.a = c;
    p.ra = r;
    return p;
}

Prim ellipse(Vec c, double rx, double ry, double angle) {
    Prim p;
    p.kind = Prim::Ellipse;
    p.a = c;
    p.ra = rx;
    p.rb = ry;
    p.angle = angle;
    return p;
}

Prim capsule(Vec a, Vec b, double ra, double rb) {
    Prim p;
    p.kind = Prim::Capsule;
    p.a = a;
    p.b = b;
    p.ra = ra;
    p.rb = rb;
    return p;
}

// Negative inside the shape, zero on the rim, positive outside.
double distance(const Prim& p, Vec q) {
    switch (p.kind) {
    case Prim::Circle: return length(q - p.a) - p.ra;
    case Prim::Ellipse: {
        // Turning the point by the opposite angle lines it up with the ellipse's own axes.
        const double r = -p.angle * pi / 180.0;
        const Vec d = q - p.a;
        const Vec l{d.x * std::cos(r) - d.y * std::sin(r), d.x * std::sin(r) + d.y * std::cos(r)};
        // With radii 10 and 5, a point 12 out along the long axis has k = 1.2 and returns 1,
        // though the true gap is 2.
        const double k = length({l.x / p.ra, l.y / p.rb});
        // Scaled by the smaller radius: close enough near the rim, where it matters.
        return (k - 1.0) * std::min(p.ra, p.rb);
    }
    case Prim::Capsule: {
        const Vec ab = p.b - p.a;
        const double len2 = dot(ab, ab);
        // The position along the axis, held between the ends; a capsule of zero length falls back
        // to its first end instead of dividing by zero.
        const double t = len2 > 0 ? std::clamp(dot(q - p.a, ab) / len2, 0.0, 1.0) : 0.0;
        return length(q - (p.a + ab * t)) - (p.ra + (p.rb - p.ra) * t);
    }
    }
    return 1e9;
}

double distance(const Part& part, Vec q) {
    double d = 1e9;
    // The nearest shape wins, so overlapping shapes merge with no outline between them. A part
    // without shapes stays at 1e9.
    for (const Prim& p : part.prims) d = std::min(d, distance(p, q));
    return d;
}

void paint(IndexedImage& canvas, const Part& part, const Transform& t, Rect clip) {
    clip.x0 = std::max(clip.x0, 0);
    clip.y0 = std::max(clip.y0, 0);
    clip.x1 = std::min(clip.x1, canvas.width);
    clip.y1 = std::min(clip.y1, canvas.height);
    for (int y = clip.y0; y < clip.y1; ++y) {
        for (int x = clip.x0; x < clip.x1; ++x) {
            // Back to picture coordinates: the pixel centre, unscaled and unmirrored.
            Vec q{(x + 0.5 - t.origin.x) / t.scale, (y + 0.5 - t.origin.y) / t.scale};
            if (t.mirrored) q.x = 2 * t.mirror_x - q.x;
            // Scaled back to canvas pixels, the unit in which min_outline keeps thin outlines
            // visible at small scales.
            const double d = distance(part, q) * t.scale;
            if (d <= 0)
                canvas.at(x, y) = part.fill;
            else if (part.outline_width > 0 && d <= std::max(part.outline_width * t.scale, t.min_outline))
                canvas.at(x, y) = part.outline;
        }
    }
}

void paint(IndexedImage& canvas, const Part& part, const Transform& t) {
    paint(canvas, part, t, Rect{0, 0, canvas.width, canvas.height});
}

// The box is half-open: a single painted pixel at (3, 4) gives 3, 4, 4, 5.
Rect painted_bounds(const IndexedImage& canvas, std::uint8_t background) {
    Rect r{canvas.width, canvas.height, 0, 0};
    for (int y = 0; y < canvas.height; ++y)
        for (int x = 0; x < canvas.width; ++x)
            if (canvas.at(x, y) != background) {
                r.x0 = std::min(r.x0, x);
                r.y0 = std::min(r.y0, y);
                r.x1 = std::max(r.x1, x + 1);
                r.y1 = std::max(r.y1, y + 1);
            }
    // With nothing painted the starting values remain inverted, so a default Rect is returned
    // instead.
    if (r.x1 <= r.x0) r = Rect{};
    return r;
}

}  // namespace art
