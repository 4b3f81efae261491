// id-unreachable, id-control, ids-above-127: glyph ids that no text reaches, or that only
// texts of one format reach.
#include <cstdint>
#include <string>
#include <vector>

#include "tools/common/findings/descriptor_lines.h"
#include "tools/common/findings/font_inspection/finding_words.h"
#include "tools/common/findings/font_inspection/inspected_font.h"
#include "tools/common/findings/font_inspection/rules.h"

// Sorts the ids in the glyph index into three lists that do not overlap, then adds at most one
// note for each list, with its count and the line of the first id in it. One font can get all
// three notes. Ids from 1 to 127 go into no list.
void ReportGlyphIds(const InspectedFont& font, Findings& findings) {
    std::vector<int32_t> high, control, unreachable;
    for (const auto& entry : font.loaded.glyphIndex) {
        const int32_t id = entry.first;
        if (font.CharLine(entry.second) == 0) continue;  // a cleared entry of an overcount
        // The order of these tests matters, as each later one would also take ids meant for an
        // earlier one: the surrogate 0xD800 is above 127 too, and so is 128, which belongs with
        // the control characters, while 160 is the first to count as high.
        if (!Reachable(id)) {
            unreachable.push_back(id);
        } else if (id >= 0x80 && id < 0xA0) {
            control.push_back(id);
        } else if (id > 127) {
            high.push_back(id);
        }
    }
    if (!unreachable.empty()) {
        // The id came from this same index, so at() finds it and does not throw.
        const CharEntry* glyph = font.loaded.glyphIndex.at(unreachable[0]);
        findings.Add(
            Severity::kNote, "id-unreachable", font.CharLine(glyph),
            Plural(static_cast<int64_t>(unreachable.size()), "glyph has an id", "glyphs have ids") +
                " that no text can hold (" + GlyphName(unreachable[0]) +
                "): the plug-in never draws " + (unreachable.size() == 1 ? "it" : "them"));
    }
    if (!control.empty()) {
        findings.Add(
            Severity::kNote, "id-control", font.CharLine(font.loaded.glyphIndex.at(control[0])),
            Plural(static_cast<int64_t>(control.size()), "glyph has an id", "glyphs have ids") +
                " from 128 to 159, which are control characters in Unicode. If "
                "they stand for Windows-1252 characters (128 is the euro sign "
                "there), no UTF-8 text will reach them, since the plug-in looks glyphs "
                "up by Unicode code point; they draw for a game whose text format is "
                "ASCII/ANSI, with SetBMFontAnsiText(fontNumber, true)");
    }
    // From here on there is only the note for high ids, so a check added below this return would
    // be skipped for a font without them.
    if (high.empty()) return;
    std::string examples;
    // Four examples at most: ids 196, 214, 220, 223 and 228 are shown as 'Ä' (196), 'Ö' (214), 'Ü'
    // (220), 'ß' (223), ... while the count in the message still says 5.
    for (size_t i = 0; i < high.size() && i < 4; ++i) {
        examples += (i > 0 ? ", " : "") + GlyphName(high[i]);
    }
    if (high.size() > 4) examples += ", ...";
    std::string message =
        Plural(static_cast<int64_t>(high.size()), "glyph has an id", "glyphs have ids") +
        " above 127 (" + examples +
        "). Unless told otherwise the plug-in reads the game's texts as UTF-8 and looks "
        "glyphs up by Unicode code point, so the ids must be Unicode code points and the "
        "game's text format UTF-8. A game that keeps the ASCII/ANSI text format calls "
        "SetBMFontAnsiText(fontNumber, true) (on by itself with engines before 3.6): each "
        "byte is then one character, and the ids must be the bytes of the game's code "
        "page, as a font made with unicode=0 for that character set has them";
    // Both are needed, since the sentence quotes the charset. It brings its own full stop in front
    // because the message so far ends without one.
    if (font.descriptor.unicode == 0 && !font.lines.charset.empty()) {
        message += ". The font says unicode=0 charset=" + Shown(font.lines.charset) +
                   ": if its ids are codes of that character set rather than Unicode, "
                   "only ANSI text reaches them";
    }
    findings.Add(Severity::kNote, "ids-above-127",
                 font.CharLine(font.loaded.glyphIndex.at(high[0])), message);
}
