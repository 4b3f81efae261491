// Drawing the rows of one glyph rectangle onto a 32-bit surface with smoothing, page colours or
// both (render/pixel_blend.h says what each pixel becomes). The solid drawing in
// render/glyph_rows.h stays as it is: these rows are only taken when a font asks for them.
//
// As there, rows go in blocks of vectors (render/glyph_rows_mix.h, written once for both
// instruction sets). The last block reads and writes on past the row's end where the span has
// room there, and else ends at the row's end, overlapping the one before it. With AVX2, 8 pixels
// a block (4 in rows of fewer than 8 pixels), and where the last block of 8 would hold only 1 to
// 4 pixels of its own, two rows share one, a lane each. With SSE2, 4 pixels a block. Rows of
// fewer than 4 pixels without room past them, pages of three channels and processors with
// neither take the plain loop.
//
// A block of 8 is mixed whole, even one whose coverages are all 0 or all 255: testing for those
// and branching cost more than the mixing saved on anti-aliased glyphs, where most blocks of 8
// hold edges: the benchmark's smoothed drawing took longer with the test. A block of 4 without
// coverage is passed over (glyph_rows_mix.h): SSE2's smoothed and page-colour rows took a
// sixth less time with that test.
#pragma once

#if !defined(LETTERWICK_LAYER) || LETTERWICK_LAYER < 3
#error "render/ sits above the code that includes it"
#endif

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "font/coverage.h"
#include "render/glyph_rows.h"
#include "render/pixel_blend.h"

