// duplicate-glyph: an id given on more than one char line; the plug-in keeps the last.
#include <cstdint>
#include <map>
#include <string>

#include "tools/common/findings/font_inspection/finding_words.h"
#include "tools/common/findings/font_inspection/inspected_font.h"
#include "tools/common/findings/font_inspection/rules.h"

// Goes through the char table rather than the glyph index, because the index holds one entry per
// id and so cannot show a repeat.
void ReportDuplicateGlyphs(const InspectedFont& font, Findings& findings) {
    std::map<int32_t, const CharEntry*> first;
    for (int32_t i = 0; i < font.descriptor.charsCount; ++i) {
        const CharEntry* glyph = &font.descriptor.charTable[i];
        const int line = font.CharLine(glyph);
        if (line == 0) continue;  // an entry no line filled
        auto found = first.find(glyph->id);
        if (found == first.end()) {
            first.emplace(glyph->id, glyph);
            continue;
        }
        const CharEntry& earlier = *found->second;
        // A repeat that agrees in these fields is only a note. If one differs, say xadvance 9 and
        // then 10, the later line alters what is drawn and the finding is kChanges.
        const bool same = earlier.x == glyph->x && earlier.y == glyph->y &&
                          earlier.width == glyph->width && earlier.height == glyph->height &&
                          earlier.xoffset == glyph->xoffset && earlier.yoffset == glyph->yoffset &&
                          earlier.xadvance == glyph->xadvance && earlier.page == glyph->page;
        findings.Add(same ? Severity::kNote : Severity::kChanges, "duplicate-glyph", line,
                     "glyph " + GlyphName(glyph->id) + " is given again on this line " +
                         "(first on line " + std::to_string(font.CharLine(&earlier)) + ")" +
                         (same ? ", the same both times" : "; the plug-in uses this later one"));
        // The later entry replaces the earlier one in the map, as it does in the plug-in, so a
        // third line with this id is compared with the second.
        found->second = glyph;
    }
}
