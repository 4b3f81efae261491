// Placing a line's glyphs: each glyph's rectangle, clipped to its page and to the part of the
// surface that may be written, as a span of rows to draw. Shared by the solid drawing
// (render/glyph_drawing.cpp) and the styled drawing (render/glyph_drawing_styled.cpp), each in a
// file of its own with the rows it draws.
#pragma once

#if !defined(LETTERWICK_LAYER) || LETTERWICK_LAYER < 3
#error "render/ sits above the code that includes it"
#endif

#include <cstddef>
#include <cstdint>

#include "font/loaded_font.h"
#include "render/glyph_clip.h"
#include "render/glyph_rows.h"
#include "render/glyph_walk.h"
#include "render/surface.h"

namespace glyph_placing {

using glyph_rows::GlyphSpan;

// Where each glyph lands: calls onSpan(span, channels) for the part of every glyph rectangle
// that lies inside the page and the surface's drawable area, in text order. Coord is the width
// of the arithmetic (glyph_clip.h).
template <typename Coord, typename OnSpan>
LW_GLYPH_STEP void PlaceGlyphsIn(const LoadedFont& font, const char* text, const char* end,
                                 TextEncoding encoding, Coord x, Coord y, const SurfaceRect& area,
                                 OnSpan& onSpan) {
    Coord pen = 0;
    // The page of the glyph before: a line's glyphs mostly share one. PageOf answers from the
    // page number and, in a packed font, the channel alone.
    bool known = false;
    int32_t knownPage = 0;
    int32_t knownChannel = 0;
    const PageImage* page = nullptr;
    WalkGlyphs(font, text, end, encoding, [&](const CharEntry& glyph, int32_t kerning) {
        pen += kerning;
        const Coord penX = x + pen;
        pen += glyph.xadvance;
        if (GlyphMissesArea(glyph, penX, y, area)) return;
        if (!known || glyph.page != knownPage || glyph.chnl != knownChannel) {
            page = font.PageOf(glyph);
            known = true;
            knownPage = glyph.page;
            knownChannel = glyph.chnl;
        }
        if (page == nullptr) return;
        GlyphSpan span;
        if (!ClipGlyph(glyph, *page, DrawnPart<Coord>(font, glyph, *page), penX, y, area, &span)) {
            return;
        }
        onSpan(span, page->channels);
    });
}

// In 32 bits where the line fits them, as nearly every line does; else in 64.
template <typename OnSpan>
LW_GLYPH_STEP void PlaceGlyphs(const LoadedFont& font, const char* text, const char* end,
                               TextEncoding encoding, int64_t x, int64_t y, const SurfaceRect& area,
                               OnSpan&& onSpan) {
    if (LineFitsIn32Bits(font, static_cast<size_t>(end - text), x, y, area)) {
        PlaceGlyphsIn<int32_t>(font, text, end, encoding, static_cast<int32_t>(x),
                               static_cast<int32_t>(y), area, onSpan);
    } else {
        PlaceGlyphsIn<int64_t>(font, text, end, encoding, x, y, area, onSpan);
    }
}

}  // namespace glyph_placing
