// Row loops of the 1:1 transfers: one small loop per raster operation,
// format pair and direction, written so the compiler turns each into vector
// code (several pixels an instruction). Each computes what the general path's
// per-pixel combine does, value for value.
//
// Compiled twice, inside a namespace of each file's own: for any x86-64 and
// for processors with AVX2 (blit_rows.cpp picks one at run time). So it calls
// no inline function of a header, whose one copy the linker keeps could be
// the AVX2 one.

namespace {

constexpr uint32_t rgb = 0xFFFFFFu;

// How one source pixel reads in the destination's format.
struct ColourAsColour {
    using In = uint32_t;
    static uint32_t read(uint32_t p, const RowColours&, const uint32_t*) { return p & rgb; }
};
// A source whose high bytes are known to be 0 (a bitmap's): nothing to drop.
struct CleanColour {
    using In = uint32_t;
    static uint32_t read(uint32_t p, const RowColours&, const uint32_t*) { return p; }
};
struct BitAsColour {
    using In = uint8_t;
    static uint32_t read(uint8_t b, const RowColours& c, const uint32_t*) {
        return c.fore ^ ((c.fore ^ c.back) & (0u - uint32_t(b)));
    }
};
struct ColourAsBit {
    using In = uint32_t;
    static uint8_t read(uint32_t p, const RowColours& c, const uint32_t*) {
        return (p & rgb) == c.key ? 1 : 0;
    }
};
// The same from a source whose high bytes are known to be 0.
struct CleanAsBit {
    using In = uint32_t;
    static uint8_t read(uint32_t p, const RowColours& c, const uint32_t*) { return p == c.key ? 1 : 0; }
};
// A packed source: indices into the palette, whose colours are 0x00RRGGBB.
struct PackedAsColour {
    using In = uint8_t;
    static uint32_t read(uint8_t i, const RowColours&, const uint32_t* palette) { return palette[i]; }
};
struct PackedAsBit {
    using In = uint8_t;
    static uint8_t read(uint8_t i, const RowColours& c, const uint32_t* palette) {
        return palette[i] == c.key ? 1 : 0;
    }
};
struct BitAsBit {
    using In = uint8_t;
    static uint8_t read(uint8_t b, const RowColours&, const uint32_t*) { return b; }
};

// The raster operations on a colour destination (high byte dropped, as the
// general path does) and on a 1-bit one.
struct Copy {
    static uint32_t colour(uint32_t, uint32_t s) { return s; }
    static uint8_t bit(uint8_t, uint8_t s) { return s; }
};
struct And {
    static uint32_t colour(uint32_t d, uint32_t s) { return (d & rgb) & s; }
    static uint8_t bit(uint8_t d, uint8_t s) { return uint8_t(d & s); }
};
struct Paint {
    static uint32_t colour(uint32_t d, uint32_t s) { return (d & rgb) | s; }
    static uint8_t bit(uint8_t d, uint8_t s) { return uint8_t(d | s); }
};
struct Invert {
    static uint32_t colour(uint32_t d, uint32_t s) { return (d & rgb) ^ s; }
    static uint8_t bit(uint8_t d, uint8_t s) { return uint8_t(d ^ s); }
};
struct NotCopy {
    static uint32_t colour(uint32_t, uint32_t s) { return ~s & rgb; }
    static uint8_t bit(uint8_t, uint8_t s) { return uint8_t(~s & 1u); }
};

template <class Out> struct Apply;
template <> struct Apply<uint32_t> {
    template <class Op> static uint32_t to(uint32_t d, uint32_t s) { return Op::colour(d, s); }
};
template <> struct Apply<uint8_t> {
    template <class Op> static uint8_t to(uint8_t d, uint8_t s) { return Op::bit(d, s); }
};

// Source, destination and palette never overlap here: copies within one
// surface read from a snapshot.
template <class Out, class Read, class Op, bool Mirrored>
void row_loop(Out* __restrict d, const typename Read::In* __restrict s, int n, const RowColours c,
              const uint32_t* __restrict palette) {
    if constexpr (Mirrored) {
        s -= n - 1;  // the row's source runs from s[n - 1] down to s[0]
        for (int i = 0; i < n; ++i)
            d[i] = Apply<Out>::template to<Op>(d[i], Read::read(s[n - 1 - i], c, palette));
    } else {
        for (int i = 0; i < n; ++i) d[i] = Apply<Out>::template to<Op>(d[i], Read::read(s[i], c, palette));
    }
}

template <class Out, class Read, class Op, bool Mirrored>
void row(void* dest, const void* source, int n, const RowColours& colours) {
    row_loop<Out, Read, Op, Mirrored>(static_cast<Out*>(dest), static_cast<const typename Read::In*>(source),
                                      n, colours, colours.palette);
}

#ifdef __AVX2__
// A row of n pixels eight at a time (eight(i) does pixels i to i + 7), the
// last step the eight that end the row; a row under eight pixels goes one by
// one (one(i)). Only for operations that give the same pixel done twice
// (copy, AND, OR): a row then needs no tail of single pixels.
template <class Eight, class One> inline void by_eights(int n, Eight eight, One one) {
    if (n < 8) {
        for (int i = 0; i < n; ++i) one(i);
        return;
    }
    int i = 0;
#pragma GCC unroll 4
    for (; i + 8 <= n; i += 8) eight(i);
    if (i < n) eight(n - 8);
}
#endif

#ifdef __AVX2__
// A packed copy looks its indices up eight at a time (a gather), forwards or,
// mirrored, with each eight bytes reversed first; the row ends on the eight
// that end it.
template <bool Mirrored>
void packed_copy(uint32_t* __restrict d, const uint8_t* __restrict s, int n,
                 const uint32_t* __restrict palette) {
    if constexpr (Mirrored) s -= n - 1;
    const __m128i reverse = _mm_setr_epi8(7, 6, 5, 4, 3, 2, 1, 0, 8, 9, 10, 11, 12, 13, 14, 15);
    const int* table = reinterpret_cast<const int*>(palette);
    auto eight = [&](int i) {
        __m128i bytes;
        if constexpr (Mirrored)
            bytes =
                _mm_shuffle_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(s + n - 8 - i)), reverse);
        else
            bytes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(s + i));
        const __m256i colours = _mm256_i32gather_epi32(table, _mm256_cvtepu8_epi32(bytes), 4);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), colours);
    };
    if (n < 8) {
        for (int i = 0; i < n; ++i) d[i] = palette[Mirrored ? s[n - 1 - i] : s[i]];
        return;
    }
    // As by_eights, but two steps a turn: a gather's loop is long enough.
    int i = 0;
