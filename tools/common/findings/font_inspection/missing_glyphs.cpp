// no-glyphs, no-space: a font that draws nothing, or runs its words together.
#include <algorithm>

#include "tools/common/findings/font_inspection/inspected_font.h"
#include "tools/common/findings/font_inspection/rules.h"

// The result tells the caller whether there is any glyph to inspect further; a missing space is
// reported but still returns true.
bool ReportMissingGlyphs(const InspectedFont& font, Findings& findings) {
    // The index being non-empty is not enough: it can hold entries that a count made and no line
    // filled, and CharLine gives 0 for those.
    const bool anyGlyph =
        std::any_of(font.loaded.glyphIndex.begin(), font.loaded.glyphIndex.end(),
                    [&](const auto& entry) { return font.CharLine(entry.second) != 0; });
    if (!anyGlyph) {
        findings.AddForFont(Severity::kChanges, "no-glyphs",
                            "the plug-in finds no glyphs in this font, so every text in it "
                            "draws nothing and measures 0");
        return false;
    }
    if (font.loaded.glyphIndex.count(32) == 0) {
        findings.AddForFont(Severity::kChanges, "no-space",
                            "the font has no glyph for the space (32): the plug-in moves "
                            "nothing for a character without a glyph, so the words of "
                            "every text run together");
    }
    return true;
}
