// The specimen sheet's kerning line: the font's kerned pairs drawn by the plug-in as a text
// would draw them, and beneath each the same two glyphs set side by side without kerning.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "font/loaded_font.h"
#include "host/bitmap.h"
#include "plugin/host_api.h"
#include "tools/specimen/sheet_canvas.h"

struct KernedPair {
    const CharEntry* first;   // points into charTable; owns nothing
    const CharEntry* second;  // likewise
    int32_t amount;           // what the plug-in applies between them
    int32_t start;            // font pixels from the first pen to the leftmost pixel drawn
    int32_t width;            // font pixels the pair's slot takes, gap included
};

struct KerningPlan {
    std::vector<KernedPair> pairs;  // shown: the largest amounts first
    size_t pairsInFont = 0;         // distinct pairs with a non-zero amount and both glyphs
    int scale = 1;
    int rowHeight = 0;       // sheet pixels
    int nameWidth = 0;       // the row names' column
    int32_t lineHeight = 1;  // font pixels drawn of each row
};

// As many pairs as fit `width` sheet pixels.
KerningPlan PlanKerning(const LoadedFont& font, int scale, const Labels& labels, int width);
int KerningHeight(const KerningPlan& plan, const Labels& labels);
void DrawKerning(host::Bitmap& sheet, int x, int y, const KerningPlan& plan,
                 IAGSFontRenderer& renderer, int fontNumber, const Labels& labels);
