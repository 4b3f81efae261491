// Drawing the rows of one glyph rectangle, already clipped to its page and to the bitmap: each
// covered pixel takes the colour, the others keep theirs.
//
// Glyph rows are short (10 to 60 pixels), so what costs is not the pixels but the ends of the
// rows: a loop of one pixel at a time after the vector part would cost more than the rest.
// On x86 the rows therefore go in fixed blocks of vectors, and the last block of a row ends
// exactly at the row's end, overlapping the block before it. A pixel drawn twice ends the
// same, so nothing outside the rectangle is read or written and no pixel is left over. A row
// narrower than a block, where the page row and the part of the bitmap that may be written go
// on past it (GlyphSpan::room), is drawn as one whole block instead, the pixels past the row
// kept as they were: one block a row where it would take two, or the plain loop.
//
// Three ways to draw a row (RowPath), the fastest the processor has chosen once per call by
// the caller (FastestRowPath): AVX2, with one widening and one blend in place of up to six
// shuffles and three logic operations; SSE2, which every x86-64 processor has, and every
// processor that 32-bit Windows 8 and later run on; and the plain loop, for other processors,
// other pixel formats and rows narrower than a block. The vector code is compiled for its own
// instructions alone (LW_SSE2, LW_AVX2), so the 32-bit Linux library, built for processors
// that may lack SSE2, runs none of it unless the processor says it has them.
#pragma once

#if !defined(LETTERWICK_LAYER) || LETTERWICK_LAYER < 3
#error "render/ sits above the code that includes it"
#endif

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "font/coverage.h"

#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
#include <cpuid.h>
#include <immintrin.h>
#define LETTERWICK_X86 1
#define LW_SSE2 __attribute__((target("sse2")))
#define LW_AVX2 __attribute__((target("avx2")))
#endif

namespace glyph_rows {

// Where one glyph's covered pixels go: a part of a page and of a surface that are both in
// memory, so every value fits the machine's own width.
struct GlyphSpan {
    const unsigned char* source;  // first page pixel of the first row drawn
    ptrdiff_t sourceStride;       // bytes from one page row to the next
    ptrdiff_t firstRow;           // destination row of the first row drawn
    ptrdiff_t firstColumn;        // destination column of the first pixel of each row
    ptrdiff_t columns;
    ptrdiff_t rows;
    // Columns from the first that lie inside both the page row and the part of the destination
    // row that may be written: a row narrower than a block may be drawn as one whole block
    // that reads them all and writes those past `columns` back as they were. At most `columns`
    // (0 included) means no room past the row.
    ptrdiff_t room = 0;
};

// The ways to draw rows, slowest first.
enum class RowPath { Plain, Sse2, Avx2 };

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

#if defined(LETTERWICK_X86)

// Asked of the processor itself, once: __builtin_cpu_supports would link libgcc's start-up
// constructor into the library, and nothing of ours may run when the engine loads it.
inline RowPath AskProcessorForRowPath() noexcept {
#if defined(__x86_64__) || defined(__SSE2__)
    const RowPath base = RowPath::Sse2;  // what this build may assume of every processor
#else
    const RowPath base = RowPath::Plain;
#endif
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (__get_cpuid(1, &eax, &ebx, &ecx, &edx) == 0 || (edx & bit_SSE2) == 0) return base;
    if ((ecx & bit_OSXSAVE) == 0 || (ecx & bit_AVX) == 0) return RowPath::Sse2;
    // The system must save the 256-bit registers too: XCR0 bits 1 (SSE) and 2 (AVX).
    unsigned xcr0 = 0, xcr0High = 0;
    __asm__("xgetbv" : "=a"(xcr0), "=d"(xcr0High) : "c"(0));
    if ((xcr0 & 6u) != 6u) return RowPath::Sse2;
    if (__get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx) == 0) return RowPath::Sse2;
    return (ebx & bit_AVX2) != 0 ? RowPath::Avx2 : RowPath::Sse2;
}

#else

inline RowPath AskProcessorForRowPath() noexcept { return RowPath::Plain; }

#endif  // LETTERWICK_X86

// The widest path drawing may take: the benchmarks lower it to measure each path the
// processor has. Constant-initialised, as is FastestRowPath's answer: no code runs at load.
inline RowPath& RowPathLimit() noexcept {
    static RowPath limit = RowPath::Avx2;
    return limit;
}

