// The styled row drawers (smoothing, page colours, both) against the rule in
// render/pixel_blend.h, pixel by pixel: every page channel count, widths from one pixel to
// several blocks, opaque and half transparent inks, destinations with the transparent colour
// among them, rows whose blocks are all uncovered, all covered and mixed side by side, and rows
// with room past them and without. Every path the processor has runs in turn: the plain loop
// everywhere, the SSE2 rows where it has SSE2 and the AVX2 rows where it has AVX2. Rows and
// pages are allocations of their exact size, so that AddressSanitizer sees any stray byte.
#include "render/glyph_rows_styled.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "font/coverage.h"
#include "render/pixel_blend.h"

namespace {

using glyph_rows::GlyphSpan;
using glyph_rows::RowPath;

struct Rows {
    std::vector<std::unique_ptr<unsigned char[]>> rows;
    std::vector<unsigned char*> table;
    int64_t columns;

    Rows(int64_t width, int64_t height) : columns(width) {
        for (int64_t y = 0; y < height; ++y) {
            rows.emplace_back(new unsigned char[size_t(width) * 4]);
            table.push_back(rows.back().get());
        }
    }
    uint32_t Pixel(int64_t x, int64_t y) const {
        uint32_t pixel;
        std::memcpy(&pixel, table[size_t(y)] + x * 4, sizeof pixel);
        return pixel;
    }
    void SetPixel(int64_t x, int64_t y, uint32_t pixel) {
        std::memcpy(table[size_t(y)] + x * 4, &pixel, sizeof pixel);
    }
};

// What the rule leaves in one pixel.
template <int Channels>
uint32_t Expected(const unsigned char* page, uint32_t before, uint32_t colour, bool smooth,
                  bool pageColours) {
    const uint32_t c = Coverage<Channels>(page);
    const uint32_t ink =
        pageColours ? pixel_blend::Tint(colour, pixel_blend::PageRgb<Channels>(page)) : colour;
    if (smooth) return pixel_blend::Smooth(ink, before, c);
    return c != 0 ? ink : before;
}

// Draws the span onto a copy of `start` each way the processor allows and checks each pixel.
template <int Channels, bool Smooth, bool PageColours>
void ExpectRule(const GlyphSpan& span, const Rows& start, uint32_t colour, const char* what) {
    const RowPath here = glyph_rows::AskProcessorForRowPath();
    for (RowPath path : {RowPath::Plain, RowPath::Sse2, RowPath::Avx2}) {
        if (path > here) continue;
        Rows drawn(start.columns, int64_t(start.table.size()));
        for (size_t y = 0; y < start.table.size(); ++y) {
            std::memcpy(drawn.table[y], start.table[y], size_t(start.columns) * 4);
        }
        switch (path) {
            case RowPath::Plain:
                glyph_rows::DrawSpanStyled<Channels, Smooth, PageColours, RowPath::Plain>(
                    span, drawn.table.data(), colour);
                break;
            case RowPath::Sse2:
                glyph_rows::DrawSpanStyled<Channels, Smooth, PageColours, RowPath::Sse2>(
                    span, drawn.table.data(), colour);
                break;
            case RowPath::Avx2:
                glyph_rows::DrawSpanStyled<Channels, Smooth, PageColours, RowPath::Avx2>(
                    span, drawn.table.data(), colour);
                break;
        }
        int wrong = 0;
        for (int64_t y = 0; y < span.rows; ++y) {
            for (int64_t x = 0; x < span.columns; ++x) {
                const unsigned char* page = span.source + y * span.sourceStride + x * Channels;
                const int64_t column = span.firstColumn + x;
                const uint32_t want = Expected<Channels>(
                    page, start.Pixel(column, span.firstRow + y), colour, Smooth, PageColours);
                const uint32_t got = drawn.Pixel(column, span.firstRow + y);
                if (got != want && ++wrong <= 3) {
                    ADD_FAILURE() << what << ": " << Channels << " channels, smooth " << Smooth
                                  << ", page colours " << PageColours << ", path " << int(path)
                                  << ", colour " << std::hex << colour << std::dec << ", "
                                  << span.columns << " columns, at (" << x << ", " << y
                                  << "): " << std::hex << got << " instead of " << want;
                }
            }
        }
        // Nothing outside the rectangle moves.
        for (int64_t y = 0; y < int64_t(start.table.size()); ++y) {
            for (int64_t x = 0; x < start.columns; ++x) {
                const bool inside = y >= span.firstRow && y < span.firstRow + span.rows &&
                                    x >= span.firstColumn && x < span.firstColumn + span.columns;
                if (!inside) {
                    ASSERT_EQ(drawn.Pixel(x, y), start.Pixel(x, y)) << what;
                }
            }
        }
    }
}

template <int Channels>
void ExpectEveryChoice(const GlyphSpan& span, const Rows& start, uint32_t colour,
                       const char* what) {
    ExpectRule<Channels, true, false>(span, start, colour, what);
    ExpectRule<Channels, false, true>(span, start, colour, what);
    ExpectRule<Channels, true, true>(span, start, colour, what);
}

// A page whose coverage comes in runs: 0 and 255 in runs long enough to fill whole blocks, and
// anything in between, so that one row holds uncovered, fully covered and mixed blocks.
template <int Channels>
std::unique_ptr<unsigned char[]> RunsPage(int64_t width, int64_t height, std::mt19937& random) {
    std::unique_ptr<unsigned char[]> page(new unsigned char[size_t(width * height * Channels)]);
    for (int64_t y = 0; y < height; ++y) {
        int kind = 0;
        for (int64_t x = 0; x < width; ++x) {
            if (x % 8 == 0 || random() % 13 == 0) kind = int(random() % 3);
            unsigned char* pixel = page.get() + (y * width + x) * Channels;
            for (int b = 0; b < Channels; ++b) pixel[b] = uint8_t(random());
            const uint8_t c = kind == 0 ? 0 : kind == 1 ? 255 : uint8_t(random());
            if (Channels == 3) {
                if (kind == 0) pixel[0] = pixel[1] = pixel[2] = 0;
                if (kind == 1) pixel[random() % 3] = 255;
            } else {
                pixel[Channels - 1] = c;
            }
        }
    }
    return page;
}

// Destination pixels at random, a quarter of them the transparent colour with any alpha.
Rows RandomRows(int64_t width, int64_t height, std::mt19937& random) {
    Rows rows(width, height);
    for (int64_t y = 0; y < height; ++y) {
        for (int64_t x = 0; x < width; ++x) {
            uint32_t pixel = uint32_t(random());
            if (random() % 4 == 0) pixel = (pixel & 0xFF000000u) | pixel_blend::kTransparentRgb;
            rows.SetPixel(x, y, pixel);
        }
    }
    return rows;
}

template <int Channels>
void ExpectEveryWidth() {
    std::mt19937 random(Channels);
    constexpr int64_t kRows = 3;
    const uint32_t colours[] = {
        0xFFC08040u,       0x80C08040u, 0xFFFFFFFFu, 0x00000000u, uint32_t(random()) | 0xFF000000u,
        uint32_t(random())};
    for (ptrdiff_t columns = 1; columns <= 40; ++columns) {
        for (ptrdiff_t shift = 0; shift < 2; ++shift) {
            // Room past the row in the page and the bitmap (GlyphSpan::room): none, less than a
            // block and a whole block. Its page pixels are covered as any others; its bitmap
            // pixels must come out as they were.
            for (ptrdiff_t room : {0, 3, 8}) {
                const ptrdiff_t pageWidth = shift + columns + room;
                const auto page = RunsPage<Channels>(pageWidth, kRows, random);
                const GlyphSpan span{page.get() + shift * Channels,
                                     pageWidth * Channels,
                                     1,
                                     1 + shift,
                                     columns,
                                     kRows,
                                     columns + room};
                const Rows start = RandomRows(1 + shift + columns + room + 1, kRows + 2, random);
                for (uint32_t colour : colours) {
                    ExpectEveryChoice<Channels>(span, start, colour, "runs of coverage");
                }
            }
        }
    }
}

TEST(GlyphRowsStyled, EveryWidthFollowsTheRuleOnOneChannel) { ExpectEveryWidth<1>(); }
TEST(GlyphRowsStyled, EveryWidthFollowsTheRuleOnTwoChannels) { ExpectEveryWidth<2>(); }
TEST(GlyphRowsStyled, EveryWidthFollowsTheRuleOnThreeChannels) { ExpectEveryWidth<3>(); }
TEST(GlyphRowsStyled, EveryWidthFollowsTheRuleOnFourChannels) { ExpectEveryWidth<4>(); }

// Every coverage over every destination byte for every ink byte: 256 coverages a row, the
// destination's three colour bytes running through all values down the rows, and the ink's
// bytes all one value, for each value, opaque and half transparent.
TEST(GlyphRowsStyled, SmoothingMixesEveryCombinationExactly) {
    constexpr int64_t kColumns = 256, kRows = 256;
    std::unique_ptr<unsigned char[]> page(new unsigned char[kColumns * kRows]);
    for (int64_t y = 0; y < kRows; ++y) {
        for (int64_t x = 0; x < kColumns; ++x) page[size_t(y * kColumns + x)] = uint8_t(x);
    }
    Rows start(kColumns, kRows);
    for (int64_t y = 0; y < kRows; ++y) {
        const uint32_t v = uint32_t(y);
        for (int64_t x = 0; x < kColumns; ++x) {
            const uint32_t alpha = uint32_t(x * 7 + y) & 0xFF;
            start.SetPixel(x, y,
                           alpha << 24 | ((v + 170) & 0xFF) << 16 | ((v + 85) & 0xFF) << 8 | v);
        }
    }
    const GlyphSpan span{page.get(), kColumns, 0, 0, kColumns, kRows};
    for (uint32_t ink = 0; ink < 256; ++ink) {
        for (uint32_t alpha : {0xFFu, 0x80u}) {
            ExpectRule<1, true, false>(span, start, alpha << 24 | ink * 0x010101u, "every byte");
            if (testing::Test::HasFailure()) return;
        }
    }
}

// Every page byte tinted by every colour byte: (page · colour + 127) / 255 for all of them.
TEST(GlyphRowsStyled, PageColoursTintEveryCombinationExactly) {
    constexpr int64_t kColumns = 256;
    std::unique_ptr<unsigned char[]> page(new unsigned char[kColumns * 4]);
    for (int64_t x = 0; x < kColumns; ++x) {
        unsigned char* pixel = page.get() + x * 4;
        pixel[0] = uint8_t(x);
        pixel[1] = uint8_t(x + 85);
        pixel[2] = uint8_t(x + 170);
        pixel[3] = 255;
    }
    Rows start(kColumns, 1);
    for (int64_t x = 0; x < kColumns; ++x) start.SetPixel(x, 0, 0xFF102030u);
    const GlyphSpan span{page.get(), kColumns * 4, 0, 0, kColumns, 1};
    for (uint32_t colour = 0; colour < 256; ++colour) {
        ExpectRule<4, false, true>(span, start, 0xFF000000u | colour * 0x010101u, "tint");
        ExpectRule<4, true, true>(span, start, 0x80000000u | colour * 0x010101u, "tint");
        if (testing::Test::HasFailure()) return;
    }
}

}  // namespace
