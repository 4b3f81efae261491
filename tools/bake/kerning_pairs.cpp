#include "tools/bake/kerning_pairs.h"

#include <hb-ot.h>
#include <hb.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <thread>

#include "tools/bake/gpos_pair_candidates.h"

namespace {

constexpr hb_tag_t Tag(char a, char b, char c, char d) {
    return (hb_tag_t{static_cast<unsigned char>(a)} << 24) |
           (hb_tag_t{static_cast<unsigned char>(b)} << 16) |
           (hb_tag_t{static_cast<unsigned char>(c)} << 8) | hb_tag_t{static_cast<unsigned char>(d)};
}
constexpr hb_tag_t kGsub = Tag('G', 'S', 'U', 'B');
constexpr hb_tag_t kMorx = Tag('m', 'o', 'r', 'x');
constexpr hb_tag_t kKern = Tag('k', 'e', 'r', 'n');

struct BlobRelease {
    void operator()(hb_blob_t* blob) const { hb_blob_destroy(blob); }
};
struct FaceRelease {
    void operator()(hb_face_t* face) const { hb_face_destroy(face); }
};
struct FontRelease {
    void operator()(hb_font_t* font) const { hb_font_destroy(font); }
};
struct BufferRelease {
    void operator()(hb_buffer_t* buffer) const { hb_buffer_destroy(buffer); }
};
struct SetRelease {
    void operator()(hb_set_t* set) const { hb_set_destroy(set); }
};
using Face = std::unique_ptr<hb_face_t, FaceRelease>;
using Font = std::unique_ptr<hb_font_t, FontRelease>;
using Buffer = std::unique_ptr<hb_buffer_t, BufferRelease>;
using Set = std::unique_ptr<hb_set_t, SetRelease>;

// The plug-in draws every character with the one glyph the character map gives it, so pairs are
// measured between those glyphs: the font's substitutions (ligatures, contextual alternates)
// would measure others. The face hides its substitution tables from the shaper.
hb_blob_t* TableWithoutSubstitutions(hb_face_t*, hb_tag_t tag, void* font) {
    if (tag == kGsub || tag == kMorx) return hb_blob_get_empty();
    return hb_face_reference_table(static_cast<hb_face_t*>(font), tag);
}
void ReleaseFace(void* face) { hb_face_destroy(static_cast<hb_face_t*>(face)); }

bool HasGposKerning(hb_face_t* face) {
    hb_tag_t tags[64];
    unsigned int start = 0;
    for (;;) {
        unsigned int count = 64;
        const unsigned int total =
            hb_ot_layout_table_get_feature_tags(face, HB_OT_TAG_GPOS, start, &count, tags);
        if (std::find(tags, tags + count, kKern) != tags + count) return true;
        start += count;
        if (count == 0 || start >= total) return false;
    }
}

// Glyphs that some GPOS lookup can move. A lookup changes only the advances of the glyphs it
// matches, and those are all in its input set; any other glyph keeps its advance whatever
// follows it, so its pairs need no shaping.
Set PositionedGlyphs(hb_face_t* face) {
    Set glyphs(hb_set_create());
    const unsigned int lookups = hb_ot_layout_table_get_lookup_count(face, HB_OT_TAG_GPOS);
    for (unsigned int lookup = 0; lookup < lookups; ++lookup) {
        hb_ot_layout_lookup_collect_glyphs(face, HB_OT_TAG_GPOS, lookup, nullptr, glyphs.get(),
                                           nullptr, nullptr);
    }
    return glyphs;
}

struct ShapedCharacter {
    uint32_t codePoint;
    hb_codepoint_t glyph;     // HarfBuzz's glyph for the character
    hb_script_t script;       // HB_SCRIPT_INVALID for common and inherited characters
    hb_position_t advance;    // its advance shaped alone, in font units
    bool positioned = false;  // some GPOS lookup can change its advance
};

// The script HarfBuzz would guess for a text that begins with this character: its own, or none
// for the characters every script shares (digits, punctuation, combining marks).
hb_script_t OwnScript(uint32_t codePoint) {
    const hb_script_t script = hb_unicode_script(hb_unicode_funcs_get_default(), codePoint);
    const bool shared =
        script == HB_SCRIPT_COMMON || script == HB_SCRIPT_INHERITED || script == HB_SCRIPT_UNKNOWN;
    return shared ? HB_SCRIPT_INVALID : script;
}

// One thread's shaping: a buffer, and a reference to the shaping plan of each script met, held
// for the thread's whole run. hb_shape would find the face's cached plan and count a reference
// on it for every call, and threads counting on one plan slow each other down.
class Shaper {
  public:
    explicit Shaper(hb_font_t* font) : font_(font), buffer_(hb_buffer_create()) {
        if (!hb_buffer_allocation_successful(buffer_.get())) throw std::bad_alloc();
    }

