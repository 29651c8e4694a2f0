// The banded form of a region and the boolean operations on it.
#pragma once

#include <vector>

struct Span {
    int left, right;  // left < right
    bool operator==(const Span&) const = default;
};

struct Band {
    int top, bottom;           // top < bottom; bands sorted, disjoint
    std::vector<Span> spans;   // sorted, disjoint, not touching, never empty
};

enum class BandOp { And, Or, Xor, Diff };

// a op b, in canonical form: touching bands with equal spans merged.
std::vector<Band> combine_bands(const std::vector<Band>& a, const std::vector<Band>& b, BandOp op);
// The bands of one rectangle (none when it is empty).
std::vector<Band> rect_bands(int left, int top, int right, int bottom);
