// Font loading end to end (descriptor, pages, indexes, and the release of the font it
// replaces), beside decoding the same pages alone with stb_image; and the same load with no page
// to decode, beside reading the descriptor's lines with fgets, and in the XML and binary forms
// beside the text form.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "bench/bench_world.h"
#include "bench/ratios.h"
#include "descriptor/descriptor_reader.h"
#include "font/page_decoder.h"
#include "support/form_twins.h"

namespace bench {

namespace {

constexpr int32_t kLoadedAgain = 100;  // the font number the loads go under

void LoadFont(benchmark::State& state, World* world, const GeneratedFont* font,
              const std::string& descriptor) {
    for (auto _ : state) {
        world->renderer.LoadFont(descriptor.c_str(), kLoadedAgain);
    }
    const LoadedFont* loaded = world->renderer.FindFont(kLoadedAgain);
    if (loaded == nullptr || loaded->glyphIndex.size() != static_cast<size_t>(font->glyphs) ||
        loaded->kerningIndex.size() != static_cast<size_t>(font->kernings)) {
        state.SkipWithError("the font did not load");
    }
    world->renderer.FreeMemory(kLoadedAgain);
}

// Per byte of the descriptor, as the line-reading baseline is.
void LoadFontWithoutPages(benchmark::State& state, World* world, const GeneratedFont* font,
                          const std::string& descriptor) {
    LoadFont(state, world, font, descriptor);
    state.counters["units"] = static_cast<double>(font->descriptorBytes);
}

// A copy of the font's descriptor whose page lines name files that are not there: loading it
// is the load less its page decoding (a page not found costs a failed open or two). Unordered:
// its kerning lines in an order of chance, as some generators write them, in place of by
// first and second.
std::string WriteWithoutPages(const GeneratedFont& font, bool unordered) {
    std::ifstream in(font.descriptor, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::string descriptor = text.str();
    for (size_t at = 0; (at = descriptor.find("file=\"", at)) != std::string::npos; at += 6) {
        descriptor.insert(at + 6, "absent_");
    }
    if (unordered) {
        std::vector<std::string> lines;
        std::istringstream split(descriptor);
        for (std::string line; std::getline(split, line);) lines.push_back(line + "\n");
        const auto kernings = std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
            return line.rfind("kerning ", 0) == 0;
        });
        std::shuffle(kernings, lines.end(), std::mt19937(2024));
        descriptor.clear();
        for (const std::string& line : lines) descriptor += line;
    }
    const std::string name =
        std::string(unordered ? "unordered_" : "") + "without_pages_" + font.descriptor;
    std::ofstream(name, std::ios::binary) << descriptor;
    return name;
}

// The XML or binary twin of a descriptor, beside it.
std::string WriteTwin(const std::string& descriptor, bool xml) {
    FontDescriptor* record = load_font_descriptor(descriptor.c_str());
    if (record == nullptr) return descriptor;
    const std::string name = descriptor + (xml ? ".xml" : ".bin");
    std::ofstream(name, std::ios::binary)
        << (xml ? testing_support::XmlTwin(*record) : testing_support::BinaryTwin(*record));
    free_font_descriptor(record);
    return name;
}

// The load without pages in the other two forms, against the text form's: XML within 2 times,
// binary within the same time. Each is counted per byte of the text twin.
void RegisterForms(World* world, const std::string& label, const GeneratedFont* font,
                   const std::string& withoutPages, const std::string& textTwin, bool withGoal) {
    for (const bool xml : {true, false}) {
        const std::string subject = withoutPages + (xml ? "/xml" : "/binary");
        benchmark::RegisterBenchmark(subject.c_str(), LoadFontWithoutPages, world, font,
                                     WriteTwin(textTwin, xml))
            ->Unit(benchmark::kMillisecond);
        Comparison forms;
        forms.figure = std::string("Font load without its pages, ") + label +
                       (xml ? ", XML twin" : ", binary twin");
        forms.subject = subject;
        forms.baseline = withoutPages;
        forms.against = "the text form";
        // Both per byte of the text twin, so that the figures compare as times do.
        forms.shown = Shown::kMegabytesPerSecond;
        forms.unit = "MB/s";
        forms.maxRatio = withGoal ? (xml ? 2 : 1) : 0;
        AddComparison(forms);
    }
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

void Register(World* world, const std::string& label, const GeneratedFont* font, bool withGoal) {
    const std::string subject = "load/" + label;
    const std::string baseline = "load/" + label + "/stbi_load_pages";
    benchmark::RegisterBenchmark(subject.c_str(), LoadFont, world, font, font->descriptor)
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

    const std::string withoutPages = "load/" + label + "/without_pages";
    const std::string textTwin = WriteWithoutPages(*font, false);
    benchmark::RegisterBenchmark(withoutPages.c_str(), LoadFontWithoutPages, world, font, textTwin)
        ->Unit(benchmark::kMillisecond);
    Comparison lines;
    lines.figure = "Font load without its pages, " + label;
    lines.subject = withoutPages;
    lines.baseline = "read/" + label + "/fgets_lines";
    lines.against = "fgets lines";
    lines.shown = Shown::kMegabytesPerSecond;
    lines.unit = "MB/s";
    lines.maxRatio = withGoal ? 6 : 0;
    AddComparison(lines);

    // The same lines with the kerning pairs out of order: the baseline reads the same bytes.
    const std::string unordered = withoutPages + "/unordered_kerning";
    benchmark::RegisterBenchmark(unordered.c_str(), LoadFontWithoutPages, world, font,
                                 WriteWithoutPages(*font, true))
        ->Unit(benchmark::kMillisecond);
    lines.figure = "Font load without its pages, " + label + ", pairs out of order";
    lines.subject = unordered;
    AddComparison(lines);

    RegisterForms(world, label, font, withoutPages, textTwin, withGoal);
}

}  // namespace

void RegisterLoadBenchmarks(World* world) {
    Register(world, "latin", &world->latin, false);
    Register(world, "cjk", &world->cjk, true);
}

}  // namespace bench
