#include "lettering.h"

#include "palette.h"
#include "raster.h"

#include <cmath>
#include <vector>

namespace art {
namespace {

constexpr double pi = 3.14159265358979323846;

using Stroke = std::vector<Vec>;

// An arc of the ellipse round `c`, from angle `a0` to `a1` in degrees
// (0 is the right, 90 the bottom: y grows downwards).
Stroke arc(Vec c, double rx, double ry, double a0, double a1) {
    Stroke s;
    const int steps = 14;
    for (int i = 0; i <= steps; ++i) {
        const double a = (a0 + (a1 - a0) * i / steps) * pi / 180.0;
        s.push_back({c.x + rx * std::cos(a), c.y + ry * std::sin(a)});
    }
    return s;
}

struct Glyph {
    double width;
    std::vector<Stroke> strokes;
};

// Letter boxes: x from 0, baseline at y 60, x-height at 36, capitals at 22,
// descenders to 74.
std::vector<Glyph> title_glyphs() {
    std::vector<Glyph> g;
    g.push_back({24, {{{0, 22}, {24, 22}, {1, 60}, {25, 60}}}});                                   // Z
    g.push_back({20, {{{0, 36}, {0, 50}}, arc({10, 50}, 10, 10, 180, 0), {{20, 36}, {20, 60}}}});  // u
    g.push_back({30,
                 {{{0, 60}, {0, 36}},
                  arc({7.5, 45}, 7.5, 8, 180, 360),
                  {{15, 45}, {15, 60}},
                  arc({22.5, 45}, 7.5, 8, 180, 360),
                  {{30, 45}, {30, 60}}}});                                         // m
    g.push_back({21, {{{0, 36}, {0, 75}}, arc({10.5, 48}, 10.5, 12, 0, 360)}});    // p
    g.push_back({0, {{{0, 20}, {0, 60}}}});                                        // l
    g.push_back({21, {{{1, 48}, {21, 48}}, arc({10.5, 48}, 10.5, 12, 0, -300)}});  // e
    g.push_back({22, {{{0, 36}, {11, 60}}, {{22, 36}, {7, 75}}}});                 // y
    return g;
}

Part strokes_part(const std::vector<Glyph>& glyphs, double gap, Vec at, double r, std::uint8_t fill) {
    Part part;
    part.fill = fill;
    double x = at.x;
    for (const Glyph& g : glyphs) {
        for (const Stroke& s : g.strokes)
            for (std::size_t i = 0; i + 1 < s.size(); ++i)
                part.prims.push_back(capsule(s[i] + Vec{x, at.y}, s[i + 1] + Vec{x, at.y}, r));
        x += g.width + gap;
    }
    return part;
}

}  // namespace

IndexedImage title_logo() {
    IndexedImage img(236, 89, 0);
    const std::vector<Glyph> glyphs = title_glyphs();
    constexpr double gap = 12;
    double total = -gap;
    for (const Glyph& g : glyphs) total += g.width + gap;
    const Vec at{(236 - total) / 2.0, -4};
    // A deep shadow, then the letters with their outline.
    Part shadow = strokes_part(glyphs, gap, at + Vec{2.5, 3.5}, 5.5, DeckEdge);
    paint(img, shadow, Transform{});
    Part body = strokes_part(glyphs, gap, at, 5.5, Fur);
    body.outline = Outline;
    body.outline_width = 2.0;
    paint(img, body, Transform{});
    return img;
}

}  // namespace art
