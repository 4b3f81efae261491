// Drawing the rows of one glyph rectangle onto a 32-bit surface with smoothing, page colours or
// both (render/pixel_blend.h says what each pixel becomes). The solid drawing in
// render/glyph_rows.h stays as it is: these rows are only taken when a font asks for them.
//
// As there, rows go in blocks of vectors where the processor has AVX2: 8 pixels a block, the
// last block ending at the row's end and overlapping the one before it. Blending is not
// idempotent, so a pixel must not be blended twice: every block is computed from the pixels as
// they were before the row was drawn (the last block first, before any store), so the two
// blocks compute the same value for a pixel they share. Rows narrower than a block, pages of
// three channels and processors without AVX2 take the plain loop.
#pragma once

#if !defined(LETTERWICK_LAYER) || LETTERWICK_LAYER < 3
#error "render/ sits above the code that includes it"
#endif

#include <cstdint>
#include <cstring>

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

// What every block of a span shares, made once per span.
struct StyledConstants {
    __m256i colour;    // the text colour's pixel in every lane
    __m256i colour16;  // its four bytes widened to 16 bits, for two pixels a 128-bit lane
};

LW_AVX2 inline StyledConstants MakeStyledConstants(uint32_t colour) {
    const __m256i colours = _mm256_set1_epi32(static_cast<int32_t>(colour));
    return StyledConstants{colours, _mm256_unpacklo_epi8(colours, _mm256_setzero_si256())};
}

// Eight page pixels: their coverages, one a 32-bit lane, and (with page colours) their own
// colours as pixels (blue, green, red in the destination's byte order) with alpha 0xFF.
template <int Channels, bool PageColours>
LW_AVX2 inline __m256i ReadPage(const unsigned char* source, __m256i* pageColours) {
    if constexpr (Channels == 1) {
        return _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(source)));
    } else if constexpr (Channels == 2) {
        // Grey then alpha: the 128-bit half of pixels 0-3 takes bytes 0-7, the other 8-15.
        const __m256i both =
            _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(source)));
        if constexpr (PageColours) {
            const __m256i greys =
                _mm256_setr_epi8(0, 0, 0, -1, 2, 2, 2, -1, 4, 4, 4, -1, 6, 6, 6, -1,  //
                                 8, 8, 8, -1, 10, 10, 10, -1, 12, 12, 12, -1, 14, 14, 14, -1);
            *pageColours = _mm256_or_si256(_mm256_shuffle_epi8(both, greys),
                                           _mm256_set1_epi32(static_cast<int32_t>(0xFF000000u)));
        }
        const __m256i alphas =
            _mm256_setr_epi8(1, -1, -1, -1, 3, -1, -1, -1, 5, -1, -1, -1, 7, -1, -1, -1,  //
                             9, -1, -1, -1, 11, -1, -1, -1, 13, -1, -1, -1, 15, -1, -1, -1);
        return _mm256_shuffle_epi8(both, alphas);
    } else {
        static_assert(Channels == 4, "three-channel pages take the plain loop");
        const __m256i pixels = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(source));
        if constexpr (PageColours) {
            // Red, green, blue, alpha on the page; blue, green, red in a pixel.
            const __m256i swap =
                _mm256_setr_epi8(2, 1, 0, -1, 6, 5, 4, -1, 10, 9, 8, -1, 14, 13, 12, -1,  //
                                 2, 1, 0, -1, 6, 5, 4, -1, 10, 9, 8, -1, 14, 13, 12, -1);
            *pageColours = _mm256_or_si256(_mm256_shuffle_epi8(pixels, swap),
                                           _mm256_set1_epi32(static_cast<int32_t>(0xFF000000u)));
        }
        return _mm256_srli_epi32(pixels, 24);
    }
}

// (page · colour + 127) / 255 for each 16-bit byte; x / 255 is (x · 0x8081) >> 23 for every
// x below 65536.
LW_AVX2 inline __m256i Tint16(__m256i page16, __m256i colour16) {
    const __m256i rounded =
        _mm256_add_epi16(_mm256_mullo_epi16(page16, colour16), _mm256_set1_epi16(127));
    return _mm256_srli_epi16(_mm256_mulhi_epu16(rounded, _mm256_set1_epi16(-32639)), 7);
}

// (ink · k + destination · (256 − k)) >> 8 for each 16-bit byte, k = c + 1, given
// j · 128 with j = 255 − c. That is ink + floor((destination − ink) · j / 256), and the high
// half of the signed product (2 · (destination − ink)) · (j · 128) is exactly that floor: j
// from 0 to 255 keeps both factors within 16 bits. Coverage 0 (j = 255) does not come out as
// the destination; the caller keeps those pixels.
LW_AVX2 inline __m256i Mix16(__m256i ink16, __m256i destination16, __m256i j128) {
    const __m256i twice = _mm256_slli_epi16(_mm256_sub_epi16(destination16, ink16), 1);
    return _mm256_add_epi16(ink16, _mm256_mulhi_epi16(twice, j128));
}

