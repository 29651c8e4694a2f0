// Bit-block transfers: BitBlt, StretchBlt (mirroring with a negative width),
// GetPixel and SetPixel.
//
// Every transfer is clipped to both surfaces: a destination pixel is written
// only when it lies inside the destination and its source pixel inside the
// source. Pixels convert between colour and 1 bit through the two contexts'
// colours before the raster operation combines them with the destination.
//
// A transfer that shows each source pixel once (every BitBlt, and a StretchBlt
// of equal or mirrored size) is clipped once to a rectangle and done row by
// row (blit_rows.h); any other scale takes the general path, which maps every
// destination pixel to its source pixel on its own.
#include "gdi/blit_paths.h"
#include "gdi/blit_rows.h"
#include "gdi/dc_access.h"
#include "gdi/nibbles.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <vector>

using namespace platform::gdi;

namespace {

bool fast_paths = true;

struct Source {
    DrawTarget t;
    int base_x = 0, base_y = 0;  // target pixel held at index 0 (snapshots)
    uint32_t key = 0;            // background colour as a pixel: 1 when converted to mono
};

bool uses_source(DWORD rop) {
    return rop == SRCCOPY || rop == SRCAND || rop == SRCPAINT || rop == SRCINVERT || rop == NOTSRCCOPY;
}

bool known_rop(DWORD rop) { return uses_source(rop) || rop == BLACKNESS || rop == WHITENESS; }

// Scratch for screen reads and overlapping copies; grows, never shrinks, so
// steady drawing allocates nothing.
std::vector<uint32_t>& scratch_colour() {
    static std::vector<uint32_t> s;
    return s;
}
std::vector<uint8_t>& scratch_bits() {
    static std::vector<uint8_t> s;
    return s;
}
// A source row of two pixels a byte, spread to one a byte.
std::vector<uint8_t>& scratch_indices() {
    static std::vector<uint8_t> s;
    return s;
}

inline uint32_t combine(DWORD rop, uint32_t d, uint32_t s, uint32_t all) {
    switch (rop) {
    case SRCCOPY: return s;
    case SRCAND: return d & s;
    case SRCPAINT: return d | s;
    case SRCINVERT: return d ^ s;
    case NOTSRCCOPY: return ~s & all;
    case BLACKNESS: return 0;
    case WHITENESS: return all;
    }
    return d;
}

// Source offset of destination step k of n when n destination pixels show m
// source pixels: the source pixel under the centre of the destination pixel.
inline int64_t scaled(int64_t k, int64_t n, int64_t m) {
    if (m == n) return k;
    // Extended precision: (2k + 1) * m can pass 2^63 for extreme arguments.
    return int64_t(((2.0L * k + 1) * m) / (2.0L * n));
}

// One axis of a 1:1 transfer: source coordinate = offset + direction * destination.
struct Axis {
    int64_t offset;
    int direction;  // +1, or -1 when mirrored
};

// The destination range [*from, *to) (within it already) whose source lies in [low, high).
void clip_axis(const Axis& a, int low, int high, int* from, int* to) {
    int64_t first = a.direction > 0 ? low - a.offset : a.offset - high + 1;
    int64_t last = a.direction > 0 ? high - a.offset : a.offset - low + 1;
    // Worked out wide: far outside the source, the bounds pass the int range.
    const int64_t f = std::max<int64_t>(*from, first), t = std::min<int64_t>(*to, last);
    if (f >= t) {
        *to = *from;  // no pixel of the source: an empty range
        return;
    }
    *from = int(f);  // both now inside the range given, so inside int
    *to = int(t);
}

// The rows of a 1:1 transfer; false when it has no fast path.
bool transfer_rows(const DrawTarget& d, const Source& s, bool need_source, DWORD rop,
                   const RowColours& colours, const Axis& ax, const Axis& ay, int left, int top, int right,
                   int bottom) {
    RowFunction f = !need_source ? blit_fill_function(rop, d.mono)
                    : s.t.index  ? blit_packed_row_function(rop, d.mono, ax.direction < 0)
                                 : blit_row_function(rop, d.mono, s.t.mono, s.t.clean, ax.direction < 0);
    if (f == nullptr) return false;
    if (need_source) {
        clip_axis(ax, s.t.clip.left, s.t.clip.right, &left, &right);
        clip_axis(ay, s.t.clip.top, s.t.clip.bottom, &top, &bottom);
    }
    if (left >= right || top >= bottom) return true;
    int n = right - left;
    const int64_t qx = ax.offset + int64_t(ax.direction) * left;
    // Whole rows of surfaces as wide as the transfer lie end to end: one long
    // row then (a 60 x 100 cell is one row of 6000 pixels).
    if (n == d.stride && (!need_source || (n == s.t.stride && ax.direction > 0 && ay.direction > 0))) {
        n *= bottom - top;
        bottom = top + 1;
    }
    const size_t here = size_t(top) * d.stride + left;
    void* out = d.mono ? static_cast<void*>(d.bits + here) : static_cast<void*>(d.colour + here);
    const void* in = nullptr;
    std::ptrdiff_t in_stride = 0;
    if (need_source && s.t.nibbles && !d.mono && rop == SRCCOPY) {
        // The sheet's copy: each byte's two pixels looked up at once.
        const int64_t qy = ay.offset + int64_t(ay.direction) * top;
        const std::ptrdiff_t first =
            std::ptrdiff_t(qy - s.base_y) * s.t.stride + std::ptrdiff_t(qx - s.base_x);
        blit_nibble_copy()(d.colour + here, d.stride, s.t.index, first,
                           std::ptrdiff_t(ay.direction) * s.t.stride, n, bottom - top, ax.direction < 0,
                           s.t.pairs);
        return true;
    }
    if (need_source && s.t.nibbles) {
        // Row by row through a spread copy of the row's source pixels, lowest
        // first, so the packed row functions read it as any packed source.
        auto& buf = scratch_indices();
        if (buf.size() < size_t(n) + spread_slack) buf.resize(size_t(n) + spread_slack);
        const int64_t low = ax.direction > 0 ? qx : qx - n + 1;
        for (int r = 0; r < bottom - top; ++r) {
            const int64_t qy = ay.offset + int64_t(ay.direction) * (top + r);
            spread_nibbles(s.t.index, size_t(qy - s.base_y) * s.t.stride + size_t(low - s.base_x), size_t(n),
                           buf.data());
            const uint8_t* row = ax.direction > 0 ? buf.data() : buf.data() + n - 1;
            const size_t at = here + size_t(r) * d.stride;
            f(d.mono ? static_cast<void*>(d.bits + at) : static_cast<void*>(d.colour + at), 0, row, 0, n, 1,
              colours);
        }
        return true;
    }
    if (need_source) {
        const int64_t qy = ay.offset + int64_t(ay.direction) * top;
        const size_t at = size_t(qy - s.base_y) * s.t.stride + size_t(qx - s.base_x);
        in = s.t.mono    ? static_cast<const void*>(s.t.bits + at)
             : s.t.index ? static_cast<const void*>(s.t.index + at)
                         : static_cast<const void*>(s.t.colour + at);
        in_stride = std::ptrdiff_t(ay.direction) * std::ptrdiff_t(s.t.stride);
    }
    f(out, std::ptrdiff_t(d.stride), in, in_stride, n, bottom - top, colours);
    return true;
}

bool transfer(HDC dest, int x, int y, int width, int height, HDC source, int sx, int sy, int swidth,
              int sheight, DWORD rop) {
    if (!known_rop(rop)) return FALSE;
    HDC__* ddc = platform::gdi::dc(dest);
    if (ddc == nullptr) return FALSE;
    DrawTarget d;
    if (!platform::gdi::target(ddc, &d) || d.display) return FALSE;
    bool need_source = uses_source(rop);
    HDC__* sdc = need_source ? platform::gdi::dc(source) : nullptr;
    if (need_source && sdc == nullptr) return FALSE;
    if (width == 0 || height == 0 || (need_source && (swidth == 0 || sheight == 0))) return TRUE;

    // Destination pixels x, x+1, ... for a positive width; x, x-1, ... for a
    // negative one. Wide arithmetic: extreme arguments must clip, not wrap.
    int64_t n_x = width > 0 ? int64_t(width) : -int64_t(width);
    int64_t n_y = height > 0 ? int64_t(height) : -int64_t(height);
    int step_x = width > 0 ? 1 : -1, step_y = height > 0 ? 1 : -1;
    int64_t first_x = (width > 0 ? int64_t(x) : int64_t(x) - n_x + 1) + d.origin_x;
    int64_t first_y = (height > 0 ? int64_t(y) : int64_t(y) - n_y + 1) + d.origin_y;
    int left = int(std::max<int64_t>(first_x, d.clip.left));
    int top = int(std::max<int64_t>(first_y, d.clip.top));
    int right = int(std::min<int64_t>(first_x + n_x, d.clip.right));
    int bottom = int(std::min<int64_t>(first_y + n_y, d.clip.bottom));
    if (left >= right || top >= bottom) return TRUE;

    Source s;
    int64_t m_x = swidth > 0 ? int64_t(swidth) : -int64_t(swidth);
    int64_t m_y = sheight > 0 ? int64_t(sheight) : -int64_t(sheight);
    int sstep_x = swidth > 0 ? 1 : -1, sstep_y = sheight > 0 ? 1 : -1;
    // Source pixel (in source context coordinates) of a destination target pixel;
    // beyond the int range it is far outside any surface, so clamping keeps it out.
    auto clamp_int = [](int64_t v) { return int(std::clamp<int64_t>(v, INT32_MIN / 2, INT32_MAX / 2)); };
    auto source_x = [&](int px) {
        int64_t k = (int64_t(px) - d.origin_x - x) * step_x;
        return clamp_int(sx + sstep_x * scaled(k, n_x, m_x));
    };
    auto source_y = [&](int py) {
        int64_t k = (int64_t(py) - d.origin_y - y) * step_y;
        return clamp_int(sy + sstep_y * scaled(k, n_y, m_y));
    };
    if (need_source) {
        // After the destination's: a context drawing into itself is unpacked by then.
        if (!platform::gdi::source_target(sdc, &s.t)) return FALSE;
        s.key = pixel_from_colorref(sdc->background);
        bool same = (s.t.colour && s.t.colour == d.colour) || (s.t.bits && s.t.bits == d.bits);
        if (s.t.display || same) {
            // Source pixels the clipped destination needs, in source context
            // coordinates. (Other transfers clip to the source as they go.)
            int a = source_x(left), b = source_x(right - 1), c = source_y(top), e = source_y(bottom - 1);
            RECT need{std::min(a, b) + s.t.origin_x, std::min(c, e) + s.t.origin_y,
                      std::max(a, b) + 1 + s.t.origin_x, std::max(c, e) + 1 + s.t.origin_y};
            need.left = std::max(need.left, s.t.clip.left);
            need.top = std::max(need.top, s.t.clip.top);
            need.right = std::min(need.right, s.t.clip.right);
            need.bottom = std::min(need.bottom, s.t.clip.bottom);
            if (need.left >= need.right || need.top >= need.bottom) return TRUE;
            // Read once into scratch: the screen has no memory of its own here, and
            // an overlapping copy within one surface must read before it writes.
            int w = need.right - need.left, h = need.bottom - need.top;
            DrawTarget snap;
            snap.mono = s.t.mono;
            snap.clean = s.t.clean && !s.t.display;
            snap.stride = w;
            snap.clip = need;
            snap.origin_x = s.t.origin_x;
            snap.origin_y = s.t.origin_y;
            if (s.t.mono) {
                auto& buf = scratch_bits();
                if (buf.size() < size_t(w) * h) buf.resize(size_t(w) * h);
                for (int r = 0; r < h; ++r)
                    std::copy_n(s.t.bits + size_t(need.top + r) * s.t.stride + need.left, w,
                                buf.data() + size_t(r) * w);
                snap.bits = buf.data();
            } else {
                auto& buf = scratch_colour();
                if (buf.size() < size_t(w) * h) buf.resize(size_t(w) * h);
                if (s.t.display) {
                    if (!platform::gdi::screen_read(need.left, need.top, w, h, buf.data(), w)) return FALSE;
                } else {
                    for (int r = 0; r < h; ++r)
                        std::copy_n(s.t.colour + size_t(need.top + r) * s.t.stride + need.left, w,
                                    buf.data() + size_t(r) * w);
                }
                snap.colour = buf.data();
            }
            s.t = snap;
            s.base_x = need.left;
            s.base_y = need.top;
        }
    }

    uint32_t fore = pixel_from_colorref(ddc->text), back = pixel_from_colorref(ddc->background);
    if (fast_paths && (!need_source || (m_x == n_x && m_y == n_y))) {
        const Axis ax{int64_t(sx) + s.t.origin_x - int64_t(step_x * sstep_x) * (int64_t(d.origin_x) + x),
                      step_x * sstep_x};
        const Axis ay{int64_t(sy) + s.t.origin_y - int64_t(step_y * sstep_y) * (int64_t(d.origin_y) + y),
                      step_y * sstep_y};
        if (transfer_rows(d, s, need_source, rop, RowColours{s.key, fore, back, s.t.palette}, ax, ay, left,
                          top, right, bottom))
            return TRUE;
    }
    uint32_t all = d.mono ? 1u : 0xFFFFFFu;
    for (int py = top; py < bottom; ++py) {
        int qy = 0;
        if (need_source) {
            qy = source_y(py) + s.t.origin_y;
            if (qy < s.t.clip.top || qy >= s.t.clip.bottom) continue;
        }
        for (int px = left; px < right; ++px) {
            uint32_t value = 0;
            if (need_source) {
                int qx = source_x(px) + s.t.origin_x;
                if (qx < s.t.clip.left || qx >= s.t.clip.right) continue;
                size_t at = size_t(qy - s.base_y) * s.t.stride + (qx - s.base_x);
                if (s.t.mono) {
                    uint8_t bit = s.t.bits[at];
                    value = d.mono ? bit : (bit ? back : fore);
                } else {
                    uint32_t p = s.t.index ? s.t.palette[target_index(s.t, at)] : s.t.colour[at] & 0xFFFFFFu;
                    value = d.mono ? (p == s.key ? 1u : 0u) : p;
                }
            }
            size_t here = size_t(py) * d.stride + px;
            if (d.mono)
                d.bits[here] = uint8_t(combine(rop, d.bits[here], value, all));
            else
                d.colour[here] = combine(rop, d.colour[here] & 0xFFFFFFu, value, all);
        }
    }
    return TRUE;
}

}  // namespace