#pragma GCC unroll 2
    for (; i + 8 <= n; i += 8) eight(i);
    if (i < n) eight(n - 8);
}

template <>
void row<uint32_t, PackedAsColour, Copy, false>(void* dest, const void* source, int n,
                                                const RowColours& colours) {
    packed_copy<false>(static_cast<uint32_t*>(dest), static_cast<const uint8_t*>(source), n, colours.palette);
}
template <>
void row<uint32_t, PackedAsColour, Copy, true>(void* dest, const void* source, int n,
                                               const RowColours& colours) {
    packed_copy<true>(static_cast<uint32_t*>(dest), static_cast<const uint8_t*>(source), n, colours.palette);
}
#endif

#ifdef __AVX2__
// A mask laid over colour (1 bit read through the destination's colours,
// then ANDed): each eight bits widened, chosen between the two colours and
// ANDed in. The colours have no high byte, so neither has the result.
template <>
void row<uint32_t, BitAsColour, And, false>(void* dest, const void* source, int n, const RowColours& c) {
    uint32_t* __restrict d = static_cast<uint32_t*>(dest);
    const uint8_t* __restrict s = static_cast<const uint8_t*>(source);
    const __m256i fore = _mm256_set1_epi32(int(c.fore & rgb)), back = _mm256_set1_epi32(int(c.back & rgb));
    const __m256i zero = _mm256_setzero_si256();
    auto eight = [&](int i) {
        const __m256i bits = _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(s + i)));
        const __m256i colour = _mm256_blendv_epi8(fore, back, _mm256_cmpgt_epi32(bits, zero));
        const __m256i under = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + i));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), _mm256_and_si256(colour, under));
    };
    by_eights(n, eight, [&](int i) { d[i] = And::colour(d[i], BitAsColour::read(s[i], c, nullptr)); });
}
#endif

