// The part of a glyph's rectangle that lies inside its page: only that part is ever read.
#pragma once

#if !defined(LETTERWICK_LAYER) || LETTERWICK_LAYER < 2
#error "font/ sits above the code that includes it"
#endif

#include <algorithm>
#include <cstdint>

#include "descriptor/font_descriptor.h"
#include "font/font_files.h"

// A rectangle of page pixels, [left, right) by [top, bottom); empty when either side is.
template <typename Coord>
struct PageRectOf {
    Coord left;
    Coord top;
    Coord right;
    Coord bottom;

    bool Empty() const { return left >= right || top >= bottom; }
};
using PageRect = PageRectOf<int64_t>;

// The walk over a line's glyphs and its small steps for every glyph drawn or measured: always
// inlined, since a call apiece costs about as much as drawing a short glyph. Left to itself the
// compiler stops inlining them where a file grows past its budget, and each walk is compiled
// for every pixel size, row path and drawing option: a change to the rows alone once made
// solid drawing a tenth slower that way.
#if defined(__GNUC__) || defined(__clang__)
#define LW_GLYPH_STEP inline __attribute__((always_inline))
#else
#define LW_GLYPH_STEP inline
#endif

// The part of the glyph's rectangle that lies inside the page, in Coord: 64 bits hold any
// glyph's, 32 bits only those that drawing has checked (render/glyph_clip.h). A rectangle that
// is not Empty() lies within the page.
template <typename Coord = int64_t>
LW_GLYPH_STEP PageRectOf<Coord> ClipToPage(const CharEntry& glyph, const PageImage& page) {
    return PageRectOf<Coord>{std::max<Coord>(glyph.x, 0), std::max<Coord>(glyph.y, 0),
                             std::min<Coord>(Coord{glyph.x} + glyph.width, page.width),
                             std::min<Coord>(Coord{glyph.y} + glyph.height, page.height)};
}
