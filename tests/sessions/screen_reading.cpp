// Pixel arithmetic over screenshots.
#include "screen_reading.h"

#include <algorithm>
#include <sstream>
#include <unordered_map>

namespace sessiontest {

// The header goes straight into shot before any check, so a refused file can leave width and
// height changed; use shot only when this returns true. On success pixels holds width * height
// values, row by row, each 0x00RRGGBB.
bool parse_ppm(const std::string& data, x11test::Screenshot& shot) {
    std::istringstream in(data);
    std::string magic;
    int maxval = 0;
    in >> magic >> shot.width >> shot.height >> maxval;
    if (!in || magic != "P6" || maxval != 255 || shot.width <= 0 || shot.height <= 0) return false;
    // Skipping all whitespace here would eat pixels whose first byte happens to be 0x0a or 0x20.
    in.get();  // the one whitespace before the data
    const size_t start = static_cast<size_t>(in.tellg());
    const size_t count = static_cast<size_t>(shot.width) * static_cast<size_t>(shot.height);
    // Only too little data is refused; bytes after the last pixel are ignored.
    if (data.size() < start + count * 3) return false;
    shot.pixels.resize(count);
    // Read as unsigned, since a sign-extended byte above 0x7f would spill into the higher
    // channels.
    const auto* p = reinterpret_cast<const unsigned char*>(data.data() + start);
    for (size_t i = 0; i < count; ++i, p += 3)
        shot.pixels[i] = (static_cast<uint32_t>(p[0]) << 16) | (static_cast<uint32_t>(p[1]) << 8) | p[2];
    return true;
}

// Counts every seventh pixel only, which is enough for a colour that clearly dominates. On a tie
// the map's iteration order decides, and a shot without pixels gives 0.
uint32_t ground_colour(const x11test::Screenshot& shot) {
    std::unordered_map<uint32_t, int> counts;
    for (size_t i = 0; i < shot.pixels.size(); i += 7) ++counts[shot.pixels[i]];
    uint32_t best = 0;
    int most = -1;
    for (const auto& [colour, n] : counts)
        if (n > most) {
            most = n;
            best = colour;
        }
    return best;
}

Box whole(const x11test::Screenshot& shot) { return {0, 0, shot.width, shot.height}; }

namespace {

// Cuts area to the screen so that the loops below can index freely. On a 40 x 30 shot {-5, 10, 20,
// 40} becomes {0, 10, 15, 20}; a box wholly outside gets a width or height of 0 and the loops do
// not run.
Box clipped(const x11test::Screenshot& shot, Box area) {
    const int x0 = std::max(area.x, 0), y0 = std::max(area.y, 0);
    const int x1 = std::min(area.x + area.w, shot.width), y1 = std::min(area.y + area.h, shot.height);
    return {x0, y0, std::max(x1 - x0, 0), std::max(y1 - y0, 0)};
}

// The weights add up to 10, so the result is ten times the brightness, 0 to 2550; thresholds must
// be scaled likewise.
int luma(uint32_t p) { return int((p >> 16) & 0xff) * 3 + int((p >> 8) & 0xff) * 6 + int(p & 0xff); }

}  // namespace

Box drawn_box(const x11test::Screenshot& shot, uint32_t ground, Box area) {
    area = clipped(shot, area);
    // The edges start inverted, so the first drawn pixel sets all four, and x1 stays below x0 when
    // there is none.
    int x0 = area.x + area.w, y0 = area.y + area.h, x1 = area.x - 1, y1 = area.y - 1;
    for (int y = area.y; y < area.y + area.h; ++y)
        for (int x = area.x; x < area.x + area.w; ++x)
            if (shot.at(x, y) != ground) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
    if (x1 < x0) return {};
    return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

int drawn_count(const x11test::Screenshot& shot, uint32_t ground, Box area) {
    area = clipped(shot, area);
    int n = 0;
    for (int y = area.y; y < area.y + area.h; ++y)
        for (int x = area.x; x < area.x + area.w; ++x) n += shot.at(x, y) != ground;
    return n;
}

int key_green_count(const x11test::Screenshot& shot) {
    return int(std::count(shot.pixels.begin(), shot.pixels.end(), 0x00ff00u));
}

Box changed_box(const x11test::Screenshot& a, const x11test::Screenshot& b) {
    // Shots of different sizes cannot be compared pixel by pixel, so all of a counts as changed.
    if (a.width != b.width || a.height != b.height) return whole(a);
    int x0 = a.width, y0 = a.height, x1 = -1, y1 = -1;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            if (a.at(x, y) != b.at(x, y)) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
    if (x1 < 0) return {};
    return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

int differing_pixels(const x11test::Screenshot& a, const x11test::Screenshot& b, Box area) {
    // Here the box counts as given, before clipping, even where it reaches off the screen.
    if (a.width != b.width || a.height != b.height) return area.w * area.h;
    area = clipped(a, area);
    int n = 0;
    for (int y = area.y; y < area.y + area.h; ++y)
        for (int x = area.x; x < area.x + area.w; ++x) n += a.at(x, y) != b.at(x, y);
    return n;
}

// A box with nothing left after clipping compares as the same, provided the sizes agree.
bool same_pixels(const x11test::Screenshot& a, const x11test::Screenshot& b, Box area) {
    if (a.width != b.width || a.height != b.height) return false;
    area = clipped(a, area);
    for (int y = area.y; y < area.y + area.h; ++y)
        for (int x = area.x; x < area.x + area.w; ++x)
            if (a.at(x, y) != b.at(x, y)) return false;
    return true;
}

uint64_t picture_hash(const x11test::Screenshot& shot, Box area) {
    area = clipped(shot, area);
    // The clipped size is mixed in first, so that a 2 x 3 and a 3 x 2 box of one colour hash
    // differently.
    uint64_t h = 1469598103934665603ull ^ (uint64_t(area.w) << 32 | uint64_t(area.h));
    for (int y = area.y; y < area.y + area.h; ++y)
        for (int x = area.x; x < area.x + area.w; ++x) h = (h ^ shot.at(x, y)) * 1099511628211ull;
    return h;
}

std::vector<Box> text_bands(const x11test::Screenshot& shot, Box area) {
    area = clipped(shot, area);
    std::vector<Box> bands;
    int gap = 1000;
    for (int y = area.y; y < area.y + area.h; ++y) {
        bool dark = false;
        for (int x = area.x; x < area.x + area.w && !dark; ++x) dark = luma(shot.at(x, y)) < 80 * 10;
        if (!dark) {
            ++gap;
            continue;
        }
        // gap is the number of light rows since the last dark one. With rows 4 to 11 dark, 12
        // light and 13 dark, gap is 1 and the band grows to 13 - 4 + 1 = 10 rows, the light row
        // included.
        if (!bands.empty() && gap < 3)
            bands.back().h = y - bands.back().y + 1;
        else
            bands.push_back({area.x, y, area.w, 1});
        gap = 0;
    }
    return bands;
}

int uneven_blocks(const x11test::Screenshot& shot, Box area) {
    area = clipped(shot, area);
    int n = 0;
    // Odd starts are rounded up, as blocks are aligned to the screen and not to the box. Rows 3 to
    // 6 hold just the block at row 4; a block cut by the edge is left out.
    for (int y = area.y + (area.y & 1); y + 1 < area.y + area.h; y += 2)
        for (int x = area.x + (area.x & 1); x + 1 < area.x + area.w; x += 2) {
            const uint32_t p = shot.at(x, y);
            n += p != shot.at(x + 1, y) || p != shot.at(x, y + 1) || p != shot.at(x + 1, y + 1);
        }
    return n;
}

}  // namespace sessiontest