namespace glyph_rows {

// The ink of one covered page pixel: the text colour, or that tinted by the page's colour.
template <int Channels, bool PageColours>
inline uint32_t Ink(const unsigned char* page, uint32_t colour) {
    if constexpr (PageColours)
        return pixel_blend::Tint(colour, pixel_blend::PageRgb<Channels>(page));
    return colour;
}

template <int Channels, bool Smooth, bool PageColours>
inline void DrawRowStyledPlain(const unsigned char* __restrict source,
                               unsigned char* __restrict destination, int64_t columns,
                               uint32_t colour) {
    for (int64_t column = 0; column < columns; ++column) {
        const unsigned char* page = source + column * Channels;
        const uint32_t c = Coverage<Channels>(page);
        if (c == 0) continue;
        const uint32_t ink = Ink<Channels, PageColours>(page, colour);
        unsigned char* at = destination + column * 4;
        uint32_t pixel;
        std::memcpy(&pixel, at, sizeof pixel);
        pixel = Smooth ? pixel_blend::Smooth(ink, pixel, c) : ink;
        std::memcpy(at, &pixel, sizeof pixel);
    }
}

template <int Channels, bool Smooth, bool PageColours>
void DrawSpanStyledPlain(const GlyphSpan& span, unsigned char* const* rows, uint32_t colour) {
    const unsigned char* source = span.source;
    const int64_t offset = span.firstColumn * 4;
    for (int64_t i = 0; i < span.rows; ++i) {
        DrawRowStyledPlain<Channels, Smooth, PageColours>(source, rows[span.firstRow + i] + offset,
                                                          span.columns, colour);
        source += span.sourceStride;
    }
}

#if defined(LETTERWICK_X86) && !(defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__)
#define LETTERWICK_STYLED_VECTORS 1

// For each byte C of the text colour, a b for which (P · b + 2^14) >> 15, the rounding high
// multiply of AVX2 (vpmulhrsw), is TintByte(P, C) for every page byte P: one instruction in
// place of a multiply, an add and a high multiply, and two constants fewer. Each P's answer W
// bounds b from both sides, W · 2^15 − 2^14 ≤ P · b < (W + 1) · 2^15 − 2^14; the least b within
// every bound is taken. One exists for every C, and the compiler checks every pair.
struct TintMultipliers {
    int16_t of[256];
};

constexpr int32_t DivideRoundingUp(int32_t n, int32_t d) {  // d > 0; n of either sign
    return n >= 0 ? (n + d - 1) / d : n / d;
}

inline constexpr TintMultipliers kTintMultipliers = [] {
    TintMultipliers multipliers{};
    for (int32_t c = 0; c < 256; ++c) {
        int32_t least = 0;
        for (int32_t p = 1; p < 256; ++p) {
            const int32_t w = (p * c + 127) / 255;
            least = std::max(least, DivideRoundingUp(w * 32768 - 16384, p));
        }
        multipliers.of[c] = static_cast<int16_t>(least);
    }
    return multipliers;
}();

constexpr bool TintMultipliersAreExact() {
    for (int32_t c = 0; c < 256; ++c) {
        for (int32_t p = 0; p < 256; ++p) {
            if ((p * kTintMultipliers.of[c] + 16384) >> 15 != (p * c + 127) / 255) return false;
        }
    }
    return true;
}
static_assert(TintMultipliersAreExact(), "a tint multiplier misses a page byte");

// The vector operations the blocks are written in. Select(a, b, mask) gives the bytes of b where
// mask's are set, else those of a; every mask it is given is whole bytes of 0 or 0xFF.

// A block's page bytes spread over its pixels. Pages of one channel have no colours of their
// own: their evenPage and oddPage are not used.
template <typename Ops>
struct PageSpread {
    using V = typename Ops::V;
    V coverage16;  // in the low byte of each 16-bit half of the pixel, 0 above it
    V evenPage;    // the page pixel's blue and red (grey twice on two channels), 16 bits each
    V oddPage;     // its green (grey), 16 bits
};

// SSE2: 4 pixels a block, in one 128-bit vector. It has no byte shuffle: Spread takes the
// page's bytes apart with unpacks and shifts.
struct Sse2 {
    using V = __m128i;
    static constexpr ptrdiff_t kPixels = 4;
    static constexpr bool kShuffles = false;
    LW_SSE2 static V Zero() { return _mm_setzero_si128(); }
    LW_SSE2 static V Set32(uint32_t value) { return _mm_set1_epi32(static_cast<int32_t>(value)); }
    LW_SSE2 static V Set16(int16_t value) { return _mm_set1_epi16(value); }
    LW_SSE2 static V Load(const unsigned char* at) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    }
    LW_SSE2 static void Store(unsigned char* at, V v) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(at), v);
    }
    LW_SSE2 static V LoadBytes8(const unsigned char* at) {  // 4 bytes: a block's on one channel
        int32_t four;
        std::memcpy(&four, at, sizeof four);
        return _mm_cvtsi32_si128(four);
    }
    LW_SSE2 static V LoadBytes16(const unsigned char* at) {  // 8 bytes: on two
        return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(at));
    }
    LW_SSE2 static V Add16(V a, V b) { return _mm_add_epi16(a, b); }
    LW_SSE2 static V Sub16(V a, V b) { return _mm_sub_epi16(a, b); }
    template <int N>
    LW_SSE2 static V Left16(V a) {
        return _mm_slli_epi16(a, N);
    }
    template <int N>
    LW_SSE2 static V Right16(V a) {
        return _mm_srli_epi16(a, N);
    }
    LW_SSE2 static V And(V a, V b) { return _mm_and_si128(a, b); }
    LW_SSE2 static V AndNot(V a, V b) { return _mm_andnot_si128(a, b); }  // ~a & b
    LW_SSE2 static V Xor(V a, V b) { return _mm_xor_si128(a, b); }
    LW_SSE2 static V Equal32(V a, V b) { return _mm_cmpeq_epi32(a, b); }
    LW_SSE2 static V Select(V a, V b, V mask) {
        return _mm_or_si128(_mm_and_si128(mask, b), _mm_andnot_si128(mask, a));
    }
    LW_SSE2 static V MulLow16(V a, V b) { return _mm_mullo_epi16(a, b); }
    LW_SSE2 static V MulHighUnsigned16(V a, V b) { return _mm_mulhi_epu16(a, b); }
    template <int N>
    LW_SSE2 static V Left32(V a) {
        return _mm_slli_epi32(a, N);
    }
    LW_SSE2 static V Or(V a, V b) { return _mm_or_si128(a, b); }
    LW_SSE2 static V MulHigh16(V a, V b) { return _mm_mulhi_epi16(a, b); }
    LW_SSE2 static V Max16(V a, V b) { return _mm_max_epi16(a, b); }
    // The low 16 bits of each pixel from a, the high 16 from b.
    LW_SSE2 static V HighHalves(V a, V b) { return Select(a, b, Set32(0xFFFF0000u)); }
    // A value below 256 in each pixel's low byte, spread into both 16-bit halves.
    LW_SSE2 static V Both16(V low) { return _mm_or_si128(low, _mm_slli_epi32(low, 16)); }
};

