// Drawing the rows of one glyph rectangle, already clipped to its page and to the bitmap: each
// covered pixel takes the colour, the others keep theirs.
//
// Glyph rows are short (10 to 60 pixels), so what costs is not the pixels but the ends of the
// rows: a loop of one pixel at a time after the vector part would cost more than the rest.
// On x86 the rows therefore go in fixed blocks of vectors, and the last block of a row ends
// exactly at the row's end, overlapping the block before it. A pixel drawn twice ends the
// same, so nothing outside the rectangle is read or written and no pixel is left over.
//
// SSE2 is in every x86-64 processor. Processors with AVX2 (chosen once per call, by the
// caller) draw with it: one widening and one blend in place of up to six shuffles and three
// logic operations. Other pixel formats, other processors and rows narrower
// than a block use the plain loop.
#pragma once

#if !defined(LETTERWICK_LAYER) || LETTERWICK_LAYER < 3
#error "render/ sits above the code that includes it"
#endif

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "render/coverage.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <cpuid.h>
#include <immintrin.h>
#define LETTERWICK_AVX2 1
#define LW_AVX2 __attribute__((target("avx2")))
#endif

namespace glyph_rows {

// Where one glyph's covered pixels go.
struct GlyphSpan {
    const unsigned char* source;  // first page pixel of the first row drawn
    int64_t sourceStride;         // bytes from one page row to the next
    int64_t firstRow;             // destination row of the first row drawn
    int64_t firstColumn;          // destination column of the first pixel of each row
    int64_t columns;
    int64_t rows;
};

// One pixel at a time, each read and written whole as a select. A page and a bitmap never
// share memory; __restrict says so.
template <int Channels, typename Pixel>
inline void DrawRowPlain(const unsigned char* __restrict source,
                         unsigned char* __restrict destination, int64_t columns, Pixel colour) {
    for (int64_t column = 0; column < columns; ++column) {
        unsigned char* at = destination + column * int64_t{sizeof(Pixel)};
        Pixel pixel;
        std::memcpy(&pixel, at, sizeof pixel);
        pixel = Coverage<Channels>(source + column * Channels) != 0 ? colour : pixel;
        std::memcpy(at, &pixel, sizeof pixel);
    }
}

template <int Channels, typename Pixel>
void DrawSpanPlain(const GlyphSpan& span, unsigned char* const* rows, Pixel colour) {
    const unsigned char* source = span.source;
    unsigned char* const* row = rows + span.firstRow;
    const int64_t offset = span.firstColumn * int64_t{sizeof(Pixel)};
    for (int64_t i = 0; i < span.rows; ++i) {
        DrawRowPlain<Channels>(source, row[i] + offset, span.columns, colour);
        source += span.sourceStride;
    }
}

#if defined(__SSE2__)

// Block page pixels, from 4 to 16, as that many bytes (low bytes first): 0xFF for a pixel
// that is not covered, 0 for one that is. Reads exactly Block pixels of the page.
template <int Channels, int Block>
inline __m128i Uncovered(const unsigned char* source) {
    static_assert(Block == 4 || Block == 8 || Block == 16, "blocks of 4, 8 or 16 pixels");
    const __m128i zero = _mm_setzero_si128();
    __m128i alpha;
    if constexpr (Channels == 1) {
        if constexpr (Block == 16) {
            alpha = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source));
        } else if constexpr (Block == 8) {
            alpha = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(source));
        } else {
            int32_t four;
            std::memcpy(&four, source, sizeof four);
            alpha = _mm_cvtsi32_si128(four);
        }
    } else if constexpr (Channels == 2) {
        // Alpha is the high byte of each little-endian 16-bit pixel.
        __m128i low, high = zero;
        if constexpr (Block == 4) {
            low = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(source));
        } else {
            low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source));
        }
        if constexpr (Block == 16) {
            high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + 16));
        }
        alpha = _mm_packus_epi16(_mm_srli_epi16(low, 8), _mm_srli_epi16(high, 8));
    } else {
        static_assert(Channels == 4, "three-channel pages take the plain loop");
        // Alpha is the high byte of each little-endian 32-bit pixel.
        __m128i part[4] = {zero, zero, zero, zero};
        for (int i = 0; i < Block / 4; ++i) {
            part[i] = _mm_srli_epi32(
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + 16 * i)), 24);
        }
        alpha =
            _mm_packus_epi16(_mm_packs_epi32(part[0], part[1]), _mm_packs_epi32(part[2], part[3]));
    }
    return _mm_cmpeq_epi8(alpha, zero);
}