// The path drawing takes: the fastest the processor has, within RowPathLimit().
inline RowPath FastestRowPath() noexcept {
    static int known = -1;
    if (known < 0) known = static_cast<int>(AskProcessorForRowPath());
    const RowPath fastest = static_cast<RowPath>(known);
    return fastest < RowPathLimit() ? fastest : RowPathLimit();
}

#if defined(LETTERWICK_X86)

// Block page pixels, from 4 to 16, as that many bytes (low bytes first): 0xFF for a pixel
// that is not covered, 0 for one that is. Reads exactly Block pixels of the page.
template <int Channels, int Block>
LW_SSE2 inline __m128i Uncovered(const unsigned char* source) {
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
LW_SSE2 inline __m128i MaskPart(__m128i uncovered, int part) {
    if (sizeof(Pixel) == 1) return uncovered;
    const __m128i pairs = (sizeof(Pixel) == 2 ? part == 0 : part < 2)
                              ? _mm_unpacklo_epi8(uncovered, uncovered)
                              : _mm_unpackhi_epi8(uncovered, uncovered);
    if (sizeof(Pixel) == 2) return pairs;
    return part % 2 == 0 ? _mm_unpacklo_epi16(pairs, pairs) : _mm_unpackhi_epi16(pairs, pairs);
}

LW_SSE2 inline __m128i Select(__m128i uncovered, __m128i pixels, __m128i colour) {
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

// Block destination pixels blended where `uncovered` (Uncovered's bytes) is 0.
template <typename Pixel, int Block>
LW_SSE2 inline Blended<Pixel, Block> BlendWhere(__m128i uncovered, const unsigned char* destination,
                                                __m128i colour) {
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

template <int Channels, typename Pixel, int Block>
LW_SSE2 inline Blended<Pixel, Block> Blend(const unsigned char* source,
                                           const unsigned char* destination, __m128i colour) {
    return BlendWhere<Pixel, Block>(Uncovered<Channels, Block>(source), destination, colour);
}

template <typename Pixel, int Block>
LW_SSE2 inline void Store(const Blended<Pixel, Block>& blended, unsigned char* destination) {
    if constexpr (Blended<Pixel, Block>::kBytes == 8) {
        _mm_storel_epi64(reinterpret_cast<__m128i*>(destination), blended.part[0]);
    } else {
        for (int i = 0; i < Blended<Pixel, Block>::kParts; ++i) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(destination + 16 * i), blended.part[i]);
        }
    }
}

// A row of more than 2 Block pixels (DrawSpanBlocks draws those of one or two blocks). Every
// block is blended before the blocks that overlap it are stored: reading bytes that a store
// has just partly written would wait for that store. Counts are of the machine's own width:
// 64-bit ones would take two registers on 32-bit x86.
template <int Channels, typename Pixel, int Block>
LW_SSE2 inline void DrawRowBlocks(const unsigned char* source, unsigned char* destination,
                                  ptrdiff_t columns, __m128i colour) {
    constexpr ptrdiff_t kPixelBytes = sizeof(Pixel);
    const ptrdiff_t last = columns - Block;
    const Blended<Pixel, Block> tail = Blend<Channels, Pixel, Block>(
        source + last * Channels, destination + last * kPixelBytes, colour);
    for (ptrdiff_t column = 0; column < last; column += Block) {
        Store(Blend<Channels, Pixel, Block>(source + column * Channels,
                                            destination + column * kPixelBytes, colour),
              destination + column * kPixelBytes);
    }
    Store(tail, destination + last * kPixelBytes);
}

template <typename Pixel>
LW_SSE2 inline __m128i Broadcast(Pixel colour) {
    if constexpr (sizeof(Pixel) == 1) return _mm_set1_epi8(static_cast<char>(colour));
    if constexpr (sizeof(Pixel) == 2) return _mm_set1_epi16(static_cast<int16_t>(colour));
    return _mm_set1_epi32(static_cast<int32_t>(colour));
}

// The span's fields are copied into locals so that they stay in registers: the compiler
// cannot know that the bytes stored into the rows are not the span's.
template <int Channels, typename Pixel, int Block>
LW_SSE2 void DrawSpanBlocks(const GlyphSpan& span, unsigned char* const* rows, Pixel colour) {
    const __m128i colours = Broadcast(colour);
    const unsigned char* source = span.source;
    const ptrdiff_t stride = span.sourceStride;
    const ptrdiff_t columns = span.columns;
    const ptrdiff_t offset = span.firstColumn * ptrdiff_t{sizeof(Pixel)};
    unsigned char* const* row = rows + span.firstRow;
    unsigned char* const* const end = row + span.rows;
    if (columns <= 2 * Block) {  // most glyph rows: two blocks, perhaps the same one twice
        // A loop of its own, with no count of blocks: on 32-bit x86 that keeps every value in
        // a register.
        constexpr ptrdiff_t kPixelBytes = sizeof(Pixel);
        const ptrdiff_t last = columns - Block;
        for (; row != end; ++row) {
            unsigned char* destination = *row + offset;
            const Blended<Pixel, Block> tail = Blend<Channels, Pixel, Block>(
                source + last * Channels, destination + last * kPixelBytes, colours);
            const Blended<Pixel, Block> head =
                Blend<Channels, Pixel, Block>(source, destination, colours);
            Store(head, destination);
            Store(tail, destination + last * kPixelBytes);
            source += stride;
        }
        return;
    }
    for (; row != end; ++row) {
        DrawRowBlocks<Channels, Pixel, Block>(source, *row + offset, columns, colours);
        source += stride;
    }
}

// 32 bytes of 0, then 32 of 0xFF. From kPastEnd + 32 - columns, the bytes of the pixels at
// and past `columns` are 0xFF: or-ed into Uncovered's bytes, they keep those pixels as they
// were, so a row narrower than a block can be drawn as one whole block.
struct PastEndBytes {
    alignas(64) int8_t bytes[64];
};
inline constexpr PastEndBytes kPastEnd = [] {
    PastEndBytes past{};
    for (int i = 32; i < 64; ++i) past.bytes[i] = -1;
    return past;
}();

// The mask of the pixels from `columns` on, for blocks of up to 16 pixels (columns 0 to 32).
LW_SSE2 inline __m128i PastEnd(ptrdiff_t columns) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(kPastEnd.bytes + 32 - columns));
}

