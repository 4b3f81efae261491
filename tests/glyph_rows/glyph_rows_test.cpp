// The vector row drawers against the plain one-pixel loop, for every page channel count and
// pixel size, every width from one pixel to several blocks, at every alignment. Every path the
// processor has runs, each in turn, even where the renderer itself would take a faster one: the
// AVX2 ones where it has AVX2, the SSE2 ones where it has SSE2 (every x86-64 processor, and
// the 32-bit build's). Each row and the page are allocations of their exact size, so that
// AddressSanitizer sees any byte read or written past them. Rows are drawn with no room past
// them and with room in the page and the bitmap (GlyphSpan::room), whose pixels must come out
// as they were, however covered the page is there.
#include "render/glyph_rows.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using glyph_rows::GlyphSpan;
using glyph_rows::RowPath;

constexpr int kWidest = 70;
constexpr int kRows = 3;

struct Bitmap {
    std::vector<std::unique_ptr<unsigned char[]>> rows;
    std::vector<unsigned char*> table;
    size_t rowBytes;
};

Bitmap Filled(size_t rowBytes, std::mt19937& random) {
    Bitmap bitmap{{}, {}, rowBytes};
    for (int i = 0; i < kRows; ++i) {
        bitmap.rows.emplace_back(new unsigned char[rowBytes]);
        for (size_t b = 0; b < rowBytes; ++b) bitmap.rows.back()[b] = uint8_t(random());
        bitmap.table.push_back(bitmap.rows.back().get());
    }
    return bitmap;
}

Bitmap Copy(const Bitmap& from) {
    Bitmap bitmap{{}, {}, from.rowBytes};
    for (const auto& row : from.rows) {
        bitmap.rows.emplace_back(new unsigned char[from.rowBytes]);
        std::copy(row.get(), row.get() + from.rowBytes, bitmap.rows.back().get());
        bitmap.table.push_back(bitmap.rows.back().get());
    }
    return bitmap;
}

bool Same(const Bitmap& a, const Bitmap& b) {
    for (size_t i = 0; i < a.rows.size(); ++i) {
        if (!std::equal(a.rows[i].get(), a.rows[i].get() + a.rowBytes, b.rows[i].get())) {
            return false;
        }
    }
    return true;
}

template <int Channels, typename Pixel>
void ExpectVectorsDrawAsThePlainLoop() {
    std::mt19937 random(Channels * 100 + int(sizeof(Pixel)));
    const Pixel colour = Pixel(0xA5C3E7F9u);
    for (int columns = 1; columns <= kWidest; ++columns) {
        for (int shift = 0; shift < 3; ++shift) {
            for (int room : {0, 5, 32}) {
                // A page as wide as the rows drawn from it and the room past them, shifted in its
                // own row.
                const int pageWidth = columns + room + shift;
                const size_t pageBytes = size_t(pageWidth) * kRows * Channels;
                std::unique_ptr<unsigned char[]> page(new unsigned char[pageBytes]);
                for (size_t b = 0; b < pageBytes; ++b) {
                    // Half the pixels uncovered; the bytes that decide nothing are never all 0.
                    const bool covered = random() % 2 == 0;
                    const bool decides = Channels == 3 || b % Channels == Channels - 1;
                    page[b] = decides ? (covered ? uint8_t(1 + random() % 255) : 0) : 0x7F;
                }
                if (Channels == 3) {  // three channels: uncovered only when all three are 0
                    for (size_t p = 0; p + 3 <= pageBytes; p += 3) {
                        if (random() % 3 == 0) page[p] = page[p + 1] = page[p + 2] = 0;
                    }
                }
                GlyphSpan span{page.get() + shift * Channels,
                               ptrdiff_t(pageWidth) * Channels,
                               0,
                               shift,
                               columns,
                               kRows,
                               columns + room};

                const Bitmap start = Filled(size_t(pageWidth) * sizeof(Pixel), random);
                Bitmap plain = Copy(start);
                glyph_rows::DrawSpanPlain<Channels>(span, plain.table.data(), colour);
                const RowPath here = glyph_rows::AskProcessorForRowPath();
                for (RowPath path : {RowPath::Sse2, RowPath::Avx2}) {
                    if (path > here) continue;
                    Bitmap drawn = Copy(start);
                    if (path == RowPath::Sse2) {
                        glyph_rows::DrawSpan<Channels, Pixel, RowPath::Sse2>(
                            span, drawn.table.data(), colour);
                    } else {
                        glyph_rows::DrawSpan<Channels, Pixel, RowPath::Avx2>(
                            span, drawn.table.data(), colour);
                    }
                    EXPECT_TRUE(Same(drawn, plain))
                        << "path " << int(path) << ", " << columns << " columns, shift " << shift
                        << ", room " << room;
                }
                if (columns >= 8) {
                    EXPECT_FALSE(Same(plain, start)) << "nothing was covered";
                }
            }
        }
    }
}

TEST(GlyphRows, VectorsDrawAsThePlainLoopOnOneChannel) {
    ExpectVectorsDrawAsThePlainLoop<1, uint8_t>();
    ExpectVectorsDrawAsThePlainLoop<1, uint16_t>();
    ExpectVectorsDrawAsThePlainLoop<1, uint32_t>();
}

TEST(GlyphRows, VectorsDrawAsThePlainLoopOnTwoChannels) {
    ExpectVectorsDrawAsThePlainLoop<2, uint8_t>();
    ExpectVectorsDrawAsThePlainLoop<2, uint16_t>();
    ExpectVectorsDrawAsThePlainLoop<2, uint32_t>();
}

TEST(GlyphRows, VectorsDrawAsThePlainLoopOnThreeChannels) {
    ExpectVectorsDrawAsThePlainLoop<3, uint8_t>();
    ExpectVectorsDrawAsThePlainLoop<3, uint16_t>();
    ExpectVectorsDrawAsThePlainLoop<3, uint32_t>();
}

TEST(GlyphRows, VectorsDrawAsThePlainLoopOnFourChannels) {
    ExpectVectorsDrawAsThePlainLoop<4, uint8_t>();
    ExpectVectorsDrawAsThePlainLoop<4, uint16_t>();
    ExpectVectorsDrawAsThePlainLoop<4, uint32_t>();
}

}  // namespace
