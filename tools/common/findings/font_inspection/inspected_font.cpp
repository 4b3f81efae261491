/*
 * Ties the loaded font to the descriptor lines it came from, so that a rule holding a table entry
 * can name its line. The constructor keeps references to its arguments, which must outlive the
 * object, and fills the survey with zeroed stats so that rules can index it by page before any
 * pixels are read.
 */
#include "tools/common/findings/font_inspection/inspected_font.h"

InspectedFont::InspectedFont(const LoadedFont& font, const PageLookup& pageLookup,
                             const GameFileMap& fileMap, const DescriptorLines& descriptorLines,
                             const DistanceFieldKeys& fieldKeys)
    : loaded(font),
      descriptor(*font.descriptor),
      pages(pageLookup),
      files(fileMap),
      lines(descriptorLines),
      keys(fieldKeys),
      survey{std::vector<PageStats>(font.pageImages.size())} {}

int InspectedFont::CharLine(const CharEntry* glyph) const {
    return LineOf(lines.chars, glyph, descriptor.charTable, sizeof(CharEntry));
}

int InspectedFont::KerningLine(const KerningEntry* pair) const {
    return LineOf(lines.kernings, pair, descriptor.kerningTable, sizeof(KerningEntry));
}

int InspectedFont::PageLine(size_t page) const {
    return page < lines.pages.size() ? lines.pages[page].line : 0;
}

// The index is the byte distance from the table's start divided by the entry size, so the entry
// must point into that same table.
int LineOf(const std::vector<LineEntry>& lines, const void* entry, const void* table, size_t size) {
    if (table == nullptr) return 0;
    const size_t index =
        static_cast<size_t>(static_cast<const char*>(entry) - static_cast<const char*>(table)) /
        size;
    return index < lines.size() ? lines[index].line : 0;
}
