#include "review.h"

#include "actions.h"
#include "gif_write.h"
#include "palette.h"
#include "poses.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace art {
namespace {

constexpr int zoom = 2;

// Digits 3 x 5, one row of three bits per line, top first.
constexpr std::uint8_t digit_rows[10][5] = {
    {7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 7, 1, 7}, {5, 5, 7, 1, 1},
    {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 1, 2, 2}, {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7},
};

void put_number(IndexedImage& img, int x, int y, int n, int size) {
    const std::string text = std::to_string(n);
    for (std::size_t i = 0; i < text.size(); ++i)
        for (int r = 0; r < 5; ++r)
            for (int c = 0; c < 3; ++c)
                if (digit_rows[text[i] - '0'][r] & (4 >> c))
                    for (int dy = 0; dy < size; ++dy)
                        for (int dx = 0; dx < size; ++dx) {
                            const int px = x + int(i) * 4 * size + c * size + dx, py = y + r * size + dy;
                            if (px >= 0 && py >= 0 && px < img.width && py < img.height)
                                img.at(px, py) = LabelInk;
                        }
}

IndexedImage zoomed(const IndexedImage& img) {
    IndexedImage out(img.width * zoom, img.height * zoom);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) out.at(x, y) = img.at(x / zoom, y / zoom);
    return out;
}

// Puts cell |image| - 1 of the sheet at (x, y), mirrored if asked, key transparent.
void stamp(IndexedImage& dst, const IndexedImage& sheet, int image, bool mirrored, int x, int y) {
    const int cell = (image < 0 ? -image : image) - 1;
    const int ox = (cell % sheet_columns) * cell_width, oy = (cell / sheet_columns) * cell_height;
    for (int m = 0; m < cell_height; ++m)
        for (int k = 0; k < cell_width; ++k) {
            const std::uint8_t v = sheet.at(ox + (mirrored ? cell_width - 1 - k : k), oy + m);
            const int px = x + k, py = y + m;
            if (v != Key && px >= 0 && py >= 0 && px < dst.width && py < dst.height) dst.at(px, py) = v;
        }
}

// One step of play: which image, mirrored or not, where.
struct Shot {
    int image;
    bool mirrored;
    int x, y;
};

// Plays actions in turn, as the behaviour does: a mirrored entry turns the
// character round, a negative image draws against the facing, and every
// frame moves by the action's step (reversed when facing is 1).
struct Player {
    int facing = 0;
    int x = 0, y = 0;
    std::vector<Shot> shots;
    void play(int action, bool turn, int passes) {
        if (turn) facing ^= 1;
        const ActionFrames& a = action_frames()[std::size_t(action - 1)];
        const std::vector<int> images = parse_images(a.images);
        for (int p = 0; p < passes; ++p)
            for (int n : images) {
                shots.push_back({n, bool(facing ^ (n < 0 ? 1 : 0)), x, y});
                x += facing ? -a.dx : a.dx;
                y += a.dy;
            }
    }
};

std::vector<GifFrame> film_of(const std::vector<Shot>& shots, const IndexedImage& sheet, int delay) {
    int x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    for (const Shot& s : shots) {
        x0 = std::min(x0, s.x);
        x1 = std::max(x1, s.x);
        y0 = std::min(y0, s.y);
        y1 = std::max(y1, s.y);
    }
    constexpr int pad = 6;
    const int w = x1 - x0 + cell_width + 2 * pad, h = y1 - y0 + cell_height + 2 * pad;
    std::vector<GifFrame> frames;
    for (const Shot& s : shots) {
        IndexedImage img(w, h, Backdrop);
        for (int y = h - pad - 2; y < h; ++y)
            for (int x = 0; x < w; ++x) img.at(x, y) = Floor;
        stamp(img, sheet, s.image, s.mirrored, s.x - x0 + pad, s.y - y0 + pad);
        frames.push_back({zoomed(img), delay});
    }
    return frames;
}

