// The specimen sheet's page thumbnails: each page as the plug-in sees it, its coverage shown
// dark on light, reduced to fit a small box, or enlarged up to the sheet's scale when small.
#pragma once

#include <cstddef>
#include <vector>

#include "font/loaded_font.h"
#include "host/bitmap.h"
#include "tools/specimen/sheet_canvas.h"

struct PagesPlan {
    struct Thumbnail {
        size_t page;        // position in the font's pageImages
        int shrink;         // page pixels a thumbnail pixel stands for, across and down
        int grow;           // sheet pixels a page pixel takes when the page is small, likewise
        int x, y;           // the slot's top-left corner, from the section's
        int width, height;  // the picture's, in sheet pixels; 0 when the page was not read
    };
    std::vector<Thumbnail> thumbnails;
    size_t pagesLeftOut = 0;
    int height = 0;  // of the section, title included
};

PagesPlan PlanPages(const LoadedFont& font, int scale, const Labels& labels, int width);
void DrawPages(host::Bitmap& sheet, int x, int y, const PagesPlan& plan, const LoadedFont& font,
               const Labels& labels);
