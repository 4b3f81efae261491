// How much of a page pixel a glyph covers, 0 to 255: the alpha byte on pages with alpha (2 and
// 4 channels), the grey byte on one channel, and the largest of the three bytes on three.
// Solid drawing writes a pixel where its coverage is not 0, smoothing mixes by it
// (render/pixel_blend.h), the load finds each glyph's covered part by it (font/ink_rect.h);
// `letterwick check` asks the same.
#pragma once

#if !defined(LETTERWICK_LAYER) || LETTERWICK_LAYER < 2
#error "font/ sits above the code that includes it"
#endif

#include <algorithm>
#include <cstdint>

template <int Channels>
inline uint8_t Coverage(const unsigned char* pixel) {
    static_assert(Channels >= 1 && Channels <= 4, "pages have 1 to 4 channels");
    if constexpr (Channels == 3) return std::max({pixel[0], pixel[1], pixel[2]});
    return pixel[Channels - 1];
}

// The same for a channel count known only at run time; 0 for a count no page has.
inline uint8_t Coverage(const unsigned char* pixel, int channels) {
    switch (channels) {
        case 1:
            return Coverage<1>(pixel);
        case 2:
            return Coverage<2>(pixel);
        case 3:
            return Coverage<3>(pixel);
        case 4:
            return Coverage<4>(pixel);
        default:
            return 0;
    }
}