#ifdef __AVX2__
// Colour over colour eight pixels a step (a 60-pixel row is eight steps and
// no tail). MaskSource: the source may have
// high bytes (a window's pixels), dropped as the general path does.
template <bool MaskSource, class Op>
void colour_steps(uint32_t* __restrict d, const uint32_t* __restrict s, int n) {
    using Read = std::conditional_t<MaskSource, ColourAsColour, CleanColour>;
    const __m256i colour_bits = _mm256_set1_epi32(int(rgb));
    auto eight = [&](int i) {
        __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
        if constexpr (MaskSource) v = _mm256_and_si256(v, colour_bits);
        if constexpr (!std::is_same_v<Op, Copy>) {
            const __m256i under =
                _mm256_and_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + i)), colour_bits);
            v = std::is_same_v<Op, And> ? _mm256_and_si256(under, v) : _mm256_or_si256(under, v);
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), v);
    };
    by_eights(n, eight, [&](int i) { d[i] = Op::colour(d[i], Read::read(s[i], RowColours{}, nullptr)); });
}

#define ZUMPLEY_COLOUR_STEPS(READ, OP, MASK)                                                           \
    template <>                                                                                        \
    void row<uint32_t, READ, OP, false>(void* dest, const void* source, int n, const RowColours&) {    \
        colour_steps<MASK, OP>(static_cast<uint32_t*>(dest), static_cast<const uint32_t*>(source), n); \
    }
ZUMPLEY_COLOUR_STEPS(CleanColour, Copy, false)
ZUMPLEY_COLOUR_STEPS(CleanColour, And, false)
ZUMPLEY_COLOUR_STEPS(CleanColour, Paint, false)
ZUMPLEY_COLOUR_STEPS(ColourAsColour, Copy, true)
ZUMPLEY_COLOUR_STEPS(ColourAsColour, And, true)
ZUMPLEY_COLOUR_STEPS(ColourAsColour, Paint, true)
#undef ZUMPLEY_COLOUR_STEPS

// Colour to 1 bit from a clean source, 32 pixels a step: each compared with
// the key, the 32 answers packed to bytes of 0 or 1.
template <>
void row<uint8_t, CleanAsBit, Copy, false>(void* dest, const void* source, int n, const RowColours& c) {
    uint8_t* __restrict d = static_cast<uint8_t*>(dest);
    const uint32_t* __restrict s = static_cast<const uint32_t*>(source);
    const __m256i key = _mm256_set1_epi32(int(c.key));
    const __m256i one = _mm256_set1_epi8(1);
    auto equal = [&](int i) {
        return _mm256_cmpeq_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i)), key);
    };
    // Packing works within each 128-bit half, leaving each four pixels' bytes
    // in this order of 32-bit lanes; the permute puts them back in pixel order.
    const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
    int i = 0;
    for (; i + 32 <= n; i += 32) {
        const __m256i words = _mm256_packs_epi32(equal(i), equal(i + 8));
        const __m256i words2 = _mm256_packs_epi32(equal(i + 16), equal(i + 24));
        const __m256i bytes = _mm256_permutevar8x32_epi32(_mm256_packs_epi16(words, words2), order);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), _mm256_and_si256(bytes, one));
    }
    for (; i < n; ++i) d[i] = CleanAsBit::read(s[i], c, nullptr);
}
#endif

// A copy from a picture held two pixels a byte, each byte looked up whole in
// its table of colour pairs (HBITMAP__::pairs). Row r's first source pixel is
// first + r * source_stride, read forwards, or backwards when mirrored.
inline uint32_t nibble_colour(const uint8_t* nibbles, size_t p, const uint64_t* pairs) {
    return uint32_t(pairs[nibbles[p / 2]] >> (32 * (p % 2)));
}

