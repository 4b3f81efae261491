// What every benchmark shares: the generated fonts, and a renderer with its engine that has
// them loaded, the Latin font under kLatinFont and the CJK-sized one under kCjkFont, and the
// Latin font with drawing options under the numbers after them.
#pragma once

#include <cstdint>

#include "bench/bench_engine.h"
#include "bench/bench_fonts.h"
#include "plugin/letterwick.h"

namespace bench {

constexpr int32_t kLatinFont = 1;
constexpr int32_t kCjkFont = 2;
constexpr int32_t kLatinSmoothFont = 3;        // the Latin font again, drawn smoothed
constexpr int32_t kLatinColourFont = 4;        // its RGBA twin, solid
constexpr int32_t kLatinColourSmoothFont = 5;  // the twin in page colours, smoothed

struct World {
    GeneratedFont latin;
    GeneratedFont latinColour;
    GeneratedFont cjk;
    BenchEngine engine;
    Letterwick renderer;
};

// Operator new calls so far in this process: measured calls must not add to it.
int64_t Allocations();

void RegisterDescriptorBenchmarks(World* world);
void RegisterLoadBenchmarks(World* world);
void RegisterWidthBenchmarks(World* world);
void RegisterDrawingBenchmarks(World* world);
void RegisterBakeKerningBenchmarks();

}  // namespace bench
