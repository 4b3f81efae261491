// The renderer's answer to RenderText: every covered pixel of each glyph's rectangle is written
// in one solid colour straight into the host bitmap's rows.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "plugin/letterwick.h"
#include "render/glyph_walk.h"

namespace {

// Where one glyph's covered pixels go, already clipped to its page and to the bitmap.
struct GlyphSpan {
    const unsigned char* source;  // first page pixel of the first row drawn
    int64_t sourceStride;         // bytes from one page row to the next
    int64_t firstRow;             // destination row of the first row drawn
    int64_t firstColumn;          // destination column of the first pixel of each row
    int64_t columns;
    int64_t rows;
};

// One row: every pixel whose coverage is not 0 takes the colour; the others keep theirs.
// Coverage is the alpha byte on pages with alpha (2 and 4 channels), the grey byte on one
// channel, and any non-zero component on three.
template <int Channels, int PixelBytes>
void DrawRow(const unsigned char* source, unsigned char* destination, int64_t columns,
             const unsigned char* colour) {
    for (int64_t column = 0; column < columns; ++column) {
        const unsigned char* page = source + column * Channels;
        bool covered;
        if (Channels == 3) {
            covered = (page[0] | page[1] | page[2]) != 0;
        } else {
            covered = page[Channels - 1] != 0;
        }
        unsigned char* pixel = destination + column * PixelBytes;
        for (int byte = 0; byte < PixelBytes; ++byte) {
            pixel[byte] = covered ? colour[byte] : pixel[byte];
        }
    }
}

template <int Channels, int PixelBytes>
void DrawSpan(const GlyphSpan& span, unsigned char** rows, const unsigned char* colour) {
    for (int64_t row = 0; row < span.rows; ++row) {
        unsigned char* destination =
            rows[span.firstRow + row] + span.firstColumn * PixelBytes;
        DrawRow<Channels, PixelBytes>(span.source + row * span.sourceStride, destination,
                                      span.columns, colour);
    }
}

template <int PixelBytes>
void DrawSpanForChannels(int channels, const GlyphSpan& span, unsigned char** rows,
                         const unsigned char* colour) {
    switch (channels) {
        case 1: DrawSpan<1, PixelBytes>(span, rows, colour); break;
        case 2: DrawSpan<2, PixelBytes>(span, rows, colour); break;
        case 3: DrawSpan<3, PixelBytes>(span, rows, colour); break;
        case 4: DrawSpan<4, PixelBytes>(span, rows, colour); break;
        default: break;
    }
}

// Bytes one pixel takes at a colour depth; 0 for depths that are not drawn.
int PixelBytesFor(int32_t depth) {
    switch (depth) {
        case 8: return 1;
        case 15:
        case 16: return 2;
        case 24: return 3;
        case 32: return 4;
        default: return 0;
    }
}

// The pixel value as the bytes to store, in the machine's byte order: the low PixelBytes of
// the value, the same bytes a store of that many low bits would write.
void PixelBytesOf(uint32_t value, int pixelBytes, unsigned char* bytes) {
    unsigned char all[4];
    std::memcpy(all, &value, sizeof all);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    std::memcpy(bytes, all + 4 - pixelBytes, static_cast<size_t>(pixelBytes));
#else
    std::memcpy(bytes, all, static_cast<size_t>(pixelBytes));
#endif
}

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
    const int pixelBytes = PixelBytesFor(depth);
    if (font != nullptr && rows != nullptr && pixelBytes != 0 && width > 0 && height > 0) {
        // At 8 bits the engine's colour already is the palette index to write; the engine's
        // components of an 8-bit colour are all 0, which would make every text one index.
        const uint32_t value = static_cast<uint32_t>(depth == 8 ? colour : pixel);
        unsigned char colourBytes[4];
        PixelBytesOf(value, pixelBytes, colourBytes);

        const std::vector<PageImage>& pages = font->pageImages;
        int64_t pen = 0;
        WalkGlyphs(*font, text, end, [&](const CharEntry& glyph, int32_t kerning) {
            pen += kerning;
            const int64_t penX = int64_t{x} + pen;
            pen += glyph.xadvance;
            if (glyph.page < 0 || static_cast<size_t>(glyph.page) >= pages.size()) return;
            const PageImage& page = pages[static_cast<size_t>(glyph.page)];
            if (page.pixels == nullptr) return;
            GlyphSpan span;
            if (!ClipGlyph(glyph, page, penX, y, width, height, &span)) return;
            switch (pixelBytes) {
                case 1: DrawSpanForChannels<1>(page.channels, span, rows, colourBytes); break;
                case 2: DrawSpanForChannels<2>(page.channels, span, rows, colourBytes); break;
                case 3: DrawSpanForChannels<3>(page.channels, span, rows, colourBytes); break;
                case 4: DrawSpanForChannels<4>(page.channels, span, rows, colourBytes); break;
                default: break;
            }
        });
    }
    engine->ReleaseBitmapSurface(destination);
}