#ifdef __AVX2__
// Eight pixels from the four bytes at bytes: each byte's pair of colours
// gathered whole. Mirrored, the four bytes and each pair's two colours are
// taken the other way round.
template <bool Mirrored> inline void nibble_eight(uint32_t* d, const uint8_t* bytes, const long long* table) {
    __m128i index = _mm_cvtepu8_epi32(_mm_loadu_si32(bytes));
    if constexpr (Mirrored) index = _mm_shuffle_epi32(index, 0x1B);
    __m256i colours = _mm256_i32gather_epi64(table, index, 8);
    if constexpr (Mirrored) colours = _mm256_shuffle_epi32(colours, 0xB1);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(d), colours);
}
#endif

void nibble_row(uint32_t* __restrict d, const uint8_t* __restrict nibbles, size_t p, int n,
                const uint64_t* __restrict pairs) {
    int i = 0;
    if (p % 2) d[i++] = nibble_colour(nibbles, p, pairs);
    const uint8_t* bytes = nibbles + (p + size_t(i)) / 2;
#ifdef __AVX2__
    const long long* table = reinterpret_cast<const long long*>(pairs);
    if (n - i >= 8) {
#pragma GCC unroll 2
        for (; i + 8 <= n; i += 8, bytes += 4) nibble_eight<false>(d + i, bytes, table);
        // The row ends on an eight that overlaps the last: the one that
        // ends it when that starts a byte, else the one before and a pixel.
        const int left = n - i;
        if (left == 0) return;
        if (left % 2) d[n - 1] = uint32_t(pairs[bytes[left / 2]]);
        const int j = n - 8 - left % 2;
        nibble_eight<false>(d + j, bytes - (i - j) / 2, table);
        return;
    }
#endif
    for (; i + 2 <= n; i += 2, ++bytes) std::memcpy(d + i, pairs + *bytes, 8);
    if (i < n) d[i] = uint32_t(pairs[*bytes]);
}

void nibble_row_mirrored(uint32_t* __restrict d, const uint8_t* __restrict nibbles, size_t p, int n,
                         const uint64_t* __restrict pairs) {
    int i = 0;
    if (p % 2 == 0) d[i++] = nibble_colour(nibbles, p, pairs);
    // From here pixel p - i is odd: the high half of the byte at bytes,
    // whose low half is the next pixel to the left.
    const uint8_t* bytes = nibbles + (p - size_t(i)) / 2;
#ifdef __AVX2__
    const long long* table = reinterpret_cast<const long long*>(pairs);
    if (n - i >= 8) {
#pragma GCC unroll 2
        for (; i + 8 <= n; i += 8, bytes -= 4) nibble_eight<true>(d + i, bytes - 3, table);
        const int left = n - i;
        if (left == 0) return;
        if (left % 2) d[n - 1] = uint32_t(pairs[bytes[-(left / 2)]] >> 32);
        const int j = n - 8 - left % 2;
        nibble_eight<true>(d + j, bytes - 3 + (i - j) / 2, table);
        return;
    }
#endif
    for (; i + 2 <= n; i += 2, --bytes) {
        const uint64_t two = pairs[*bytes];
        d[i] = uint32_t(two >> 32);
        d[i + 1] = uint32_t(two);
    }
    if (i < n) d[i] = uint32_t(pairs[*bytes] >> 32);
}

#ifdef __AVX2__
// The 16 colours as four tables of one byte each (blue, green, red, the
// top byte), each in both halves of a vector: one vpshufb a byte of 32
// pixels, with no gather. A pair of the table whose high pixel is 0 holds
// the low pixel's colour alone.
struct NibblePlanes {
    __m256i byte[4];
};

NibblePlanes nibble_planes(const uint64_t* pairs) {
    alignas(16) uint8_t plane[4][16];
    for (int k = 0; k < 16; ++k)
        for (int b = 0; b < 4; ++b) plane[b][k] = uint8_t(pairs[k] >> (8 * b));
    NibblePlanes t;
    for (int b = 0; b < 4; ++b)
        t.byte[b] = _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(plane[b])));
    return t;
}