OutputFile contact_sheet(const IndexedImage& sheet) {
    constexpr int label = 9, gap = 4;
    const int cw = cell_width + gap, ch = cell_height + label + gap;
    IndexedImage img(sheet_columns * cw + gap, sheet_rows * ch + gap, Backdrop);
    for (int n = 1; n <= pose_count; ++n) {
        const int cx = gap + ((n - 1) % sheet_columns) * cw, cy = gap + ((n - 1) / sheet_columns) * ch;
        for (int y = cy; y < cy + cell_height; ++y)
            for (int x = cx; x < cx + cell_width; ++x) img.at(x, y) = Rule;
        stamp(img, sheet, n, false, cx, cy);
        put_number(img, cx + 1, cy + cell_height + 2, n, 1);
    }
    return {"contact-sheet.gif", encode_gif({{zoomed(img), 0}}, character_palette(), false)};
}

// An About animation as the dialog shows it: the frame inside the film
// panel, the sprocket holes rolling up two pixels a tick.
OutputFile about_film(int number, const IndexedImage& sheet) {
    const IndexedImage panel = film_panel(), hole = sprocket_hole();
    const std::uint8_t film_ink[3] = {FilmBlack, FilmWhite, FilmGrey};
    const std::vector<int> images = parse_images(about_animations()[std::size_t(number - 1)].images);
    std::vector<GifFrame> frames;
    int offset = 0;
    const int ticks = std::max<int>(int(images.size()), 10);
    for (int t = 0; t < ticks; ++t) {
        IndexedImage img(panel.width, panel.height);
        for (std::size_t i = 0; i < img.pixels.size(); ++i) img.pixels[i] = film_ink[panel.pixels[i]];
        for (int y = offset - 10; y < panel.height; y += 10)
            for (int x : {2, 77})
                for (int r = 0; r < hole.height; ++r)
                    for (int c = 0; c < hole.width; ++c)
                        if (y + r >= 0 && y + r < panel.height)
                            img.at(x + c, y + r) = film_ink[hole.at(c, r)];
        const int n = images[std::size_t(t) % images.size()];
        stamp(img, sheet, n, n < 0, 13, 10);
        frames.push_back({zoomed(img), 22});
        offset = offset - 2 < 0 ? 8 : offset - 2;
    }
    char name[32];
    std::snprintf(name, sizeof name, "about-%02d.gif", number);
    return {name, encode_gif(frames, character_palette(), true)};
}

struct Step {
    int action;
    bool turn;
};

OutputFile tour(const char* name, const std::vector<Step>& steps, const IndexedImage& sheet) {
    Player p;
    for (const Step& s : steps) p.play(s.action, s.turn, 1);
    return {name, encode_gif(film_of(p.shots, sheet, 15), character_palette(), true)};
}

}  // namespace

