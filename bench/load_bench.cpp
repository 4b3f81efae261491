// Font loading end to end (descriptor, pages, indexes, and the release of the font it
// replaces), beside decoding the same pages alone with stb_image.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/bench_world.h"
#include "bench/ratios.h"
#include "font/page_decoder.h"

namespace bench {

namespace {

constexpr int32_t kLoadedAgain = 100;  // the font number the loads go under

void LoadFont(benchmark::State& state, World* world, const GeneratedFont* font) {
    for (auto _ : state) {
        world->renderer.LoadFont(font->descriptor.c_str(), kLoadedAgain);
    }
    const LoadedFont* loaded = world->renderer.FindFont(kLoadedAgain);
    if (loaded == nullptr || loaded->glyphIndex.size() != static_cast<size_t>(font->glyphs)) {
        state.SkipWithError("the font did not load");
    }
    world->renderer.FreeMemory(kLoadedAgain);
}

void DecodePages(benchmark::State& state, const GeneratedFont* font) {
    for (auto _ : state) {
        for (const std::string& page : font->pages) {
            int width = 0, height = 0, channels = 0;
            unsigned char* pixels = decode_page_image(page.c_str(), &width, &height, &channels);
            if (pixels == nullptr) {
                state.SkipWithError("cannot decode a page");
                return;
            }
            benchmark::DoNotOptimize(pixels);
            free_page_image(pixels);
        }
    }
}

void Register(World* world, const std::string& label, const GeneratedFont* font) {
    const std::string subject = "load/" + label;
    const std::string baseline = "load/" + label + "/stbi_load_pages";
    benchmark::RegisterBenchmark(subject.c_str(), LoadFont, world, font)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(baseline.c_str(), DecodePages, font)
        ->Unit(benchmark::kMillisecond);
    Comparison comparison;
    comparison.figure = "Font load, " + label + " (" + std::to_string(font->pages.size()) +
                        (font->pages.size() == 1 ? " page)" : " pages)");
    comparison.subject = subject;
    comparison.baseline = baseline;
    comparison.against = "stbi_load of the pages";
    comparison.shown = Shown::kMilliseconds;
    comparison.unit = "ms";
    AddComparison(comparison);
}

}  // namespace

void RegisterLoadBenchmarks(World* world) {
    Register(world, "latin", &world->latin);
    Register(world, "cjk", &world->cjk);
}

}  // namespace bench