// The mask bytes of `uncovered` spread over the part-th 16 bytes of destination pixels.
template <typename Pixel>
inline __m128i MaskPart(__m128i uncovered, int part) {
    if (sizeof(Pixel) == 1) return uncovered;
    const __m128i pairs = (sizeof(Pixel) == 2 ? part == 0 : part < 2)
                              ? _mm_unpacklo_epi8(uncovered, uncovered)
                              : _mm_unpackhi_epi8(uncovered, uncovered);
    if (sizeof(Pixel) == 2) return pairs;
    return part % 2 == 0 ? _mm_unpacklo_epi16(pairs, pairs) : _mm_unpackhi_epi16(pairs, pairs);
}

inline __m128i Select(__m128i uncovered, __m128i pixels, __m128i colour) {
    return _mm_or_si128(_mm_and_si128(uncovered, pixels), _mm_andnot_si128(uncovered, colour));
}

// Block destination pixels (8 to 64 bytes), blended and held in registers until stored.
template <typename Pixel, int Block>
struct Blended {
    static constexpr int kBytes = Block * int{sizeof(Pixel)};
    static_assert(kBytes == 8 || kBytes % 16 == 0, "blocks of 8 bytes or of whole vectors");
    static constexpr int kParts = kBytes < 16 ? 1 : kBytes / 16;
    __m128i part[static_cast<size_t>(kParts)];
};

template <int Channels, typename Pixel, int Block>
inline Blended<Pixel, Block> Blend(const unsigned char* source, const unsigned char* destination,
                                   __m128i colour) {
    const __m128i uncovered = Uncovered<Channels, Block>(source);
    Blended<Pixel, Block> blended;
    if constexpr (Blended<Pixel, Block>::kBytes == 8) {
        const __m128i pixels = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(destination));
        blended.part[0] = Select(MaskPart<Pixel>(uncovered, 0), pixels, colour);
    } else {
        for (int i = 0; i < Blended<Pixel, Block>::kParts; ++i) {
            const __m128i pixels =
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(destination + 16 * i));
            blended.part[i] = Select(MaskPart<Pixel>(uncovered, i), pixels, colour);
        }
    }
    return blended;
}

template <typename Pixel, int Block>
inline void Store(const Blended<Pixel, Block>& blended, unsigned char* destination) {
    if constexpr (Blended<Pixel, Block>::kBytes == 8) {
        _mm_storel_epi64(reinterpret_cast<__m128i*>(destination), blended.part[0]);
    } else {
        for (int i = 0; i < Blended<Pixel, Block>::kParts; ++i) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(destination + 16 * i), blended.part[i]);
        }
    }
}

// A row of at least Block pixels. Every block is blended before the blocks that overlap it
// are stored: reading bytes that a store has just partly written would wait for that store.
template <int Channels, typename Pixel, int Block>
inline void DrawRowBlocks(const unsigned char* source, unsigned char* destination, int64_t columns,
                          __m128i colour) {
    constexpr int64_t kPixelBytes = sizeof(Pixel);
    const int64_t last = columns - Block;
    const Blended<Pixel, Block> tail = Blend<Channels, Pixel, Block>(
        source + last * Channels, destination + last * kPixelBytes, colour);
    if (last <= Block) {  // most glyph rows: two blocks, perhaps the same one twice
        const Blended<Pixel, Block> head =
            Blend<Channels, Pixel, Block>(source, destination, colour);
        Store(head, destination);
        Store(tail, destination + last * kPixelBytes);
        return;
    }
    for (int64_t column = 0; column < last; column += Block) {
        Store(Blend<Channels, Pixel, Block>(source + column * Channels,
                                            destination + column * kPixelBytes, colour),
              destination + column * kPixelBytes);
    }
    Store(tail, destination + last * kPixelBytes);
}

