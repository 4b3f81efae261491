#include "render/glyph_drawing.h"

#include <cstring>
#include <vector>

#include "render/glyph_clip.h"
#include "render/glyph_rows.h"
#include "render/glyph_rows_styled.h"
#include "render/glyph_walk.h"

namespace {

using glyph_rows::DrawSpan;
using glyph_rows::DrawSpanStyled;
using glyph_rows::GlyphSpan;
using glyph_rows::RowPath;

// A pixel of a 24-bit surface: three bytes, in the machine's order.
struct Pixel24 {
    unsigned char bytes[3];
};

// Where each glyph lands: calls onSpan(span, channels) for the part of every glyph rectangle
// that lies inside the page and the surface's drawable area, in text order. Coord is the width
// of the arithmetic (glyph_clip.h).
template <typename Coord, typename OnSpan>
void PlaceGlyphsIn(const LoadedFont& font, const char* text, const char* end, TextEncoding encoding,
                   Coord x, Coord y, const SurfaceRect& area, OnSpan& onSpan) {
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
void PlaceGlyphs(const LoadedFont& font, const char* text, const char* end, TextEncoding encoding,
                 int64_t x, int64_t y, const SurfaceRect& area, OnSpan&& onSpan) {
    if (LineFitsIn32Bits(font, static_cast<size_t>(end - text), x, y, area)) {
        PlaceGlyphsIn<int32_t>(font, text, end, encoding, static_cast<int32_t>(x),
                               static_cast<int32_t>(y), area, onSpan);
    } else {
        PlaceGlyphsIn<int64_t>(font, text, end, encoding, x, y, area, onSpan);
    }
}

// The walk and the drawing for one pixel size and row path, chosen once per call.
template <typename Pixel, RowPath Path>
void DrawGlyphs(const LoadedFont& font, const char* text, const char* end, TextEncoding encoding,
                int64_t x, int64_t y, const Surface& surface, Pixel colour) {
    unsigned char* const* rows = surface.rows;
    PlaceGlyphs(font, text, end, encoding, x, y, DrawableArea(surface),
                [&](const GlyphSpan& span, int32_t channels) {
                    switch (channels) {
                        case 1:
                            DrawSpan<1, Pixel, Path>(span, rows, colour);
                            break;
                        case 2:
                            DrawSpan<2, Pixel, Path>(span, rows, colour);
                            break;
                        case 3:
                            DrawSpan<3, Pixel, Path>(span, rows, colour);
                            break;
                        case 4:
                            DrawSpan<4, Pixel, Path>(span, rows, colour);
                            break;
                        default:
                            break;
                    }
                });
}

template <typename Pixel>
void DrawGlyphs(const LoadedFont& font, const char* text, const char* end, TextEncoding encoding,
                int64_t x, int64_t y, const Surface& surface, Pixel colour) {
    switch (glyph_rows::FastestRowPath()) {
        case RowPath::Avx2:
            DrawGlyphs<Pixel, RowPath::Avx2>(font, text, end, encoding, x, y, surface, colour);
            break;
        case RowPath::Sse2:
            DrawGlyphs<Pixel, RowPath::Sse2>(font, text, end, encoding, x, y, surface, colour);
            break;
        case RowPath::Plain:
            DrawGlyphs<Pixel, RowPath::Plain>(font, text, end, encoding, x, y, surface, colour);
            break;
    }
}

// The same at 32 bits with smoothing, page colours or both.
template <bool Smooth, bool PageColours, RowPath Path>
void DrawGlyphsStyled(const LoadedFont& font, const char* text, const char* end,
                      TextEncoding encoding, int64_t x, int64_t y, const Surface& surface,
                      uint32_t colour) {
    unsigned char* const* rows = surface.rows;
    PlaceGlyphs(font, text, end, encoding, x, y, DrawableArea(surface),
                [&](const GlyphSpan& span, int32_t channels) {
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
                        default:
                            break;
                    }
                });
}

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

// The low bytes of the pixel value that a pixel of this type holds, in the machine's order.
template <typename Pixel>
Pixel PixelOf(uint32_t value) {
    unsigned char all[4];
    std::memcpy(all, &value, sizeof all);
    Pixel pixel;
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    std::memcpy(&pixel, all + 4 - sizeof(Pixel), sizeof pixel);
#else
    std::memcpy(&pixel, all, sizeof pixel);
#endif
    return pixel;
}

}  // namespace

void DrawTextOnSurface(const LoadedFont& font, const char* text, const char* end,
                       const Surface& surface, int64_t x, int64_t y, uint32_t pixel,
                       const TextOptions& options) noexcept {
    if (surface.rows == nullptr || DrawableArea(surface).Empty()) return;
    const TextEncoding encoding = options.encoding;
    switch (surface.depth) {
        case 8:
            DrawGlyphs(font, text, end, encoding, x, y, surface, PixelOf<uint8_t>(pixel));
            break;
        case 15:  // drawn like 16: two bytes a pixel
        case 16:
            DrawGlyphs(font, text, end, encoding, x, y, surface, PixelOf<uint16_t>(pixel));
            break;
        case 24:
            DrawGlyphs(font, text, end, encoding, x, y, surface, PixelOf<Pixel24>(pixel));
            break;
        case 32:
            if (options.smooth && options.pageColours) {
                DrawGlyphsStyled<true, true>(font, text, end, encoding, x, y, surface, pixel);
            } else if (options.smooth) {
                DrawGlyphsStyled<true, false>(font, text, end, encoding, x, y, surface, pixel);
            } else if (options.pageColours) {
                DrawGlyphsStyled<false, true>(font, text, end, encoding, x, y, surface, pixel);
            } else {
                DrawGlyphs(font, text, end, encoding, x, y, surface, PixelOf<uint32_t>(pixel));
            }
            break;
        default:  // no other depth is drawn
            break;
    }
}