// Eight destination pixels drawn: what the plain loop would leave in them. OpaqueInk: the
// ink's alpha is 0xFF, so that coverage 255, which mixes to the ink's red, green and blue with
// alpha max(destination, 255), needs no case of its own.
template <int Channels, bool Smooth, bool PageColours, bool OpaqueInk>
LW_AVX2 inline __m256i StyledBlock(const unsigned char* source, const unsigned char* destination,
                                   const StyledConstants& constants) {
    const __m256i zero = _mm256_setzero_si256();
    __m256i page = zero;
    const __m256i c = ReadPage<Channels, PageColours>(source, &page);
    const __m256i pixels = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(destination));
    const __m256i uncovered = _mm256_cmpeq_epi32(c, zero);

    // The ink, in 16-bit bytes for pixels 0, 1, 4, 5 (low) and 2, 3, 6, 7 (high).
    __m256i inkLow = constants.colour16, inkHigh = constants.colour16;
    __m256i ink = constants.colour;
    if constexpr (PageColours) {
        inkLow = Tint16(_mm256_unpacklo_epi8(page, zero), constants.colour16);
        inkHigh = Tint16(_mm256_unpackhi_epi8(page, zero), constants.colour16);
        ink = _mm256_packus_epi16(inkLow, inkHigh);
    }
    if constexpr (!Smooth) {
        return _mm256_blendv_epi8(ink, pixels, uncovered);
    } else {
        // Over the transparent colour the ink is written with alpha c: mixed with itself at
        // alpha 0 in place of the destination, it comes out as that.
        const __m256i transparent = _mm256_cmpeq_epi32(
            _mm256_and_si256(pixels, _mm256_set1_epi32(0xFFFFFF)),
            _mm256_set1_epi32(static_cast<int32_t>(pixel_blend::kTransparentRgb)));
        const __m256i under = _mm256_blendv_epi8(
            pixels, _mm256_and_si256(ink, _mm256_set1_epi32(0xFFFFFF)), transparent);
        // j · 128 into each 16-bit byte of its pixel, for the low and the high pixels.
        const __m256i j = _mm256_slli_epi32(_mm256_sub_epi32(_mm256_set1_epi32(255), c), 7);
        const __m256i spreadLow = _mm256_setr_epi8(0, 1, 0, 1, 0, 1, 0, 1, 4, 5, 4, 5, 4, 5, 4, 5,
                                                   0, 1, 0, 1, 0, 1, 0, 1, 4, 5, 4, 5, 4, 5, 4, 5);
        const __m256i spreadHigh =
            _mm256_setr_epi8(8, 9, 8, 9, 8, 9, 8, 9, 12, 13, 12, 13, 12, 13, 12, 13,  //
                             8, 9, 8, 9, 8, 9, 8, 9, 12, 13, 12, 13, 12, 13, 12, 13);
        const __m256i mixedLow =
            Mix16(inkLow, _mm256_unpacklo_epi8(under, zero), _mm256_shuffle_epi8(j, spreadLow));
        const __m256i mixedHigh =
            Mix16(inkHigh, _mm256_unpackhi_epi8(under, zero), _mm256_shuffle_epi8(j, spreadHigh));
        // Alpha: the larger of the destination's and c.
        const __m256i alpha = _mm256_max_epu8(under, _mm256_slli_epi32(c, 24));
        __m256i drawn = _mm256_blendv_epi8(_mm256_packus_epi16(mixedLow, mixedHigh), alpha,
                                           _mm256_set1_epi32(static_cast<int32_t>(0xFF000000u)));
        if constexpr (!OpaqueInk) {
            drawn = _mm256_blendv_epi8(drawn, ink, _mm256_cmpeq_epi32(c, _mm256_set1_epi32(255)));
        }
        return _mm256_blendv_epi8(drawn, pixels, uncovered);
    }
}

template <int Channels, bool Smooth, bool PageColours, bool OpaqueInk>
LW_AVX2 void DrawSpanStyledAvx2(const GlyphSpan& glyph, unsigned char* const* rows,
                                uint32_t colour) {
    constexpr int64_t kBlock = 8;
    const StyledConstants constants = MakeStyledConstants(colour);
    const GlyphSpan span = glyph;
    const int64_t last = span.columns - kBlock;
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
            _mm_prefetch(reinterpret_cast<const char*>(next + span.columns * 4 - 1), _MM_HINT_T0);
            _mm_prefetch(reinterpret_cast<const char*>(source + span.sourceStride), _MM_HINT_T0);
        }
        const __m256i tail = StyledBlock<Channels, Smooth, PageColours, OpaqueInk>(
            source + last * Channels, destination + last * 4, constants);
        for (int64_t column = 0; column < last; column += kBlock) {
            StoreAvx2(destination + column * 4,
                      StyledBlock<Channels, Smooth, PageColours, OpaqueInk>(
                          source + column * Channels, destination + column * 4, constants));
        }
        StoreAvx2(destination + last * 4, tail);
        source += span.sourceStride;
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
            if (span.columns >= 8) {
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
