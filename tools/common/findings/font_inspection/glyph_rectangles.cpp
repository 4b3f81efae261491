// glyph-page-out-of-range, glyph-outside-page: glyph rectangles on no page, or reaching
// outside theirs, which the plug-in draws only in part or not at all.
#include <string>

#include "font/page_rect.h"
#include "tools/common/findings/font_inspection/finding_words.h"
#include "tools/common/findings/font_inspection/inspected_font.h"
#include "tools/common/findings/font_inspection/rules.h"

namespace {

// The checks run from the page entry to its image to the clipped rectangle, and each one that
// reports ends the work, so a glyph gets at most one finding here. The messages name the page but
// not the glyph: Findings::Add joins equal messages, so many bad glyphs on one page become one
// finding with all their lines.
void ReportGlyphRectangle(const InspectedFont& font, const CharEntry& glyph, Findings& findings) {
    const int line = font.CharLine(&glyph);
    const size_t pageCount = font.loaded.pageImages.size();
    const PageImage* entry = font.loaded.PageEntryOf(glyph);
    if (entry == nullptr) {
        findings.Add(
            Severity::kChanges, "glyph-page-out-of-range", line,
            "glyphs on page " + std::to_string(glyph.page) + ", but the font has " +
                (pageCount == 0 ? std::string("no pages")
                                : Plural(static_cast<int64_t>(pageCount), "page", "pages") +
                                      " (numbered from 0)") +
                ": these glyphs draw nothing");
        return;
    }
    // A packed font's glyph in one channel is read from that channel's plane.
    const PageImage* drawn = font.loaded.PageOf(glyph);
    if (drawn == nullptr) return;  // reported with the page
    const PageImage& page = *drawn;

    const PageRect inside = ClipToPage(glyph, page);
    const int64_t left = inside.left, right = inside.right;
    const int64_t top = inside.top, bottom = inside.bottom;
    const std::string pageText = "page " + std::to_string(glyph.page) + " (" +
                                 std::to_string(page.width) + "x" + std::to_string(page.height) +
                                 " pixels)";
    // This comes before the edge comparison, which an empty rectangle could also satisfy and so be
    // reported as partly drawn.
    if (inside.Empty()) {
        findings.Add(
            Severity::kChanges, "glyph-outside-page", line,
            "glyph rectangles lie wholly outside " + pageText + ": these glyphs draw nothing");
        return;
    }
    // An edge that clipping moved means part of the glyph is lost: x=250 with width=10 ends at
    // 260, past a page 256 wide. The sums are made in 64 bits because a descriptor's x plus width
    // can overflow 32.
    if (left != glyph.x || top != glyph.y || right != int64_t{glyph.x} + glyph.width ||
        bottom != int64_t{glyph.y} + glyph.height) {
        findings.Add(Severity::kChanges, "glyph-outside-page", line,
                     "glyph rectangles reach outside " + pageText +
                         ": the plug-in draws only the part inside");
    }
}

}  // namespace

void ReportGlyphRectangles(const InspectedFont& font, Findings& findings) {
    for (const auto& entry : font.loaded.glyphIndex) {
        const CharEntry& glyph = *entry.second;
        // A glyph without area, such as a space, draws nothing anyway; its empty rectangle would
        // otherwise count as outside the page.
        if (glyph.width > 0 && glyph.height > 0) ReportGlyphRectangle(font, glyph, findings);
    }
}
