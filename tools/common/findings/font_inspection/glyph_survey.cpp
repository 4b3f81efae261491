/*
 * Measures the pixels under the glyph rectangles, giving totals for each page and the highest and
 * lowest ink in the font. SurveyGlyphs makes one page record per page image, then SurveyGlyph
 * clips each indexed glyph that has an area and adds its counts to the record at the glyph's page
 * number. The survey keeps pointers to the font's glyph entries, so the font must outlive it.
 */
#include "tools/common/findings/font_inspection/glyph_survey.h"

#include <algorithm>

#include "font/coverage.h"
#include "font/page_rect.h"

unsigned CoverageAt(const PageImage& page, int64_t column, int64_t row) {
    return Coverage(page.pixels + (row * page.width + column) * static_cast<int64_t>(page.channels),
                    page.channels);
}

namespace {

bool Coloured(const PageImage& page, int64_t column, int64_t row) {
    if (page.channels < 3) return false;
    const unsigned char* pixel =
        page.pixels + (row * page.width + column) * static_cast<int64_t>(page.channels);
    const int high = std::max({pixel[0], pixel[1], pixel[2]});
    const int low = std::min({pixel[0], pixel[1], pixel[2]});
    return high - low > 48;
}

void SurveyGlyph(const LoadedFont& font, const CharEntry& glyph, GlyphSurvey* survey) {
    if (font.PageEntryOf(glyph) == nullptr) return;  // on no page of the font
    // The glyph is counted before its pixels are looked at, so one with no image or wholly outside
    // still counts.
    PageStats& stats = survey->pages[static_cast<size_t>(glyph.page)];
    ++stats.glyphs;
    // A packed font's glyph in one channel is read from that channel's plane.
    const PageImage* drawn = font.PageOf(glyph);
    if (drawn == nullptr) return;
    const PageImage& page = *drawn;
    const PageRect inside = ClipToPage(glyph, page);
    if (inside.Empty()) return;
    const int64_t left = inside.left, right = inside.right;
    const int64_t top = inside.top, bottom = inside.bottom;

    int64_t covered = 0;
    // Both start beyond the rectangle, so the first covered pixel replaces them; they mean nothing
    // while covered is 0.
    int64_t firstInkRow = bottom, lastInkRow = top - 1;
    for (int64_t row = top; row < bottom; ++row) {
        for (int64_t column = left; column < right; ++column) {
            const unsigned coverage = CoverageAt(page, column, row);
            if (coverage == 0) continue;
            ++covered;
            firstInkRow = std::min(firstInkRow, row);
            lastInkRow = std::max(lastInkRow, row);
            if (coverage < 255) ++stats.partialPixels;
            if (coverage == 255) ++stats.fullPixels;
            if (coverage >= 128 && Coloured(page, column, row)) ++stats.colouredPixels;
        }
    }
    stats.coveredPixels += covered;
    if (covered > 0) {
        // Where the drawn pixels reach, measured down from the top of the line.
        const int64_t inkTop = int64_t{glyph.yoffset} + (firstInkRow - glyph.y);
        // The added 1 puts the bottom just below the last inked row: with yoffset=4, y=100 and ink
        // in rows 102 to 109, the ink runs from 6 to 14.
        const int64_t inkBottom = int64_t{glyph.yoffset} + (lastInkRow + 1 - glyph.y);
        if (survey->highest == nullptr || inkTop < survey->highestInk) {
            survey->highest = &glyph;
            survey->highestInk = inkTop;
        }
        if (survey->lowest == nullptr || inkBottom > survey->lowestInk) {
            survey->lowest = &glyph;
            survey->lowestInk = inkBottom;
        }
    }
    stats.area += (right - left) * (bottom - top);
    // Sizes are those left after clipping. Solid means no pixel has zero coverage, so partly
    // covered ones count too.
    if (right - left >= 3 && bottom - top >= 3) {
        ++stats.sizeableGlyphs;
        if (covered == (right - left) * (bottom - top)) ++stats.solidGlyphs;
    }
}

}  // namespace

GlyphSurvey SurveyGlyphs(const LoadedFont& font) {
    GlyphSurvey survey;
    survey.pages.resize(font.pageImages.size());
    for (const auto& entry : font.glyphIndex) {
        const CharEntry& glyph = *entry.second;
        if (glyph.width > 0 && glyph.height > 0) SurveyGlyph(font, glyph, &survey);
    }
    return survey;
}
