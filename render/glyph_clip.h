// Where a glyph's rectangle lies: the part of it inside its page, and the part of that which
// lands inside a surface. All arithmetic is in 64 bits: any 32-bit value the font or host gives
// fits.
#pragma once

#if !defined(LETTERWICK_LAYER) || LETTERWICK_LAYER < 3
#error "render/ sits above the code that includes it"
#endif

#include <algorithm>
#include <cstdint>

#include "font/loaded_font.h"
#include "render/glyph_rows.h"
#include "render/surface.h"

// A rectangle of page pixels, [left, right) by [top, bottom); empty when either side is.
struct PageRect {
    int64_t left;
    int64_t top;
    int64_t right;
    int64_t bottom;

    bool Empty() const { return left >= right || top >= bottom; }
};

// The small steps of every glyph drawn: always inlined into the walk, since a call apiece
// costs about as much as drawing a short glyph.
#if defined(__GNUC__) || defined(__clang__)
#define LW_GLYPH_STEP inline __attribute__((always_inline))
#else
#define LW_GLYPH_STEP inline
#endif

// The part of the glyph's rectangle that lies inside the page: only that part is ever read.
LW_GLYPH_STEP PageRect ClipToPage(const CharEntry& glyph, const PageImage& page) {
    return PageRect{std::max<int64_t>(glyph.x, 0), std::max<int64_t>(glyph.y, 0),
                    std::min<int64_t>(int64_t{glyph.x} + glyph.width, page.width),
                    std::min<int64_t>(int64_t{glyph.y} + glyph.height, page.height)};
}

// The part of the surface that drawing may write: its clip rectangle within its bounds; empty
// when nothing may be written.
inline SurfaceRect DrawableArea(const Surface& surface) {
    return SurfaceRect{std::max<int32_t>(surface.clip.left, 0),
                       std::max<int32_t>(surface.clip.top, 0),
                       std::min<int32_t>(surface.clip.right, surface.width),
                       std::min<int32_t>(surface.clip.bottom, surface.height)};
}

// True when the glyph's whole rectangle, where it lands for the pen at penX and the line's top
// at `top`, misses `area`: then no part of it inside its page can be drawn either, and its page
// need not be looked up. Cheaper than ClipGlyph, for the glyphs of a line that runs off a side.
LW_GLYPH_STEP bool GlyphMissesArea(const CharEntry& glyph, int64_t penX, int64_t top,
                                   const SurfaceRect& area) {
    const int64_t left = penX + glyph.xoffset;
    const int64_t row = top + glyph.yoffset;
    return left >= area.right || left + glyph.width <= area.left || row >= area.bottom ||
           row + glyph.height <= area.top;
}

// Clips the glyph's rectangle to its page and to `area` of a surface (which DrawableArea keeps
// inside it), for the pen at penX and the line's top at `top`, so the row kernels get only
// pixels they may write. Returns false when nothing of it can be drawn.
LW_GLYPH_STEP bool ClipGlyph(const CharEntry& glyph, const PageImage& page, int64_t penX,
                             int64_t top, const SurfaceRect& area, glyph_rows::GlyphSpan* span) {
    // Page pixel (column, row) of the rectangle lands at (originX + column, originY + row).
    const int64_t originX = penX + glyph.xoffset - int64_t{glyph.x};
    const int64_t originY = top + glyph.yoffset - int64_t{glyph.y};

    PageRect rect = ClipToPage(glyph, page);
    rect.left = std::max(rect.left, int64_t{area.left} - originX);
    rect.right = std::min(rect.right, int64_t{area.right} - originX);
    rect.top = std::max(rect.top, int64_t{area.top} - originY);
    rect.bottom = std::min(rect.bottom, int64_t{area.bottom} - originY);
    if (rect.Empty()) return false;

    span->sourceStride = int64_t{page.width} * page.channels;
    span->source = page.pixels + rect.top * span->sourceStride + rect.left * page.channels;
    span->firstRow = originY + rect.top;
    span->firstColumn = originX + rect.left;
    span->columns = rect.right - rect.left;
    span->rows = rect.bottom - rect.top;
    return true;
}