// The 32 pixels of 16 bytes, one index a byte in pixel order (a byte's low
// half first); reversed when mirrored, read from the last byte back.
template <bool Mirrored> inline __m256i nibble_indices(const uint8_t* bytes) {
    const __m256i w = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes)));
    __m256i index = _mm256_or_si256(_mm256_and_si256(w, _mm256_set1_epi16(0x000F)),
                                    _mm256_and_si256(_mm256_slli_epi16(w, 4), _mm256_set1_epi16(0x0F00)));
    if constexpr (Mirrored) {
        const __m256i reverse = _mm256_setr_epi8(15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 15, 14,
                                                 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0);
        index = _mm256_permute4x64_epi64(_mm256_shuffle_epi8(index, reverse), 0x4E);
    }
    return index;
}

// 32 pixels from their indices: each byte of the colours looked up, then
// put together four bytes a pixel. The unpacks work within each half, so
// the halves are put back in order as they are stored.
inline void nibble_thirty_two(uint32_t* d, __m256i index, const NibblePlanes& t) {
    const __m256i b = _mm256_shuffle_epi8(t.byte[0], index);
    const __m256i g = _mm256_shuffle_epi8(t.byte[1], index);
    const __m256i r = _mm256_shuffle_epi8(t.byte[2], index);
    const __m256i a = _mm256_shuffle_epi8(t.byte[3], index);
    const __m256i bg_low = _mm256_unpacklo_epi8(b, g), bg_high = _mm256_unpackhi_epi8(b, g);
    const __m256i ra_low = _mm256_unpacklo_epi8(r, a), ra_high = _mm256_unpackhi_epi8(r, a);
    const __m256i p0 = _mm256_unpacklo_epi16(bg_low, ra_low);    // pixels 0-3 and 16-19
    const __m256i p1 = _mm256_unpackhi_epi16(bg_low, ra_low);    // 4-7 and 20-23
    const __m256i p2 = _mm256_unpacklo_epi16(bg_high, ra_high);  // 8-11 and 24-27
    const __m256i p3 = _mm256_unpackhi_epi16(bg_high, ra_high);  // 12-15 and 28-31
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(d), _mm256_permute2x128_si256(p0, p1, 0x20));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + 8), _mm256_permute2x128_si256(p2, p3, 0x20));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + 16), _mm256_permute2x128_si256(p0, p1, 0x31));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + 24), _mm256_permute2x128_si256(p2, p3, 0x31));
}

// Rows of at least 32 pixels, 32 at a time; the last 32 overlap the ones
// before, started on a byte (with the row's last pixel alone when that
// makes it one short). Mirrored rows run from the high half of a byte down.
void nibble_row_wide(uint32_t* __restrict d, const uint8_t* __restrict nibbles, size_t p, int n,
                     const uint64_t* __restrict pairs, const NibblePlanes& t) {
    int i = 0;
    if (p % 2) d[i++] = nibble_colour(nibbles, p, pairs);
    const uint8_t* bytes = nibbles + (p + size_t(i)) / 2;
    for (; i + 32 <= n; i += 32, bytes += 16) nibble_thirty_two(d + i, nibble_indices<false>(bytes), t);
    const int left = n - i;
    if (left == 0) return;
    if (left % 2) d[n - 1] = uint32_t(pairs[bytes[left / 2]]);
    const int j = n - 32 - left % 2;
    nibble_thirty_two(d + j, nibble_indices<false>(bytes - (i - j) / 2), t);
}

void nibble_row_wide_mirrored(uint32_t* __restrict d, const uint8_t* __restrict nibbles, size_t p, int n,
                              const uint64_t* __restrict pairs, const NibblePlanes& t) {
    int i = 0;
    if (p % 2 == 0) d[i++] = nibble_colour(nibbles, p, pairs);
    // From here pixel p - i is odd: the high half of the byte at bytes.
    const uint8_t* bytes = nibbles + (p - size_t(i)) / 2;
    for (; i + 32 <= n; i += 32, bytes -= 16) nibble_thirty_two(d + i, nibble_indices<true>(bytes - 15), t);
    const int left = n - i;
    if (left == 0) return;
    if (left % 2) d[n - 1] = uint32_t(pairs[bytes[-(left / 2)]] >> 32);
    const int j = n - 32 - left % 2;
    nibble_thirty_two(d + j, nibble_indices<true>(bytes - 15 + (i - j) / 2), t);
}
#endif

