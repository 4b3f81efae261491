// Which pairs of glyphs a font's GPOS table could kern, read from its pair positioning
// subtables, so that bake shapes those pairs and not every pair of a large character set.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// For each glyph in `glyphs` (glyph ids, in bake's order of characters), the positions in
// `glyphs` of the glyphs that may follow it in a pair that some pair positioning subtable lists;
// a superset of the pairs shaping kerns. Returns false, leaving `seconds` empty, when the table
// cannot be read or holds a lookup whose effect on a pair depends on more than the pair's own
// records (contextual, chained contextual and cursive positioning): every pair must be shaped.
// Single adjustments and mark attachments are passed over, since they move a glyph alike
// whatever follows it, or move only marks.
bool FindGposPairCandidates(const uint8_t* gpos, size_t size, const std::vector<uint32_t>& glyphs,
                            std::vector<std::vector<uint32_t>>* seconds);
