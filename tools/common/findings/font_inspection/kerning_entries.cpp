// duplicate-kerning, kerning-first-zero, kerning-without-glyph: kerning lines the plug-in
// applies otherwise than meant, or never.
#include <cstdint>
#include <map>
#include <string>
#include <utility>

#include "tools/common/findings/font_inspection/finding_words.h"
#include "tools/common/findings/font_inspection/inspected_font.h"
#include "tools/common/findings/font_inspection/rules.h"

// Each pair gets at most one finding: a repeat is settled first, then a first of 0, then missing
// glyphs. A pair that reaches a later test has passed the ones before it.
void ReportKerningEntries(const InspectedFont& font, Findings& findings) {
    // Holds the first entry of each pair, which is the one the plug-in applies.
    std::map<std::pair<int32_t, int32_t>, const KerningEntry*> seen;
    for (int32_t i = 0; i < font.descriptor.kerningsCount; ++i) {
        const KerningEntry* pair = &font.descriptor.kerningTable[i];
        const int line = font.KerningLine(pair);
        // An entry that no line filled has nothing a finding could point at, and its values must
        // not enter the map as a first occurrence.
        if (line == 0) continue;
        const std::string names =
            "the pair " + GlyphName(pair->first) + ", " + GlyphName(pair->second);
        auto found = seen.find({pair->first, pair->second});
        if (found != seen.end()) {
            const KerningEntry& earlier = *found->second;
            // Repeats are compared with the first entry, not with the one just before. For amounts
            // -1, -2, -1 the second entry is reported as a change, while the third is only a note.
            if (earlier.amount == pair->amount) {
                findings.Add(Severity::kNote, "duplicate-kerning", line,
                             "kerning pairs are given again, with the same amount as the "
                             "first time; the plug-in applies the first, which is the same");
            } else {
                findings.Add(Severity::kChanges, "duplicate-kerning", line,
                             names + " is given again on this line (first on line " +
                                 std::to_string(font.KerningLine(&earlier)) +
                                 "); the plug-in applies the first one, amount " +
                                 std::to_string(earlier.amount) + ", not " +
                                 std::to_string(pair->amount));
            }
            continue;
        }
        seen.emplace(std::make_pair(pair->first, pair->second), pair);
        // Reported only when it moves something: the amount is not 0 and the second character has
        // a glyph. Any other pair with first 0 goes on to the glyph test below.
        if (pair->first == 0 && pair->amount != 0 && font.loaded.glyphIndex.count(pair->second)) {
            findings.Add(Severity::kChanges, "kerning-first-zero", line,
                         "this kerning pair has first 0, so the plug-in moves " +
                             GlyphName(pair->second) + " by " + std::to_string(pair->amount) +
                             " pixels whenever a text begins with it");
            continue;
        }
        const bool firstGlyph = font.loaded.glyphIndex.count(pair->first) != 0;
        const bool secondGlyph = font.loaded.glyphIndex.count(pair->second) != 0;
        if (!firstGlyph || !secondGlyph) {
            findings.Add(Severity::kNote, "kerning-without-glyph", line,
                         "kerning pairs name characters the font has no glyph for; they "
                         "never apply");
        }
    }
}