// What glyph_rows_mix.h's SpreadPage makes of a block's page bytes (LoadPage's vector).
template <int Channels>
LW_SSE2 inline PageSpread<Sse2> SpreadSse2(__m128i page) {
    using V = __m128i;
    const V zero = _mm_setzero_si128();
    PageSpread<Sse2> spread;
    if constexpr (Channels == 1) {
        const V words = _mm_unpacklo_epi8(page, zero);
        spread.coverage16 = _mm_unpacklo_epi16(words, words);
        spread.evenPage = spread.oddPage = zero;
    } else if constexpr (Channels == 2) {  // grey, then alpha
        const V alpha = _mm_srli_epi16(page, 8);
        const V grey = _mm_and_si128(page, Sse2::Set16(0xFF));
        spread.coverage16 = _mm_unpacklo_epi16(alpha, alpha);
        spread.evenPage = _mm_unpacklo_epi16(grey, grey);
        spread.oddPage = spread.evenPage;
    } else {  // red, green, blue, alpha on the page; blue, green, red, alpha in a pixel
        static_assert(Channels == 4, "three-channel pages take the plain loop");
        spread.coverage16 = Sse2::Both16(_mm_srli_epi32(page, 24));
        spread.evenPage =
            _mm_and_si128(_mm_or_si128(_mm_srli_epi32(page, 16), _mm_slli_epi32(page, 16)),
                          Sse2::Set32(0x00FF00FF));
        spread.oddPage = _mm_and_si128(_mm_srli_epi32(page, 8), Sse2::Set32(0xFF));
    }
    return spread;
}

// AVX2: blocks of 8 pixels (a 256-bit vector) and of 4 (a 128-bit one, for rows of 4 to 7
// pixels and the last pixels of a row). Each 128-bit lane works alone, so the two compute alike
// pixel for pixel.
struct Wide {
    using V = __m256i;
    static constexpr ptrdiff_t kPixels = 8;
    static constexpr bool kShuffles = true;
    LW_AVX2 static V Zero() { return _mm256_setzero_si256(); }
    LW_AVX2 static V Set32(uint32_t value) {
        return _mm256_set1_epi32(static_cast<int32_t>(value));
    }
    LW_AVX2 static V Set16(int16_t value) { return _mm256_set1_epi16(value); }
    LW_AVX2 static V Load(const unsigned char* at) {
        return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
    }
    LW_AVX2 static void Store(unsigned char* at, V v) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(at), v);
    }
    // Page bytes for a block of pixels of one or two bytes, 8 or 16 bytes, in both lanes.
    LW_AVX2 static V LoadBytes8(const unsigned char* at) {
        return _mm256_broadcastq_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(at)));
    }
    LW_AVX2 static V LoadBytes16(const unsigned char* at) {
        return _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at)));
    }
    LW_AVX2 static V Add16(V a, V b) { return _mm256_add_epi16(a, b); }
    LW_AVX2 static V Sub16(V a, V b) { return _mm256_sub_epi16(a, b); }
    template <int N>
    LW_AVX2 static V Left16(V a) {
        return _mm256_slli_epi16(a, N);
    }
    template <int N>
    LW_AVX2 static V Right16(V a) {
        return _mm256_srli_epi16(a, N);
    }
    LW_AVX2 static V And(V a, V b) { return _mm256_and_si256(a, b); }
    LW_AVX2 static V AndNot(V a, V b) { return _mm256_andnot_si256(a, b); }  // ~a & b
    LW_AVX2 static V Xor(V a, V b) { return _mm256_xor_si256(a, b); }
    LW_AVX2 static V Equal32(V a, V b) { return _mm256_cmpeq_epi32(a, b); }
    LW_AVX2 static V Select(V a, V b, V mask) { return _mm256_blendv_epi8(a, b, mask); }
    LW_AVX2 static V Shuffle(V a, V pattern) { return _mm256_shuffle_epi8(a, pattern); }
    LW_AVX2 static V MulLow16(V a, V b) { return _mm256_mullo_epi16(a, b); }
    LW_AVX2 static V MulHighUnsigned16(V a, V b) { return _mm256_mulhi_epu16(a, b); }
    LW_AVX2 static V MulHighRound16(V a, V b) { return _mm256_mulhrs_epi16(a, b); }
    template <int N>
    LW_AVX2 static V Left32(V a) {
        return _mm256_slli_epi32(a, N);
    }
    LW_AVX2 static V Or(V a, V b) { return _mm256_or_si256(a, b); }
    LW_AVX2 static V MulHigh16(V a, V b) { return _mm256_mulhi_epi16(a, b); }
    LW_AVX2 static V Max16(V a, V b) { return _mm256_max_epi16(a, b); }
    LW_AVX2 static V HighHalves(V a, V b) { return _mm256_blend_epi16(a, b, 0xAA); }
};

