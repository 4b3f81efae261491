/*
 * Lays out and draws small pictures of a font's page images on the specimen sheet. PlanPages gives
 * each page a slot and a size, with positions relative to the section's own corner; DrawPages adds
 * the sheet position and fills the slots in. The plan holds sizes and page numbers rather than
 * pixels, so drawing needs the same font and the same labels the plan was made with.
 */
#include "tools/specimen/specimen_pages.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "font/coverage.h"

namespace {

constexpr int kThumbnailBox = 256;  // the longer side, in sheet pixels
constexpr int kSlotMinimum = 180;   // room for the two label lines
constexpr int kGap = 12;
constexpr size_t kMostPages = 16;

// The page number indexes both pageTable here and pageImages in the callers; only a missing table
// or a null name is caught, not a number past the table's end.
std::string PageName(const LoadedFont& font, size_t page) {
    const FontDescriptor& descriptor = *font.descriptor;
    if (descriptor.pageTable == nullptr || descriptor.pageTable[page].file == nullptr) {
        return "(no file named)";
    }
    return descriptor.pageTable[page].file;
}

std::string PageTitle(const LoadedFont& font, size_t page) {
    const PageImage& image = font.pageImages[page];
    std::string title = "page " + std::to_string(page);
    if (image.pixels == nullptr) return title + ": not read";
    return title + ": " + std::to_string(image.width) + "x" + std::to_string(image.height) + ", " +
           std::to_string(image.channels) + (image.channels == 1 ? " channel" : " channels");
}

}  // namespace

PagesPlan PlanPages(const LoadedFont& font, int scale, const Labels& labels, int width) {
    PagesPlan plan;
    const int titleHeight = labels.LineHeight() + 4;
    const int labelHeight = 2 * labels.LineHeight() + 2;
    int x = 0, y = titleHeight, rowHeight = 0;
    const size_t pages = font.pageImages.size();
    for (size_t page = 0; page < std::min(pages, kMostPages); ++page) {
        const PageImage& image = font.pageImages[page];
        PagesPlan::Thumbnail thumbnail{page, 1, 1, 0, 0, 0, 0};
        if (image.pixels != nullptr && image.width > 0 && image.height > 0) {
            const int longer = std::max(image.width, image.height);
            // Rounded up, so that the longer side fits the box: 1000 page pixels give (1000 + 255)
            // / 256 = 4, a side of 250. Up to 256 it is 1.
            thumbnail.shrink = (longer + kThumbnailBox - 1) / kThumbnailBox;
            // Only small pages grow: 100 pixels at scale 3 give min(3, 256 / 100) = 2, a side of
            // 200. Past 256 the quotient is 0 and grow stays 1, so a page is never both shrunk and
            // grown.
            thumbnail.grow = std::max(1, std::min(scale, kThumbnailBox / longer));
            thumbnail.width =
                (image.width + thumbnail.shrink - 1) / thumbnail.shrink * thumbnail.grow;
            thumbnail.height =
                (image.height + thumbnail.shrink - 1) / thumbnail.shrink * thumbnail.grow;
        }
        const int slotWidth = std::max(thumbnail.width, kSlotMinimum);
        // A slot wider than the whole width still gets a row: at x = 0 it is placed without a
        // break, which would otherwise leave an empty row above it.
        if (x > 0 && x + slotWidth > width) {
            x = 0;
            y += rowHeight + kGap;
            rowHeight = 0;
        }
        thumbnail.x = x;
        thumbnail.y = y;
        x += slotWidth + kGap;
        rowHeight = std::max(rowHeight, labelHeight + std::max(thumbnail.height, 1));
        plan.thumbnails.push_back(thumbnail);
    }
    plan.pagesLeftOut = pages - plan.thumbnails.size();
    plan.height = y + rowHeight + (plan.pagesLeftOut > 0 ? labels.LineHeight() : 0);
    return plan;
}

void DrawPages(host::Bitmap& sheet, int x, int y, const PagesPlan& plan, const LoadedFont& font,
               const Labels& labels) {
    using namespace sheet_colour;
    const size_t pages = font.pageImages.size();
    labels.Draw(sheet, x, y,
                pages == 0 ? std::string("Pages: none")
                           : "Pages: " + std::to_string(pages) +
                                 ", as the plug-in sees them (dark where a glyph pixel is drawn)",
                kLabel);
    for (const PagesPlan::Thumbnail& thumbnail : plan.thumbnails) {
        const int left = x + thumbnail.x;
        const int top = y + thumbnail.y;
        const int slotWidth = std::max(thumbnail.width, kSlotMinimum);
        labels.Draw(sheet, left, top, PageTitle(font, thumbnail.page), kLabel);
        const std::string name = PageName(font, thumbnail.page);
        const std::vector<std::string> nameLines = labels.Wrap(name, slotWidth);
        labels.Draw(sheet, left, top + labels.LineHeight(),
                    nameLines.front() + (nameLines.size() > 1 ? "..." : ""), kNote);
        const int pictureTop = top + 2 * labels.LineHeight() + 2;
        const PageImage& image = font.pageImages[thumbnail.page];
        // The width stays 0 for a page without pixels, so this skip also keeps the loops below
        // from reading a null image.
        if (thumbnail.width == 0) continue;
        // Each thumbnail pixel is as dark as the share of its page pixels the plug-in draws.
        const int shrink = thumbnail.shrink;
        const int grow = thumbnail.grow;
        // Dividing by grow gives back the number of blocks. The last row and column may cover
        // fewer page pixels, hence the bounds below and the counting of pixels really visited.
        for (int row = 0; row < thumbnail.height / grow; ++row) {
            for (int column = 0; column < thumbnail.width / grow; ++column) {
                int64_t covered = 0, counted = 0;
                for (int64_t py = int64_t{row} * shrink;
                     py < std::min<int64_t>(int64_t{row + 1} * shrink, image.height); ++py) {
                    for (int64_t px = int64_t{column} * shrink;
                         px < std::min<int64_t>(int64_t{column + 1} * shrink, image.width); ++px) {
                        const unsigned char* pixel =
                            image.pixels + (py * image.width + px) * image.channels;
                        // Any coverage above zero counts as a whole pixel, however faint.
                        covered += Coverage(pixel, image.channels) != 0;
                        ++counted;
                    }
                }
                // One drawn pixel in a block of four gives 255 - 255 / 4 = 192, a light grey; a
                // full block gives 0, black.
                const uint32_t level =
                    static_cast<uint32_t>(255 - (covered * 255) / std::max<int64_t>(counted, 1));
                FillRect(sheet, left + column * grow, pictureTop + row * grow, grow, grow,
                         level << 16 | level << 8 | level);
            }
        }
        FrameAround(sheet, left, pictureTop, thumbnail.width, thumbnail.height, kNote);
    }
    // PlanPages added one label line to the height for this note, so it lands below the last row.
    if (plan.pagesLeftOut > 0) {
        labels.Draw(sheet, x, y + plan.height - labels.LineHeight(),
                    "and " + std::to_string(plan.pagesLeftOut) + " more pages, left out", kNote);
    }
}
