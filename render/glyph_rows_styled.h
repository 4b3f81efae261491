// Drawing the rows of one glyph rectangle onto a 32-bit surface with smoothing, page colours or
// both (render/pixel_blend.h says what each pixel becomes). The solid drawing in
// render/glyph_rows.h stays as it is: these rows are only taken when a font asks for them.
//
// As there, rows go in blocks of vectors where the processor has AVX2: 8 pixels a block (4 in
// rows of 4 to 7 pixels), the last block ending at the row's end and overlapping the one before
// it. Blending is not idempotent, so a pixel must not be blended twice: every block is computed
// from the pixels as they were before the row was drawn (the last block first, before any
// store), so the two blocks compute the same value for a pixel they share. Rows of fewer than
// 4 pixels, pages of three channels and processors without AVX2 take the plain loop.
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
    // A 16-byte pattern in both lanes.
    LW_AVX2 static V Lanes(__m128i pattern) { return _mm256_broadcastsi128_si256(pattern); }
    LW_AVX2 static V Load(const unsigned char* at) {
        return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
    }
    LW_AVX2 static void Store(unsigned char* at, V v) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(at), v);
    }
    // The coverage bytes of a one-channel page, one a 32-bit lane.
    LW_AVX2 static V WidenBytes(const unsigned char* at) {
        return _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(at)));
    }
    // The pixels of a two-channel page, the first half of them in each lane.
    LW_AVX2 static V LoadPairs(const unsigned char* at) {
        return _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at)));
    }
    // The pattern with `add` added to its second lane's bytes: LoadPairs' second lane finds
    // its pixels 8 bytes on.
    LW_AVX2 static V SecondLanePlus(V pattern, __m128i add) {
        return _mm256_add_epi8(pattern, _mm256_inserti128_si256(_mm256_setzero_si256(), add, 1));
    }
    LW_AVX2 static V Add32(V a, V b) { return _mm256_add_epi32(a, b); }
    LW_AVX2 static V Sub32(V a, V b) { return _mm256_sub_epi32(a, b); }
    LW_AVX2 static V Add16(V a, V b) { return _mm256_add_epi16(a, b); }
    LW_AVX2 static V Sub16(V a, V b) { return _mm256_sub_epi16(a, b); }
    template <int N>
    LW_AVX2 static V Left32(V a) {
        return _mm256_slli_epi32(a, N);
    }
    template <int N>
    LW_AVX2 static V Right32(V a) {
        return _mm256_srli_epi32(a, N);
    }
    template <int N>
    LW_AVX2 static V Left16(V a) {
        return _mm256_slli_epi16(a, N);
    }
    template <int N>
    LW_AVX2 static V Right16(V a) {
        return _mm256_srli_epi16(a, N);
    }
    LW_AVX2 static V And(V a, V b) { return _mm256_and_si256(a, b); }
    LW_AVX2 static V Or(V a, V b) { return _mm256_or_si256(a, b); }
    LW_AVX2 static V Equal32(V a, V b) { return _mm256_cmpeq_epi32(a, b); }
    // Bytes of b where mask's are set, else of a.
    LW_AVX2 static V Select(V a, V b, V mask) { return _mm256_blendv_epi8(a, b, mask); }
    LW_AVX2 static V Low8(V a, V b) { return _mm256_unpacklo_epi8(a, b); }
    LW_AVX2 static V High8(V a, V b) { return _mm256_unpackhi_epi8(a, b); }
    LW_AVX2 static V Pack16(V a, V b) { return _mm256_packus_epi16(a, b); }
    LW_AVX2 static V Shuffle(V a, V pattern) { return _mm256_shuffle_epi8(a, pattern); }
    LW_AVX2 static V MulLow16(V a, V b) { return _mm256_mullo_epi16(a, b); }
    LW_AVX2 static V MulHigh16(V a, V b) { return _mm256_mulhi_epi16(a, b); }
    LW_AVX2 static V MulHighUnsigned16(V a, V b) { return _mm256_mulhi_epu16(a, b); }
    LW_AVX2 static V Max8(V a, V b) { return _mm256_max_epu8(a, b); }
};

