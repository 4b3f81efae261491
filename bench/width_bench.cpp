// Measuring, in ns per code point, beside the cost that the ordered indexes carry: validation,
// decoding, one std::map lookup per code point and one std::multimap equal range with a
// linear pass per glyph, written as the plain loop below.
#include <benchmark/benchmark.h>
#include <utf8.h>

#include <cstring>
#include <string>
#include <vector>

#include "bench/bench_world.h"
#include "bench/ratios.h"

namespace bench {

namespace {

// The reference answer that the renderer's width must equal, so a change in how either one treats
// missing glyphs, kerning or the last glyph makes the benchmarks stop with an error.
int MapWidth(const LoadedFont& font, const char* text) {
    const char* end = text + std::strlen(text);
    // Checking the whole text first means utf8::next below cannot meet a malformed sequence and
    // throw.
    if (!utf8::is_valid(text, end)) return 0;
    int64_t total = 0, lastAdvance = 0, lastWidth = 0;
    int32_t previous = 0;
    for (const char* cursor = text; cursor < end;) {
        const int32_t codePoint = static_cast<int32_t>(utf8::next(cursor, end));
        auto glyph = font.glyphIndex.find(codePoint);
        // A code point without a glyph adds nothing and leaves previous alone, so in "A?V" with no
        // glyph for "?" the pair A, V is still kerned.
        if (glyph == font.glyphIndex.end()) continue;
        int32_t kerning = 0;
        auto range = font.kerningIndex.equal_range(previous);
        for (auto pair = range.first; pair != range.second; ++pair) {
            if (pair->second->second == codePoint) {
                kerning = pair->second->amount;
                // With duplicate pairs the first in the multimap's order wins.
                break;
            }
        }
        previous = codePoint;
        total += kerning + glyph->second->xadvance;
        lastAdvance = glyph->second->xadvance;
        lastWidth = glyph->second->width;
    }
    // The last glyph counts by its width, not its advance. With advances 10 and 12, kerning -1 and
    // a last width of 9, total is 21 and the result 21 - 12 + 9 = 18. Empty text leaves all three
    // at 0.
    return static_cast<int>(total - lastAdvance + lastWidth);
}

// The engine's word wrapping: the width of every growing prefix, each cut at a code point.
template <typename Measure>
int64_t WrapPass(std::string* buffer, const std::vector<size_t>& cuts, Measure&& measure) {
    // Adding up the widths gives the caller one value to keep alive, so no measurement can be
    // optimised away.
    int64_t sum = 0;
    for (size_t cut : cuts) {
        // The cut byte is put back before the next, longer prefix is measured; for "abc" the
        // passes see "a", "ab" and "abc". A cut at the end of the text only overwrites the
        // terminator with itself. Cutting in place avoids a copy per prefix inside the timed loop.
        const char saved = (*buffer)[cut];
        (*buffer)[cut] = '\0';
        sum += measure(buffer->c_str());
        (*buffer)[cut] = saved;
    }
    return sum;
}

// What one benchmark and its baseline share. The world is borrowed and must outlive the run; the
// text is the case's own copy.
struct Case {
    World* world;
    int32_t fontNumber;
    std::string text;
};

// Same answer as the baseline, and no allocation: otherwise the figure means nothing.
bool Checked(benchmark::State& state, const Case& c, const char* text) {
    const LoadedFont* font = c.world->renderer.FindFont(c.fontNumber);
    if (font == nullptr) {
        state.SkipWithError("the font did not load");
        return false;
    }
    // The count brackets the measuring call alone, so allocations by the font lookup or the
    // baseline do not matter.
    const int64_t before = Allocations();
    const int width = c.world->renderer.GetTextWidth(text, c.fontNumber);
    if (Allocations() != before) {
        state.SkipWithError("measuring allocated");
        return false;
    }
    if (width != MapWidth(*font, text)) {
        state.SkipWithError("the width differs from the baseline's");
        return false;
    }
    return true;
}

// The check runs once, before the timed loop, so neither it nor the code point count afterwards is
// part of the time.
void Width(benchmark::State& state, const Case* c) {
    if (!Checked(state, *c, c->text.c_str())) return;
    for (auto _ : state) {
        benchmark::DoNotOptimize(c->world->renderer.GetTextWidth(c->text.c_str(), c->fontNumber));
    }
    state.counters["units"] = static_cast<double>(CountCodePoints(c->text));
}

// The font is looked up once outside the loop, whereas the renderer is given the font number on
// every call. Both sides report the same units, so the ratio of their figures is a ratio of times.
void MapBaselineWidth(benchmark::State& state, const Case* c) {
    const LoadedFont* font = c->world->renderer.FindFont(c->fontNumber);
    if (font == nullptr) {
        state.SkipWithError("the font did not load");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(MapWidth(*font, c->text.c_str()));
    state.counters["units"] = static_cast<double>(CountCodePoints(c->text));
}

// Gives the end offset of every code point. A byte of the form 10xxxxxx continues a sequence, so
// no cut falls before it: the three bytes 61 C3 A9 give cuts 1 and 3. Empty text gives none.
std::vector<size_t> Cuts(const std::string& text) {
    std::vector<size_t> cuts;
    for (size_t i = 1; i <= text.size(); ++i) {
        if (i == text.size() || (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            cuts.push_back(i);
        }
    }
    return cuts;
}

void Wrap(benchmark::State& state, const Case* c) {
    std::string buffer = c->text;
    const std::vector<size_t> cuts = Cuts(buffer);
    // Every prefix is checked, not just the full text, because each ends in a different glyph and
    // so takes a different last width. The copies are made outside the span in which allocations
    // are counted.
    for (size_t cut : cuts) {
        std::string prefix = buffer.substr(0, cut);
        if (!Checked(state, *c, prefix.c_str())) return;
    }
    Letterwick& renderer = c->world->renderer;
    // No "units" counter is set here or in the baseline, so the time reported is for one whole
    // pass over all prefixes.
    for (auto _ : state) {
        benchmark::DoNotOptimize(WrapPass(&buffer, cuts, [&](const char* prefix) {
            return renderer.GetTextWidth(prefix, c->fontNumber);
        }));
    }
}

// Takes the same cuts through the same WrapPass as the renderer's benchmark, which leaves the
// measuring function as the only difference between the two.
void MapBaselineWrap(benchmark::State& state, const Case* c) {
    const LoadedFont* font = c->world->renderer.FindFont(c->fontNumber);
    if (font == nullptr) {
        state.SkipWithError("the font did not load");
        return;
    }
    std::string buffer = c->text;
    const std::vector<size_t> cuts = Cuts(buffer);
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            WrapPass(&buffer, cuts, [&](const char* prefix) { return MapWidth(*font, prefix); }));
    }
}

std::vector<Case>& Cases() {
    static std::vector<Case> cases;  // registered benchmarks hold pointers into it
    return cases;
}

}  // namespace

void RegisterWidthBenchmarks(World* world) {
    struct Font {
        const char* label;
        int32_t number;
    };
    struct Text {
        const char* label;
        std::string text;
    };
    const Font fonts[] = {{"latin_font", kLatinFont}, {"cjk_font", kCjkFont}};
    const Text texts[] = {{"ascii", AsciiParagraph(1000)},
                          {"latin_cyrillic", LatinCyrillicParagraph(1000)},
                          {"cjk", CjkParagraph(1000)}};
    const Text wraps[] = {{"ascii", AsciiParagraph(300)},
                          {"latin_cyrillic", LatinCyrillicParagraph(300)}};

    std::vector<Case>& cases = Cases();
    // Room for every case up front, 2 * (3 + 2) = 10, because a reallocation in push_back would
    // leave the &cases.back() pointers already registered dangling. A new list of texts must be
    // added to this sum.
    cases.reserve(std::size(fonts) * (std::size(texts) + std::size(wraps)));
    for (const Font& font : fonts) {
        for (const Text& text : texts) {
            cases.push_back(Case{world, font.number, text.text});
            // Gives names such as "width/latin_font/ascii". The comparison finds its results by
            // this exact string, so a name that differs from the registered one silently loses its
            // row.
            const std::string name = std::string("width/") + font.label + "/" + text.label;
            benchmark::RegisterBenchmark(name.c_str(), Width, &cases.back());
            benchmark::RegisterBenchmark((name + "/map_baseline").c_str(), MapBaselineWidth,
                                         &cases.back());
            Comparison comparison;
            comparison.figure =
                std::string("Width, 1000 code points ") + text.label + ", " + font.label;
            comparison.subject = name;
            comparison.baseline = name + "/map_baseline";
            comparison.against = "map walk";
            comparison.unit = "ns/code point";
            // The absolute limit of 10 ns per code point applies only to the Latin font with text
            // other than ideographs; the larger font is held to the ratio alone.
            if (font.number == kLatinFont && std::string(text.label) != "cjk") {
                comparison.maxFigure = 10;
            }
            // Texts whose characters the font has: the Latin font lacks ideographs.
            if (font.number != kLatinFont || std::string(text.label) != "cjk") {
                comparison.maxRatio = 0.2;
            }
            AddComparison(comparison);
        }
        for (const Text& text : wraps) {
            cases.push_back(Case{world, font.number, text.text});
            const std::string name = std::string("wrap/") + font.label + "/" + text.label;
            benchmark::RegisterBenchmark(name.c_str(), Wrap, &cases.back())
                ->Unit(benchmark::kMicrosecond);
            benchmark::RegisterBenchmark((name + "/map_baseline").c_str(), MapBaselineWrap,
                                         &cases.back())
                ->Unit(benchmark::kMicrosecond);
            Comparison comparison;
            comparison.figure =
                std::string("Word-wrap pass, 300 code points ") + text.label + ", " + font.label;
            comparison.subject = name;
            comparison.baseline = name + "/map_baseline";
            comparison.against = "map walk";
            comparison.shown = Shown::kMicroseconds;
            comparison.unit = "us";
            // Both fonts must finish the pass in a fifth of the baseline's time; there is no
            // absolute limit.
            comparison.maxRatio = 0.2;
            AddComparison(comparison);
        }
    }
}

}  // namespace bench