void nibble_copy(uint32_t* dest, std::ptrdiff_t dest_stride, const uint8_t* nibbles, std::ptrdiff_t first,
                 std::ptrdiff_t source_stride, int n, int count, bool mirrored, const uint64_t* pairs) {
#ifdef __AVX2__
    // A row one pixel short of 32 needs one 32 whole, and its first pixel alone.
    if (n >= 33) {
        const NibblePlanes t = nibble_planes(pairs);
        for (int r = 0; r < count; ++r) {
            if (mirrored)
                nibble_row_wide_mirrored(dest + r * dest_stride, nibbles, size_t(first + r * source_stride),
                                         n, pairs, t);
            else
                nibble_row_wide(dest + r * dest_stride, nibbles, size_t(first + r * source_stride), n, pairs,
                                t);
        }
        return;
    }
#endif
    for (int r = 0; r < count; ++r) {
        if (mirrored)
            nibble_row_mirrored(dest + r * dest_stride, nibbles, size_t(first + r * source_stride), n, pairs);
        else
            nibble_row(dest + r * dest_stride, nibbles, size_t(first + r * source_stride), n, pairs);
    }
}

template <class Out, class Read, class Op, bool Mirrored>
void rows(void* dest, std::ptrdiff_t dest_stride, const void* source, std::ptrdiff_t source_stride, int n,
          int count, const RowColours& colours) {
    Out* d = static_cast<Out*>(dest);
    const typename Read::In* s = static_cast<const typename Read::In*>(source);
    for (int r = 0; r < count; ++r) {
        // No pointer is made past the last row (a source read upwards would
        // point before its first).
        const typename Read::In* from = s == nullptr ? nullptr : s + r * source_stride;
        row<Out, Read, Op, Mirrored>(d + r * dest_stride, from, n, colours);
    }
}

template <class Out, class Read, bool Mirrored> RowFunction for_rop(DWORD rop) {
    switch (rop) {
    case SRCCOPY: return rows<Out, Read, Copy, Mirrored>;
    case SRCAND: return rows<Out, Read, And, Mirrored>;
    case SRCPAINT: return rows<Out, Read, Paint, Mirrored>;
    case SRCINVERT: return rows<Out, Read, Invert, Mirrored>;
    case NOTSRCCOPY: return rows<Out, Read, NotCopy, Mirrored>;
    }
    return nullptr;
}

template <class Out, class Read> RowFunction for_direction(DWORD rop, bool mirrored) {
    return mirrored ? for_rop<Out, Read, true>(rop) : for_rop<Out, Read, false>(rop);
}

template <class Out, Out value>
void fill(void* dest, std::ptrdiff_t dest_stride, const void*, std::ptrdiff_t, int n, int count,
          const RowColours&) {
    for (int r = 0; r < count; ++r) {
        Out* d = static_cast<Out*>(dest) + r * dest_stride;
        for (int i = 0; i < n; ++i) d[i] = value;
    }
}

}  // namespace

RowFunction row_function(DWORD rop, bool dest_mono, bool source_mono, bool source_clean, bool mirrored) {
    if (dest_mono)
        return source_mono    ? for_direction<uint8_t, BitAsBit>(rop, mirrored)
               : source_clean ? for_direction<uint8_t, CleanAsBit>(rop, mirrored)
                              : for_direction<uint8_t, ColourAsBit>(rop, mirrored);
    if (source_mono) return for_direction<uint32_t, BitAsColour>(rop, mirrored);
    return source_clean ? for_direction<uint32_t, CleanColour>(rop, mirrored)
                        : for_direction<uint32_t, ColourAsColour>(rop, mirrored);
}

RowFunction packed_row_function(DWORD rop, bool dest_mono, bool mirrored) {
    return dest_mono ? for_direction<uint8_t, PackedAsBit>(rop, mirrored)
                     : for_direction<uint32_t, PackedAsColour>(rop, mirrored);
}

RowFunction fill_function(DWORD rop, bool dest_mono) {
    if (rop == BLACKNESS) return dest_mono ? fill<uint8_t, 0> : fill<uint32_t, 0>;
    if (rop == WHITENESS) return dest_mono ? fill<uint8_t, 1> : fill<uint32_t, rgb>;
    return nullptr;
}

NibbleCopy nibble_copy_function() { return nibble_copy; }