struct Narrow {
    using V = __m128i;
    static constexpr ptrdiff_t kPixels = 4;
    static constexpr bool kShuffles = true;
    LW_AVX2 static V Zero() { return _mm_setzero_si128(); }
    LW_AVX2 static V Set32(uint32_t value) { return _mm_set1_epi32(static_cast<int32_t>(value)); }
    LW_AVX2 static V Set16(int16_t value) { return _mm_set1_epi16(value); }
    LW_AVX2 static V Load(const unsigned char* at) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    }
    LW_AVX2 static void Store(unsigned char* at, V v) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(at), v);
    }
    LW_AVX2 static V LoadBytes8(const unsigned char* at) {  // 4 bytes: one lane's pixels
        int32_t four;
        std::memcpy(&four, at, sizeof four);
        return _mm_cvtsi32_si128(four);
    }
    LW_AVX2 static V LoadBytes16(const unsigned char* at) {  // 8 bytes
        return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(at));
    }
    LW_AVX2 static V Add16(V a, V b) { return _mm_add_epi16(a, b); }
    LW_AVX2 static V Sub16(V a, V b) { return _mm_sub_epi16(a, b); }
    template <int N>
    LW_AVX2 static V Left16(V a) {
        return _mm_slli_epi16(a, N);
    }
    template <int N>
    LW_AVX2 static V Right16(V a) {
        return _mm_srli_epi16(a, N);
    }
    LW_AVX2 static V And(V a, V b) { return _mm_and_si128(a, b); }
    LW_AVX2 static V AndNot(V a, V b) { return _mm_andnot_si128(a, b); }
    LW_AVX2 static V Xor(V a, V b) { return _mm_xor_si128(a, b); }
    LW_AVX2 static V Equal32(V a, V b) { return _mm_cmpeq_epi32(a, b); }
    LW_AVX2 static V Select(V a, V b, V mask) { return _mm_blendv_epi8(a, b, mask); }
    LW_AVX2 static V Shuffle(V a, V pattern) { return _mm_shuffle_epi8(a, pattern); }
    LW_AVX2 static V MulLow16(V a, V b) { return _mm_mullo_epi16(a, b); }
    LW_AVX2 static V MulHighUnsigned16(V a, V b) { return _mm_mulhi_epu16(a, b); }
    LW_AVX2 static V MulHighRound16(V a, V b) { return _mm_mulhrs_epi16(a, b); }
    template <int N>
    LW_AVX2 static V Left32(V a) {
        return _mm_slli_epi32(a, N);
    }
    LW_AVX2 static V Or(V a, V b) { return _mm_or_si128(a, b); }
    LW_AVX2 static V MulHigh16(V a, V b) { return _mm_mulhi_epi16(a, b); }
    LW_AVX2 static V Max16(V a, V b) { return _mm_max_epi16(a, b); }
    LW_AVX2 static V HighHalves(V a, V b) { return _mm_blend_epi16(a, b, 0xAA); }
};