// The span is copied so that its fields stay in registers: the compiler cannot know that the
// bytes stored into the rows are not the span's.
template <int Channels, typename Pixel, int Block>
void DrawSpanBlocks(const GlyphSpan& glyph, unsigned char* const* rows, __m128i colour) {
    const GlyphSpan span = glyph;
    const unsigned char* source = span.source;
    const int64_t offset = span.firstColumn * int64_t{sizeof(Pixel)};
    for (int64_t i = 0; i < span.rows; ++i) {
        DrawRowBlocks<Channels, Pixel, Block>(source, rows[span.firstRow + i] + offset,
                                              span.columns, colour);
        source += span.sourceStride;
    }
}

template <typename Pixel>
inline __m128i Broadcast(Pixel colour) {
    if constexpr (sizeof(Pixel) == 1) return _mm_set1_epi8(static_cast<char>(colour));
    if constexpr (sizeof(Pixel) == 2) return _mm_set1_epi16(static_cast<int16_t>(colour));
    return _mm_set1_epi32(static_cast<int32_t>(colour));
}

#endif  // __SSE2__

#if defined(LETTERWICK_AVX2)

// Asked of the processor itself, once: __builtin_cpu_supports would link libgcc's start-up
// constructor into the library, and nothing of ours may run when the engine loads it.
inline bool AskProcessorForAvx2() noexcept {
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (__get_cpuid(1, &eax, &ebx, &ecx, &edx) == 0) return false;
    if ((ecx & bit_OSXSAVE) == 0 || (ecx & bit_AVX) == 0) return false;
    // The system must save the 256-bit registers too: XCR0 bits 1 (SSE) and 2 (AVX).
    unsigned xcr0 = 0, xcr0High = 0;
    __asm__("xgetbv" : "=a"(xcr0), "=d"(xcr0High) : "c"(0));
    if ((xcr0 & 6u) != 6u) return false;
    if (__get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx) == 0) return false;
    return (ebx & bit_AVX2) != 0;
}

inline bool HasAvx2() noexcept {
    static int known = -1;  // constant-initialised: no code runs at load
    if (known < 0) known = AskProcessorForAvx2() ? 1 : 0;
    return known == 1;
}

// One vector of destination pixels blended: 32 bytes when Wide, else 16.
template <int Channels, typename Pixel, bool Wide>
LW_AVX2 inline auto BlendAvx2(const unsigned char* source, const unsigned char* destination,
                              __m256i colour) {
    constexpr int kBlock = (Wide ? 32 : 16) / int{sizeof(Pixel)};
    if constexpr (Wide) {
        __m256i mask;
        if constexpr (sizeof(Pixel) == 1) {
            mask = _mm256_set_m128i(Uncovered<Channels, 16>(source + 16 * Channels),
                                    Uncovered<Channels, 16>(source));
        } else {
            const __m128i uncovered = Uncovered<Channels, kBlock>(source);
            mask = sizeof(Pixel) == 4 ? _mm256_cvtepi8_epi32(uncovered)
                                      : _mm256_cvtepi8_epi16(uncovered);
        }
        const __m256i pixels = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(destination));
        return _mm256_blendv_epi8(colour, pixels, mask);
    } else {
        const __m128i uncovered = Uncovered<Channels, kBlock>(source);
        const __m128i mask = sizeof(Pixel) == 1   ? uncovered
                             : sizeof(Pixel) == 4 ? _mm_cvtepi8_epi32(uncovered)
                                                  : _mm_cvtepi8_epi16(uncovered);
        const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(destination));
        return _mm_blendv_epi8(_mm256_castsi256_si128(colour), pixels, mask);
    }
}