struct Narrow {
    using V = __m128i;
    static constexpr int64_t kPixels = 4;
    LW_AVX2 static V Zero() { return _mm_setzero_si128(); }
    LW_AVX2 static V Set32(uint32_t value) { return _mm_set1_epi32(static_cast<int32_t>(value)); }
    LW_AVX2 static V Set16(int16_t value) { return _mm_set1_epi16(value); }
    LW_AVX2 static V Lanes(__m128i pattern) { return pattern; }
    LW_AVX2 static V Load(const unsigned char* at) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    }
    LW_AVX2 static void Store(unsigned char* at, V v) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(at), v);
    }
    LW_AVX2 static V WidenBytes(const unsigned char* at) {
        int32_t four;
        std::memcpy(&four, at, sizeof four);
        return _mm_cvtepu8_epi32(_mm_cvtsi32_si128(four));
    }
    LW_AVX2 static V LoadPairs(const unsigned char* at) {
        return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(at));
    }
    LW_AVX2 static V SecondLanePlus(V pattern, __m128i) { return pattern; }  // one lane only
    LW_AVX2 static V Add32(V a, V b) { return _mm_add_epi32(a, b); }
    LW_AVX2 static V Sub32(V a, V b) { return _mm_sub_epi32(a, b); }
    LW_AVX2 static V Add16(V a, V b) { return _mm_add_epi16(a, b); }
    LW_AVX2 static V Sub16(V a, V b) { return _mm_sub_epi16(a, b); }
    template <int N>
    LW_AVX2 static V Left32(V a) {
        return _mm_slli_epi32(a, N);
    }
    template <int N>
    LW_AVX2 static V Right32(V a) {
        return _mm_srli_epi32(a, N);
    }
    template <int N>
    LW_AVX2 static V Left16(V a) {
        return _mm_slli_epi16(a, N);
    }
    template <int N>
    LW_AVX2 static V Right16(V a) {
        return _mm_srli_epi16(a, N);
    }
    LW_AVX2 static V And(V a, V b) { return _mm_and_si128(a, b); }
    LW_AVX2 static V Or(V a, V b) { return _mm_or_si128(a, b); }
    LW_AVX2 static V Equal32(V a, V b) { return _mm_cmpeq_epi32(a, b); }
    LW_AVX2 static V Select(V a, V b, V mask) { return _mm_blendv_epi8(a, b, mask); }
    LW_AVX2 static V Low8(V a, V b) { return _mm_unpacklo_epi8(a, b); }
    LW_AVX2 static V High8(V a, V b) { return _mm_unpackhi_epi8(a, b); }
    LW_AVX2 static V Pack16(V a, V b) { return _mm_packus_epi16(a, b); }
    LW_AVX2 static V Shuffle(V a, V pattern) { return _mm_shuffle_epi8(a, pattern); }
    LW_AVX2 static V MulLow16(V a, V b) { return _mm_mullo_epi16(a, b); }
    LW_AVX2 static V MulHigh16(V a, V b) { return _mm_mulhi_epi16(a, b); }
    LW_AVX2 static V MulHighUnsigned16(V a, V b) { return _mm_mulhi_epu16(a, b); }
    LW_AVX2 static V Max8(V a, V b) { return _mm_max_epu8(a, b); }
};

// A 16-byte shuffle pattern from its bytes.
LW_AVX2 inline __m128i Pattern(int8_t b0, int8_t b1, int8_t b2, int8_t b3, int8_t b4, int8_t b5,
                               int8_t b6, int8_t b7, int8_t b8, int8_t b9, int8_t b10, int8_t b11,
                               int8_t b12, int8_t b13, int8_t b14, int8_t b15) {
    return _mm_setr_epi8(b0, b1, b2, b3, b4, b5, b6, b7, b8, b9, b10, b11, b12, b13, b14, b15);
}

// What every block of a span shares, made once per span.
template <typename Ops>
struct StyledConstants {
    typename Ops::V colour;    // the text colour's pixel in every lane
    typename Ops::V colour16;  // its four bytes widened to 16 bits, for two pixels a lane
};

template <typename Ops>
LW_AVX2 inline StyledConstants<Ops> MakeStyledConstants(uint32_t colour) {
    const typename Ops::V colours = Ops::Set32(colour);
    return StyledConstants<Ops>{colours, Ops::Low8(colours, Ops::Zero())};
}

// A block of page pixels: their coverages, one a 32-bit lane, and (with page colours) their
// own colours as pixels (blue, green, red in the destination's byte order) with alpha 0xFF.
template <typename Ops, int Channels, bool PageColours>
LW_AVX2 inline typename Ops::V ReadPage(const unsigned char* source, typename Ops::V* pageColours) {
    using V = typename Ops::V;
    const V opaque = Ops::Set32(0xFF000000u);
    if constexpr (Channels == 1) {
        return Ops::WidenBytes(source);
    } else if constexpr (Channels == 2) {
        // Grey then alpha: each lane takes its own pixels' pairs.
        const V pairs = Ops::LoadPairs(source);
        if constexpr (PageColours) {
            const V greys = Ops::SecondLanePlus(
                Ops::Lanes(Pattern(0, 0, 0, -1, 2, 2, 2, -1, 4, 4, 4, -1, 6, 6, 6, -1)),
                Pattern(8, 8, 8, 0, 8, 8, 8, 0, 8, 8, 8, 0, 8, 8, 8, 0));
            *pageColours = Ops::Or(Ops::Shuffle(pairs, greys), opaque);
        }
        const V alphas = Ops::SecondLanePlus(
            Ops::Lanes(Pattern(1, -1, -1, -1, 3, -1, -1, -1, 5, -1, -1, -1, 7, -1, -1, -1)),
            Pattern(8, 0, 0, 0, 8, 0, 0, 0, 8, 0, 0, 0, 8, 0, 0, 0));
        return Ops::Shuffle(pairs, alphas);
    } else {
        static_assert(Channels == 4, "three-channel pages take the plain loop");
        const V pixels = Ops::Load(source);
        if constexpr (PageColours) {
            // Red, green, blue, alpha on the page; blue, green, red in a pixel.
            const V swap =
                Ops::Lanes(Pattern(2, 1, 0, -1, 6, 5, 4, -1, 10, 9, 8, -1, 14, 13, 12, -1));
            *pageColours = Ops::Or(Ops::Shuffle(pixels, swap), opaque);
        }
        return Ops::template Right32<24>(pixels);
    }
}

