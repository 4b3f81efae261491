// The part of a glyph's rectangle that holds its covered pixels. A page pixel of coverage 0
// leaves the surface as it was, however the text is drawn (solid, smoothed, in page colours),
// so drawing need read no more than that part. Generators leave much of a rectangle empty:
// padding, the room kept for effects, the sides of narrow letters. Some fonts' glyphs cover no
// more than a third of their rectangles.
#pragma once

#if !defined(LETTERWICK_LAYER) || LETTERWICK_LAYER < 2
#error "font/ sits above the code that includes it"
#endif

#include <cstddef>
#include <cstdint>

#include "font/font_files.h"
#include "font/page_rect.h"

// The covered part of a glyph, in 32 bits: it lies inside its page.
using InkRect = PageRectOf<int32_t>;

// The smallest rectangle within `inside`, which lies inside the page, that holds every pixel
// of the page with coverage; an empty rectangle when none has any. Reads at most
// InkReads(inside) pixels.
InkRect FindInk(const PageImage& page, const InkRect& inside);

// What FindInk reads at most: each pixel three times, and a few words more a row.
inline size_t InkReads(const InkRect& inside) {
    const size_t rows = size_t(inside.bottom - inside.top);
    return 3 * size_t(inside.right - inside.left) * rows + 24 * rows;
}