void platform::gdi::blit_fast_paths(bool on) { fast_paths = on; }

BOOL WINAPI BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int source_x, int source_y,
                   DWORD rop) {
    if (width < 0 || height < 0) return FALSE;
    return transfer(dest, x, y, width, height, source, source_x, source_y, width, height, rop);
}

BOOL WINAPI StretchBlt(HDC dest, int x, int y, int width, int height, HDC source, int source_x, int source_y,
                       int source_width, int source_height, DWORD rop) {
    return transfer(dest, x, y, width, height, source, source_x, source_y, source_width, source_height, rop);
}

COLORREF WINAPI GetPixel(HDC hdc, int x, int y) {
    HDC__* dc = platform::gdi::dc(hdc);
    DrawTarget t;
    if (dc == nullptr || !platform::gdi::source_target(dc, &t)) return CLR_INVALID;
    int px = x + t.origin_x, py = y + t.origin_y;
    if (px < t.clip.left || px >= t.clip.right || py < t.clip.top || py >= t.clip.bottom) return CLR_INVALID;
    if (t.display) {
        uint32_t p = 0;
        return platform::gdi::screen_read(px, py, 1, 1, &p, 1) ? colorref_from_pixel(p) : CLR_INVALID;
    }
    size_t at = size_t(py) * t.stride + px;
    if (t.mono) return t.bits[at] ? RGB(255, 255, 255) : RGB(0, 0, 0);
    return colorref_from_pixel(t.index ? t.palette[target_index(t, at)] : t.colour[at]);
}

COLORREF WINAPI SetPixel(HDC hdc, int x, int y, COLORREF colour) {
    HDC__* dc = platform::gdi::dc(hdc);
    DrawTarget t;
    if (dc == nullptr || !platform::gdi::target(dc, &t) || t.display) return CLR_INVALID;
    int px = x + t.origin_x, py = y + t.origin_y;
    if (px < t.clip.left || px >= t.clip.right || py < t.clip.top || py >= t.clip.bottom) return CLR_INVALID;
    size_t at = size_t(py) * t.stride + px;
    if (t.mono) {
        // Nearest of black and white.
        int sum = GetRValue(colour) + GetGValue(colour) + GetBValue(colour);
        t.bits[at] = sum >= 384 ? 1 : 0;
        return t.bits[at] ? RGB(255, 255, 255) : RGB(0, 0, 0);
    }
    t.colour[at] = pixel_from_colorref(colour);
    return colour & 0xFFFFFF;
}
