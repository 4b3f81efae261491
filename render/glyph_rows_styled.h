// Drawing the rows of one glyph rectangle onto a 32-bit surface with smoothing, page colours or
// both (render/pixel_blend.h says what each pixel becomes). The solid drawing in
// render/glyph_rows.h stays as it is: these rows are only taken when a font asks for them.
//
// As there, rows go in blocks of vectors where the processor has AVX2: 8 pixels a block (4 in
// rows of 4 to 7 pixels), the last block ending at the row's end and overlapping the one before
// it; where that last block would hold only 1 to 4 pixels of its own, two rows share one, a
// lane each. Blending is not idempotent, so a pixel must not be blended twice: every block is
// computed from the pixels as they were before the row was drawn (the last block first, before
// any store), so the two blocks compute the same value for a pixel they share. Rows of fewer
// than 4 pixels, pages of three channels and processors without AVX2 take the plain loop.
//
// Every block is mixed whole, even one whose coverages are all 0 or all 255: testing for those
// and branching cost more than the mixing saved on anti-aliased glyphs, where most blocks hold
// edges: the benchmark's smoothed drawing took longer with the test.
#pragma once

#if !defined(LETTERWICK_LAYER) || LETTERWICK_LAYER < 3
#error "render/ sits above the code that includes it"
#endif

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "render/coverage.h"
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

#if defined(LETTERWICK_AVX2) && !(defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__)

// The vector operations the blocks are written in, for blocks of 8 pixels (a 256-bit vector)
// and of 4 (a 128-bit one, for rows of 4 to 7 pixels and the last pixels of a row). Each
// 128-bit lane works alone, so the two compute alike pixel for pixel.
struct Wide {
    using V = __m256i;
    static constexpr int64_t kPixels = 8;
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
    // Bytes of b where mask's are set, else of a.
    LW_AVX2 static V Select(V a, V b, V mask) { return _mm256_blendv_epi8(a, b, mask); }
    LW_AVX2 static V Shuffle(V a, V pattern) { return _mm256_shuffle_epi8(a, pattern); }
    LW_AVX2 static V MulLow16(V a, V b) { return _mm256_mullo_epi16(a, b); }
    LW_AVX2 static V MulHighUnsigned16(V a, V b) { return _mm256_mulhi_epu16(a, b); }
    LW_AVX2 static V Max8(V a, V b) { return _mm256_max_epu8(a, b); }
};

struct Narrow {
    using V = __m128i;
    static constexpr int64_t kPixels = 4;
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
    LW_AVX2 static V Max8(V a, V b) { return _mm_max_epu8(a, b); }
};

// A block's page bytes as one vector: for pages of one and two channels both lanes hold all the
// block's bytes, for four each lane holds its own pixels.
template <typename Ops, int Channels>
LW_AVX2 inline typename Ops::V LoadPage(const unsigned char* source) {
    static_assert(Channels != 3, "three-channel pages take the plain loop");
    if constexpr (Channels == 1) return Ops::LoadBytes8(source);
    if constexpr (Channels == 2) return Ops::LoadBytes16(source);
    return Ops::Load(source);
}

// A byte shuffle of LoadPage's vector that gives byte b of each pixel the page byte
// from[b] of that pixel's page pixel, or 0 where from[b] is negative.
template <typename Ops, int Channels>
LW_AVX2 inline typename Ops::V PixelShuffle(int8_t b0, int8_t b1, int8_t b2, int8_t b3) {
    const int8_t from[4] = {b0, b1, b2, b3};
    // Where lane 1's pixels start in its copy of the bytes: 4 pixels on, except on four
    // channels, whose lanes were loaded apart.
    const int laneStart = Channels == 4 ? 0 : 4 * Channels;
    int8_t bytes[32];
    for (int lane = 0; lane < 2; ++lane) {
        for (int pixel = 0; pixel < 4; ++pixel) {
            for (int b = 0; b < 4; ++b) {
                bytes[lane * 16 + pixel * 4 + b] =
                    from[b] < 0
                        ? int8_t{-1}
                        : static_cast<int8_t>(lane * laneStart + pixel * Channels + from[b]);
            }
        }
    }
    typename Ops::V pattern;
    std::memcpy(&pattern, bytes, sizeof pattern);
    return pattern;
}