    // Shapes `text` left to right, as the plug-in draws, in `script` with the default language
    // system; default ignorables (the soft hyphen among them) keep their glyphs, as the plug-in
    // draws them. Returns the number of glyphs; infos and positions are the buffer's.
    unsigned int Shape(const uint32_t* text, int length, hb_script_t script,
                       const hb_glyph_info_t** infos, const hb_glyph_position_t** positions) {
        hb_segment_properties_t properties = HB_SEGMENT_PROPERTIES_DEFAULT;
        properties.direction = HB_DIRECTION_LTR;
        properties.script = script;
        hb_buffer_t* buffer = buffer_.get();
        hb_buffer_clear_contents(buffer);
        hb_buffer_add_utf32(buffer, text, length, 0, length);
        hb_buffer_set_flags(buffer, HB_BUFFER_FLAG_PRESERVE_DEFAULT_IGNORABLES);
        hb_buffer_set_segment_properties(buffer, &properties);
        hb_shape_plan_execute(PlanFor(properties), font_, buffer, nullptr, 0);
        if (!hb_buffer_allocation_successful(buffer)) throw std::bad_alloc();
        unsigned int count = 0;
        *infos = hb_buffer_get_glyph_infos(buffer, &count);
        *positions = hb_buffer_get_glyph_positions(buffer, nullptr);
        return count;
    }

  private:
    struct PlanRelease {
        void operator()(hb_shape_plan_t* plan) const { hb_shape_plan_destroy(plan); }
    };
    using Plan = std::unique_ptr<hb_shape_plan_t, PlanRelease>;

    hb_shape_plan_t* PlanFor(const hb_segment_properties_t& properties) {
        for (const auto& entry : plans_) {
            if (entry.first == properties.script) return entry.second.get();
        }
        Plan plan(
            hb_shape_plan_create_cached(hb_font_get_face(font_), &properties, nullptr, 0, nullptr));
        plans_.emplace_back(properties.script, std::move(plan));
        return plans_.back().second.get();
    }

