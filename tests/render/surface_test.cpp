// Measuring and drawing without an engine: a font loaded by the font layer, drawn onto rows
// that the test owns.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "render/glyph_drawing.h"
#include "render/glyph_walk.h"
#include "render/render_fixture.h"
#include "render/text_metrics.h"

namespace {

using render_testing::FontText;
using render_testing::TestPage;

TEST(PlainSurface, DrawsAndMeasuresWithoutAnEngine) {
    testing_support::ScratchDir scratch;
    testing_support::WritePng("page.png", TestPage());
    // The glyph line leaves out yoffset, so the square's top row is the y passed to the drawing
    // call. Its xoffset of 1 moves the ink but not the pen, which advances by 12.
    testing_support::WriteFile(
        "test.fnt", FontText("char id=65 x=0 y=0 width=10 height=10 xoffset=1 xadvance=12\n"));
    LoadedFont font;
    font.Load("test.fnt");
    ASSERT_NE(font.descriptor, nullptr);

    const char* text = "AA";
    const char* end = nullptr;
    ASSERT_TRUE(ValidateText(text, &end));
    // The first "A" counts with its advance of 12, the last with its width of 10, giving 22; the
    // xoffset takes no part.
    EXPECT_EQ(TextWidth(font, text, end), 12 + 10);
    EXPECT_EQ(TextHeight(font), 16);

    for (int depth : {8, 15, 16, 24, 32}) {
        // Rounds bits up to whole bytes, so 15-bit pixels take (15 + 7) / 8 = 2 bytes, the same as
        // 16-bit ones.
        const int bytes = (depth + 7) / 8;
        const int width = 30, height = 12;
        // Zeroed anew for each depth, so ink from the previous depth cannot pass for this one's.
        std::vector<unsigned char> pixels(size_t(width * height * bytes), 0);
        std::vector<unsigned char*> rows;
        // The table points into the vector's storage, so pixels must not be resized while the rows
        // are in use.
        for (int row = 0; row < height; ++row) rows.push_back(&pixels[size_t(row * width * bytes)]);
        // The all-ones colour makes each written byte 0xFF at any of these depths, so one check
        // serves them all. The 30 × 12 surface leaves blank margins around the squares, where a
        // stray write would show.
        DrawTextOnSurface(font, text, end, Surface{rows.data(), width, height, depth}, 0, 1,
                          0xFFFFFFFFu);

        // Each "A" is a 10 × 10 square from column 1 and 13, row 1; at each depth all of the
        // pixel's bytes are written and no more.
        for (int row = 0; row < height; ++row) {
            for (int column = 0; column < width; ++column) {
                const bool inside = row >= 1 && row < 11 &&
                                    ((column >= 1 && column < 11) || (column >= 13 && column < 23));
                for (int byte = 0; byte < bytes; ++byte) {
                    ASSERT_EQ(rows[size_t(row)][column * bytes + byte], inside ? 0xFF : 0)
                        << depth << " bits at " << column << "," << row;
                }
            }
        }
    }
}

// The clip rectangle is plain data here: any four values, the surface's bounds still hold.
TEST(PlainSurface, OnlyThePartOfTheClipRectangleInsideTheSurfaceIsDrawn) {
    testing_support::ScratchDir scratch;
    testing_support::WritePng("page.png", TestPage());
    testing_support::WriteFile(
        "test.fnt", FontText("char id=65 x=0 y=0 width=10 height=10 xoffset=1 xadvance=12\n"));
    LoadedFont font;
    font.Load("test.fnt");
    const char* text = "AA";
    // Set by hand instead of by ValidateText: "AA" is two one-byte characters.
    const char* end = text + 2;
    const int width = 30, height = 12;
    // Bounds are half-open. The clip 5,3 to 18,7 keeps columns 5-10 of the first square and 13-17
    // of the second, in rows 3-6. The INT32 extremes would overflow a plain right - left. The last
    // three cases draw nothing: zero width, both axes inverted, and wholly right of the 30
    // columns.
    const struct {
        SurfaceRect clip;
        int left, top, right, bottom;  // what is drawn of the two squares' columns and rows
    } kCases[] = {
        {kWholeSurface, 0, 0, width, height},
        {{5, 3, 18, 7}, 5, 3, 18, 7},
        {{-40, -40, 40, 40}, 0, 0, width, height},
        {{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}, 0, 0, width, height},
        {{12, 0, 12, height}, 0, 0, 0, 0},
        {{20, 5, 10, 9}, 0, 0, 0, 0},
        {{40, 0, 50, height}, 0, 0, 0, 0},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.clip.left << "," << c.clip.top << " to "
                                        << c.clip.right << "," << c.clip.bottom);
        std::vector<uint32_t> pixels(size_t(width * height), 0);
        std::vector<unsigned char*> rows;
        for (int row = 0; row < height; ++row) {
            rows.push_back(reinterpret_cast<unsigned char*>(&pixels[size_t(row * width)]));
        }
        DrawTextOnSurface(font, text, end, Surface{rows.data(), width, height, 32, c.clip}, 0, 1,
                          0xFFFFFFFFu);
        for (int row = 0; row < height; ++row) {
            for (int column = 0; column < width; ++column) {
                const bool square = row >= 1 && row < 11 &&
                                    ((column >= 1 && column < 11) || (column >= 13 && column < 23));
                // With equal or inverted bounds no column can satisfy both comparisons, so the
                // empty cases need no branch of their own.
                const bool kept =
                    column >= c.left && column < c.right && row >= c.top && row < c.bottom;
                ASSERT_EQ(pixels[size_t(row * width + column)], square && kept ? 0xFFFFFFFFu : 0u)
                    << column << "," << row;
            }
        }
    }
}

TEST(PlainSurface, SurfacesWithoutRowsOrOfOtherDepthsAreLeftAlone) {
    testing_support::ScratchDir scratch;
    testing_support::WritePng("page.png", TestPage());
    // Without an xoffset and drawn at 0,0, the square would start at the buffer's first byte, so a
    // call that did draw could not miss the checked area.
    testing_support::WriteFile("test.fnt",
                               FontText("char id=65 x=0 y=0 width=10 height=10 xadvance=12\n"));
    LoadedFont font;
    font.Load("test.fnt");
    const char* text = "A";
    const char* end = text + 1;
    std::vector<unsigned char> pixels(16 * 16 * 4, 0);
    std::vector<unsigned char*> rows;
    for (int row = 0; row < 16; ++row) rows.push_back(&pixels[size_t(row * 16 * 4)]);
    DrawTextOnSurface(font, text, end, Surface{nullptr, 16, 16, 32}, 0, 0, 0xFFFFFFFFu);
    // Depth 12 would round up to two bytes just like 15 and 16, so the byte count alone cannot
    // decide whether a depth is drawable.
    for (int depth : {0, 1, 12, 64}) {
        DrawTextOnSurface(font, text, end, Surface{rows.data(), 16, 16, depth}, 0, 0, 0xFFFFFFFFu);
    }
    DrawTextOnSurface(font, text, end, Surface{rows.data(), 0, 16, 32}, 0, 0, 0xFFFFFFFFu);
    // The buffer is not cleared between the calls, so this one pass covers them all, though a
    // failure does not tell which call wrote.
    for (unsigned char byte : pixels) ASSERT_EQ(byte, 0);
}

}  // namespace