OutputFile pose_notes() {
    std::string t;
    t += "# Zumpley's poses and actions\n\n";
    t += "Written by `zumpley-art` from its pose table (`tools/art/poses.cpp`) and action table\n";
    t += "(`tools/art/actions.cpp`); do not edit by hand. The contact sheet is\n";
    t += "`docs/art/contact-sheet.gif`, every action is animated in `docs/art/action-NN.gif`, every\n";
    t += "About animation in `docs/art/about-NN.gif`.\n\n";
    t += "Zumpley is a round orange creature with a bulb antenna, a cream belly and blue shoes, and a\n";
    t += "red skateboard. Facing 0 is the sheet as drawn; `r` before an image number mirrors it.\n\n";
    t += "## Images\n\n| Image | Pose |\n|---|---|\n";
    for (int n = 1; n <= pose_count; ++n) {
        const Pose& p = poses()[std::size_t(n - 1)];
        t += "| " + std::to_string(n) + " | " + p.what + (p.flip ? " (drawn facing left)" : "") + " |\n";
    }
    t += "\n## Actions\n\n| Action | Images | Move per frame | What it shows |\n|---|---|---|---|\n";
    for (std::size_t a = 0; a < action_frames().size(); ++a) {
        const ActionFrames& f = action_frames()[a];
        std::string move = f.dx ? "x " + std::to_string(f.dx) : (f.dy ? "y " + std::to_string(f.dy) : "");
        t += "| " + std::to_string(a + 1) + " | " + f.images + " | " + move + " | " + f.shows + " |\n";
    }
    t += "\n## About animations\n\n| Animation | Images | What it shows |\n|---|---|---|\n";
    for (std::size_t a = 0; a < about_animations().size(); ++a) {
        const ActionFrames& f = about_animations()[a];
        t += "| " + std::to_string(a + 1) + " | " + f.images + " | " + f.shows + " |\n";
    }
    t += R"(
## How the actions chain

- Action 1 is the hub: standing about. From it Zumpley looks around (2 to 6), waves (7),
  takes out the skateboard (8), jumps for joy (33), dances on the spot (35) or along (37),
  or walks towards you (38) and away (39), stepping on the spot as it moves.
- Looking around: glance and shade the eyes (2), peer on tiptoe (3), then scratch the head
  and look again (4), swivel to look the other way (5, which turns Zumpley round), or shrug
  and give up (6).
- The skateboard, actions 8 to 32: hold the board up, put a foot on it, ride (8). Short
  glides (10, 12, 15, 29) alternate with ollies (9), which are drawn from the front so they
  fit either way round, and air spins (11) that land facing the other way. Braking hard
  (14) turns Zumpley round and starts the back-and-forth run: cruise, pump and wind up
  (15, 16), shoot ahead in a tuck (18), coast to a stop (19, 20), roll back looking behind
  (21) and ride hard the other way (22, mirrored images). From the coast it may also
  kick-push along (24), glide with arms spread (28) and go on cruising (29 to 32), or
  speed away (25), stop (26) and hop off catching the board (27). Actions 13 and 23 step
  off and pick the board up.
- Jumping for joy (33) repeats, mirrored every other jump, and ends with a ta-da (34);
  dancing (35, 37) repeats and ends with a ta-da too (36).
)";
    return {"POSES.md", Bytes(t.begin(), t.end())};
}

std::vector<OutputFile> review_files() {
    const IndexedImage sheet = sprite_sheet();
    std::vector<OutputFile> files;
    files.push_back(contact_sheet(sheet));
    for (int a = 1; a <= int(action_frames().size()); ++a) {
        const int frames = int(parse_images(action_frames()[std::size_t(a - 1)].images).size());
        Player p;
        p.play(a, false, std::max(1, (8 + frames - 1) / frames));
        char name[32];
        std::snprintf(name, sizeof name, "action-%02d.gif", a);
        files.push_back({name, encode_gif(film_of(p.shots, sheet, 15), character_palette(), true)});
    }
    for (int n = 1; n <= int(about_animations().size()); ++n) files.push_back(about_film(n, sheet));
    // A few chains of actions as the behaviour may play them.
    files.push_back(tour("tour-looking.gif",
                         {{2, false}, {3, false}, {4, false}, {3, false}, {5, false}, {3, true}, {6, false}},
                         sheet));
    files.push_back(tour("tour-skateboard.gif",
                         {{8, false},
                          {12, false},
                          {9, true},
                          {10, false},
                          {11, false},
                          {12, false},
                          {9, true},
                          {10, false},
                          {11, false},
                          {12, false},
                          {13, false}},
                         sheet));
    files.push_back(tour("tour-halfpipe.gif",
                         {{8, false},
                          {9, false},
                          {10, false},
                          {14, false},
                          {15, false},
                          {16, false},
                          {18, false},
                          {19, false},
                          {20, false},
                          {21, false},
                          {22, false},
                          {17, true},
                          {18, false},
                          {19, false},
                          {20, false},
                          {21, false},
                          {22, false},
                          {23, true}},
                         sheet));
    files.push_back(tour("tour-push.gif",
                         {{8, false},
                          {9, false},
                          {10, false},
                          {14, false},
                          {15, false},
                          {16, false},
                          {18, false},
                          {19, false},
                          {24, true},
                          {28, false},
                          {29, true},
                          {30, false},
                          {31, false},
                          {32, false},
                          {24, true},
                          {25, false},
                          {26, false},
                          {27, false},
                          {1, false}},
                         sheet));
    files.push_back(tour(
        "tour-joy.gif",
        {{33, false}, {33, false}, {34, false}, {35, false}, {37, false}, {36, false}, {7, false}}, sheet));
    return files;
}

}  // namespace art
