// The covered part of each glyph's rectangle, which drawing reads in place of the whole.
#include "font/ink_rect.h"

#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <string>
#include <vector>

#include "font/coverage.h"
#include "font/loaded_font.h"
#include "support/scratch.h"

namespace {

using testing_support::Page;

// The covered part found by looking at every pixel.
InkRect EveryPixel(const PageImage& page, const InkRect& inside) {
    InkRect ink{inside.right, inside.bottom, inside.left, inside.top};
    for (int32_t y = inside.top; y < inside.bottom; ++y) {
        for (int32_t x = inside.left; x < inside.right; ++x) {
            const size_t at = (size_t(y) * size_t(page.width) + size_t(x)) * size_t(page.channels);
            if (Coverage(page.pixels + at, page.channels) == 0) continue;
            ink = InkRect{std::min(ink.left, x), std::min(ink.top, y), std::max(ink.right, x + 1),
                          std::max(ink.bottom, y + 1)};
        }
    }
    return ink.Empty() ? InkRect{0, 0, 0, 0} : ink;
}

bool Same(const InkRect& a, const InkRect& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

std::string Text(const InkRect& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + " - " + std::to_string(r.right) +
           "," + std::to_string(r.bottom);
}

// Pages of every channel count with a few covered pixels among many that only have colour
// (coverage 0), searched inside rectangles of every width around the 8-byte words the search
// reads: each answer must be the one that looking at every pixel gives.
TEST(InkRect, FindsWhatLookingAtEveryPixelFinds) {
    std::mt19937 random(20270103);
    for (int channels = 1; channels <= 4; ++channels) {
        for (int trial = 0; trial < 400; ++trial) {
            const int width = 1 + int(random() % 40), height = 1 + int(random() % 12);
            std::vector<unsigned char> pixels(size_t(width * height * channels), 0);
            const int covered = int(random() % 4);  // 0: no pixel covered at all
            for (size_t i = 0; i < pixels.size(); ++i) {
                const bool coverageByte = channels == 3 || int(i) % channels == channels - 1;
                if (!coverageByte && random() % 2 == 0) pixels[i] = uint8_t(1 + random() % 255);
            }
            for (int k = 0; k < covered; ++k) {
                const size_t pixel = random() % size_t(width * height);
                const int byte = channels == 3 ? int(random() % 3) : channels - 1;
                pixels[pixel * size_t(channels) + size_t(byte)] = uint8_t(1 + random() % 255);
            }
            const PageImage page{width, height, channels, pixels.data()};
            const int32_t left = int32_t(random() % uint32_t(width));
            const int32_t top = int32_t(random() % uint32_t(height));
            const InkRect inside{left, top, left + 1 + int32_t(random() % uint32_t(width - left)),
                                 top + 1 + int32_t(random() % uint32_t(height - top))};
            const InkRect found = FindInk(page, inside);
            const InkRect expected = EveryPixel(page, inside);
            ASSERT_TRUE(Same(found, expected))
                << channels << " channels, inside " << Text(inside) << ": found " << Text(found)
                << ", expected " << Text(expected);
        }
    }
}

class LoadedInk : public ::testing::Test {
  protected:
    // Loads font.fnt, whose char lines are given, over the page written as page.png.
    void Load(const Page& page, const std::string& charLines) {
        testing_support::WritePng("page.png", page);
        testing_support::WriteFile(
            "font.fnt", "info face=\"Ink\" size=16\ncommon lineHeight=16 base=12 scaleW=" +
                            std::to_string(page.width) + " scaleH=" + std::to_string(page.height) +
                            " pages=1\npage id=0 file=\"page.png\"\nchars count=0\n" + charLines);
        font.Load("font.fnt");
        ASSERT_NE(font.descriptor, nullptr);
    }

    InkRect InkOf(int id) const {
        const CharEntry* glyph = font.glyphLookup.Find(id);
        if (glyph == nullptr || font.InkRectOf(*glyph) == nullptr) return InkRect{-1, -1, -1, -1};
        return *font.InkRectOf(*glyph);
    }

    testing_support::ScratchDir scratch;
    LoadedFont font;
};

std::string Char(int id, int x, int y, int w, int h) {
    return "char id=" + std::to_string(id) + " x=" + std::to_string(x) + " y=" + std::to_string(y) +
           " width=" + std::to_string(w) + " height=" + std::to_string(h) +
           " xoffset=0 yoffset=0 xadvance=4 page=0\n";
}

TEST_F(LoadedInk, EachGlyphKeepsTheCoveredPartOfItsRectangleInsideThePage) {
    // RGBA: colour without alpha is not covered.
    Page page(64, 16, 4);
    page.FillRect(0, 0, 64, 16, 0);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 64; ++x) page.at(x, y)[1] = 200;  // green everywhere, alpha 0
    }
    page.FillRect(3, 2, 6, 6, 255);   // A's ink, in a 12x10 rectangle
    page.FillRect(30, 1, 2, 2, 255);  // D's, which fills its rectangle
    page.at(62, 5)[3] = 1;            // C's, a faint pixel near the page's edge
    Load(page, Char(65, 0, 0, 12, 10) + Char(66, 14, 0, 10, 10) + Char(67, 56, 0, 20, 12) +
                   Char(68, 30, 1, 2, 2) + Char(69, 70, 0, 4, 4));
    ASSERT_FALSE(font.inkRects.empty());
    EXPECT_TRUE(Same(InkOf(65), InkRect{3, 2, 9, 8})) << Text(InkOf(65));
    EXPECT_TRUE(InkOf(66).Empty());                                          // nothing covered
    EXPECT_TRUE(Same(InkOf(67), InkRect{62, 5, 63, 6})) << Text(InkOf(67));  // past the edge
    EXPECT_TRUE(Same(InkOf(68), InkRect{30, 1, 32, 3})) << Text(InkOf(68));
    EXPECT_TRUE(InkOf(69).Empty());  // wholly off the page
}

