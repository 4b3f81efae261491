// Descriptor reading in MB/s, beside reading the same file line by line and doing nothing
// with the lines; and a file of nothing but count lines beside a real-looking font of the same
// size, since each count line makes a table that the rest of the file could fill.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "bench/bench_world.h"
#include "bench/ratios.h"
#include "descriptor/descriptor_reader.h"

namespace bench {

namespace {

void ReadDescriptor(benchmark::State& state, const GeneratedFont* font) {
    // One read outside the timing confirms the counts, since a reader that gave up early would
    // look fast. The expected pairs include repeats, so the reader has to keep those too.
    FontDescriptor* check = load_font_descriptor(font->descriptor.c_str());
    const bool complete = check != nullptr && check->charsCount == font->glyphs &&
                          check->kerningsCount == font->kernings;
    free_font_descriptor(check);
    if (!complete) {
        state.SkipWithError("the reader did not give every glyph and pair");
        return;
    }
    for (auto _ : state) {
        FontDescriptor* descriptor = load_font_descriptor(font->descriptor.c_str());
        benchmark::DoNotOptimize(descriptor);
        free_font_descriptor(descriptor);
    }
    // Bytes of one iteration, whereas SetBytesProcessed takes the total over all iterations.
    state.counters["units"] = static_cast<double>(font->descriptorBytes);
    state.SetBytesProcessed(state.iterations() * font->descriptorBytes);
}

void ReadLines(benchmark::State& state, const GeneratedFont* font) {
    for (auto _ : state) {
        // Opened anew in each iteration because the reader, which is given a file name, is timed
        // with its opening as well.
        FILE* file = std::fopen(font->descriptor.c_str(), "rb");
        if (file == nullptr) {
            state.SkipWithError("cannot open the descriptor");
            return;
        }
        // Longer than any generated line, as Append cuts its output at 511 characters; a longer
        // one would just arrive in pieces.
        char line[1028];
        while (std::fgets(line, sizeof line, file) != nullptr) benchmark::DoNotOptimize(line);
        std::fclose(file);
    }
    state.counters["units"] = static_cast<double>(font->descriptorBytes);
    state.SetBytesProcessed(state.iterations() * font->descriptorBytes);
}

// Without goals the two limits keep the defaults of Comparison. The font is borrowed and must
// outlive the benchmark run.
void Register(const std::string& label, const GeneratedFont* font, bool withGoals) {
    const std::string subject = "read/" + label;
    const std::string baseline = "read/" + label + "/fgets_lines";
    benchmark::RegisterBenchmark(subject.c_str(), ReadDescriptor, font);
    benchmark::RegisterBenchmark(baseline.c_str(), ReadLines, font);
    Comparison comparison;
    comparison.figure =
        "Descriptor read, " + label + " (" + std::to_string(font->descriptorBytes / 1000) + " kB)";
    comparison.subject = subject;
    comparison.baseline = baseline;
    comparison.against = "fgets lines";
    comparison.shown = Shown::kMegabytesPerSecond;
    comparison.unit = "MB/s";
    if (withGoals) {
        comparison.maxRatio = 5;
        comparison.minFigure = 250;
    }
    AddComparison(comparison);
}

// A lower bound: both generated files stop after the whole line that brings them to it.
constexpr size_t kLargeBytes = 10 * 1000 * 1000;

std::string Contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream whole;
    whole << in.rdbuf();
    if (!in) throw std::runtime_error("cannot read " + path);
    return whole.str();
}

// The counts are what ReadDescriptor will demand of the reader, so they must agree with the text.
GeneratedFont WriteDescriptor(const std::string& name, const std::string& text, int32_t glyphs,
                              int32_t kernings) {
    std::ofstream out(name, std::ios::binary);
    out << text;
    if (!out) throw std::runtime_error("cannot write " + name);
    GeneratedFont font;
    font.descriptor = name;
    font.descriptorBytes = static_cast<int64_t>(text.size());
    font.glyphs = glyphs;
    font.kernings = kernings;
    return font;
}

// The CJK-sized font with its kerning lines listed again and again, up to 10 MB.
GeneratedFont WriteLargeFont(const GeneratedFont& cjk) {
    const std::string text = Contents(cjk.descriptor);
    // The leading newline ties the match to the start of a line.
    const size_t countLine = text.find("\nkernings count=");
    // If the first search failed, countLine + 1 wraps to 0 and this search is still defined. If no
    // newline follows, firstPair itself wraps to 0. The test below catches both.
    const size_t firstPair = text.find('\n', countLine + 1) + 1;
    if (countLine == std::string::npos || firstPair == 0) {
        throw std::runtime_error("no kernings in " + cjk.descriptor);
    }
    const std::string pairs = text.substr(firstPair);
    std::string body;
    int32_t kernings = 0;
    // Copies whole lines and starts over at the end of the list, so pairs must hold at least one
    // line for body to grow. A pair takes 44 bytes and the glyph lines about 2.3 MB, so some
    // 175,000 pairs are written, not quite twice round the list.
    for (size_t at = 0; firstPair + body.size() < kLargeBytes; ++kernings) {
        if (at == pairs.size()) at = 0;
        const size_t end = pairs.find('\n', at) + 1;
        body.append(pairs, at, end - at);
        at = end;
    }
    // Built last because the number of pairs is known only after the loop; the old count line is
    // dropped.
    const std::string head =
        text.substr(0, countLine + 1) + "kernings count=" + std::to_string(kernings) + "\n";
    return WriteDescriptor("large.fnt", head + body, cjk.glyphs, kernings);
}

// Count lines of all three kinds, with the counts of a real font and with ones far too large.
GeneratedFont WriteCountLines() {
    const char* lines[] = {
        "chars count=20000\n",
        "kernings count=100000\n",
        "common lineHeight=28 base=22 scaleW=2048 scaleH=2048 pages=4 packed=0 alphaChnl=0 "
        "redChnl=4 greenChnl=4 blueChnl=4\n",
        "chars count=2000000000\n",
        "kernings count=2000000000\n",
        "common pages=2000000000\n",
    };
    std::string text;
    // The 6 must equal the number of entries in lines.
    for (size_t i = 0; text.size() < kLargeBytes; ++i) text += lines[i % 6];
    return WriteDescriptor("count_lines.fnt", text, 0, 0);
}

// Count lines bring no glyphs or pairs to check against, so a null result is the one failure
// looked for here.
void ReadAny(benchmark::State& state, const GeneratedFont* font) {
    for (auto _ : state) {
        FontDescriptor* descriptor = load_font_descriptor(font->descriptor.c_str());
        if (descriptor == nullptr) {
            state.SkipWithError("the reader gave no record");
            return;
        }
        benchmark::DoNotOptimize(descriptor);
        free_font_descriptor(descriptor);
    }
    state.counters["units"] = static_cast<double>(font->descriptorBytes);
    state.SetBytesProcessed(state.iterations() * font->descriptorBytes);
}

void RegisterCountLines(const GeneratedFont& cjk) {
    // Static, because the registered benchmarks keep pointers to these records until they run.
    // Both files are written during registration, outside any timing.
    static const GeneratedFont large = WriteLargeFont(cjk);
    static const GeneratedFont countLines = WriteCountLines();
    benchmark::RegisterBenchmark("read/large", ReadDescriptor, &large);
    benchmark::RegisterBenchmark("read/count_lines", ReadAny, &countLines);
    Comparison comparison;
    comparison.figure = "Descriptor read, count lines alone (" +
                        std::to_string(countLines.descriptorBytes / 1000) + " kB)";
    comparison.subject = "read/count_lines";
    comparison.baseline = "read/large";
    comparison.against = "a font of " + std::to_string(large.descriptorBytes / 1000) + " kB";
    comparison.shown = Shown::kMegabytesPerSecond;
    comparison.unit = "MB/s";
    comparison.maxRatio = 2;
    AddComparison(comparison);
}

}  // namespace

// The fonts must have been written before this call, and the working folder must still be theirs:
// the CJK descriptor is read back here by its relative name, and descriptorBytes goes into the
// titles.
void RegisterDescriptorBenchmarks(World* world) {
    Register("latin", &world->latin, false);
    Register("cjk", &world->cjk, true);
    RegisterCountLines(world->cjk);
}

}  // namespace bench
