// Drawing a text in a loaded font onto a surface: every covered pixel of each glyph's rectangle
// is written in one solid pixel value.
#pragma once

#if !defined(LETTERWICK_LAYER) || LETTERWICK_LAYER < 3
#error "render/ sits above the code that includes it"
#endif

#include <cstdint>

#include "font/loaded_font.h"
#include "render/surface.h"
#include "render/text_options.h"

// Draws [text, end), a text that passed ValidateText in the options' encoding, with the pen
// starting at x and the top of the line at y. `pixel` is the raw pixel value in the surface's
// own format; at depths below 32 only its low bytes are written (one at 8 bits, two at 15 and
// 16, three at 24), solid wherever a glyph covers a pixel at all. At 32 bits the options may
// ask for smoothing and page colours (render/pixel_blend.h). Glyphs are drawn in text order, so
// a later one blends over an earlier one. Only pixels inside the surface and its clip rectangle
// are written; a surface without rows or of another depth is left alone. Nothing is
// allocated. (Not named DrawText: windows.h makes that name a macro.)
void DrawTextOnSurface(const LoadedFont& font, const char* text, const char* end,
                       const Surface& surface, int64_t x, int64_t y, uint32_t pixel,
                       const TextOptions& options = {}) noexcept;
