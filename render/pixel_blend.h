// What a 32-bit pixel becomes when a glyph is drawn with smoothing or page colours: the rule
// itself, one pixel at a time. The vector rows in render/glyph_rows_styled.h compute exactly
// this, and are tested against it.
//
// A 32-bit pixel holds alpha in bits 24-31, red in 16-23, green in 8-15 and blue in 0-7.
#pragma once

#if !defined(LETTERWICK_LAYER) || LETTERWICK_LAYER < 3
#error "render/ sits above the code that includes it"
#endif

#include <algorithm>
#include <cstdint>

namespace pixel_blend {

// The engine's transparent colour, magic pink, whatever the pixel's alpha.
constexpr uint32_t kTransparentRgb = 0xFF00FF;

// `ink` drawn with coverage c (0 to 255) over `destination`. This is the engine's rule for
// anti-aliased TrueType text at 32 bits (k = c + 1, each of red, green and blue mixed and
// shifted down by 8) with one change: the engine keeps the destination's alpha, and here the
// larger of it and c is taken, so that where two glyph edges overlap on a transparent surface
// the second does not leave the pixel as transparent as the first left it. Over the
// transparent colour the ink is written with alpha c: a pink fringe would show otherwise.
inline uint32_t Smooth(uint32_t ink, uint32_t destination, uint32_t c) {
    if (c == 0) return destination;
    if (c == 255) return ink;
    if ((destination & 0xFFFFFFu) == kTransparentRgb) return (ink & 0xFFFFFFu) | c << 24;
    const uint32_t k = c + 1;
    uint32_t mixed = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const uint32_t from = (ink >> shift) & 0xFFu;
        const uint32_t to = (destination >> shift) & 0xFFu;
        mixed |= ((from * k + to * (256 - k)) >> 8) << shift;
    }
    return mixed | std::max(destination >> 24, c) << 24;
}

// One byte of a page colour times one byte of the text colour, rounded: white leaves the
// text colour as it is.
inline uint32_t TintByte(uint32_t page, uint32_t colour) { return (page * colour + 127) / 255; }

// The text colour tinted by a page colour given as 0xRRGGBB; the alpha is the text colour's.
inline uint32_t Tint(uint32_t colour, uint32_t pageRgb) {
    uint32_t tinted = colour & 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
        tinted |= TintByte((pageRgb >> shift) & 0xFFu, (colour >> shift) & 0xFFu) << shift;
    }
    return tinted;
}

// A page pixel's own colour as 0xRRGGBB: red, green and blue on pages of 3 and 4 channels,
// the grey byte three times on 2 (grey and alpha), and white on 1 (the byte is coverage only).
template <int Channels>
inline uint32_t PageRgb(const unsigned char* pixel) {
    static_assert(Channels >= 1 && Channels <= 4, "pages have 1 to 4 channels");
    if constexpr (Channels == 1) return 0xFFFFFFu;
    if constexpr (Channels == 2) return uint32_t{pixel[0]} * 0x010101u;
    return uint32_t{pixel[0]} << 16 | uint32_t{pixel[1]} << 8 | pixel[2];
}

}  // namespace pixel_blend