// A span whose rows are at most Block pixels and that has room for a whole block past them
// (GlyphSpan::room): one block a row, where the rows of DrawSpanBlocks take two.
template <int Channels, typename Pixel, int Block>
LW_SSE2 void DrawSpanOneBlock(const GlyphSpan& span, unsigned char* const* rows, Pixel colour) {
    const __m128i colours = Broadcast(colour);
    const __m128i pastEnd = PastEnd(span.columns);
    const unsigned char* source = span.source;
    const ptrdiff_t stride = span.sourceStride;
    const ptrdiff_t offset = span.firstColumn * ptrdiff_t{sizeof(Pixel)};
    unsigned char* const* row = rows + span.firstRow;
    unsigned char* const* const end = row + span.rows;
    for (; row != end; ++row) {
        unsigned char* destination = *row + offset;
        const __m128i uncovered = _mm_or_si128(Uncovered<Channels, Block>(source), pastEnd);
        Store(BlendWhere<Pixel, Block>(uncovered, destination, colours), destination);
        source += stride;
    }
}

// As Uncovered, for 32 page pixels: one byte each, in one 256-bit vector.
template <int Channels>
LW_AVX2 inline __m256i Uncovered32(const unsigned char* source) {
    if constexpr (Channels == 1) {
        return _mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(source)),
                                 _mm256_setzero_si256());
    } else {
        return _mm256_set_m128i(Uncovered<Channels, 16>(source + 16 * Channels),
                                Uncovered<Channels, 16>(source));
    }
}

// One vector of destination pixels blended: 32 bytes when Wide, else 16. With a PastEnd,
// the pixels it marks are kept as well (the whole of `past` at 8 bits with Wide, else its low
// 16 bytes).
template <int Channels, typename Pixel, bool Wide, bool PastEnd = false>
LW_AVX2 inline auto BlendAvx2(const unsigned char* source, const unsigned char* destination,
                              __m256i colour, __m256i past = _mm256_setzero_si256()) {
    constexpr int kBlock = (Wide ? 32 : 16) / int{sizeof(Pixel)};
    if constexpr (Wide) {
        __m256i mask;
        if constexpr (sizeof(Pixel) == 1) {
            mask = Uncovered32<Channels>(source);
            if constexpr (PastEnd) mask = _mm256_or_si256(mask, past);
        } else {
            __m128i uncovered = Uncovered<Channels, kBlock>(source);
            if constexpr (PastEnd) {
                uncovered = _mm_or_si128(uncovered, _mm256_castsi256_si128(past));
            }
            mask = sizeof(Pixel) == 4 ? _mm256_cvtepi8_epi32(uncovered)
                                      : _mm256_cvtepi8_epi16(uncovered);
        }
        const __m256i pixels = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(destination));
        return _mm256_blendv_epi8(colour, pixels, mask);
    } else {
        __m128i uncovered = Uncovered<Channels, kBlock>(source);
        if constexpr (PastEnd) uncovered = _mm_or_si128(uncovered, _mm256_castsi256_si128(past));
        const __m128i mask = sizeof(Pixel) == 1   ? uncovered
                             : sizeof(Pixel) == 4 ? _mm_cvtepi8_epi32(uncovered)
                                                  : _mm_cvtepi8_epi16(uncovered);
        const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(destination));
        return _mm_blendv_epi8(_mm256_castsi256_si128(colour), pixels, mask);
    }
}

