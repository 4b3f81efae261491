// The font half of `letterwick check`: looks at the font the plug-in's own loader built (its
// pages, its glyph and kerning indexes) and reports what will draw otherwise than meant. Each
// rule lives in font_inspection/, in the file named after what it finds (font_inspection/rules.h
// lists them).
#pragma once

#include <string>

#include "font/loaded_font.h"
#include "font/page_paths.h"
#include "tools/common/findings/descriptor_lines.h"
#include "tools/common/findings/findings.h"
#include "tools/common/font_reader.h"
#include "tools/common/game_folders.h"

// `pages` is where the font's pages were looked for when it was loaded (the plug-in's base path
// is empty), and `files` the local file behind each of those names; `lines` says which line
// filled which table entry; `keys` the distance-field keys the descriptor carries, as convert
// reads them.
void InspectFont(const LoadedFont& font, const PageLookup& pages, const GameFileMap& files,
                 const DescriptorLines& lines, const DistanceFieldKeys& keys, Findings& findings);

// The finding for a descriptor whose keys say it is a distance field.
void ReportDistanceFieldKeys(const DistanceFieldKeys& keys, Findings& findings);

// One line about what the plug-in holds: glyphs and kerning pairs given by lines, lineHeight,
// pages.
std::string DescribeFont(const LoadedFont& font, const DescriptorLines& lines);
