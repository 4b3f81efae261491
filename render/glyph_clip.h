// Where a glyph's rectangle lies: the part of it inside its page, and the part of that which
// lands inside a surface. The arithmetic is in Coord: 64 bits, in which any 32-bit value the
// font or host gives fits, or 32 bits for a line that LineFitsIn32Bits has checked. On 32-bit
// x86 a 64-bit value takes two of its seven spare registers and two instructions a step, and
// placing the glyphs took as long as drawing them.
#pragma once

#if !defined(LETTERWICK_LAYER) || LETTERWICK_LAYER < 3
#error "render/ sits above the code that includes it"
#endif

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "font/loaded_font.h"
#include "font/page_rect.h"
#include "render/glyph_rows.h"
#include "render/surface.h"

// The part of the surface that drawing may write: its clip rectangle within its bounds; empty
// when nothing may be written.
inline SurfaceRect DrawableArea(const Surface& surface) {
    return SurfaceRect{std::max<int32_t>(surface.clip.left, 0),
                       std::max<int32_t>(surface.clip.top, 0),
                       std::min<int32_t>(surface.clip.right, surface.width),
                       std::min<int32_t>(surface.clip.bottom, surface.height)};
}

// True when every coordinate that placing and clipping the glyphs of a text of `bytes` bytes
// at (x, y) in `area` can reach lies well inside 32 bits. A text has no more code points than
// bytes, and each moves the pen by at most the font's largestPenStep. With the pen, the
// line's place, every glyph value and the area each within 2^28, no sum or difference of the
// clip (at most four of them) reaches 2^31.
inline bool LineFitsIn32Bits(const LoadedFont& font, size_t bytes, int64_t x, int64_t y,
                             const SurfaceRect& area) {
    constexpr int64_t kLimit = int64_t{1} << 28;
    const auto within = [](int64_t value) { return value >= -kLimit && value <= kLimit; };
    if (!within(x) || !within(y) || font.largestGlyphValue > kLimit) return false;
    if (!within(area.left) || !within(area.top) || !within(area.right) || !within(area.bottom)) {
        return false;
    }
    const int64_t room = kLimit - (x < 0 ? -x : x);  // for the pen, either way
    return font.largestPenStep == 0 ||
           static_cast<uint64_t>(bytes) <= static_cast<uint64_t>(room / font.largestPenStep);
}

// True when the glyph's whole rectangle, where it lands for the pen at penX and the line's top
// at `top`, misses `area`: then no part of it inside its page can be drawn either, and its page
// need not be looked up. Cheaper than ClipGlyph, for the glyphs of a line that runs off a side.
template <typename Coord>
LW_GLYPH_STEP bool GlyphMissesArea(const CharEntry& glyph, Coord penX, Coord top,
                                   const SurfaceRect& area) {
    const Coord left = penX + glyph.xoffset;
    const Coord row = top + glyph.yoffset;
    return left >= area.right || left + glyph.width <= area.left || row >= area.bottom ||
           row + glyph.height <= area.top;
}

// The part of the glyph's rectangle that drawing reads from `page`, the page the font draws it
// from: the part that holds its covered pixels where the font has found it, else all of the
// rectangle inside the page. Either way no pixel left out has coverage, and the part lies
// within the rectangle inside the page, so LineFitsIn32Bits holds for it as well.
template <typename Coord>
LW_GLYPH_STEP PageRectOf<Coord> DrawnPart(const LoadedFont& font, const CharEntry& glyph,
                                          const PageImage& page) {
    const InkRect* ink = font.InkRectOf(glyph);
    if (ink == nullptr) return ClipToPage<Coord>(glyph, page);
    return PageRectOf<Coord>{ink->left, ink->top, ink->right, ink->bottom};
}

// Clips `part`, the part of the glyph's rectangle inside its page that is to be drawn
// (DrawnPart), to `area` of a surface (which DrawableArea keeps inside it), for the pen at penX
// and the line's top at `top`, so the row kernels get only pixels they may write. Returns false
// when nothing of it can be drawn.
template <typename Coord>
LW_GLYPH_STEP bool ClipGlyph(const CharEntry& glyph, const PageImage& page, PageRectOf<Coord> part,
                             Coord penX, Coord top, const SurfaceRect& area,
                             glyph_rows::GlyphSpan* span) {
    // Page pixel (column, row) of the rectangle lands at (originX + column, originY + row).
    const Coord originX = penX + glyph.xoffset - Coord{glyph.x};
    const Coord originY = top + glyph.yoffset - Coord{glyph.y};

    PageRectOf<Coord> rect = part;
    rect.left = std::max(rect.left, Coord{area.left} - originX);
    rect.right = std::min(rect.right, Coord{area.right} - originX);
    rect.top = std::max(rect.top, Coord{area.top} - originY);
    rect.bottom = std::min(rect.bottom, Coord{area.bottom} - originY);
    if (rect.Empty()) return false;

    // The page is in memory, so its offsets fit the machine's own width.
    const ptrdiff_t stride = static_cast<ptrdiff_t>(page.width) * page.channels;
    span->sourceStride = stride;
    span->source = page.pixels + static_cast<ptrdiff_t>(rect.top) * stride +
                   static_cast<ptrdiff_t>(rect.left) * page.channels;
    span->firstRow = static_cast<ptrdiff_t>(originY + rect.top);
    span->firstColumn = static_cast<ptrdiff_t>(originX + rect.left);
    span->columns = static_cast<ptrdiff_t>(rect.right - rect.left);
    span->rows = static_cast<ptrdiff_t>(rect.bottom - rect.top);
    span->room = static_cast<ptrdiff_t>(
        std::min(Coord{page.width} - rect.left, Coord{area.right} - originX - rect.left));
    return true;
}
