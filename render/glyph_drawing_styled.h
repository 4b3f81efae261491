// Drawing a text at 32 bits with smoothing, page colours or both (render/pixel_blend.h): the
// part of DrawTextOnSurface (render/glyph_drawing.h) that those options take.
#pragma once

#if !defined(LETTERWICK_LAYER) || LETTERWICK_LAYER < 3
#error "render/ sits above the code that includes it"
#endif

#include <cstdint>

#include "font/loaded_font.h"
#include "render/surface.h"
#include "render/text_options.h"

// As DrawTextOnSurface, onto a 32-bit surface that has rows and a drawable area, for options
// that ask for smoothing, page colours or both; other options draw nothing here.
void DrawStyledTextOnSurface(const LoadedFont& font, const char* text, const char* end,
                             const Surface& surface, int64_t x, int64_t y, uint32_t pixel,
                             const TextOptions& options) noexcept;