// How a row's last block is drawn where the row does not end on a block (glyph_rows_mix.h's
// DrawRowsStyled says what each means).
enum class LastBlock { None, Overlapping, PastEnd };

namespace sse2 {
#define LW_MIX LW_SSE2
#include "render/glyph_rows_mix.h"  // once per instruction set
#undef LW_MIX

// Blocks of 4 from the row's start and, unless they end at the row's end, one last block: past
// the row's end where the span has room for it, else overlapping the block before it. Rows of
// fewer than 4 pixels without that room are left to the plain loop (false).
template <int Channels, bool Smooth, bool PageColours, bool OpaqueInk>
bool DrawSpanStyled(const GlyphSpan& span, unsigned char* const* rows, uint32_t colour) {
    const ptrdiff_t left = span.columns % 4;  // pixels after the blocks of 4
    if (left == 0) {
        DrawRowsStyled<Sse2, LastBlock::None, Channels, Smooth, PageColours, OpaqueInk>(span, rows,
                                                                                        colour);
    } else if (span.room >= span.columns - left + 4) {
        DrawRowsStyled<Sse2, LastBlock::PastEnd, Channels, Smooth, PageColours, OpaqueInk>(
            span, rows, colour);
    } else if (span.columns >= 4) {
        DrawRowsStyled<Sse2, LastBlock::Overlapping, Channels, Smooth, PageColours, OpaqueInk>(
            span, rows, colour);
    } else {
        return false;
    }
    return true;
}
}  // namespace sse2

namespace avx2 {
#define LW_MIX LW_AVX2
#include "render/glyph_rows_mix.h"  // once per instruction set
#undef LW_MIX

// The last 4 pixels of two rows as one block of 8, the first row's in the low lane: laid out
// as LoadPage lays out a block of 8 of one row, so that the same shuffles serve.
template <int Channels>
LW_AVX2 inline __m256i LoadPagePair(const unsigned char* first, const unsigned char* second) {
    static_assert(Channels != 3, "three-channel pages take the plain loop");
    if constexpr (Channels == 1) {
        // Joined in a vector register: on 32-bit x86 a 64-bit join would go through memory,
        // two stores read back as one load, which waits for both to complete.
        int32_t a, b;
        std::memcpy(&a, first, sizeof a);
        std::memcpy(&b, second, sizeof b);
        return _mm256_broadcastq_epi64(
            _mm_unpacklo_epi32(_mm_cvtsi32_si128(a), _mm_cvtsi32_si128(b)));
    } else if constexpr (Channels == 2) {
        const __m128i both =
            _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(first)),
                               _mm_loadl_epi64(reinterpret_cast<const __m128i*>(second)));
        return _mm256_broadcastsi128_si256(both);
    } else {
        return _mm256_loadu2_m128i(reinterpret_cast<const __m128i*>(second),
                                   reinterpret_cast<const __m128i*>(first));
    }
}

