// Drawing reads only the part of a glyph's rectangle that holds covered pixels. A font whose
// rectangles have wide empty margins (padding, room for effects) must draw exactly what the
// same glyphs in rectangles cut to their covered pixels draw, in every way of drawing and
// wherever the text is clipped.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

#include "options/options_fixture.h"

namespace {

using testing_support::Page;

struct Shape {
    int id, x, y, width, height;  // the covered part on the page
    int xoffset, yoffset, xadvance;
};

const Shape kShapes[] = {
    {65, 4, 3, 8, 9, 1, 2, 10},
    {66, 24, 2, 6, 12, 0, 1, 7},
    {67, 40, 5, 18, 4, -1, 6, 18},
};

// Empty margins around each shape, left, top, right, bottom.
constexpr int kPad[4] = {3, 2, 4, 1};

std::string Line(const Shape& s, int x, int y, int width, int height, int dx, int dy) {
    return "char id=" + std::to_string(s.id) + " x=" + std::to_string(x) +
           " y=" + std::to_string(y) + " width=" + std::to_string(width) +
           " height=" + std::to_string(height) + " xoffset=" + std::to_string(s.xoffset + dx) +
           " yoffset=" + std::to_string(s.yoffset + dy) +
           " xadvance=" + std::to_string(s.xadvance) + " page=0\n";
}

// An RGBA page: every pixel has a colour; the shapes have coverage, anti-aliased inside (0 to
// 255, holes included) and not 0 anywhere on their edges, so that their own rectangles hold
// no empty row or column; around them the alpha is 0.
Page ShapesPage() {
    Page page(64, 16, 4);
    std::mt19937 random(7);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 64; ++x) {
            for (int b = 0; b < 3; ++b) page.at(x, y)[b] = uint8_t(random());
            page.at(x, y)[3] = 0;
        }
    }
    for (const Shape& s : kShapes) {
        for (int y = s.y; y < s.y + s.height; ++y) {
            for (int x = s.x; x < s.x + s.width; ++x) {
                const bool edge =
                    x == s.x || y == s.y || x == s.x + s.width - 1 || y == s.y + s.height - 1;
                const uint32_t value = random() % 4 == 0 ? 255 : random() % 256;
                page.at(x, y)[3] = uint8_t(edge && value == 0 ? 1 : value);
            }
        }
    }
    return page;
}

uint32_t PixelMask(int depth) { return depth == 8 ? 0xFFu : depth == 16 ? 0xFFFFu : 0xFFFFFFFFu; }

class CoveredPart : public options_testing::OptionsTest {};

TEST_F(CoveredPart, WideEmptyMarginsDrawAsRectanglesCutToTheirCoverage) {
    const Page page = ShapesPage();
    std::string tight, padded;
    for (const Shape& s : kShapes) {
        tight += Line(s, s.x, s.y, s.width, s.height, 0, 0);
        padded += Line(s, s.x - kPad[0], s.y - kPad[1], s.width + kPad[0] + kPad[2],
                       s.height + kPad[1] + kPad[3], -kPad[0], -kPad[1]);
    }
    IAGSFontRenderer* tightFont = Load(page, tight, 1);
    IAGSFontRenderer* paddedFont = Load(page, padded, 2);
    ASSERT_NE(tightFont, nullptr);
    ASSERT_NE(paddedFont, nullptr);

    const struct {
        int depth;
        bool smooth, pageColours;
    } ways[] = {{8, false, false}, {16, false, false}, {32, false, false},
                {32, true, false}, {32, false, true},  {32, true, true}};
    const struct { int x, y; } places[] = {{5, 5}, {-7, 3}, {4, -6}, {30, 14}, {-13, -9}};
    const char* text = "ABCAB CBA";
    for (const auto& way : ways) {
        for (int font = 1; font <= 2; ++font) {
            Script("SetBMFontSmoothing", font, way.smooth);
            Script("SetBMFontPageColours", font, way.pageColours);
        }
        for (const auto& place : places) {
            for (uint32_t colour : {0xFFC0A060u, 0x80C0A060u}) {
                host::Bitmap reference(48, 24, way.depth), drawn(48, 24, way.depth);
                for (host::Bitmap* bitmap : {&reference, &drawn}) {
                    for (int y = 0; y < 24; ++y) {
                        for (int x = 0; x < 48; ++x) {
                            bitmap->SetPixel(x, y, uint32_t(x * 37 + y * 91) * 0x01010101u);
                        }
                    }
                }
                tightFont->RenderText(text, 1, reference.handle(), place.x, place.y, int(colour));
                paddedFont->RenderText(text, 2, drawn.handle(), place.x, place.y, int(colour));
                int changed = 0;
                for (int y = 0; y < 24; ++y) {
                    for (int x = 0; x < 48; ++x) {
                        changed += reference.Pixel(x, y) !=
                                   (uint32_t(x * 37 + y * 91) * 0x01010101u & PixelMask(way.depth));
                        ASSERT_EQ(drawn.Pixel(x, y), reference.Pixel(x, y))
                            << way.depth << " bits, smooth " << way.smooth << ", page colours "
                            << way.pageColours << ", colour " << std::hex << colour << std::dec
                            << ", text at " << place.x << "," << place.y << ": pixel " << x << ","
                            << y;
                    }
                }
                EXPECT_GT(changed, 20) << "text at " << place.x << "," << place.y;
                EXPECT_TRUE(drawn.GuardsIntact());
            }
        }
    }
}
}  // namespace
