// The specimen sheet's glyph grid: every glyph in a cell of its own, drawn by the plug-in from
// its one-character text, with its rectangle, the pen origin, the baseline (base), lineHeight
// and xadvance marked in thin lines of their own colours, and its id and character beneath.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "font/loaded_font.h"
#include "host/bitmap.h"
#include "plugin/host_api.h"
#include "tools/specimen/sheet_canvas.h"

struct GridPlan {
    std::vector<const CharEntry*> glyphs;  // shown, by id; point into charTable, own nothing
    size_t glyphsLeftOut = 0;              // drawable glyphs past the rows that fit
    int32_t firstIdLeftOut = 0, lastIdLeftOut = 0;  // their ids, when there are any
    size_t unreachable = 0;  // glyphs whose id no text holds (0, negative, surrogate, too large)
    // Every cell's glyph area, in font pixels from the pen origin (the pen's x, the top of the
    // line): columns [left, right), rows [top, bottom). Bounded, so a glyph reaching far out
    // does not make every cell huge; what lies past it is cut off and `cut` says so.
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    bool cut = false;
    int scale = 1;
    int areaWidth = 0, areaHeight = 0;  // sheet pixels, margins for the marks included
    int cellWidth = 0, cellHeight = 0;  // area, labels and the gap to the next cell
    int columns = 1;

    size_t rows() const {
        const size_t across = static_cast<size_t>(columns);
        return (glyphs.size() + across - 1) / across;
    }
    int height() const { return static_cast<int>(rows()) * cellHeight; }
};

// Cells for every glyph a text can reach, as many columns as fit maxWidth.
GridPlan PlanGrid(const LoadedFont& font, int scale, const Labels& labels, int maxWidth);

// Keeps the first rows that fit maxHeight (at least one) and counts the glyphs left out.
void LimitGridHeight(GridPlan& plan, int maxHeight);

// Draws the cells with their top-left corner at (x, y). `renderer` draws the font as number
// `fontNumber`.
void DrawGrid(host::Bitmap& sheet, int x, int y, const GridPlan& plan, const LoadedFont& font,
              IAGSFontRenderer& renderer, int fontNumber, const Labels& labels);

// One line naming each mark's colour, drawn as the mark is drawn; returns its height.
int LegendHeight(const Labels& labels);
void DrawLegend(host::Bitmap& sheet, int x, int y, const LoadedFont& font, const Labels& labels);
