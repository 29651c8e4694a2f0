// Scaled pictures of surfaces, with sharp text. A text is noted when it is
// drawn (where, in which font and colours, under which clip); when its
// surface is presented it is laid over the enlarged blocks again as long as
// its pixels still show it: its own glyph pixels in its colour and, for a
// text of an earlier present, nothing changed under it since. The blocks of
// its one-size glyphs are filled with the colour that was under the text,
// then the glyphs of the larger font are drawn where the one-size glyphs
// start. Everything is held in fixed tables: a present allocates nothing.
#include "scale/scaled_picture.h"

#include "ui/canvas.h"
#include "ui/font.h"

#include <algorithm>
#include <cstring>

namespace platform::scale {
namespace {

constexpr int kRuns = 256;
constexpr int kTextMax = 127;

struct TextRun {
    bool used = false;
    bool fresh = false;                        // drawn since its surface's last present
    const uint32_t* base = nullptr;            // the pixels it was drawn into
    platform::backend::SurfaceId surface = 0;  // known from the first present of `base`
    unsigned long order = 0;                   // drawing order
    const platform::ui::Font* font = nullptr;
    int x = 0, top = 0;        // pen and top, in surface pixels
    platform::ui::Rect clip;   // in surface pixels
    platform::ui::Rect box;    // the text's cell, cut by the clip
    platform::ui::Rect reach;  // what showing it changes: cell and glyphs, both sizes
    uint32_t colour = 0, background = 0;
    int length = 0;
    char text[kTextMax + 1] = {};
};

TextRun runs[kRuns];
unsigned long next_order = 1;
int watched_scale = 1;  // the scale the texts are noted for

platform::ui::Rect rect_of(const platform::backend::Rect& r) {
    return platform::ui::Rect{r.left, r.top, r.right, r.bottom};
}

platform::ui::Rect unite(const platform::ui::Rect& a, const platform::ui::Rect& b) {
    if (a.empty()) return b;
    if (b.empty()) return a;
    return platform::ui::Rect{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                              std::max(a.bottom, b.bottom)};
}

// Lays out the run's text in the font at the scale, one letter at a time:
// each word where its one-size glyphs are and as wide, its letters at the
// large font's own spacing fitted to that width; the baselines on one line.
template <typename Letter> void place_sharp(const TextRun& run, int scale, Letter letter) {
    const platform::ui::Font* large = platform::ui::font_at_scale(run.font, scale);
    if (!large) return;
    const int baseline = (run.top + platform::ui::font_metrics(run.font).ascent) * scale;
    const int top = baseline - platform::ui::font_metrics(large).ascent;
    const std::string_view text(run.text, static_cast<size_t>(run.length));
    size_t start = 0;
    while (start < text.size()) {
        if (text[start] == ' ') {
            ++start;
            continue;
        }
        size_t end = start;
        while (end < text.size() && text[end] != ' ') ++end;
        const std::string_view word = text.substr(start, end - start);
        const int left = (run.x + platform::ui::text_width(run.font, text.substr(0, start))) * scale;
        const int wanted = platform::ui::text_width(run.font, word) * scale;
        const int own = std::max(1, platform::ui::text_width(large, word));
        int offset = 0;
        for (size_t i = 0; i < word.size(); ++i) {
            const std::string_view c = word.substr(i, 1);
            letter(large, left + (offset * wanted + own / 2) / own, top, c);
            offset += platform::ui::text_width(large, c);
        }
        start = end;
    }
}

struct Bounds {
    platform::ui::Rect rect;
};

void widen(void* context, int x, int y) {
    auto& b = *static_cast<Bounds*>(context);
    b.rect = unite(b.rect, platform::ui::Rect{x, y, x + 1, y + 1});
}

// Every program pixel that showing or dropping the run may change: its
// cell, its one-size glyphs and the blocks its large glyphs touch (they may
// stand out of the cell), inside its clip.
platform::ui::Rect reach_of(const TextRun& run, int scale) {
    const std::string_view text(run.text, static_cast<size_t>(run.length));
    Bounds own{run.box};
    platform::ui::text_pixels(run.font, run.x, run.top, text, widen, &own);
    Bounds large{};
    place_sharp(run, scale, [&](const platform::ui::Font* font, int x, int top, std::string_view c) {
        platform::ui::text_pixels(font, x, top, c, widen, &large);
    });
    platform::ui::Rect r = own.rect;
    if (!large.rect.empty()) {
        const platform::ui::Rect& l = large.rect;
        r = unite(
            r, platform::ui::Rect{l.left / scale - (l.left % scale < 0), l.top / scale - (l.top % scale < 0),
                                  (l.right + scale - 1) / scale, (l.bottom + scale - 1) / scale});
    }
    return platform::ui::intersect(r, run.clip);
}

void note_text(const platform::ui::Canvas& canvas, const platform::ui::Font* font, int x, int top,
               std::string_view text, uint32_t colour) {
    if (!font || text.empty() || text.size() > static_cast<size_t>(kTextMax)) return;
    const int sx = canvas.origin_x + x, sy = canvas.origin_y + top;
    const platform::ui::Rect clip =
        platform::ui::intersect(canvas.clip, platform::ui::Rect{0, 0, canvas.width, canvas.height});
    const platform::ui::Rect cell{sx, sy, sx + platform::ui::text_width(font, text),
                                  sy + platform::ui::font_metrics(font).height};
    const platform::ui::Rect box = platform::ui::intersect(cell, clip);
    if (box.empty()) return;
    // A free slot, else the one drawn longest ago.
    TextRun* slot = &runs[0];
    for (TextRun& r : runs) {
        if (!r.used) {
            slot = &r;
            break;
        }
        if (r.order < slot->order) slot = &r;
    }
    TextRun& r = *slot;
    r.used = true;
    r.fresh = true;
    r.base = canvas.pixels;
    r.surface = 0;
    r.order = next_order++;
    r.font = font;
    r.x = sx;
    r.top = sy;
    r.clip = clip;
    r.box = box;
    r.colour = colour;
    // What the text is drawn over: the corner of its cell, above the glyphs.
    r.background = canvas.pixels[static_cast<size_t>(box.top) * static_cast<size_t>(canvas.stride) +
                                 static_cast<size_t>(box.left)];
    r.length = static_cast<int>(text.size());
    std::memcpy(r.text, text.data(), text.size());
    r.text[r.length] = 0;
    r.reach = reach_of(r, watched_scale);
}

struct GlyphCheck {
    const platform::backend::PixelView* pixels;
    const TextRun* run;
    bool intact;
};

// True while every glyph pixel of the run inside its clip has its colour.
void check_pixel(void* context, int x, int y) {
    auto& c = *static_cast<GlyphCheck*>(context);
    if (!c.intact || !c.run->clip.contains(x, y)) return;
    const uint32_t p =
        c.pixels
            ->pixels[static_cast<size_t>(y) * static_cast<size_t>(c.pixels->stride) + static_cast<size_t>(x)];
    if ((p & 0xffffffu) != (c.run->colour & 0xffffffu)) c.intact = false;
}

bool glyphs_intact(const TextRun& run, const platform::backend::PixelView& pixels) {
    GlyphCheck check{&pixels, &run, true};
    platform::ui::text_pixels(run.font, run.x, run.top,
                              std::string_view(run.text, static_cast<size_t>(run.length)), check_pixel,
                              &check);
    return check.intact;
}

bool unchanged_since_last_present(const TextRun& run, const ScaledPicture& s,
                                  const platform::backend::PixelView& pixels) {
    for (int y = run.box.top; y < run.box.bottom; ++y) {
        const uint32_t* now = pixels.pixels + static_cast<size_t>(y) * static_cast<size_t>(pixels.stride);
        const uint32_t* then = s.synced.data() + static_cast<size_t>(y) * static_cast<size_t>(pixels.width);
        if (std::memcmp(now + run.box.left, then + run.box.left, static_cast<size_t>(run.box.width()) * 4) !=
            0)
            return false;
    }
    return true;
}

struct BlockFill {
    platform::ui::Canvas* canvas;  // the scaled picture, clipped to the area redrawn
    const TextRun* run;
    int scale;
};

// Fills the block of one glyph pixel with what was under the text.
void clear_block(void* context, int x, int y) {
    auto& f = *static_cast<BlockFill*>(context);
    if (!f.run->clip.contains(x, y)) return;
    platform::ui::fill_rect(
        *f.canvas, platform::ui::Rect{x * f.scale, y * f.scale, (x + 1) * f.scale, (y + 1) * f.scale},
        f.run->background);
}

void draw_sharp(platform::ui::Canvas& canvas, const TextRun& run, int scale) {
    place_sharp(run, scale, [&](const platform::ui::Font* large, int x, int top, std::string_view c) {
        platform::ui::draw_text(canvas, large, x, top, c, run.colour);
    });
}

void upscale(ScaledPicture& s, const platform::backend::PixelView& pixels, const platform::backend::Rect& d,
             int k) {
    const size_t line = static_cast<size_t>(pixels.width) * static_cast<size_t>(k);
    for (int y = d.top; y < d.bottom; ++y) {
        const uint32_t* src = pixels.pixels + static_cast<size_t>(y) * static_cast<size_t>(pixels.stride);
        uint32_t* first = s.scaled.data() + static_cast<size_t>(y) * static_cast<size_t>(k) * line;
        for (int x = d.left; x < d.right; ++x)
            std::fill_n(first + static_cast<size_t>(x) * static_cast<size_t>(k), k, src[x]);
        for (int r = 1; r < k; ++r)
            std::copy_n(
                first + static_cast<size_t>(d.left) * static_cast<size_t>(k),
                static_cast<size_t>(d.right - d.left) * static_cast<size_t>(k),
                first + static_cast<size_t>(r) * line + static_cast<size_t>(d.left) * static_cast<size_t>(k));
    }
}

}  // namespace

void scale_watch_text(int scale) {
    const bool on = scale > 1;
    watched_scale = on ? scale : 1;
    platform::ui::set_text_observer(on ? note_text : nullptr);
    if (!on)
        for (TextRun& r : runs) r = TextRun{};
}

void scale_forget(platform::backend::SurfaceId id) {
    for (TextRun& r : runs)
        if (r.used && r.surface == id) r = TextRun{};
}

platform::backend::PixelView scaled_picture(ScaledPicture& s, platform::backend::SurfaceId id, int scale,
                                            const platform::backend::PixelView& pixels,
                                            platform::backend::Rect& dirty) {
    const int k = scale;
    const size_t count = static_cast<size_t>(pixels.width) * static_cast<size_t>(pixels.height);
    if (s.synced.size() != count || s.width != pixels.width) {
        // A new size: made once per size, everything drawn afresh.
        s.synced.assign(count, 0xff000000u);  // no pixel matches: the top byte is never set
        s.scaled.assign(count * static_cast<size_t>(k) * static_cast<size_t>(k), 0);
        s.width = pixels.width;
        scale_forget(id);
    }
    platform::ui::Rect d = rect_of(dirty);

    // Which texts show on the pixels now, in the order they were drawn. A
    // text that goes, or shows for the first time, is drawn again (or
    // away) whole: the part redrawn grows to all it reaches, beyond the
    // part asked for if need be, which may meet more texts in turn.
    for (TextRun& r : runs)
        if (r.used && r.fresh && r.surface == 0 && r.base == pixels.pixels) r.surface = id;
    bool show[kRuns] = {};
    bool seen[kRuns] = {};
    for (bool grown = true; grown;) {
        grown = false;
        for (int i = 0; i < kRuns; ++i) {
            TextRun& r = runs[i];
            if (seen[i] || !r.used || r.surface != id || platform::ui::intersect(r.reach, d).empty())
                continue;
            seen[i] = true;
            bool keep = glyphs_intact(r, pixels) && (r.fresh || unchanged_since_last_present(r, s, pixels));
            // An older text under a newer one was drawn over.
            for (int j = 0; keep && !r.fresh && j < kRuns; ++j)
                keep = !(runs[j].used && runs[j].fresh && runs[j].surface == id &&
                         !platform::ui::intersect(runs[j].box, r.box).empty());
            if (!keep || r.fresh) {
                const platform::ui::Rect wider = unite(d, r.reach);
                grown = grown || wider.left != d.left || wider.top != d.top || wider.right != d.right ||
                        wider.bottom != d.bottom;
                d = wider;
            }
            if (keep)
                show[i] = true;
            else
                r = TextRun{};
        }
    }
    d = platform::ui::intersect(d, platform::ui::Rect{0, 0, pixels.width, pixels.height});
    dirty = platform::backend::Rect{d.left, d.top, d.right, d.bottom};
    upscale(s, pixels, dirty, k);
    platform::ui::Canvas canvas =
        platform::ui::make_canvas(s.scaled.data(), pixels.width * k, pixels.height * k, pixels.width * k);
    canvas.clip = platform::ui::Rect{d.left * k, d.top * k, d.right * k, d.bottom * k};
    int order[kRuns];
    int shown = 0;
    for (int i = 0; i < kRuns; ++i)
        if (show[i]) order[shown++] = i;
    std::sort(order, order + shown, [](int a, int b) { return runs[a].order < runs[b].order; });
    // The one-size glyphs away first, for every text, then the sharp ones:
    // a text drawn twice a pixel apart (a bold caption) keeps both.
    for (int n = 0; n < shown; ++n) {
        BlockFill fill{&canvas, &runs[order[n]], k};
        const TextRun& r = runs[order[n]];
        platform::ui::text_pixels(r.font, r.x, r.top, std::string_view(r.text, static_cast<size_t>(r.length)),
                                  clear_block, &fill);
    }
    platform::ui::set_text_observer(nullptr);  // the sharp texts are not texts to note
    for (int n = 0; n < shown; ++n) {
        const TextRun& r = runs[order[n]];
        platform::ui::Canvas clipped = canvas;
        clipped.clip = platform::ui::intersect(
            canvas.clip,
            platform::ui::Rect{r.clip.left * k, r.clip.top * k, r.clip.right * k, r.clip.bottom * k});
        draw_sharp(clipped, r, k);
    }
    platform::ui::set_text_observer(note_text);
    for (TextRun& r : runs)
        if (r.used && r.surface == id) r.fresh = false;

    for (int y = d.top; y < d.bottom; ++y)
        std::copy_n(pixels.pixels + static_cast<size_t>(y) * static_cast<size_t>(pixels.stride) + d.left,
                    d.right - d.left,
                    s.synced.data() + static_cast<size_t>(y) * static_cast<size_t>(pixels.width) + d.left);
    dirty = platform::backend::Rect{d.left * k, d.top * k, d.right * k, d.bottom * k};
    return platform::backend::PixelView{s.scaled.data(), pixels.width * k, pixels.height * k,
                                        pixels.width * k};
}

}  // namespace platform::scale
