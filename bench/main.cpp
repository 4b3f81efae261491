// The benchmarks: descriptor reading, font loading, measuring and drawing, each beside a
// baseline run in the same process. Run through scripts/bench.sh; see README.md.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>
#include <string>

#include "bench/bench_world.h"
#include "bench/ratios.h"
#include "host/scratch_folder.h"
#include "render/glyph_rows.h"

namespace {

int64_t gAllocations = 0;

const char* const kRowPathNames[] = {"plain", "sse2", "avx2"};

// Our own options, taken out of the arguments before Google Benchmark reads them:
// --row_path=plain|sse2|avx2 caps the row path drawing takes (render/glyph_rows.h), so that each
// path the processor has can be measured; --ratios_out=FILE also writes the table's rows as
// tab-separated fields, which scripts/bench.sh puts side by side for several builds.
bool TakeOwnOptions(int* argc, char** argv, std::string* ratiosOut) {
    int kept = 1;
    for (int i = 1; i < *argc; ++i) {
        const char* argument = argv[i];
        if (std::strncmp(argument, "--row_path=", 11) == 0) {
            bool known = false;
            for (int path = 0; path < 3; ++path) {
                if (std::strcmp(argument + 11, kRowPathNames[path]) == 0) {
                    glyph_rows::RowPathLimit() = static_cast<glyph_rows::RowPath>(path);
                    known = true;
                }
            }
            if (!known) {
                std::fprintf(stderr, "letterwick_bench: --row_path is plain, sse2 or avx2\n");
                return false;
            }
        } else if (std::strncmp(argument, "--ratios_out=", 13) == 0) {
            *ratiosOut = argument + 13;
        } else {
            argv[kept++] = argv[i];
        }
    }
    *argc = kept;
    argv[kept] = nullptr;
    return true;
}

}  // namespace

// Counting allocations is how the benchmarks check that measuring and drawing make none.
void* operator new(std::size_t size) {
    ++gAllocations;
    if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
    throw std::bad_alloc();
}
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }

int64_t bench::Allocations() { return gAllocations; }

int main(int argc, char** argv) {
    std::string ratiosOut;
    if (!TakeOwnOptions(&argc, argv, &ratiosOut)) return 2;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    try {
        host::ScratchFolder folder("letterwick-bench");
        bench::World world;
        world.latin = bench::WriteLatinFont();
        world.latinColour = bench::WriteLatinColourFont();
        world.cjk = bench::WriteCjkFont();
        std::printf(
            "Fonts in %s: %s %lld bytes, %d glyphs, %d pairs; %s %lld bytes, %d glyphs, "
            "%d pairs, %zu pages\n",
            folder.path().c_str(), world.latin.descriptor.c_str(),
            static_cast<long long>(world.latin.descriptorBytes), world.latin.glyphs,
            world.latin.kernings, world.cjk.descriptor.c_str(),
            static_cast<long long>(world.cjk.descriptorBytes), world.cjk.glyphs, world.cjk.kernings,
            world.cjk.pages.size());

        world.renderer.engine = &world.engine;
        world.renderer.LoadFont(world.latin.descriptor.c_str(), bench::kLatinFont);
        world.renderer.LoadFont(world.cjk.descriptor.c_str(), bench::kCjkFont);
        world.renderer.LoadFont(world.latin.descriptor.c_str(), bench::kLatinSmoothFont);
        world.renderer.OptionsToChange(bench::kLatinSmoothFont).smooth = true;
        world.renderer.LoadFont(world.latinColour.descriptor.c_str(), bench::kLatinColourFont);
        world.renderer.LoadFont(world.latinColour.descriptor.c_str(),
                                bench::kLatinColourSmoothFont);
        world.renderer.OptionsToChange(bench::kLatinColourSmoothFont).smooth = true;
        world.renderer.OptionsToChange(bench::kLatinColourSmoothFont).pageColours = true;

        bench::RegisterDescriptorBenchmarks(&world);
        bench::RegisterLoadBenchmarks(&world);
        bench::RegisterWidthBenchmarks(&world);
        bench::RegisterDrawingBenchmarks(&world);
        bench::RegisterBakeKerningBenchmarks();

        bench::RatioReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        const std::string build = std::to_string(8 * sizeof(void*)) +
                                  "-bit build, rows drawn with " +
                                  kRowPathNames[static_cast<int>(glyph_rows::FastestRowPath())];
        reporter.PrintRatios(build, ratiosOut);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "letterwick_bench: %s\n", error.what());
        return 1;
    }
    benchmark::Shutdown();
    return 0;
}
