/*
 * Runs the font rules in turn over one loaded font, then, in a separate call, sums the font up in
 * a line of text. The rules share an InspectedFont, which joins the loaded tables to the
 * descriptor's lines, and add to one Findings list, so their order here is the order in which new
 * findings are listed.
 */
#include "tools/common/findings/font_inspection.h"

#include <cstdint>

#include "tools/common/findings/font_inspection/finding_words.h"
#include "tools/common/findings/font_inspection/inspected_font.h"
#include "tools/common/findings/font_inspection/rules.h"

void InspectFont(const LoadedFont& font, const PageLookup& pages, const GameFileMap& files,
                 const DescriptorLines& lines, const DistanceFieldKeys& keys, Findings& findings) {
    InspectedFont inspected(font, pages, files, lines, keys);
    ReportLineHeight(inspected, findings);
    if (ReportMissingGlyphs(inspected, findings)) {
        // ReportGlyphReach takes its lowest and highest glyphs from this survey, so it has to be
        // filled before that call.
        inspected.survey = SurveyGlyphs(font);
        ReportGlyphRectangles(inspected, findings);
        ReportGlyphReach(inspected, findings);
    }
    ReportPageFiles(inspected, findings);
    ReportPageCoverage(inspected, findings);
    ReportDuplicateGlyphs(inspected, findings);
    ReportKerningEntries(inspected, findings);
    ReportGlyphIds(inspected, findings);
    ReportChannelSettings(inspected, findings);
}

std::string DescribeFont(const LoadedFont& font, const DescriptorLines& lines) {
    const FontDescriptor& descriptor = *font.descriptor;
    int64_t glyphs = 0, pairs = 0;
    for (const auto& entry : font.glyphIndex) {
        // LineOf gives 0 for an entry that no line filled, so such entries add nothing. The index
        // holds one entry per id: char lines for 65, 65 and 66 count as 2 glyphs.
        glyphs += LineOf(lines.chars, entry.second, descriptor.charTable, sizeof(CharEntry)) != 0;
    }
    for (const auto& entry : font.kerningIndex) {
        pairs += LineOf(lines.kernings, entry.second, descriptor.kerningTable,
                        sizeof(KerningEntry)) != 0;
    }
    std::string text = Plural(glyphs, "glyph", "glyphs") + ", " +
                       Plural(pairs, "kerning pair", "kerning pairs") + ", lineHeight " +
                       std::to_string(descriptor.lineHeight) + ", " +
                       Plural(static_cast<int64_t>(font.pageImages.size()), "page", "pages");
    for (size_t i = 0; i < font.pageImages.size(); ++i) {
        const PageImage& page = font.pageImages[i];
        text += i == 0 ? ": " : ", ";
        // A page without pixels keeps its place as "none", so position still tells the page
        // number: "2 pages: 256x256 RGBA, none" means page 1 is missing.
        text += page.pixels == nullptr
                    ? "none"
                    : std::to_string(page.width) + "x" + std::to_string(page.height) + " " +
                          ChannelName(page.channels);
    }
    return text;
}