    hb_font_t* font_;  // the caller's; immutable, so threads may shape with it at once
    Buffer buffer_;
    std::vector<std::pair<hb_script_t, Plan>> plans_;  // a handful: one per script met
};

// What shaping the pair adds to the first glyph's advance, in font units; 0 when shaping did
// not keep the two glyphs as they are (two characters composed into one, for instance).
hb_position_t PairAdjustment(Shaper* shaper, const ShapedCharacter& first,
                             const ShapedCharacter& second) {
    const uint32_t text[2] = {first.codePoint, second.codePoint};
    const hb_script_t script = first.script != HB_SCRIPT_INVALID ? first.script : second.script;
    const hb_glyph_info_t* glyphs = nullptr;
    const hb_glyph_position_t* positions = nullptr;
    if (shaper->Shape(text, 2, script, &glyphs, &positions) != 2 ||
        glyphs[0].codepoint != first.glyph || glyphs[1].codepoint != second.glyph) {
        return 0;
    }
    return positions[0].x_advance - first.advance;
}

std::vector<ShapedCharacter> ShapeAlone(hb_font_t* font,
                                        const std::vector<FontCharacter>& characters) {
    Shaper shaper(font);
    const Set positioned = PositionedGlyphs(hb_font_get_face(font));
    std::vector<ShapedCharacter> shaped;
    shaped.reserve(characters.size());
    for (const FontCharacter& character : characters) {
        ShapedCharacter entry{character.codePoint, 0, OwnScript(character.codePoint), 0};
        if (!hb_font_get_nominal_glyph(font, character.codePoint, &entry.glyph)) continue;
        const hb_glyph_info_t* glyph = nullptr;
        const hb_glyph_position_t* position = nullptr;
        if (shaper.Shape(&character.codePoint, 1, entry.script, &glyph, &position) != 1) continue;
        entry.advance = position->x_advance;
        entry.positioned = hb_set_has(positioned.get(), entry.glyph) != 0;
        shaped.push_back(entry);
    }
    return shaped;
}

// Runs row(first, shaper) for every first in [0, count) on as many threads as the processor
// runs at once: each pair is shaped on its own, some 30,000 of them for 600 characters of a
// font that kerns as much as Inter does (every pair, hundreds of thousands, when GPOS has
// contextual lookups), and on one thread that would be most of bake's time. The first
// exception a row throws stops the rest and is thrown again here.
template <typename Row>
void ForEachRow(hb_font_t* font, size_t count, const Row& row) {
    constexpr size_t kRowsPerThread = 16;  // below this a thread costs more than it saves
    const size_t threads = std::max<size_t>(
        1, std::min<size_t>(std::thread::hardware_concurrency(), count / kRowsPerThread));
    std::atomic<size_t> next{0};
    std::atomic<bool> stopped{false};
    std::exception_ptr failure;
    std::mutex failureLock;
    const auto work = [&]() {
        try {
            Shaper shaper(font);
            for (size_t first = next++; first < count && !stopped; first = next++) {
                row(first, &shaper);
            }
        } catch (...) {
            const std::lock_guard<std::mutex> hold(failureLock);
            if (!failure) failure = std::current_exception();
            stopped = true;
        }
    };
    std::vector<std::thread> helpers;
    for (size_t i = 1; i < threads; ++i) helpers.emplace_back(work);
    work();
    for (std::thread& helper : helpers) helper.join();
    if (failure) std::rethrow_exception(failure);
}

// For each character, the positions in `shaped` of the characters that may follow it in a
// kerned pair, as the GPOS pair subtables list them; false when every pair must be shaped.
bool PairCandidates(hb_face_t* face, const std::vector<ShapedCharacter>& shaped,
                    std::vector<std::vector<uint32_t>>* seconds) {
    const std::unique_ptr<hb_blob_t, BlobRelease> gpos(
        hb_face_reference_table(face, HB_OT_TAG_GPOS));
    unsigned int size = 0;
    const char* data = hb_blob_get_data(gpos.get(), &size);
    std::vector<uint32_t> glyphs;
    for (const ShapedCharacter& character : shaped) glyphs.push_back(character.glyph);
    return FindGposPairCandidates(reinterpret_cast<const uint8_t*>(data), size, glyphs, seconds);
}

// Shapes the pairs GPOS lists, or every pair when it cannot say; a character whose glyph no
// lookup can move kerns with nothing, and its row is passed over.
FoundKerning ShapedKerning(hb_font_t* font, const std::vector<FontCharacter>& characters,
                           int32_t pixelSize, int upem) {
    const std::vector<ShapedCharacter> shaped = ShapeAlone(font, characters);
    std::vector<std::vector<uint32_t>> candidates;
    const bool listed = PairCandidates(hb_font_get_face(font), shaped, &candidates);
    const double pixelsPerUnit = static_cast<double>(pixelSize) / upem;
    std::vector<std::vector<KerningPair>> rows(shaped.size());
    ForEachRow(font, shaped.size(), [&](size_t row, Shaper* shaper) {
        const ShapedCharacter& first = shaped[row];
        if (!first.positioned) return;
        const auto kern = [&](const ShapedCharacter& second) {
            const hb_position_t units = PairAdjustment(shaper, first, second);
            const int32_t amount = static_cast<int32_t>(std::lround(units * pixelsPerUnit));
            if (amount != 0) rows[row].push_back({first.codePoint, second.codePoint, amount});
        };
        if (listed) {
            for (uint32_t second : candidates[row]) kern(shaped[second]);
        } else {
            for (const ShapedCharacter& second : shaped) kern(second);
        }
    });
    FoundKerning found;
    found.source = KerningSource::kGpos;
    for (const std::vector<KerningPair>& row : rows) {
        found.pairs.insert(found.pairs.end(), row.begin(), row.end());
    }
    return found;
}

// FreeType's 26.6 fixed point to the nearest whole pixel, halves rounding up.
int32_t RoundPixels(FT_Pos value) {
    const FT_Pos shifted = value + 32;
    return static_cast<int32_t>(shifted >= 0 ? shifted / 64 : -((-shifted + 63) / 64));
}

FoundKerning KernTableKerning(FT_Face face, const std::vector<FontCharacter>& characters) {
    FoundKerning found;
    if (!FT_HAS_KERNING(face)) return found;
    found.source = KerningSource::kKernTable;
    for (const FontCharacter& left : characters) {
        for (const FontCharacter& right : characters) {
            FT_Vector delta{0, 0};
            if (FT_Get_Kerning(face, left.glyphIndex, right.glyphIndex, FT_KERNING_DEFAULT,
                               &delta) != 0) {
                continue;
            }
            const int32_t amount = RoundPixels(delta.x);
            if (amount != 0) found.pairs.push_back({left.codePoint, right.codePoint, amount});
        }
    }
    return found;
}

}  // namespace

