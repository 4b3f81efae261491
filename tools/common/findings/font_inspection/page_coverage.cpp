// solid-boxes, anti-aliased, coloured-glyphs: what the plug-in's coverage rule makes of the
// pages' pixels. A distance field (distance_fields.cpp) is reported instead of the last two.
#include <cstdint>
#include <string>

#include "tools/common/findings/font_inspection/finding_words.h"
#include "tools/common/findings/font_inspection/inspected_font.h"
#include "tools/common/findings/font_inspection/rules.h"

namespace {

// Looks at the whole image, including the parts no glyph uses, and stops at the first uncovered
// pixel, so the full scan is paid only by a page that really is covered.
bool WholePageCovered(const PageImage& page) {
    for (int64_t row = 0; row < page.height; ++row) {
        for (int64_t column = 0; column < page.width; ++column) {
            if (CoverageAt(page, column, row) == 0) return false;
        }
    }
    return true;
}

// Called only when one of the two conditions for solid boxes holds. The whole page is the stronger
// statement, so it wins over the glyph counts when both are true.
std::string SolidReason(const PageImage& page, bool wholePage, const PageStats& stats) {
    const std::string where = wholePage ? "every pixel of the page"
                                        : "every pixel of " + std::to_string(stats.solidGlyphs) +
                                              " of its " + std::to_string(stats.sizeableGlyphs) +
                                              " glyph rectangles";
    // Two and four channels carry alpha, from which coverage is taken; the others are judged by
    // not being black, so the wording follows the same split as CoverageRule.
    const bool alpha = page.channels == 2 || page.channels == 4;
    return (alpha ? "has alpha above 0 in " : "has no black pixel in ") + where;
}

std::string CoverageRule(const PageImage& page) {
    switch (page.channels) {
        case 2:
        case 4:
            return "The plug-in takes a glyph's shape from the alpha channel: save the page "
                   "with the glyphs in the alpha channel on a transparent background.";
        case 1:
            return "The plug-in draws every pixel of a grey page that is not black: the "
                   "glyphs must be light on black.";
        default:
            return "The plug-in draws every pixel of an RGB page that is not black: give "
                   "the page a black background, or an alpha channel that holds the "
                   "glyphs.";
    }
}

}  // namespace

// Solid boxes are judged page by page, while the remaining findings need the sums over all pages
// and so come after the loop. The survey must have been taken before, or the sums are 0 and
// nothing but empty stats is judged.
void ReportPageCoverage(const InspectedFont& font, Findings& findings) {
    int64_t covered = 0, partial = 0, full = 0, area = 0, coloured = 0;
    for (size_t i = 0; i < font.loaded.pageImages.size(); ++i) {
        const PageImage& page = font.loaded.pageImages[i];
        const PageStats& stats = font.survey.pages[i];
        // WholePageCovered reads the pixels directly, so a page without an image has to be left
        // out here; ReportPageFiles tells why it has none.
        if (page.pixels == nullptr) continue;
        covered += stats.coveredPixels;
        partial += stats.partialPixels;
        full += stats.fullPixels;
        area += stats.area;
        coloured += stats.colouredPixels;
        const int line = font.PageLine(i);
        const bool wholePage = WholePageCovered(page);
        // At least nine in ten, in whole numbers: 9 solid of 10 gives 90 >= 90 and passes. With 3
        // sizeable glyphs all must be solid, since 2 give 20 against 27. Fewer than 3 are too few
        // to judge by.
        const bool mostGlyphs =
            stats.sizeableGlyphs >= 3 && stats.solidGlyphs * 10 >= stats.sizeableGlyphs * 9;
        // A page no glyph uses draws nothing, even if it is covered throughout.
        if (stats.glyphs == 0 || (!wholePage && !mostGlyphs)) continue;
        findings.Add(Severity::kChanges, "solid-boxes", line,
                     "page " + std::to_string(i) + " (" + ChannelName(page.channels) + ") " +
                         SolidReason(page, wholePage, stats) +
                         ", so its glyphs draw as solid boxes. " + CoverageRule(page));
    }
    // A distance field has soft edges by nature, so once it is reported the anti-aliasing and
    // colour notes would only mislead.
    if (ReportDistanceField(font, covered, full, area, findings)) return;
    // The percentage below is rounded up, so that a small share never reads as 0%: 1 partly
    // covered pixel of 1000 gives (100 + 999) / 1000 = 1. Testing covered first also keeps the
    // division from 0.
    if (covered > 0 && partial > 0) {
        findings.AddForFont(
            Severity::kNote, "anti-aliased",
            "the glyphs have anti-aliased edges (" +
                std::to_string((partial * 100 + covered - 1) / covered) +
                "% of their drawn pixels are partly covered): unless told otherwise the "
                "plug-in draws each such pixel in full colour, so edges come out solid and "
                "glyphs bolder than in the page. In a 32-bit game, call "
                "SetBMFontSmoothing(fontNumber, true) to blend them, and with the font's "
                "automatic outline turn on the game's \"Anti-alias fonts\" setting too");
    }
    // More than one drawn pixel in twenty must be coloured, so a few stray tinted pixels do not
    // count: of 1000 covered pixels, 50 are not enough and 51 are.
    if (covered > 0 && coloured * 20 > covered) {
        findings.AddForFont(
            Severity::kNote, "coloured-glyphs",
            "the glyphs in the page images are coloured, but unless told otherwise the "
            "plug-in draws every glyph in the one colour of the text, from the glyphs' "
            "shapes alone. In a 32-bit game, call SetBMFontPageColours(fontNumber, true) "
            "to draw the pages' colours, tinted by the text's colour (white shows them as "
            "they are)");
    }
}
