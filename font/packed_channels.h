// Channel-packed fonts (packed=1): BMFont puts glyphs into the single colour channels of an
// RGBA page, several glyphs sharing pixels, and each glyph's chnl says which channel is its
// own (1 blue, 2 green, 4 red, 8 alpha; 15 all four). The plug-in and `letterwick convert`
// both ask here which byte of a pixel a glyph's coverage lies in.
#pragma once

#if !defined(LETTERWICK_LAYER) || LETTERWICK_LAYER < 2
#error "font/ sits above the code that includes it"
#endif

#include <cstdint>

#include "descriptor/font_descriptor.h"

// The byte of an RGBA pixel (red first) that chnl names alone, on a page of this many
// channels; -1 when it names no single channel, or the page is not RGBA: only RGBA pages hold
// glyphs in single channels, and any other glyph draws from its page whole.
inline int ChannelByte(int32_t chnl, int32_t channels) {
    if (channels != 4) return -1;
    switch (chnl) {
        case 1:
            return 2;
        case 2:
            return 1;
        case 4:
            return 0;
        case 8:
            return 3;
        default:
            return -1;
    }
}

// The same for a glyph of the font: only a packed font's glyphs lie in single channels.
inline int GlyphChannelByte(const FontDescriptor& font, const CharEntry& glyph, int32_t channels) {
    return font.packed != 0 ? ChannelByte(glyph.chnl, channels) : -1;
}
