// Drawing, in ns per pixel of glyph rectangle inside the bitmap: one line of the 40 px Latin
// font at 8, 16 and 32 bits, wholly inside and half clipped. Baselines: memset of the same
// destination bytes, row by row of the glyph rectangles; one memset of as many bytes; and pixman
// compositing the same glyph rectangles of the page as an A8 mask under a solid colour with
// PIXMAN_OP_OVER, as cairo and X servers draw glyphs.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_world.h"
#include "bench/ratios.h"
#include "render/glyph_walk.h"

namespace bench {

namespace {

const char kLine[] = "The quick brown fox jumps over the lazy dog. AVATAR Wave, Tavern";
constexpr int kColour = 0x00C08040;

// One glyph rectangle as placed on the bitmap, in page and bitmap coordinates.
struct Placed {
    int32_t pageX, pageY, width, height;
    int64_t left, top;
};

struct Case {
    World* world;
    int32_t depth;
    bool clipped;
    int32_t fontNumber = kLatinFont;  // the Latin font, or its twin with options (bench_world.h)
    std::unique_ptr<Surface> surface;
    int32_t x = 0, y = 0;  // where the line is drawn
    std::vector<Placed> placed;
    int64_t pixels = 0;  // of glyph rectangles, inside the bitmap
};

// The line's glyph rectangles, as the renderer places them.
std::vector<Placed> PlaceLine(const LoadedFont& font, int64_t x, int64_t y, int64_t* width) {
    std::vector<Placed> placed;
    int64_t pen = 0, right = 0;
    WalkGlyphs(font, kLine, kLine + std::strlen(kLine), [&](const CharEntry& g, int32_t kern) {
        pen += kern;
        if (g.width > 0 && g.height > 0) {
            placed.push_back(
                Placed{g.x, g.y, g.width, g.height, x + pen + g.xoffset, y + g.yoffset});
        }
        right = std::max(right, pen + g.xoffset + g.width);
        pen += g.xadvance;
    });
    *width = right;
    return placed;
}

int64_t InsidePixels(const std::vector<Placed>& placed, const Surface& surface) {
    int64_t pixels = 0;
    for (const Placed& p : placed) {
        const int64_t w =
            std::min<int64_t>(p.left + p.width, surface.width) - std::max<int64_t>(p.left, 0);
        const int64_t h =
            std::min<int64_t>(p.top + p.height, surface.height) - std::max<int64_t>(p.top, 0);
        if (w > 0 && h > 0) pixels += w * h;
    }
    return pixels;
}

void Prepare(Case* c) {
    const LoadedFont* font = c->world->renderer.FindFont(kLatinFont);
    if (font == nullptr || font->pageImages.empty() || font->pageImages[0].pixels == nullptr) {
        return;
    }
    int64_t lineWidth = 0;
    PlaceLine(*font, 0, 0, &lineWidth);
    const int32_t lineHeight = font->descriptor->lineHeight;
    // A width of whole 16 pixels keeps every row stride a multiple of 4 bytes, as pixman needs.
    const int32_t width = (static_cast<int32_t>(lineWidth) + 16 + 15) / 16 * 16;
    c->surface = std::make_unique<Surface>(width, lineHeight + 16, c->depth);
    // Half clipped: the line starts half its width left of the bitmap and half its height
    // above it, so glyphs are skipped whole on the left and cut at the top.
    c->x = c->clipped ? -static_cast<int32_t>(lineWidth / 2) : 8;
    c->y = c->clipped ? -lineHeight / 2 : 8;
    c->placed = PlaceLine(*font, c->x, c->y, &lineWidth);
    c->pixels = InsidePixels(c->placed, *c->surface);
}

void Draw(benchmark::State& state, Case* c) {
    if (!c->surface) {
        state.SkipWithError("the font did not load");
        return;
    }
    Letterwick& renderer = c->world->renderer;
    BITMAP* bitmap = c->surface->handle();
    const int64_t before = Allocations();
    renderer.RenderText(kLine, c->fontNumber, bitmap, c->x, c->y, kColour);
    if (Allocations() != before) {
        state.SkipWithError("drawing allocated");
        return;
    }
    for (auto _ : state) {
        renderer.RenderText(kLine, c->fontNumber, bitmap, c->x, c->y, kColour);
        benchmark::ClobberMemory();
    }
    state.counters["units"] = static_cast<double>(c->pixels);
}

void Memset(benchmark::State& state, Case* c) {
    if (!c->surface) {
        state.SkipWithError("the font did not load");
        return;
    }
    const size_t bytes = static_cast<size_t>(c->pixels) * static_cast<size_t>(c->depth / 8);
    unsigned char* pixels = c->surface->pixels.data();
    for (auto _ : state) {
        std::memset(pixels, kColour & 0xFF, bytes);
        benchmark::ClobberMemory();
    }
    state.counters["units"] = static_cast<double>(c->pixels);
}

// The same bytes as the glyph rectangles cover, row by row.
void MemsetRows(benchmark::State& state, Case* c) {
    if (!c->surface) {
        state.SkipWithError("the font did not load");
        return;
    }
    const Surface& surface = *c->surface;
    const int64_t pixelBytes = c->depth / 8;
    for (auto _ : state) {
        for (const Placed& p : c->placed) {
            const int64_t left = std::max<int64_t>(p.left, 0);
            const int64_t right = std::min<int64_t>(p.left + p.width, surface.width);
            const int64_t top = std::max<int64_t>(p.top, 0);
            const int64_t bottom = std::min<int64_t>(p.top + p.height, surface.height);
            for (int64_t y = top; y < bottom && left < right; ++y) {
                std::memset(surface.rows[static_cast<size_t>(y)] + left * pixelBytes,
                            kColour & 0xFF, static_cast<size_t>((right - left) * pixelBytes));
            }
        }
        benchmark::ClobberMemory();
    }
    state.counters["units"] = static_cast<double>(c->pixels);
}

pixman_format_code_t PixmanFormat(int32_t depth) {
    switch (depth) {
        case 8:
            return PIXMAN_a8;  // pixman composites no palettes; a8 is its 8-bit surface
        case 16:
            return PIXMAN_r5g6b5;
        default:
            return PIXMAN_a8r8g8b8;
    }
}

void Pixman(benchmark::State& state, Case* c) {
    const LoadedFont* font = c->world->renderer.FindFont(kLatinFont);
    if (!c->surface || font == nullptr || font->pageImages[0].channels != 1 ||
        font->pageImages[0].width % 4 != 0) {
        state.SkipWithError("no one-channel page to use as a mask");
        return;
    }
    const PageImage& page = font->pageImages[0];
    pixman_image_t* mask = pixman_image_create_bits(
        PIXMAN_a8, page.width, page.height, reinterpret_cast<uint32_t*>(page.pixels), page.width);
    pixman_image_t* destination =
        pixman_image_create_bits(PixmanFormat(c->depth), c->surface->width, c->surface->height,
                                 reinterpret_cast<uint32_t*>(c->surface->pixels.data()),
                                 static_cast<int>(c->surface->stride));
    const pixman_color_t colour = {0xC0C0, 0x8080, 0x4040, 0xFFFF};
    pixman_image_t* solid = pixman_image_create_solid_fill(&colour);
    for (auto _ : state) {
        for (const Placed& p : c->placed) {
            pixman_image_composite32(PIXMAN_OP_OVER, solid, mask, destination, 0, 0, p.pageX,
                                     p.pageY, static_cast<int32_t>(p.left),
                                     static_cast<int32_t>(p.top), p.width, p.height);
        }
        benchmark::ClobberMemory();
    }
    pixman_image_unref(solid);
    pixman_image_unref(destination);
    pixman_image_unref(mask);
    state.counters["units"] = static_cast<double>(c->pixels);
}

std::vector<std::unique_ptr<Case>>& Cases() {
    static std::vector<std::unique_ptr<Case>> cases;
    return cases;
}

// At 32 bits, the same line with smoothing, and the RGBA twin solid and in page colours with
// smoothing. Smoothing does what pixman's OVER through an A8 mask does.
void RegisterOptionBenchmarks(World* world, bool clipped, const std::string& name,
                              const std::string& placement) {
    const struct {
        const char* suffix;
        int32_t fontNumber;
    } kinds[] = {{"/smooth", kLatinSmoothFont},
                 {"/rgba_solid", kLatinColourFont},
                 {"/rgba_page_colours_smooth", kLatinColourSmoothFont}};
    for (const auto& kind : kinds) {
        auto c = std::make_unique<Case>();
        c->world = world;
        c->depth = 32;
        c->clipped = clipped;
        c->fontNumber = kind.fontNumber;
        Prepare(c.get());
        benchmark::RegisterBenchmark((name + kind.suffix).c_str(), Draw, c.get());
        Cases().push_back(std::move(c));
    }
    Comparison comparison;
    comparison.unit = "ns/pixel";
    comparison.figure = "Smoothed drawing, 32 bits, " + placement;
    comparison.subject = name + "/smooth";
    comparison.baseline = name + "/pixman";
    comparison.against = "pixman OVER, A8 mask";
    comparison.maxRatio = 0.5;
    AddComparison(comparison);
    comparison.baseline = name;
    comparison.against = "our solid drawing";
    comparison.maxRatio = 2;
    AddComparison(comparison);

    comparison.figure = "Page colours smoothed, RGBA page, 32 bits, " + placement;
    comparison.subject = name + "/rgba_page_colours_smooth";
    comparison.baseline = name + "/rgba_solid";
    comparison.against = "our solid drawing, RGBA page";
    comparison.maxRatio = 2;
    AddComparison(comparison);
    comparison.baseline = name;
    comparison.against = "our solid drawing, grey page";
    comparison.maxRatio = 3;
    AddComparison(comparison);
}

}  // namespace

void RegisterDrawingBenchmarks(World* world) {
    for (bool clipped : {false, true}) {
        for (int32_t depth : {8, 16, 32}) {
            auto c = std::make_unique<Case>();
            c->world = world;
            c->depth = depth;
            c->clipped = clipped;
            Prepare(c.get());
            const std::string placement = clipped ? "half clipped" : "inside";
            const std::string name =
                "draw/" + std::to_string(depth) + "bit/" + (clipped ? "half_clipped" : "inside");
            benchmark::RegisterBenchmark(name.c_str(), Draw, c.get());
            benchmark::RegisterBenchmark((name + "/memset_rows").c_str(), MemsetRows, c.get());
            benchmark::RegisterBenchmark((name + "/memset").c_str(), Memset, c.get());
            benchmark::RegisterBenchmark((name + "/pixman").c_str(), Pixman, c.get());

            const std::string figure = "Drawing, " + std::to_string(depth) + " bits, " + placement;
            Comparison comparison;
            comparison.figure = figure;
            comparison.subject = name;
            comparison.baseline = name + "/memset_rows";
            comparison.against = "memset of the rows";
            comparison.unit = "ns/pixel";
            comparison.maxRatio = depth == 32 ? 4 : depth == 16 ? 6 : 10;
            AddComparison(comparison);
            comparison.baseline = name + "/memset";
            comparison.against = "one memset";
            AddComparison(comparison);
            comparison.baseline = name + "/pixman";
            comparison.against = "pixman OVER";
            comparison.maxRatio = depth == 32 ? 1 : 0;
            AddComparison(comparison);
            Cases().push_back(std::move(c));
            if (depth == 32) RegisterOptionBenchmarks(world, clipped, name, placement);
        }
    }
}

}  // namespace bench
