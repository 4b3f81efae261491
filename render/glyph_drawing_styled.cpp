/*
 * Settles the run-time choices of a styled line before its pixels are drawn, as template
 * arguments, so the row code is compiled for one combination and need not test them. The options
 * are turned into Smooth and PageColours first, then the processor's row path into Path, both once
 * per text. PlaceGlyphs then walks the line and calls back with each clipped span, where the
 * page's channel count picks the last argument.
 */
#include "render/glyph_drawing_styled.h"

#include "render/glyph_placing.h"
#include "render/glyph_rows.h"
#include "render/glyph_rows_styled.h"

namespace {

using glyph_placing::PlaceGlyphs;
using glyph_rows::DrawSpanStyled;
using glyph_rows::GlyphSpan;
using glyph_rows::RowPath;

// The walk and the drawing at 32 bits with smoothing, page colours or both, for one row path.
template <bool Smooth, bool PageColours, RowPath Path>
void DrawGlyphsStyled(const LoadedFont& font, const char* text, const char* end,
                      TextEncoding encoding, int64_t x, int64_t y, const Surface& surface,
                      uint32_t colour) {
    // The whole row table, not one starting at the drawable area: span.firstRow counts rows of the
    // surface itself.
    unsigned char* const* rows = surface.rows;
    PlaceGlyphs(font, text, end, encoding, x, y, DrawableArea(surface),
                [&](const GlyphSpan& span, int32_t channels) {
                    // Chosen per span because the count belongs to the glyph's page, and the page
                    // can change within a line.
                    switch (channels) {
                        case 1:
                            DrawSpanStyled<1, Smooth, PageColours, Path>(span, rows, colour);
                            break;
                        case 2:
                            DrawSpanStyled<2, Smooth, PageColours, Path>(span, rows, colour);
                            break;
                        case 3:
                            DrawSpanStyled<3, Smooth, PageColours, Path>(span, rows, colour);
                            break;
                        case 4:
                            DrawSpanStyled<4, Smooth, PageColours, Path>(span, rows, colour);
                            break;
                        // Nothing is drawn for another count, but the pen has already advanced, so
                        // later glyphs keep their places.
                        default:
                            break;
                    }
                });
}

// Calls that name only the two flags land here, since Path in the overload above cannot be deduced
// from the arguments.
template <bool Smooth, bool PageColours>
void DrawGlyphsStyled(const LoadedFont& font, const char* text, const char* end,
                      TextEncoding encoding, int64_t x, int64_t y, const Surface& surface,
                      uint32_t colour) {
    switch (glyph_rows::FastestRowPath()) {
        case RowPath::Avx2:
            DrawGlyphsStyled<Smooth, PageColours, RowPath::Avx2>(font, text, end, encoding, x, y,
                                                                 surface, colour);
            break;
        case RowPath::Sse2:
            DrawGlyphsStyled<Smooth, PageColours, RowPath::Sse2>(font, text, end, encoding, x, y,
                                                                 surface, colour);
            break;
        case RowPath::Plain:
            DrawGlyphsStyled<Smooth, PageColours, RowPath::Plain>(font, text, end, encoding, x, y,
                                                                  surface, colour);
            break;
    }
}

}  // namespace

void DrawStyledTextOnSurface(const LoadedFont& font, const char* text, const char* end,
                             const Surface& surface, int64_t x, int64_t y, uint32_t pixel,
                             const TextOptions& options) noexcept {
    const TextEncoding encoding = options.encoding;
    // Both options together must be tested first: either single test would also match and drop the
    // other option.
    if (options.smooth && options.pageColours) {
        DrawGlyphsStyled<true, true>(font, text, end, encoding, x, y, surface, pixel);
    } else if (options.smooth) {
        DrawGlyphsStyled<true, false>(font, text, end, encoding, x, y, surface, pixel);
    } else if (options.pageColours) {
        DrawGlyphsStyled<false, true>(font, text, end, encoding, x, y, surface, pixel);
    }
}
