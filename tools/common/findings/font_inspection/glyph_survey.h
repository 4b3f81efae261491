// One pass over the glyphs' pixels under the plug-in's coverage rule, which several rules read:
// what each page's glyphs look like, and how far drawn pixels reach above and below the line.
#pragma once

#include <cstdint>
#include <vector>

#include "font/loaded_font.h"

// What the glyphs on one page look like under the plug-in's coverage rule.
struct PageStats {
    int64_t glyphs = 0;          // glyphs with a rectangle, drawn from this page
    int64_t sizeableGlyphs = 0;  // of them, those of 3x3 pixels or more inside the page
    int64_t solidGlyphs = 0;     // of those, the ones every pixel of which is covered
    int64_t coveredPixels = 0;
    int64_t partialPixels = 0;   // covered, but not fully: anti-aliased edges
    int64_t colouredPixels = 0;  // clearly covered pixels whose colour is not a grey
    int64_t fullPixels = 0;      // covered with 255
    int64_t area = 0;            // pixels of the rectangles inside the page
};

struct GlyphSurvey {
    std::vector<PageStats> pages;  // one for each of the font's pages
    // The glyphs whose drawn pixels reach highest and lowest, and how far, measured down from
    // the top of the line. Point into the descriptor's charTable; null when nothing is drawn.
    const CharEntry* highest = nullptr;
    const CharEntry* lowest = nullptr;
    int64_t highestInk = 0;
    int64_t lowestInk = 0;
};

GlyphSurvey SurveyGlyphs(const LoadedFont& font);

// The plug-in's own coverage rule (font/coverage.h), at a pixel of the page.
unsigned CoverageAt(const PageImage& page, int64_t column, int64_t row);
