// The font as every rule of the inspection sees it: what the plug-in's loader built, where its
// files were looked for, which line filled which table entry, the distance-field keys convert
// reads, and one survey of the glyphs' pixels.
#pragma once

#include <cstddef>
#include <vector>

#include "font/loaded_font.h"
#include "font/page_paths.h"
#include "tools/common/findings/descriptor_lines.h"
#include "tools/common/findings/font_inspection/glyph_survey.h"
#include "tools/common/font_reader.h"
#include "tools/common/game_folders.h"

struct InspectedFont {
    InspectedFont(const LoadedFont& font, const PageLookup& pageLookup, const GameFileMap& fileMap,
                  const DescriptorLines& descriptorLines, const DistanceFieldKeys& fieldKeys);

    const LoadedFont& loaded;
    const FontDescriptor& descriptor;  // loaded's
    const PageLookup& pages;           // where the pages were looked for
    const GameFileMap& files;          // the local file behind each of those names
    const DescriptorLines& lines;
    const DistanceFieldKeys& keys;
    // Taken once the font is known to have glyphs; until then every page's stats are empty.
    GlyphSurvey survey;

    // The line that filled the entry, 0 when none did (an entry a count made and no line filled).
    int CharLine(const CharEntry* glyph) const;
    int KerningLine(const KerningEntry* pair) const;
    int PageLine(size_t page) const;
};

// The line that filled the table entry `entry` points at, 0 when none did.
int LineOf(const std::vector<LineEntry>& lines, const void* entry, const void* table, size_t size);
