// The rules that look at the font the plug-in's loader built, in the order InspectFont runs
// them, which is the order their findings are listed in. Each lives in the file named after
// what it finds; the codes it reports are named beside it.
#pragma once

#include <cstdint>

#include "tools/common/findings/findings.h"

struct InspectedFont;

// line_height.cpp: no-common-line, line-height-zero.
void ReportLineHeight(const InspectedFont& font, Findings& findings);
// missing_glyphs.cpp: no-glyphs, no-space. False when the font has no glyph at all.
bool ReportMissingGlyphs(const InspectedFont& font, Findings& findings);
// glyph_rectangles.cpp: glyph-page-out-of-range, glyph-outside-page.
void ReportGlyphRectangles(const InspectedFont& font, Findings& findings);
// glyph_reach.cpp: glyphs-below-line, glyphs-above-line.
void ReportGlyphReach(const InspectedFont& font, Findings& findings);
// page_files.cpp: page-without-file, page-file-empty, page-too-large, page-undecodable,
// page-is-folder, page-missing, page-shadowed.
void ReportPageFiles(const InspectedFont& font, Findings& findings);
// page_coverage.cpp: solid-boxes, then a distance field (below), else anti-aliased and
// coloured-glyphs.
void ReportPageCoverage(const InspectedFont& font, Findings& findings);
// distance_fields.cpp: distance-field, from the keys or from the pages; `covered`, `full` and
// `area` are the pixels of all pages' glyph rectangles. True when it found one.
bool ReportDistanceField(const InspectedFont& font, int64_t covered, int64_t full, int64_t area,
                         Findings& findings);
// duplicate_glyphs.cpp: duplicate-glyph.
void ReportDuplicateGlyphs(const InspectedFont& font, Findings& findings);
// kerning_entries.cpp: duplicate-kerning, kerning-first-zero, kerning-without-glyph.
void ReportKerningEntries(const InspectedFont& font, Findings& findings);
// glyph_ids.cpp: id-unreachable, id-control, ids-above-127.
void ReportGlyphIds(const InspectedFont& font, Findings& findings);
// channel_settings.cpp: packed-channels, alpha-holds-outline.
void ReportChannelSettings(const InspectedFont& font, Findings& findings);
