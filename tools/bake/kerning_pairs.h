// The kerning pairs that bake writes: what a font adjusts between two of its characters, in
// whole pixels at the baked size.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <string>
#include <vector>

struct KerningPair {
    uint32_t first;
    uint32_t second;
    int32_t amount;
};

struct FontCharacter {
    uint32_t codePoint;
    FT_UInt glyphIndex;  // FreeType's index of the character's glyph in the face
};

enum class KerningSource {
    kNone,       // the font kerns nothing these tables can say
    kGpos,       // OpenType GPOS, as HarfBuzz shapes each pair
    kKernTable,  // the older kern table, as FreeType reads it
};

struct FoundKerning {
    std::vector<KerningPair> pairs;  // first character, then second, in the characters' order
    KerningSource source = KerningSource::kNone;
};

// Every ordered pair of `characters` whose spacing the font adjusts, at the size `face` is set
// to (`pixelSize`, its em in pixels). `fontPath` is the file `face` was opened from (face 0):
// HarfBuzz reads its tables from there. A font whose GPOS table has a kern feature is kerned by
// GPOS alone, as shaping engines do, and its kern table is not read; any other font is kerned by
// its kern table. Pairs whose amount rounds to zero are left out.
FoundKerning FindKerningPairs(const std::string& fontPath, FT_Face face,
                              const std::vector<FontCharacter>& characters, int32_t pixelSize);

// The name of the source for bake's summary line ("GPOS", "kern table"); empty for kNone.
const char* KerningSourceName(KerningSource source);
