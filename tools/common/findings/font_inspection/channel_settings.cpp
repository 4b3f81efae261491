// packed-channels, alpha-holds-outline: the common line's channel keys against what the
// plug-in draws from each channel.
#include <cstdint>
#include <string>

#include "tools/common/findings/font_inspection/finding_words.h"
#include "tools/common/findings/font_inspection/inspected_font.h"
#include "tools/common/findings/font_inspection/rules.h"

namespace {

// A packed font's glyphs each lie in one channel of an RGBA page, and the plug-in draws
// each from that channel alone; a glyph whose chnl names no single channel, or whose page
// is not RGBA, it draws from every channel of its page, as in a font that is not packed.
void ReportPackedChannels(const InspectedFont& font, Findings& findings) {
    const CharEntry* first = nullptr;
    int64_t count = 0;
    for (int32_t i = 0; i < font.descriptor.charsCount; ++i) {
        const CharEntry& glyph = font.descriptor.charTable[i];
        const PageImage* page = font.loaded.PageOf(glyph);
        if (page == nullptr || glyph.width <= 0 || glyph.height <= 0) continue;
        // One channel: a plane taken out of an RGBA page, or a grey page.
        if (glyph.chnl == 15 || page->channels == 1) continue;
        if (first == nullptr) first = &glyph;
        ++count;
    }
    if (first == nullptr) return;
    findings.Add(Severity::kChanges, "packed-channels", font.CharLine(first),
                 "packed=" + std::to_string(font.descriptor.packed) + ", but " +
                     Plural(count, "glyph names", "glyphs name") +
                     " no single channel of an RGBA page (" + GlyphName(first->id) +
                     " chnl=" + std::to_string(first->chnl) +
                     "), so the plug-in draws them from all the channels of their page: "
                     "the glyphs packed into the other channels at the same place show "
                     "through");
}

}  // namespace

void ReportChannelSettings(const InspectedFont& font, Findings& findings) {
    if (font.descriptor.packed != 0) {
        ReportPackedChannels(font, findings);
        return;
    }
    bool alphaPages = false;
    for (const PageImage& page : font.loaded.pageImages) {
        alphaPages = alphaPages || (page.pixels != nullptr && page.channels == 4);
    }
    if (alphaPages && (font.descriptor.alphaChnl == 1 || font.descriptor.alphaChnl == 2)) {
        findings.Add(Severity::kNote, "alpha-holds-outline", font.lines.commonLine,
                     "alphaChnl=" + std::to_string(font.descriptor.alphaChnl) +
                         " says the alpha channel holds the glyphs' outline" +
                         (font.descriptor.alphaChnl == 2 ? " with the glyph" : "") +
                         ": the plug-in draws that shape, outline included, in the text's "
                         "one colour, unless SetBMFontPageColours(fontNumber, true) draws "
                         "the pages' own colours (32-bit games)");
    }
}