FoundKerning FindKerningPairs(const std::string& fontPath, FT_Face face,
                              const std::vector<FontCharacter>& characters, int32_t pixelSize) {
    // A file HarfBuzz cannot read as OpenType (WOFF, Type 1, ...) gives an empty face, and
    // FreeType's kern table reading is all there is.
    // Read here by its UTF-8 name (HarfBuzz would read the name in Windows' code page); the
    // blob and every face and font made from it are gone before the bytes are.
    std::ifstream in(std::filesystem::u8path(fontPath), std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // HarfBuzz counts a blob's bytes in an unsigned int: a larger file is no face to it.
    const bool fits = bytes.size() <= std::numeric_limits<unsigned int>::max();
    std::unique_ptr<hb_blob_t, BlobRelease> blob(
        hb_blob_create(bytes.data(), fits ? static_cast<unsigned int>(bytes.size()) : 0u,
                       HB_MEMORY_MODE_READONLY, nullptr, nullptr));
    Face file(hb_face_create(blob.get(), 0));
    const int upem = static_cast<int>(hb_face_get_upem(file.get()));
    if (!HasGposKerning(file.get()) || upem <= 0) return KernTableKerning(face, characters);

    Face shaped(hb_face_create_for_tables(TableWithoutSubstitutions, file.release(), ReleaseFace));
    Font font(hb_font_create(shaped.get()));
    // Device tables in GPOS adjust by whole pixels at a given size.
    hb_font_set_ppem(font.get(), static_cast<unsigned int>(pixelSize),
                     static_cast<unsigned int>(pixelSize));
    hb_font_make_immutable(font.get());
    return ShapedKerning(font.get(), characters, pixelSize, upem);
}

const char* KerningSourceName(KerningSource source) {
    switch (source) {
        case KerningSource::kGpos:
            return "GPOS";
        case KerningSource::kKernTable:
            return "kern table";
        case KerningSource::kNone:
            break;
    }
    return "";
}