// What every block of a span shares, made once per span. The mixing works on the bytes of a
// pixel in two halves, each byte widened to 16 bits: the even bytes (blue and red) and the odd
// ones (green and alpha), so that one shuffle gives both halves a pixel's coverage.
template <typename Ops, int Channels>
struct StyledConstants {
    using V = typename Ops::V;
    V colour;         // the text colour's pixel in every lane
    V evenColour;     // the colour's blue and red, 16 bits each
    V oddColour;      // its green and alpha
    V evenColour256;  // the same times 256
    V oddColour256;
    V coverageToAlpha;  // shuffles of the page bytes: coverage into each pixel's alpha byte,
    V coverageTo16;     // into each 16-bit half of the pixel,
    V evenPage;         // the page pixel's own blue and red, and its green, 16 bits each
    V oddPage;
};

template <typename Ops, int Channels>
LW_AVX2 inline StyledConstants<Ops, Channels> MakeStyledConstants(uint32_t colour) {
    using V = typename Ops::V;
    const V colours = Ops::Set32(colour);
    const V evenColour = Ops::And(colours, Ops::Set32(0x00FF00FF));
    const V oddColour = Ops::template Right16<8>(colours);
    const int8_t c = Channels - 1;  // the coverage byte; four channels keep it in place
    StyledConstants<Ops, Channels> constants{};
    constants.colour = colours;
    constants.evenColour = evenColour;
    constants.oddColour = oddColour;
    constants.evenColour256 = Ops::template Left16<8>(evenColour);
    constants.oddColour256 = Ops::template Left16<8>(oddColour);
    constants.coverageToAlpha = PixelShuffle<Ops, Channels>(-1, -1, -1, c);
    constants.coverageTo16 = PixelShuffle<Ops, Channels>(c, -1, c, -1);
    if constexpr (Channels == 2) {  // grey: the same byte for all three
        constants.evenPage = PixelShuffle<Ops, Channels>(0, -1, 0, -1);
        constants.oddPage = constants.evenPage;
    } else {  // red, green, blue on the page; blue, green, red in a pixel
        constants.evenPage = PixelShuffle<Ops, Channels>(2, -1, 0, -1);
        constants.oddPage = PixelShuffle<Ops, Channels>(1, -1, -1, -1);
    }
    return constants;
}

// (page · colour + 127) / 255 for each 16-bit byte: for x = page · colour + 128 (at most
// 65153), x / 255 rounded down is (x · 257) >> 16.
template <typename Ops>
LW_AVX2 inline typename Ops::V Tint16(typename Ops::V page16, typename Ops::V colour16) {
    const typename Ops::V x = Ops::Add16(Ops::MulLow16(page16, colour16), Ops::Set16(128));
    return Ops::MulHighUnsigned16(x, Ops::Set16(257));
}

