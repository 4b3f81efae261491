// The renderer's answer to RenderText: every covered pixel of each glyph's rectangle is written
// in one solid colour straight into the host bitmap's rows.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "plugin/letterwick.h"
#include "render/glyph_rows.h"
#include "render/glyph_walk.h"

namespace {

using glyph_rows::DrawSpan;
using glyph_rows::GlyphSpan;

// A pixel of a 24-bit bitmap: three bytes, in the machine's order.
struct Pixel24 {
    unsigned char bytes[3];
};

// Clips the glyph's rectangle to its page and to the bitmap. Returns false when nothing of it
// can be drawn. All arithmetic is in 64 bits: any 32-bit value the font or host gives fits.
bool ClipGlyph(const CharEntry& glyph, const PageImage& page, int64_t penX, int64_t top,
               int32_t bitmapWidth, int32_t bitmapHeight, GlyphSpan* span) {
    // Page pixel (column, row) of the rectangle lands at (originX + column, originY + row).
    const int64_t originX = penX + glyph.xoffset - int64_t{glyph.x};
    const int64_t originY = top + glyph.yoffset - int64_t{glyph.y};

    int64_t left = std::max<int64_t>(glyph.x, 0);
    int64_t right = std::min<int64_t>(int64_t{glyph.x} + glyph.width, page.width);
    int64_t upper = std::max<int64_t>(glyph.y, 0);
    int64_t lower = std::min<int64_t>(int64_t{glyph.y} + glyph.height, page.height);

    left = std::max(left, -originX);
    right = std::min(right, int64_t{bitmapWidth} - originX);
    upper = std::max(upper, -originY);
    lower = std::min(lower, int64_t{bitmapHeight} - originY);
    if (left >= right || upper >= lower) return false;

    span->sourceStride = int64_t{page.width} * page.channels;
    span->source = page.pixels + upper * span->sourceStride + left * page.channels;
    span->firstRow = originY + upper;
    span->firstColumn = originX + left;
    span->columns = right - left;
    span->rows = lower - upper;
    return true;
}

// The walk and the drawing for one pixel size and instruction set, chosen once per call.
template <typename Pixel, bool Avx2>
void DrawText(const LoadedFont& font, const char* text, const char* end, int64_t x, int64_t y,
              int32_t width, int32_t height, unsigned char* const* rows, Pixel colour) {
    const std::vector<PageImage>& pages = font.pageImages;
    int64_t pen = 0;
    WalkGlyphs(font, text, end, [&](const CharEntry& glyph, int32_t kerning) {
        pen += kerning;
        const int64_t penX = x + pen;
        pen += glyph.xadvance;
        if (glyph.page < 0 || static_cast<size_t>(glyph.page) >= pages.size()) return;
        const PageImage& page = pages[static_cast<size_t>(glyph.page)];
        if (page.pixels == nullptr) return;
        GlyphSpan span;
        if (!ClipGlyph(glyph, page, penX, y, width, height, &span)) return;
        switch (page.channels) {
            case 1:
                DrawSpan<1, Pixel, Avx2>(span, rows, colour);
                break;
            case 2:
                DrawSpan<2, Pixel, Avx2>(span, rows, colour);
                break;
            case 3:
                DrawSpan<3, Pixel, Avx2>(span, rows, colour);
                break;
            case 4:
                DrawSpan<4, Pixel, Avx2>(span, rows, colour);
                break;
            default:
                break;
        }
    });
}

template <typename Pixel>
void DrawText(const LoadedFont& font, const char* text, const char* end, int64_t x, int64_t y,
              int32_t width, int32_t height, unsigned char* const* rows, Pixel colour) {
    if (glyph_rows::HasAvx2()) {
        DrawText<Pixel, true>(font, text, end, x, y, width, height, rows, colour);
    } else {
        DrawText<Pixel, false>(font, text, end, x, y, width, height, rows, colour);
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

void Letterwick::RenderText(const char* text, int fontNumber, BITMAP* destination, int x, int y,
                            int colour) noexcept {
    const char* end = nullptr;
    if (!ValidateText(text, &end)) return;

    int32 width = 0, height = 0, depth = 0;
    engine->GetBitmapDimensions(destination, &width, &height, &depth);
    int32 red = 0, green = 0, blue = 0, alpha = 0;
    engine->GetRawColorComponents(depth, colour, &red, &green, &blue, &alpha);
    const int pixel = engine->MakeRawColorPixel(depth, red, green, blue, alpha);
    unsigned char** rows = engine->GetRawBitmapSurface(destination);

    const LoadedFont* font = FindFont(fontNumber);
    if (font != nullptr && rows != nullptr && width > 0 && height > 0) {
        // At 8 bits the engine's colour already is the palette index to write; the engine's
        // components of an 8-bit colour are all 0, which would make every text one index.
        const uint32_t value = static_cast<uint32_t>(depth == 8 ? colour : pixel);
        switch (depth) {
            case 8:
                DrawText(*font, text, end, x, y, width, height, rows, PixelOf<uint8_t>(value));
                break;
            case 15:  // drawn like 16: two bytes a pixel
            case 16:
                DrawText(*font, text, end, x, y, width, height, rows, PixelOf<uint16_t>(value));
                break;
            case 24:
                DrawText(*font, text, end, x, y, width, height, rows, PixelOf<Pixel24>(value));
                break;
            case 32:
                DrawText(*font, text, end, x, y, width, height, rows, PixelOf<uint32_t>(value));
                break;
            default:  // no other depth is drawn
                break;
        }
    }
    engine->ReleaseBitmapSurface(destination);
}