// Rows of 8 pixels or more whose last block of 8 would hold 1 to 4 pixels of its own: two rows
// at a time, and the last 4 pixels of both mixed in one block of 8, each row in its own lane.
// That saves a block in every other row, and the lanes work alone, so they compute what two
// blocks of 4 would. A last odd row is drawn as any other.
template <int Channels, bool Smooth, bool PageColours, bool OpaqueInk>
LW_AVX2 void DrawRowPairsStyled(const GlyphSpan& span, unsigned char* const* rows,
                                uint32_t colour) {
    const StyledConstants<Wide, Channels> wide = MakeStyledConstants<Wide, Channels>(colour);
    const ptrdiff_t columns = span.columns;
    const ptrdiff_t tailColumn = columns - 4;
    const ptrdiff_t stride = span.sourceStride;
    const ptrdiff_t offset = span.firstColumn * 4;
    const ptrdiff_t count = span.rows;
    unsigned char* const* row = rows + span.firstRow;
    const unsigned char* source = span.source;
    ptrdiff_t i = 0;
    for (; i + 2 <= count; i += 2) {
        unsigned char* first = row[i] + offset;
        unsigned char* second = row[i + 1] + offset;
        const unsigned char* secondSource = source + stride;
        // The next pair's pixels and page bytes are asked for now, as DrawRowsStyled does for
        // its next row; only for a whole next pair, which keeps the test to one branch.
        if (i + 4 <= count) {
            const unsigned char* third = row[i + 2] + offset;
            const unsigned char* fourth = row[i + 3] + offset;
            _mm_prefetch(reinterpret_cast<const char*>(third), _MM_HINT_T0);
            _mm_prefetch(reinterpret_cast<const char*>(third + columns * 4 - 1), _MM_HINT_T0);
            _mm_prefetch(reinterpret_cast<const char*>(fourth), _MM_HINT_T0);
            _mm_prefetch(reinterpret_cast<const char*>(fourth + columns * 4 - 1), _MM_HINT_T0);
            _mm_prefetch(reinterpret_cast<const char*>(secondSource + stride), _MM_HINT_T0);
            _mm_prefetch(reinterpret_cast<const char*>(secondSource + 2 * stride), _MM_HINT_T0);
        }
        // The last block's pixels are read before any block that overlaps them is stored, and
        // mixed after the others: mixed here, the block would be held through the loop, and on
        // 32-bit x86 the mix itself would then run short of registers.
        const __m256i lastPixels =
            _mm256_loadu2_m128i(reinterpret_cast<const __m128i*>(second + tailColumn * 4),
                                reinterpret_cast<const __m128i*>(first + tailColumn * 4));
        for (ptrdiff_t column = 0; column + 8 <= columns; column += 8) {
            Wide::Store(first + column * 4,
                        StyledBlock<Wide, Channels, Smooth, PageColours, OpaqueInk>(
                            source + column * Channels, first + column * 4, wide));
            Wide::Store(second + column * 4,
                        StyledBlock<Wide, Channels, Smooth, PageColours, OpaqueInk>(
                            secondSource + column * Channels, second + column * 4, wide));
        }
        const __m256i last = MixBlock<Wide, Channels, Smooth, PageColours, OpaqueInk>(
            LoadPagePair<Channels>(source + tailColumn * Channels,
                                   secondSource + tailColumn * Channels),
            lastPixels, wide);
        _mm256_storeu2_m128i(reinterpret_cast<__m128i*>(second + tailColumn * 4),
                             reinterpret_cast<__m128i*>(first + tailColumn * 4), last);
        source += 2 * stride;
    }
    if (i < count) {
        GlyphSpan lastRow = span;
        lastRow.source = source;
        lastRow.firstRow = span.firstRow + i;
        lastRow.rows = 1;
        DrawRowsStyled<Wide, LastBlock::Overlapping, Channels, Smooth, PageColours, OpaqueInk>(
            lastRow, rows, colour);
    }
}

