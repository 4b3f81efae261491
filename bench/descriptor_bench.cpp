// Descriptor reading in MB/s, beside reading the same file line by line and doing nothing
// with the lines.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "bench/bench_world.h"
#include "bench/ratios.h"
#include "descriptor/descriptor_reader.h"

namespace bench {

namespace {

void ReadDescriptor(benchmark::State& state, const GeneratedFont* font) {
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
    state.counters["units"] = static_cast<double>(font->descriptorBytes);
    state.SetBytesProcessed(state.iterations() * font->descriptorBytes);
}

void ReadLines(benchmark::State& state, const GeneratedFont* font) {
    for (auto _ : state) {
        FILE* file = std::fopen(font->descriptor.c_str(), "rb");
        if (file == nullptr) {
            state.SkipWithError("cannot open the descriptor");
            return;
        }
        char line[1028];
        while (std::fgets(line, sizeof line, file) != nullptr) benchmark::DoNotOptimize(line);
        std::fclose(file);
    }
    state.counters["units"] = static_cast<double>(font->descriptorBytes);
    state.SetBytesProcessed(state.iterations() * font->descriptorBytes);
}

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

}  // namespace

void RegisterDescriptorBenchmarks(World* world) {
    Register("latin", &world->latin, false);
    Register("cjk", &world->cjk, true);
}

}  // namespace bench
