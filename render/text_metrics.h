// Measuring a text in a loaded font.
#pragma once

#if !defined(LETTERWICK_LAYER) || LETTERWICK_LAYER < 3
#error "render/ sits above the code that includes it"
#endif

#include <cstdint>

#include "font/loaded_font.h"
#include "render/text_options.h"

// The width of [text, end), a text that passed ValidateText in the encoding: the pen position
// at which the last glyph starts, plus that glyph's width, clamped to the 32-bit range. 0
// without glyphs.
int32_t TextWidth(const LoadedFont& font, const char* text, const char* end,
                  TextEncoding encoding = TextEncoding::Utf8) noexcept;

// The height of every text in the font: its lineHeight.
int32_t TextHeight(const LoadedFont& font) noexcept;