LW_AVX2 inline void StoreAvx2(unsigned char* destination, __m256i pixels) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(destination), pixels);
}
LW_AVX2 inline void StoreAvx2(unsigned char* destination, __m128i pixels) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(destination), pixels);
}

// As DrawSpanBlocks, one vector a block.
template <int Channels, typename Pixel, bool Wide>
LW_AVX2 void DrawSpanAvx2(const GlyphSpan& glyph, unsigned char* const* rows, Pixel colour) {
    constexpr int64_t kPixelBytes = sizeof(Pixel);
    constexpr int64_t kBlock = (Wide ? 32 : 16) / kPixelBytes;
    const __m256i colours = sizeof(Pixel) == 4   ? _mm256_set1_epi32(static_cast<int32_t>(colour))
                            : sizeof(Pixel) == 2 ? _mm256_set1_epi16(static_cast<int16_t>(colour))
                                                 : _mm256_set1_epi8(static_cast<char>(colour));
    const GlyphSpan span = glyph;
    const int64_t last = span.columns - kBlock;
    const unsigned char* source = span.source;
    const int64_t offset = span.firstColumn * kPixelBytes;
    for (int64_t i = 0; i < span.rows; ++i) {
        unsigned char* destination = rows[span.firstRow + i] + offset;
        const auto tail = BlendAvx2<Channels, Pixel, Wide>(
            source + last * Channels, destination + last * kPixelBytes, colours);
        if (last <= kBlock) {
            const auto head = BlendAvx2<Channels, Pixel, Wide>(source, destination, colours);
            StoreAvx2(destination, head);
        } else {
            for (int64_t column = 0; column < last; column += kBlock) {
                StoreAvx2(
                    destination + column * kPixelBytes,
                    BlendAvx2<Channels, Pixel, Wide>(source + column * Channels,
                                                     destination + column * kPixelBytes, colours));
            }
        }
        StoreAvx2(destination + last * kPixelBytes, tail);
        source += span.sourceStride;
    }
}

#else

inline bool HasAvx2() noexcept { return false; }

#endif  // LETTERWICK_AVX2

// The widest block that fits the rectangle, chosen once for all its rows: one or half a vector
// of destination pixels, or 8 pixels at 8 bits. Avx2 is the caller's HasAvx2().
template <int Channels, typename Pixel, bool Avx2>
void DrawSpan(const GlyphSpan& span, unsigned char* const* rows, Pixel colour) {
#if defined(LETTERWICK_AVX2)
    constexpr bool kAvx2 =
        Avx2 && Channels != 3 && (sizeof(Pixel) == 1 || sizeof(Pixel) == 2 || sizeof(Pixel) == 4);
    if constexpr (kAvx2) {
        constexpr int kWide = 32 / int{sizeof(Pixel)};
        if (span.columns >= kWide) {
            DrawSpanAvx2<Channels, Pixel, true>(span, rows, colour);
            return;
        }
        if (span.columns >= kWide / 2) {
            DrawSpanAvx2<Channels, Pixel, false>(span, rows, colour);
            return;
        }
    }
#endif
#if defined(__SSE2__)
    constexpr bool kVectors =
        Channels != 3 && (sizeof(Pixel) == 1 || sizeof(Pixel) == 2 || sizeof(Pixel) == 4);
    if constexpr (kVectors) {
        constexpr int kWide = sizeof(Pixel) == 1 ? 16 : 8;
        constexpr int kNarrow = kWide / 2;
        if (span.columns >= kWide) {
            DrawSpanBlocks<Channels, Pixel, kWide>(span, rows, Broadcast(colour));
            return;
        }
        if (span.columns >= kNarrow) {
            DrawSpanBlocks<Channels, Pixel, kNarrow>(span, rows, Broadcast(colour));
            return;
        }
    }
#endif
    DrawSpanPlain<Channels>(span, rows, colour);
}

}  // namespace glyph_rows
