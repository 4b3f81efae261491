// SetBMFontSmoothing and SetBMFontPageColours: the pixels they draw at 32 bits, and that no
// other depth changes.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "options/options_fixture.h"

namespace {

using options_testing::CharLine;
using options_testing::Expected;
using testing_support::Page;

constexpr int kColour = 0xC08040;
constexpr uint32_t kColourPixel = 0xFFC08040;  // the stand-in's 32-bit pixel for kColour

class Smoothing : public options_testing::OptionsTest {
  protected:
    // Turns the two options on or off for font number 1.
    void Choose(bool smooth, bool pageColours) {
        Script("SetBMFontSmoothing", 1, smooth);
        Script("SetBMFontPageColours", 1, pageColours);
    }
};

TEST_F(Smoothing, CoveragesOverEachKindOfBackground) {
    Page page(4, 1, 1);
    const uint8_t coverages[] = {1, 127, 254, 255};
    for (int x = 0; x < 4; ++x) *page.at(x, 0) = coverages[x];
    IAGSFontRenderer* renderer = Load(page, CharLine('A', 0, 0, 4, 1));
    ASSERT_NE(renderer, nullptr);
    Script("SetBMFontSmoothing", 1, 1);
    const struct {
        uint32_t background;
        uint32_t drawn[4];  // at coverages 1, 127, 254, 255
    } cases[] = {
        // Opaque: red, green and blue mixed with k = c + 1, shifted down by 8; alpha stays.
        {0xFF204060, {0xFF21405F, 0xFF706050, 0xFFBF7F40, 0xFFC08040}},
        // The transparent colour, with any alpha: the colour with alpha c, no pink mixed in.
        {0x00FF00FF, {0x01C08040, 0x7FC08040, 0xFEC08040, 0xFFC08040}},
        {0xFFFF00FF, {0x01C08040, 0x7FC08040, 0xFEC08040, 0xFFC08040}},
        {0x80FF00FF, {0x01C08040, 0x7FC08040, 0xFEC08040, 0xFFC08040}},
        // Other alphas: the larger of the background's and c.
        {0x80204060, {0x8021405F, 0x80706050, 0xFEBF7F40, 0xFFC08040}},
        {0x00000000, {0x01010100, 0x7F604020, 0xFEBF7F3F, 0xFFC08040}},
        // One step from the transparent colour is an ordinary colour.
        {0x10FF00FE, {0x10FE01FC, 0x7FDF409F, 0xFEC07F40, 0xFFC08040}},
    };
    for (const auto& c : cases) {
        host::Bitmap bitmap(6, 3, 32);
        bitmap.Fill(c.background);
        renderer->RenderText("A", 1, bitmap.handle(), 1, 1, kColour);
        for (int x = 0; x < 4; ++x) {
            EXPECT_EQ(bitmap.Pixel(1 + x, 1), c.drawn[x])
                << std::hex << "over " << c.background << " at coverage " << int(coverages[x]);
        }
        EXPECT_EQ(bitmap.Pixel(0, 1), c.background);
        EXPECT_EQ(bitmap.Pixel(5, 1), c.background);
        EXPECT_TRUE(bitmap.GuardsIntact());
    }
}

TEST_F(Smoothing, PageColoursTintByTheTextColour) {
    // Red, green, blue and alpha: half-red fully covered, then a grey half covered.
    Page page(2, 1, 4);
    const uint8_t pixels[] = {0x80, 0x00, 0xFF, 0xFF, 0x40, 0x40, 0x40, 0x80};
    std::copy(std::begin(pixels), std::end(pixels), page.pixels.begin());
    IAGSFontRenderer* renderer = Load(page, CharLine('A', 0, 0, 2, 1));
    ASSERT_NE(renderer, nullptr);
    const struct {
        bool smooth;
        int colour;
        uint32_t drawn[2];
    } cases[] = {
        {false, 0xFFFFFF, {0xFF8000FF, 0xFF404040}},  // white draws the page as it is
        {false, kColour, {0xFF600040, 0xFF302010}},   // (page · colour + 127) / 255
        {true, 0xFFFFFF, {0xFF8000FF, 0xFF202020}},   // then blended at coverage 0x80
        {true, kColour, {0xFF600040, 0xFF181008}},
    };
    Script("SetBMFontPageColours", 1, 1);
    for (const auto& c : cases) {
        Script("SetBMFontSmoothing", 1, c.smooth);
        host::Bitmap bitmap(2, 1, 32);
        bitmap.Fill(0xFF000000);
        renderer->RenderText("A", 1, bitmap.handle(), 0, 0, c.colour);
        EXPECT_EQ(bitmap.Pixel(0, 0), c.drawn[0]) << std::hex << c.colour << " " << c.smooth;
        EXPECT_EQ(bitmap.Pixel(1, 0), c.drawn[1]) << std::hex << c.colour << " " << c.smooth;
    }
}

// An engine whose 32-bit pixels are half transparent: the ink's alpha is then not 0xFF.
class TranslucentEngine : public host::StandInEngine {
  public:
    int LW_HOSTCALL MakeRawColorPixel(int32 depth, int32 red, int32 green, int32 blue,
                                      int32) override {
        return host::StandInEngine::MakeRawColorPixel(depth, red, green, blue, 0x80);
    }
};

// Rectangle widths: whole blocks of 8, blocks with a last one of 4 or of 8 overlapping them,
// two blocks of 4, one of 4, and the one-pixel loop below 4; and where each starts on the page.
const int kWidths[] = {256, 8, 9, 12, 13, 15, 16, 20, 7, 5, 4, 3, 1};
const int kLefts[] = {0, 3, 17, 30, 45, 60, 80, 100, 130, 140, 150, 160, 170};

// Every channel count with every choice, against the rule pixel by pixel: random page bytes
// with every coverage in the first row, over random backgrounds with the transparent colour
// among them, with an opaque and a half transparent ink, for rectangles of every width the
// drawing treats apart.
TEST_F(Smoothing, EveryPixelFollowsTheRule) {
    std::mt19937 random(12);
    for (int run = 0; run < 8; ++run) {
        const int channels = run % 4 + 1;
        const bool translucent = run >= 4;
        if (channels == 1) {
            Start(host::StandInEngine::kEngineVersion,
                  translucent ? std::make_unique<TranslucentEngine>() : nullptr);
        }
        const uint32_t ink = translucent ? 0x80C08040 : kColourPixel;
        Page page(256, 4, channels);
        for (uint8_t& byte : page.pixels) byte = uint8_t(random());
        for (int x = 0; x < 256 && channels != 3; ++x) page.at(x, 0)[channels - 1] = uint8_t(x);
        std::string chars;
        for (size_t i = 0; i < std::size(kWidths); ++i) {
            chars += CharLine('A' + int(i), kLefts[i], 0, kWidths[i], 4);
        }
        IAGSFontRenderer* renderer = Load(page, chars);
        ASSERT_NE(renderer, nullptr);
        for (int choice = 0; choice < 4; ++choice) {
            const bool smooth = choice & 1, pageColours = choice & 2;
            Choose(smooth, pageColours);
            for (size_t i = 0; i < std::size(kWidths); ++i) {
                const char text[] = {char('A' + i), 0};
                const int left = kLefts[i];
                const int width = kWidths[i];
                host::Bitmap bitmap(width, 4, 32);
                std::vector<uint32_t> before;
                for (int y = 0; y < 4; ++y) {
                    for (int x = 0; x < width; ++x) {
                        uint32_t d = uint32_t(random());
                        if (random() % 4 == 0) d = (d & 0xFF000000) | 0xFF00FF;
                        bitmap.SetPixel(x, y, d);
                        before.push_back(d);
                    }
                }
                renderer->RenderText(text, 1, bitmap.handle(), 0, 0, kColour);
                int wrong = 0;
                for (int y = 0; y < 4; ++y) {
                    for (int x = 0; x < width; ++x) {
                        const uint32_t want =
                            Expected(page.at(left + x, y), channels, before[size_t(y * width + x)],
                                     ink, smooth, pageColours);
                        if (bitmap.Pixel(x, y) != want && ++wrong <= 3) {
                            ADD_FAILURE()
                                << channels << " channels, ink " << std::hex << ink << std::dec
                                << ", smooth " << smooth << ", page colours " << pageColours << ", "
                                << text << " at (" << x << ", " << y << "): " << std::hex
                                << bitmap.Pixel(x, y) << " instead of " << want;
                        }
                    }
                }
                EXPECT_TRUE(bitmap.GuardsIntact());
            }
        }
    }
}

TEST_F(Smoothing, LaterGlyphsBlendOverEarlierOnes) {
    // Each glyph is 16 columns wide and advances 8, so the second half of one lies under the
    // first half of the next; a grey page makes the order show.
    Page page(16, 1, 2);
    for (int x = 0; x < 16; ++x) {
        page.at(x, 0)[0] = uint8_t(16 * x);
        page.at(x, 0)[1] = uint8_t(x < 8 ? 200 : 60);
    }
    IAGSFontRenderer* renderer = Load(page, CharLine('A', 0, 0, 16, 1, 8));
    ASSERT_NE(renderer, nullptr);
    Choose(true, true);
    for (uint32_t background : {0x00FF00FFu, 0xFF336699u}) {
        host::Bitmap bitmap(32, 1, 32);
        bitmap.Fill(background);
        renderer->RenderText("AAA", 1, bitmap.handle(), 0, 0, kColour);
        for (int x = 0; x < 32; ++x) {
            uint32_t want = background;
            for (int glyph = 0; glyph < 3; ++glyph) {
                const int column = x - 8 * glyph;
                if (column < 0 || column >= 16) continue;
                want = Expected(page.at(column, 0), 2, want, kColourPixel, true, true);
            }
            EXPECT_EQ(bitmap.Pixel(x, 0), want) << std::hex << background << " at " << x;
        }
    }
    // Over the transparent colour the later, more covered edge sets the alpha: 200, not 60.
    host::Bitmap bitmap(32, 1, 32);
    bitmap.Fill(0x00FF00FF);
    renderer->RenderText("AA", 1, bitmap.handle(), 0, 0, kColour);
    EXPECT_EQ(bitmap.Pixel(8, 0) >> 24, 200u);
}

TEST_F(Smoothing, OtherDepthsDrawSolidWhateverIsChosen) {
    Page page(32, 2, 4);
    std::mt19937 random(3);
    for (uint8_t& byte : page.pixels) byte = uint8_t(random() % 3 == 0 ? 0 : random());
    IAGSFontRenderer* renderer = Load(page, CharLine('A', 0, 0, 32, 2));
    ASSERT_NE(renderer, nullptr);
    for (int depth : {8, 15, 16, 24}) {
        host::Bitmap plain(32, 2, depth), chosen(32, 2, depth);
        plain.Fill(0x5A);
        chosen.Fill(0x5A);
        Choose(false, false);
        renderer->RenderText("A", 1, plain.handle(), 0, 0, 0x1234);
        Choose(true, true);
        renderer->RenderText("A", 1, chosen.handle(), 0, 0, 0x1234);
        for (int y = 0; y < 2; ++y) {
            for (int x = 0; x < 32; ++x) {
                ASSERT_EQ(chosen.Pixel(x, y), plain.Pixel(x, y)) << depth << " bits at " << x;
            }
        }
    }
}

}  // namespace
