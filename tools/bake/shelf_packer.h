// Packing glyph rectangles into pages of one size, shelf by shelf.
#pragma once

#include <cstdint>
#include <vector>

struct PackedRect {
    int32_t width = 0;  // in: the rectangle's size
    int32_t height = 0;
    int32_t x = 0;  // out: where it went; empty rectangles stay at 0, 0 on page 0
    int32_t y = 0;
    int32_t page = 0;
};

// Places every rectangle inside a pageWidth × pageHeight page, `spacing` empty pixels from its
// neighbours, opening new pages as they fill. Returns the number of pages used (at least 1).
// Throws ToolError when a rectangle is larger than a page.
int32_t PackRects(std::vector<PackedRect>& rects, int32_t pageWidth, int32_t pageHeight,
                  int32_t spacing);