// (page · colour + 127) / 255 for each 16-bit byte; x / 255 is (x · 0x8081) >> 23 for every
// x below 65536.
template <typename Ops>
LW_AVX2 inline typename Ops::V Tint16(typename Ops::V page16, typename Ops::V colour16) {
    const typename Ops::V rounded = Ops::Add16(Ops::MulLow16(page16, colour16), Ops::Set16(127));
    return Ops::template Right16<7>(
        Ops::MulHighUnsigned16(rounded, Ops::Set16(static_cast<int16_t>(-32639))));
}

// (ink · k + destination · (256 − k)) >> 8 for each 16-bit byte, k = c + 1, given
// j · 128 with j = 255 − c. That is ink + floor((destination − ink) · j / 256), and the high
// half of the signed product (2 · (destination − ink)) · (j · 128) is exactly that floor: j
// from 0 to 255 keeps both factors within 16 bits. Coverage 0 (j = 255) does not come out as
// the destination; the caller keeps those pixels.
template <typename Ops>
LW_AVX2 inline typename Ops::V Mix16(typename Ops::V ink16, typename Ops::V destination16,
                                     typename Ops::V j128) {
    const typename Ops::V twice = Ops::template Left16<1>(Ops::Sub16(destination16, ink16));
    return Ops::Add16(ink16, Ops::MulHigh16(twice, j128));
}

// A block of destination pixels drawn: what the plain loop would leave in them. OpaqueInk:
// the ink's alpha is 0xFF, so that coverage 255, which mixes to the ink's red, green and blue
// with alpha max(destination, 255), needs no case of its own.
template <typename Ops, int Channels, bool Smooth, bool PageColours, bool OpaqueInk>
LW_AVX2 inline typename Ops::V StyledBlock(const unsigned char* source,
                                           const unsigned char* destination,
                                           const StyledConstants<Ops>& constants) {
    using V = typename Ops::V;
    const V zero = Ops::Zero();
    V page = zero;
    const V c = ReadPage<Ops, Channels, PageColours>(source, &page);
    const V pixels = Ops::Load(destination);
    const V uncovered = Ops::Equal32(c, zero);

    // The ink, in 16-bit bytes for the first two pixels of each lane (low) and the other two
    // (high).
    V inkLow = constants.colour16, inkHigh = constants.colour16;
    V ink = constants.colour;
    if constexpr (PageColours) {
        inkLow = Tint16<Ops>(Ops::Low8(page, zero), constants.colour16);
        inkHigh = Tint16<Ops>(Ops::High8(page, zero), constants.colour16);
        ink = Ops::Pack16(inkLow, inkHigh);
    }
    if constexpr (!Smooth) {
        return Ops::Select(ink, pixels, uncovered);
    } else {
        // Over the transparent colour the ink is written with alpha c: mixed with itself at
        // alpha 0 in place of the destination, it comes out as that.
        const V transparent = Ops::Equal32(Ops::And(pixels, Ops::Set32(0xFFFFFF)),
                                           Ops::Set32(pixel_blend::kTransparentRgb));
        const V under = Ops::Select(pixels, Ops::And(ink, Ops::Set32(0xFFFFFF)), transparent);
        // j · 128 into each 16-bit byte of its pixel, for the low and the high pixels.
        const V j = Ops::template Left32<7>(Ops::Sub32(Ops::Set32(255), c));
        const V spreadLow = Ops::Lanes(Pattern(0, 1, 0, 1, 0, 1, 0, 1, 4, 5, 4, 5, 4, 5, 4, 5));
        const V spreadHigh =
            Ops::Lanes(Pattern(8, 9, 8, 9, 8, 9, 8, 9, 12, 13, 12, 13, 12, 13, 12, 13));
        const V mixedLow = Mix16<Ops>(inkLow, Ops::Low8(under, zero), Ops::Shuffle(j, spreadLow));
        const V mixedHigh =
            Mix16<Ops>(inkHigh, Ops::High8(under, zero), Ops::Shuffle(j, spreadHigh));
        // Alpha: the larger of the destination's and c.
        const V alpha = Ops::Max8(under, Ops::template Left32<24>(c));
        V drawn = Ops::Select(Ops::Pack16(mixedLow, mixedHigh), alpha, Ops::Set32(0xFF000000u));
        if constexpr (!OpaqueInk) {
            drawn = Ops::Select(drawn, ink, Ops::Equal32(c, Ops::Set32(255)));
        }
        return Ops::Select(drawn, pixels, uncovered);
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
    const StyledConstants<Wide> wide = MakeStyledConstants<Wide>(colour);
    const StyledConstants<Tails> tails = MakeStyledConstants<Tails>(colour);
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