TEST_F(LoadedInk, RectanglesWhoseEndsPassThirtyTwoBitsReadNothingOutsideThePage) {
    // x + width below -2^31 (and above 2^31 - 1) must leave the rectangle empty (or cut at the
    // page's edge), not wrap around into a rectangle across the page and past it.
    Page page(16, 8, 1);
    page.FillRect(2, 2, 3, 3, 255);
    Load(page, Char(65, -1, 0, INT32_MIN, 8) + Char(66, 0, -1, 8, INT32_MIN) +
                   Char(67, 2, 2, INT32_MAX, 3) + Char(68, 0, 0, 16, 8));
    EXPECT_TRUE(InkOf(65).Empty()) << Text(InkOf(65));
    EXPECT_TRUE(InkOf(66).Empty()) << Text(InkOf(66));
    EXPECT_TRUE(Same(InkOf(67), InkRect{2, 2, 5, 5})) << Text(InkOf(67));
    EXPECT_TRUE(Same(InkOf(68), InkRect{2, 2, 5, 5})) << Text(InkOf(68));
}

TEST_F(LoadedInk, FontsWhoseRectanglesAreAllCoveredToTheirEdgesKeepNone) {
    Page page(16, 8, 1);
    page.FillRect(0, 0, 4, 4, 255);
    page.FillRect(8, 0, 2, 8, 9);
    Load(page, Char(65, 0, 0, 4, 4) + Char(66, 8, 0, 2, 8) + Char(32, 0, 0, 0, 0));
    EXPECT_TRUE(font.inkRects.empty());
    EXPECT_EQ(font.InkRectOf(*font.glyphLookup.Find(65)), nullptr);
}

TEST_F(LoadedInk, ReadingIsBoundedWhenEveryGlyphNamesTheWholePage) {
    // 3,000 glyphs, each the whole of a page with one covered pixel: reading them all would be
    // 3,000 pages. Those past the budget keep the rectangle inside the page, which draws the
    // same.
    Page page(64, 16, 1);
    *page.at(20, 9) = 255;
    std::string chars;
    for (int id = 1; id <= 3000; ++id) chars += Char(id, 0, 0, 64, 16);
    Load(page, chars);
    const InkRect whole{0, 0, 64, 16};
    const size_t budget = LoadedFont::kInkReadsPerByte * font.pageBytes + LoadedFont::kInkFreeReads;
    const size_t found = budget / InkReads(whole);
    ASSERT_LT(found, 3000u);
    for (int id = 1; id <= 3000; ++id) {
        const InkRect expected = size_t(id) <= found ? InkRect{20, 9, 21, 10} : whole;
        ASSERT_TRUE(Same(InkOf(id), expected)) << id << ": " << Text(InkOf(id));
    }
}

}  // namespace
