/*
 * Draws a text by fixing two things once per call, the pixel type from the surface's depth and the
 * row path from FastestRowPath, so the drawing code is compiled separately for each pair.
 * DrawTextOnSurface picks the type and has PixelOf cut the raw value down to it; one DrawGlyphs
 * overload then picks the path, and the other gives PlaceGlyphs a callback that passes each span
 * to DrawSpan. Smoothing and page colours leave this route for DrawStyledTextOnSurface, and only
 * at 32 bits; at other depths the two options have no effect.
 */
#include "render/glyph_drawing.h"

#include <cstring>

#include "render/glyph_clip.h"
#include "render/glyph_drawing_styled.h"
#include "render/glyph_placing.h"
#include "render/glyph_rows.h"

namespace {

using glyph_placing::PlaceGlyphs;
using glyph_rows::DrawSpan;
using glyph_rows::GlyphSpan;
using glyph_rows::RowPath;

// A pixel of a 24-bit surface: three bytes, in the machine's order.
struct Pixel24 {
    // Bytes rather than an integer keep the size at 3 and the alignment at 1, so PixelOf copies
    // exactly three bytes.
    unsigned char bytes[3];
};

// The walk and the drawing for one pixel size and row path, chosen once per call.
template <typename Pixel, RowPath Path>
void DrawGlyphs(const LoadedFont& font, const char* text, const char* end, TextEncoding encoding,
                int64_t x, int64_t y, const Surface& surface, Pixel colour) {
    unsigned char* const* rows = surface.rows;
    PlaceGlyphs(font, text, end, encoding, x, y, DrawableArea(surface),
                [&](const GlyphSpan& span, int32_t channels) {
                    // The channel count arrives with each span, so this choice is made per span,
                    // unlike pixel type and path. A count outside 1 to 4 draws nothing.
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

// The low bytes of the pixel value that a pixel of this type holds, in the machine's order.
template <typename Pixel>
Pixel PixelOf(uint32_t value) {
    unsigned char all[4];
    std::memcpy(all, &value, sizeof all);
    Pixel pixel;
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    // The low bytes lie last: 0x00123456 is stored as 00 12 34 56, so a two-byte pixel is copied
    // from offset 4 - 2 = 2 and holds 0x3456.
    std::memcpy(&pixel, all + 4 - sizeof(Pixel), sizeof pixel);
#else
    // The low bytes lie first: 0x00123456 is stored as 56 34 12 00, so a Pixel24 takes 56 34 12
    // and the top byte is dropped.
    std::memcpy(&pixel, all, sizeof pixel);
#endif
    return pixel;
}

}  // namespace

void DrawTextOnSurface(const LoadedFont& font, const char* text, const char* end,
                       const Surface& surface, int64_t x, int64_t y, uint32_t pixel,
                       const TextOptions& options) noexcept {
    // Leaves before the text is walked. A clip starting at column 700 of a 640-wide surface, for
    // example, gives left 700 and right 640, which is empty.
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
            if (options.smooth || options.pageColours) {
                DrawStyledTextOnSurface(font, text, end, surface, x, y, pixel, options);
            } else {
                DrawGlyphs(font, text, end, encoding, x, y, surface, PixelOf<uint32_t>(pixel));
            }
            break;
        default:  // no other depth is drawn
            break;
    }
}