// A block of destination pixels drawn: what the plain loop would leave in them. OpaqueInk:
// the ink's alpha is 0xFF, so that coverage 255, which mixes to the ink's red, green and blue
// with alpha max(destination, 255), needs no case of its own.
//
// The mix (ink · k + destination · (256 − k)) >> 8, k = c + 1, is taken for each 16-bit byte
// as ink · 256 + (destination − ink) · j with j = 256 − k = 255 − c: the true value is at most
// 255 · 256, so the low 16 bits of the products are all it needs, and its high byte is the
// answer. Coverage 0 (j = 255) does not come out as the destination; those pixels are kept.
template <typename Ops, int Channels, bool Smooth, bool PageColours, bool OpaqueInk>
LW_AVX2 inline typename Ops::V MixBlock(typename Ops::V page, typename Ops::V pixels,
                                        const StyledConstants<Ops, Channels>& constants) {
    static_assert(Smooth || PageColours, "solid drawing takes glyph_rows.h");
    using V = typename Ops::V;
    const V alphaByte = Ops::Set32(0xFF000000u);
    const V oddBytes = Ops::Set16(static_cast<int16_t>(0xFF00));
    const V c =
        Channels == 4 ? Ops::And(page, alphaByte) : Ops::Shuffle(page, constants.coverageToAlpha);
    const V uncovered = Ops::Equal32(c, Ops::Zero());

    // The ink's two halves, with page colours.
    V evenInk = constants.evenColour, oddInk = constants.oddColour;
    if constexpr (PageColours) {
        evenInk = Tint16<Ops>(Ops::Shuffle(page, constants.evenPage), constants.evenColour);
        oddInk = Tint16<Ops>(Ops::Shuffle(page, constants.oddPage), constants.oddColour);
    }
    if constexpr (!Smooth) {
        V ink = Ops::Select(evenInk, Ops::template Left16<8>(oddInk), oddBytes);
        ink = Ops::Select(ink, constants.colour, alphaByte);
        return Ops::Select(ink, pixels, uncovered);
    } else {
        V j = Ops::Xor(Ops::Shuffle(page, constants.coverageTo16), Ops::Set16(255));
        const V transparent = Ops::Equal32(Ops::And(pixels, Ops::Set32(0xFFFFFF)),
                                           Ops::Set32(pixel_blend::kTransparentRgb));
        // Over the transparent colour j = 0, which leaves the ink itself, and the alpha is c
        // over alpha 0.
        j = Ops::AndNot(transparent, j);
        const V alphaFrom = Ops::AndNot(transparent, pixels);
        const V evenUnder = Ops::And(pixels, Ops::Set32(0x00FF00FF));
        const V oddUnder = Ops::template Right16<8>(pixels);
        V evenMixed, oddMixed;
        if constexpr (PageColours) {
            // ink · k + destination · j, k = 256 - j: the ink differs from pixel to pixel.
            const V k = Ops::Sub16(Ops::Set16(256), j);
            evenMixed = Ops::Add16(Ops::MulLow16(evenInk, k), Ops::MulLow16(evenUnder, j));
            oddMixed = Ops::Add16(Ops::MulLow16(oddInk, k), Ops::MulLow16(oddUnder, j));
        } else {
            evenMixed = Ops::Add16(Ops::MulLow16(Ops::Sub16(evenUnder, evenInk), j),
                                   constants.evenColour256);
            oddMixed =
                Ops::Add16(Ops::MulLow16(Ops::Sub16(oddUnder, oddInk), j), constants.oddColour256);
        }
        // Alpha: the larger of the destination's and c; the ink's own where c is 255.
        V alpha = Ops::Max8(alphaFrom, c);
        if constexpr (!OpaqueInk) {
            alpha = Ops::Select(alpha, constants.colour, Ops::Equal32(c, alphaByte));
        }
        const V mixed = Ops::Select(Ops::template Right16<8>(evenMixed), oddMixed, oddBytes);
        return Ops::Select(Ops::Select(mixed, alpha, alphaByte), pixels, uncovered);
    }
}

template <typename Ops, int Channels, bool Smooth, bool PageColours, bool OpaqueInk>
LW_AVX2 inline typename Ops::V StyledBlock(const unsigned char* source,
                                           const unsigned char* destination,
                                           const StyledConstants<Ops, Channels>& constants) {
    return MixBlock<Ops, Channels, Smooth, PageColours, OpaqueInk>(
        LoadPage<Ops, Channels>(source), Ops::Load(destination), constants);
}

