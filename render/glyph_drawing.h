// Drawing a text in a loaded font onto a surface: every covered pixel of each glyph's rectangle
// is written in one solid pixel value.
#pragma once

#if !defined(LETTERWICK_LAYER) || LETTERWICK_LAYER < 3
#error "render/ sits above the code that includes it"
#endif

#include <cstdint>

#include "font/loaded_font.h"
#include "render/surface.h"

// Draws [text, end), a text that passed ValidateText, with the pen starting at x and the top of
// the line at y. `pixel` is the raw pixel value in the surface's own format; at depths below 32
// only its low bytes are written (one at 8 bits, two at 15 and 16, three at 24). Only pixels
// inside the surface are written; a surface without rows or of another depth is left alone.
// (Not named DrawText: windows.h makes that name a macro.)
void DrawTextOnSurface(const LoadedFont& font, const char* text, const char* end,
                       const Surface& surface, int64_t x, int64_t y, uint32_t pixel) noexcept;