template <typename Pixel>
LW_AVX2 inline __m256i BroadcastAvx2(Pixel colour) {
    if constexpr (sizeof(Pixel) == 1) return _mm256_set1_epi8(static_cast<char>(colour));
    if constexpr (sizeof(Pixel) == 2) return _mm256_set1_epi16(static_cast<int16_t>(colour));
    return _mm256_set1_epi32(static_cast<int32_t>(colour));
}

LW_AVX2 inline void StoreAvx2(unsigned char* destination, __m256i pixels) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(destination), pixels);
}
LW_AVX2 inline void StoreAvx2(unsigned char* destination, __m128i pixels) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(destination), pixels);
}

// As DrawSpanBlocks, one vector a block.
template <int Channels, typename Pixel, bool Wide>
LW_AVX2 void DrawSpanAvx2(const GlyphSpan& span, unsigned char* const* rows, Pixel colour) {
    constexpr ptrdiff_t kPixelBytes = sizeof(Pixel);
    constexpr ptrdiff_t kBlock = (Wide ? 32 : 16) / kPixelBytes;
    const __m256i colours = BroadcastAvx2(colour);
    const ptrdiff_t last = span.columns - kBlock;
    const unsigned char* source = span.source;
    const ptrdiff_t stride = span.sourceStride;
    const ptrdiff_t offset = span.firstColumn * kPixelBytes;
    unsigned char* const* row = rows + span.firstRow;
    unsigned char* const* const end = row + span.rows;
    if (last <= kBlock) {  // two blocks a row, as in DrawSpanBlocks
        for (; row != end; ++row) {
            unsigned char* destination = *row + offset;
            const auto tail = BlendAvx2<Channels, Pixel, Wide>(
                source + last * Channels, destination + last * kPixelBytes, colours);
            const auto head = BlendAvx2<Channels, Pixel, Wide>(source, destination, colours);
            StoreAvx2(destination, head);
            StoreAvx2(destination + last * kPixelBytes, tail);
            source += stride;
        }
        return;
    }
    for (; row != end; ++row) {
        unsigned char* destination = *row + offset;
        const auto tail = BlendAvx2<Channels, Pixel, Wide>(
            source + last * Channels, destination + last * kPixelBytes, colours);
        for (ptrdiff_t column = 0; column < last; column += kBlock) {
            StoreAvx2(destination + column * kPixelBytes,
                      BlendAvx2<Channels, Pixel, Wide>(
                          source + column * Channels, destination + column * kPixelBytes, colours));
        }
        StoreAvx2(destination + last * kPixelBytes, tail);
        source += stride;
    }
}

// As DrawSpanOneBlock, one vector a row.
template <int Channels, typename Pixel, bool Wide>
LW_AVX2 void DrawSpanOneBlockAvx2(const GlyphSpan& span, unsigned char* const* rows, Pixel colour) {
    const __m256i colours = BroadcastAvx2(colour);
    const __m256i past =
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(kPastEnd.bytes + 32 - span.columns));
    const unsigned char* source = span.source;
    const ptrdiff_t stride = span.sourceStride;
    const ptrdiff_t offset = span.firstColumn * ptrdiff_t{sizeof(Pixel)};
    unsigned char* const* row = rows + span.firstRow;
    unsigned char* const* const end = row + span.rows;
    for (; row != end; ++row) {
        unsigned char* destination = *row + offset;
        StoreAvx2(destination,
                  BlendAvx2<Channels, Pixel, Wide, true>(source, destination, colours, past));
        source += stride;
    }
}