// Blocks of 8 from the row's start and, unless they end at the row's end, one last block. Rows
// of fewer than 8 pixels take blocks of 4 (a block of 4 costs as many instructions as one of 8,
// so longer rows take none), or one block past the row's end where the span has room for it.
// In longer rows the last block overlaps the block before it; where it would hold 1 to 4 pixels
// of its own, two rows share it. Rows of fewer than 4 pixels without room are left to the plain
// loop (false).
template <int Channels, bool Smooth, bool PageColours, bool OpaqueInk>
bool DrawSpanStyled(const GlyphSpan& span, unsigned char* const* rows, uint32_t colour) {
    const ptrdiff_t columns = span.columns;
    if (columns < 8) {
        if (columns == 4) {
            DrawRowsStyled<Narrow, LastBlock::None, Channels, Smooth, PageColours, OpaqueInk>(
                span, rows, colour);
        } else if (columns < 4 && span.room >= 4) {
            DrawRowsStyled<Narrow, LastBlock::PastEnd, Channels, Smooth, PageColours, OpaqueInk>(
                span, rows, colour);
        } else if (span.room >= 8) {
            DrawRowsStyled<Wide, LastBlock::PastEnd, Channels, Smooth, PageColours, OpaqueInk>(
                span, rows, colour);
        } else if (columns > 4) {
            DrawRowsStyled<Narrow, LastBlock::Overlapping, Channels, Smooth, PageColours,
                           OpaqueInk>(span, rows, colour);
        } else {
            return false;
        }
        return true;
    }
    const ptrdiff_t left = columns % 8;  // pixels after the blocks of 8
    if (left == 0) {
        DrawRowsStyled<Wide, LastBlock::None, Channels, Smooth, PageColours, OpaqueInk>(span, rows,
                                                                                        colour);
    } else if (left <= 4 && span.rows >= 2) {
        DrawRowPairsStyled<Channels, Smooth, PageColours, OpaqueInk>(span, rows, colour);
    } else if (Channels == 4 && span.room >= columns - left + 8) {
        // Only on four channels, whose mix needs more registers than 32-bit x86 has: there the
        // overlapping block, held through the row, goes to the stack and back. On one channel
        // it stays in a register, and the block past the end, with its mask, took 1-2 % longer
        // (32-bit smoothed drawing, three alternating runs); on four it took 3 % less.
        DrawRowsStyled<Wide, LastBlock::PastEnd, Channels, Smooth, PageColours, OpaqueInk>(
            span, rows, colour);
    } else {
        DrawRowsStyled<Wide, LastBlock::Overlapping, Channels, Smooth, PageColours, OpaqueInk>(
            span, rows, colour);
    }
    return true;
}
}  // namespace avx2

#endif  // LETTERWICK_X86, little-endian

// One glyph rectangle onto a 32-bit surface. Path is the caller's FastestRowPath(); the tests
// name each path in turn.
template <int Channels, bool Smooth, bool PageColours, RowPath Path>
void DrawSpanStyled(const GlyphSpan& span, unsigned char* const* rows, uint32_t colour) {
    if constexpr (Channels == 1 && PageColours) {
        // A one-channel page is white: (255 · colour + 127) / 255 is the colour itself.
        DrawSpanStyled<1, Smooth, false, Path>(span, rows, colour);
    } else if constexpr (!Smooth && !PageColours) {
        DrawSpan<Channels, uint32_t, Path>(span, rows, colour);
    } else {
#if defined(LETTERWICK_STYLED_VECTORS)
        if constexpr (Path != RowPath::Plain && Channels != 3) {
            // The ink's alpha is the text colour's, whatever the page.
            const bool opaqueInk = !Smooth || colour >> 24 == 0xFF;
            bool drawn;
            if constexpr (Path == RowPath::Avx2) {
                drawn = opaqueInk ? avx2::DrawSpanStyled<Channels, Smooth, PageColours, true>(
                                        span, rows, colour)
                                  : avx2::DrawSpanStyled<Channels, Smooth, PageColours, false>(
                                        span, rows, colour);
            } else {
                drawn = opaqueInk ? sse2::DrawSpanStyled<Channels, Smooth, PageColours, true>(
                                        span, rows, colour)
                                  : sse2::DrawSpanStyled<Channels, Smooth, PageColours, false>(
                                        span, rows, colour);
            }
            if (drawn) return;
        }
#endif
        DrawSpanStyledPlain<Channels, Smooth, PageColours>(span, rows, colour);
    }
}

}  // namespace glyph_rows
