// bake's pair search on a 600-character bake, in ms, beside the glyph rendering that every
// bake does for the same characters, and beside the kern-table loop bake ran before it
// read GPOS. The fonts are Debian's: a benchmark that cannot open one says so and is skipped.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/bench_world.h"
#include "bench/ratios.h"
#include "tools/bake/kerning_pairs.h"

namespace bench {

namespace {

constexpr int kCharacters = 600;
constexpr int kPixelSize = 32;

// Ascending order of code point, from the scan in Open. An OpenFont owns the record and its
// FreeType handles; the benchmark functions only borrow a pointer to it.
struct BakeFont {
    std::string label;
    std::string path;
    FT_Library library = nullptr;
    FT_Face face = nullptr;                 // null when the font cannot be opened
    std::vector<FontCharacter> characters;  // the first kCharacters the font has, from U+0020
};

// The face goes before the library, because FT_Done_FreeType also destroys the faces still open in
// it. The null checks let this run on a font that Open could not finish.
struct FontRelease {
    void operator()(BakeFont* font) const {
        if (font->face != nullptr) FT_Done_Face(font->face);
        if (font->library != nullptr) FT_Done_FreeType(font->library);
        delete font;
    }
};
using OpenFont = std::unique_ptr<BakeFont, FontRelease>;

// Returns a record even on failure, with its label and path set and a null face, so that Usable
// can name the font in its skip message.
OpenFont Open(const std::string& label, const std::string& path) {
    OpenFont font(new BakeFont);
    font->label = label;
    font->path = path;
    // The tests stop at the first failure, so a face is opened only in a live library and sized
    // only once it is open.
    if (FT_Init_FreeType(&font->library) != 0 ||
        FT_New_Face(font->library, path.c_str(), 0, &font->face) != 0 ||
        FT_Set_Pixel_Sizes(font->face, 0, kPixelSize) != 0) {
        // A face that opened but refused the pixel size is closed here. Clearing the pointer makes
        // null stand for each kind of failure and keeps FontRelease from closing the face again.
        if (font->face != nullptr) FT_Done_Face(font->face);
        font->face = nullptr;
        return font;
    }
    // Only characters the font has: a bake leaves out the others before it looks for pairs.
    for (uint32_t codePoint = 0x20; codePoint <= 0xFFFF; ++codePoint) {
        if (static_cast<int>(font->characters.size()) == kCharacters) break;
        const FT_UInt index = FT_Get_Char_Index(font->face, codePoint);
        // FreeType gives index 0 for a character that the font's character map lacks.
        if (index != 0) font->characters.push_back({codePoint, index});
    }
    return font;
}

// Reports the skip itself, so a caller just returns on false. A font with fewer than kCharacters
// is refused because the figure's title states that number.
bool Usable(benchmark::State& state, const BakeFont* font) {
    if (font->face == nullptr || static_cast<int>(font->characters.size()) < kCharacters) {
        state.SkipWithError((font->path + " cannot be opened or has too few characters").c_str());
        return false;
    }
    return true;
}

void PairSearch(benchmark::State& state, const BakeFont* font) {
    if (!Usable(state, font)) return;
    size_t pairs = 0;
    for (auto _ : state) {
        const FoundKerning found =
            FindKerningPairs(font->path, font->face, font->characters, kPixelSize);
        pairs = found.pairs.size();
        benchmark::DoNotOptimize(pairs);
    }
    // Looks at the count from the last iteration: the time of a search that found nothing would
    // say little about finding pairs.
    if (pairs == 0) state.SkipWithError("no kerning pairs found");
    state.counters["kerned"] = static_cast<double>(pairs);
}

void RenderGlyphs(benchmark::State& state, const BakeFont* font) {
    if (!Usable(state, font)) return;
    for (auto _ : state) {
        for (const FontCharacter& character : font->characters) {
            // Each load overwrites the face's one glyph slot, so the bitmap is handed to
            // DoNotOptimize before the next character replaces it.
            if (FT_Load_Glyph(font->face, character.glyphIndex, FT_LOAD_RENDER) != 0) {
                state.SkipWithError("FreeType cannot render a glyph");
                return;
            }
            benchmark::DoNotOptimize(font->face->glyph->bitmap.buffer);
        }
    }
}

// Asks for each ordered pair, a character with itself included: 600 x 600 = 360,000 calls an
// iteration.
void KernTableLoop(benchmark::State& state, const BakeFont* font) {
    if (!Usable(state, font)) return;
    for (auto _ : state) {
        int64_t sum = 0;
        for (const FontCharacter& left : font->characters) {
            for (const FontCharacter& right : font->characters) {
                FT_Vector delta{0, 0};
                // FT_KERNING_DEFAULT gives distances scaled to the current pixel size, so this
                // relies on the size set in Open.
                FT_Get_Kerning(font->face, left.glyphIndex, right.glyphIndex, FT_KERNING_DEFAULT,
                               &delta);
                sum += delta.x;
            }
        }
        benchmark::DoNotOptimize(sum);
    }
}

// The comparisons name their benchmarks by the same strings that are registered here, for example
// "bake_pairs/Inter/render_glyphs", so a name has to change in both places at once.
void Register(const BakeFont* font) {
    const std::string subject = "bake_pairs/" + font->label;
    const std::string rendering = "bake_pairs/" + font->label + "/render_glyphs";
    const std::string kernTable = "bake_pairs/" + font->label + "/kern_table_loop";
    benchmark::RegisterBenchmark(subject.c_str(), PairSearch, font)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(rendering.c_str(), RenderGlyphs, font)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(kernTable.c_str(), KernTableLoop, font)
        ->Unit(benchmark::kMillisecond);

    Comparison comparison;
    comparison.figure = "Pair search, " + std::to_string(kCharacters) + " characters of " +
                        font->label + " at " + std::to_string(kPixelSize) + " px";
    comparison.subject = subject;
    comparison.shown = Shown::kMilliseconds;
    comparison.unit = "ms";
    comparison.baseline = rendering;
    comparison.against = "FreeType rendering the same glyphs";
    AddComparison(comparison);
    // Figure, subject and unit carry over from the first comparison; only the baseline and its
    // description change.
    comparison.baseline = kernTable;
    comparison.against = "FreeType's kern-table loop";
    AddComparison(comparison);
}

}  // namespace

void RegisterBakeKerningBenchmarks() {
    // Opened once, kept for the run: the benchmarks hold pointers to them.
    static const OpenFont inter =
        Open("Inter", "/usr/share/fonts/opentype/inter/Inter-Regular.otf");
    static const OpenFont dejavu =
        Open("DejaVu Sans", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    Register(inter.get());
    Register(dejavu.get());
}

}  // namespace bench