// A span of 16-bit pixels whose rows are 17 to 32 pixels, with room for 32 (GlyphSpan::room):
// one mask of 32 pixels a row, spread over two vectors that end past the row, where
// DrawSpanAvx2 takes two masks and two overlapping vectors. Glyphs of the sizes games mostly
// use have rows that wide, and the line took 3-8 % less time.
template <int Channels>
LW_AVX2 void DrawSpanTwoVectorsAvx2(const GlyphSpan& span, unsigned char* const* rows,
                                    uint16_t colour) {
    const __m256i colours = BroadcastAvx2(colour);
    const __m256i past =
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(kPastEnd.bytes + 32 - span.columns));
    const unsigned char* source = span.source;
    const ptrdiff_t stride = span.sourceStride;
    const ptrdiff_t offset = span.firstColumn * 2;
    unsigned char* const* row = rows + span.firstRow;
    unsigned char* const* const end = row + span.rows;
    for (; row != end; ++row) {
        unsigned char* destination = *row + offset;
        const __m256i mask = _mm256_or_si256(Uncovered32<Channels>(source), past);
        const __m256i low = _mm256_blendv_epi8(
            colours, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(destination)),
            _mm256_cvtepi8_epi16(_mm256_castsi256_si128(mask)));
        const __m256i high = _mm256_blendv_epi8(
            colours, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(destination + 32)),
            _mm256_cvtepi8_epi16(_mm256_extracti128_si256(mask, 1)));
        StoreAvx2(destination, low);
        StoreAvx2(destination + 32, high);
        source += stride;
    }
}

#endif  // LETTERWICK_X86

// The widest block that fits the rectangle, chosen once for all its rows: one or half a vector
// of destination pixels, or 8 pixels at 8 bits; for a rectangle narrower than a block with
// room past it, one block a row, and at 16 bits with AVX2 two vectors for rows of up to two. Path
// is the caller's FastestRowPath(); the tests name each path in turn.
template <int Channels, typename Pixel, RowPath Path>
void DrawSpan(const GlyphSpan& span, unsigned char* const* rows, Pixel colour) {
#if defined(LETTERWICK_X86)
    constexpr bool kVectors =
        Channels != 3 && (sizeof(Pixel) == 1 || sizeof(Pixel) == 2 || sizeof(Pixel) == 4);
    if constexpr (kVectors && Path == RowPath::Avx2) {
        constexpr int kWide = 32 / int{sizeof(Pixel)};
        constexpr int kHalf = kWide / 2;
        if constexpr (sizeof(Pixel) == 2) {
            if (span.columns > kWide && span.columns <= 2 * kWide && span.room >= 2 * kWide) {
                DrawSpanTwoVectorsAvx2<Channels>(span, rows, colour);
                return;
            }
        }
        if (span.columns > kWide) {
            DrawSpanAvx2<Channels, Pixel, true>(span, rows, colour);
            return;
        }
        // A row of exactly one block, with room or without, is drawn as one block: the two
        // blocks of DrawSpanAvx2 would be the same one twice, and 16-bit lines half clipped
        // took a sixth less time.
        if (span.columns > kHalf && (span.room >= kWide || span.columns == kWide)) {
            DrawSpanOneBlockAvx2<Channels, Pixel, true>(span, rows, colour);
            return;
        }
        if (span.columns <= kHalf && span.room >= kHalf) {
            DrawSpanOneBlockAvx2<Channels, Pixel, false>(span, rows, colour);
            return;
        }
        if (span.columns >= kHalf) {
            DrawSpanAvx2<Channels, Pixel, false>(span, rows, colour);
            return;
        }
    }
    if constexpr (kVectors && Path != RowPath::Plain) {
        constexpr int kWide = sizeof(Pixel) == 1 ? 16 : 8;
        constexpr int kNarrow = kWide / 2;
        if (span.columns > kWide) {
            DrawSpanBlocks<Channels, Pixel, kWide>(span, rows, colour);
            return;
        }
        if (span.columns > kNarrow && (span.room >= kWide || span.columns == kWide)) {
            DrawSpanOneBlock<Channels, Pixel, kWide>(span, rows, colour);
            return;
        }
        if (span.columns <= kNarrow && span.room >= kNarrow) {
            DrawSpanOneBlock<Channels, Pixel, kNarrow>(span, rows, colour);
            return;
        }
        if (span.columns >= kNarrow) {
            DrawSpanBlocks<Channels, Pixel, kNarrow>(span, rows, colour);
            return;
        }
    }
#endif
    DrawSpanPlain<Channels>(span, rows, colour);
}

}  // namespace glyph_rows
