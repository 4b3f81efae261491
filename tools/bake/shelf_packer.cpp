/*
 * Places rectangles by walking them from tallest to shortest with a pen that moves right along a
 * shelf, then down to a new shelf, then to a new page. The sort works on indices, so the caller's
 * vector keeps its order and each result lands in its own element. Gaps left on an earlier shelf
 * or page are not revisited.
 */
#include "tools/bake/shelf_packer.h"

#include <algorithm>
#include <numeric>
#include <string>

#include "tools/common/tool_error.h"

int32_t PackRects(std::vector<PackedRect>& rects, int32_t pageWidth, int32_t pageHeight,
                  int32_t spacing) {
    // Tallest first, so each shelf is about as high as what it holds.
    std::vector<size_t> order(rects.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        if (rects[a].height != rects[b].height) return rects[a].height > rects[b].height;
        return rects[a].width > rects[b].width;
    });

    int32_t page = 0;
    int64_t penX = 0, shelfY = 0, shelfHeight = 0;
    for (size_t i : order) {
        PackedRect& rect = rects[i];
        if (rect.width <= 0 || rect.height <= 0) {
            rect.x = rect.y = rect.page = 0;
            continue;
        }
        if (rect.width > pageWidth || rect.height > pageHeight) {
            throw ToolError("a glyph of " + std::to_string(rect.width) + "x" +
                            std::to_string(rect.height) + " pixels does not fit a page of " +
                            std::to_string(pageWidth) + "x" + std::to_string(pageHeight) +
                            "; give a larger --page-size");
        }
        // With a page 10 wide and spacing 1, a first rectangle 5 wide leaves the pen at 6; a
        // second of that width would end at 11, so it starts the next shelf.
        if (penX + rect.width > pageWidth) {
            penX = 0;
            shelfY += shelfHeight + spacing;
            shelfHeight = 0;
        }
        if (shelfY + rect.height > pageHeight) {
            ++page;
            penX = shelfY = shelfHeight = 0;
        }
        rect.x = static_cast<int32_t>(penX);
        rect.y = static_cast<int32_t>(shelfY);
        rect.page = page;
        penX += rect.width + spacing;
        shelfHeight = std::max<int64_t>(shelfHeight, rect.height);
    }
    return page + 1;
}