// The last 4 pixels of two rows as one block of 8, the first row's in the low lane: laid out
// as LoadPage lays out a block of 8 of one row, so that the same shuffles serve.
template <int Channels>
LW_AVX2 inline __m256i LoadPagePair(const unsigned char* first, const unsigned char* second) {
    static_assert(Channels != 3, "three-channel pages take the plain loop");
    if constexpr (Channels == 1) {
        uint32_t a, b;
        std::memcpy(&a, first, sizeof a);
        std::memcpy(&b, second, sizeof b);
        return _mm256_set1_epi64x(static_cast<int64_t>(uint64_t{b} << 32 | a));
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

// How a row of a span ends after its blocks of 8: exactly (None), with one more block of 8
// that ends at the row's end and overlaps the blocks before it (Wide), or, in rows of 4 to 7
// pixels, with no block of 8 at all: a block of 4 at each end (Short). A block of 4 costs as
// many instructions as one of 8, so rows of 8 or more take none.
enum class Tail { None, Wide, Short };

template <int Channels, bool Smooth, bool PageColours, bool OpaqueInk, Tail Last>
LW_AVX2 void DrawRowsStyledAvx2(const GlyphSpan& glyph, unsigned char* const* rows,
                                uint32_t colour) {
    const GlyphSpan span = glyph;  // kept in registers: the stores might be the span's bytes
    using Tails = std::conditional_t<Last == Tail::Wide, Wide, Narrow>;
    const StyledConstants<Wide, Channels> wide = MakeStyledConstants<Wide, Channels>(colour);
    const StyledConstants<Tails, Channels> tails = MakeStyledConstants<Tails, Channels>(colour);
    const int64_t columns = span.columns;
    const int64_t tailColumn = columns - Tails::kPixels;
    const unsigned char* source = span.source;
    const int64_t offset = span.firstColumn * 4;
    for (int64_t i = 0; i < span.rows; ++i) {
        unsigned char* destination = rows[span.firstRow + i] + offset;
        // The next row's pixels and page bytes are asked for now: a bitmap the size of a
        // screen does not stay in the cache, and the blending, unlike a plain store, waits for
        // what it reads.
        if (i + 1 < span.rows) {
            const unsigned char* next = rows[span.firstRow + i + 1] + offset;
            _mm_prefetch(reinterpret_cast<const char*>(next), _MM_HINT_T0);
            _mm_prefetch(reinterpret_cast<const char*>(next + columns * 4 - 1), _MM_HINT_T0);
            _mm_prefetch(reinterpret_cast<const char*>(source + span.sourceStride), _MM_HINT_T0);
        }
        // The last block is computed before any block it overlaps is stored.
        typename Tails::V last{};
        if constexpr (Last != Tail::None) {
            last = StyledBlock<Tails, Channels, Smooth, PageColours, OpaqueInk>(
                source + tailColumn * Channels, destination + tailColumn * 4, tails);
        }
        if constexpr (Last == Tail::Short) {
            Tails::Store(destination, StyledBlock<Tails, Channels, Smooth, PageColours, OpaqueInk>(
                                          source, destination, tails));
        } else {
            for (int64_t column = 0; column + 8 <= columns; column += 8) {
                Wide::Store(destination + column * 4,
                            StyledBlock<Wide, Channels, Smooth, PageColours, OpaqueInk>(
                                source + column * Channels, destination + column * 4, wide));
            }
        }
        if constexpr (Last != Tail::None) Tails::Store(destination + tailColumn * 4, last);
        source += span.sourceStride;
    }
}

// Rows of 8 pixels or more whose last block of 8 would hold 1 to 4 pixels of its own: two rows
// at a time, and the last 4 pixels of both mixed in one block of 8, each row in its own lane.
// That saves a block in every other row, and the lanes work alone, so they compute what two
// blocks of 4 would. A last odd row is drawn as any other.
template <int Channels, bool Smooth, bool PageColours, bool OpaqueInk>
LW_AVX2 void DrawRowPairsStyledAvx2(const GlyphSpan& glyph, unsigned char* const* rows,
                                    uint32_t colour) {
    const GlyphSpan span = glyph;
    const StyledConstants<Wide, Channels> wide = MakeStyledConstants<Wide, Channels>(colour);
    const int64_t columns = span.columns;
    const int64_t tailColumn = columns - 4;
    const int64_t offset = span.firstColumn * 4;
    const unsigned char* source = span.source;
    int64_t i = 0;
    for (; i + 2 <= span.rows; i += 2) {
        unsigned char* first = rows[span.firstRow + i] + offset;
        unsigned char* second = rows[span.firstRow + i + 1] + offset;
        const unsigned char* secondSource = source + span.sourceStride;
        for (int64_t ahead = i + 2; ahead < span.rows && ahead < i + 4; ++ahead) {
            const unsigned char* next = rows[span.firstRow + ahead] + offset;
            _mm_prefetch(reinterpret_cast<const char*>(next), _MM_HINT_T0);
            _mm_prefetch(reinterpret_cast<const char*>(next + columns * 4 - 1), _MM_HINT_T0);
            _mm_prefetch(reinterpret_cast<const char*>(source + (ahead - i) * span.sourceStride),
                         _MM_HINT_T0);
        }
        // The last block is computed before any block it overlaps is stored.
        const __m256i last = MixBlock<Wide, Channels, Smooth, PageColours, OpaqueInk>(
            LoadPagePair<Channels>(source + tailColumn * Channels,
                                   secondSource + tailColumn * Channels),
            _mm256_loadu2_m128i(reinterpret_cast<const __m128i*>(second + tailColumn * 4),
                                reinterpret_cast<const __m128i*>(first + tailColumn * 4)),
            wide);
        for (int64_t column = 0; column + 8 <= columns; column += 8) {
            Wide::Store(first + column * 4,
                        StyledBlock<Wide, Channels, Smooth, PageColours, OpaqueInk>(
                            source + column * Channels, first + column * 4, wide));
            Wide::Store(second + column * 4,
                        StyledBlock<Wide, Channels, Smooth, PageColours, OpaqueInk>(
                            secondSource + column * Channels, second + column * 4, wide));
        }
        _mm256_storeu2_m128i(reinterpret_cast<__m128i*>(second + tailColumn * 4),
                             reinterpret_cast<__m128i*>(first + tailColumn * 4), last);
        source += 2 * span.sourceStride;
    }
    if (i < span.rows) {
        GlyphSpan lastRow = span;
        lastRow.source = source;
        lastRow.firstRow = span.firstRow + i;
        lastRow.rows = 1;
        DrawRowsStyledAvx2<Channels, Smooth, PageColours, OpaqueInk, Tail::Wide>(lastRow, rows,
                                                                                 colour);
    }
}

// Rows of at least 4 pixels: blocks of 8 from the row's start and one last block.
template <int Channels, bool Smooth, bool PageColours, bool OpaqueInk>
void DrawSpanStyledAvx2(const GlyphSpan& span, unsigned char* const* rows, uint32_t colour) {
    const int64_t left = span.columns % 8;  // pixels after the blocks of 8
    if (span.columns < 8) {
        DrawRowsStyledAvx2<Channels, Smooth, PageColours, OpaqueInk, Tail::Short>(span, rows,
                                                                                  colour);
    } else if (left == 0) {
        DrawRowsStyledAvx2<Channels, Smooth, PageColours, OpaqueInk, Tail::None>(span, rows,
                                                                                 colour);
    } else if (left <= 4 && span.rows >= 2) {
        DrawRowPairsStyledAvx2<Channels, Smooth, PageColours, OpaqueInk>(span, rows, colour);
    } else {
        DrawRowsStyledAvx2<Channels, Smooth, PageColours, OpaqueInk, Tail::Wide>(span, rows,
                                                                                 colour);
    }
}

#endif  // LETTERWICK_AVX2, little-endian

// One glyph rectangle onto a 32-bit surface. Avx2 is the caller's HasAvx2().
template <int Channels, bool Smooth, bool PageColours, bool Avx2>
void DrawSpanStyled(const GlyphSpan& span, unsigned char* const* rows, uint32_t colour) {
    if constexpr (Channels == 1 && PageColours) {
        // A one-channel page is white: (255 · colour + 127) / 255 is the colour itself.
        DrawSpanStyled<1, Smooth, false, Avx2>(span, rows, colour);
    } else if constexpr (!Smooth && !PageColours) {
        DrawSpan<Channels, uint32_t, Avx2>(span, rows, colour);
    } else {
#if defined(LETTERWICK_AVX2) && !(defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__)
        if constexpr (Avx2 && Channels != 3) {
            if (span.columns >= 4) {
                // The ink's alpha is the text colour's, whatever the page.
                if (!Smooth || colour >> 24 == 0xFF) {
                    DrawSpanStyledAvx2<Channels, Smooth, PageColours, true>(span, rows, colour);
                } else {
                    DrawSpanStyledAvx2<Channels, Smooth, PageColours, false>(span, rows, colour);
                }
                return;
            }
        }
#endif
        DrawSpanStyledPlain<Channels, Smooth, PageColours>(span, rows, colour);
    }
}

}  // namespace glyph_rows
