// Measuring and drawing with every option allocate nothing: the heap's peak does not move
// while they run.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>

#include "hostile/heap_counter.h"
#include "options/options_fixture.h"

namespace {

using options_testing::CharLine;

// The stand-in engine without its record of calls, which allocates: only the plug-in's own
// allocations are left to count.
class QuietEngine : public host::StandInEngine {
  public:
    // Hands out the bitmap's own rows, so there is nothing to free on release.
    unsigned char** LW_HOSTCALL GetRawBitmapSurface(BITMAP* bmp) override {
        return host::Bitmap::FromHandle(bmp)->rows();
    }
    void LW_HOSTCALL ReleaseBitmapSurface(BITMAP*) override {}
    void LW_HOSTCALL GetBitmapDimensions(BITMAP* bmp, int32* width, int32* height,
                                         int32* depth) override {
        const host::Bitmap* bitmap = host::Bitmap::FromHandle(bmp);
        *width = bitmap->width();
        *height = bitmap->height();
        *depth = bitmap->depth();
    }
    // Splits 0xRRGGBB whatever the depth: 0xC08040 gives red 0xC0, green 0x80 and blue 0x40, with
    // alpha fixed at 0xFF.
    void LW_HOSTCALL GetRawColorComponents(int32, int32 colour, int32* red, int32* green,
                                           int32* blue, int32* alpha) override {
        *red = (colour >> 16) & 0xFF;
        *green = (colour >> 8) & 0xFF;
        *blue = colour & 0xFF;
        *alpha = 0xFF;
    }
    int LW_HOSTCALL MakeRawColorPixel(int32, int32 red, int32 green, int32 blue,
                                      int32 alpha) override {
        // Unsigned operands keep an alpha of 0xFF from overflowing a signed int when shifted by
        // 24.
        return int(uint32_t(alpha) << 24 | uint32_t(red) << 16 | uint32_t(green) << 8 |
                   uint32_t(blue));
    }
};

// Loads the fonts and sets their options first, then measures the heap around each pair of drawing
// and measuring calls, for five fonts at five bitmap depths.
TEST(OptionsAllocation, DrawingAndMeasuringAllocateNothing) {
    if (!hostile::HeapCounted()) GTEST_SKIP() << "the heap cannot be counted here";
    testing_support::ScratchDir scratch;
    std::string error;
    std::unique_ptr<host::EngineSession> session =
        host::EngineSession::Start(LETTERWICK_PLUGIN_PATH, &error, std::make_unique<QuietEngine>());
    ASSERT_NE(session, nullptr) << error;
    host::StandInEngine& engine = session->engine();

    std::mt19937 random(5);
    // The channel count doubles as the font number. Smoothing is on for fonts 1 and 3, page
    // colours for 3 and 4, and ANSI text for 2 alone.
    for (int channels = 1; channels <= 4; ++channels) {
        testing_support::Page page(64, 8, channels);
        for (uint8_t& byte : page.pixels) byte = uint8_t(random());
        const std::string name = "font" + std::to_string(channels);
        testing_support::WritePng(name + ".png", page);
        std::string text =
            options_testing::FontText(CharLine('A', 0, 0, 40, 8, 30) + CharLine(0xE9, 40, 0, 5, 8));
        // Points the descriptor at this font's own page; 8 is the length of "page.png".
        text.replace(text.find("page.png"), 8, name + ".png");
        testing_support::WriteFile(name + ".fnt", text);
        engine.SetBMFont((name + ".fnt").c_str(), channels);
        ASSERT_NE(session->renderer(channels), nullptr);
        engine.CallScript("SetBMFontSmoothing", channels, channels % 2);
        engine.CallScript("SetBMFontPageColours", channels, channels > 2);
        engine.CallScript("SetBMFontAnsiText", channels, channels == 2);
    }
    // Font 5 has both options on, over a page of four channels.
    engine.CallScript("SetBMFont", reinterpret_cast<intptr_t>("font4.fnt"), 5);
    engine.CallScript("SetBMFontSmoothing", 5, 1);
    engine.CallScript("SetBMFontPageColours", 5, 1);

    for (int depth : {8, 15, 16, 24, 32}) {
        // Created before the heap is read, so the bitmap's own memory is already part of the
        // starting figure.
        host::Bitmap bitmap(100, 12, depth);
        bitmap.Fill(0x00FF00FF);
        for (int font = 1; font <= 5; ++font) {
            IAGSFontRenderer* renderer = session->renderer(font);
            ASSERT_NE(renderer, nullptr);
            // Font 2 reads one byte as one character, so it gets U+00E9 as the single byte E9; the
            // others get its UTF-8 form.
            const char* text = font == 2 ? "AA\xE9" : "AA\xC3\xA9";
            // Comparing the peak rather than the heap in use also catches memory that is allocated
            // and freed again within the two calls.
            const size_t before = hostile::HeapInUse();
            hostile::ResetHeapPeak();
            // Starting at x = -3 puts the text partly outside the bitmap, so clipping at the left
            // edge is measured too.
            renderer->RenderText(text, font, bitmap.handle(), -3, 2, 0xC08040);
            const int width = renderer->GetTextWidth(text, font);
            EXPECT_EQ(hostile::HeapPeak(), before) << "font " << font << " at " << depth;
            // Text that cannot be decoded measures 0, so a positive width shows that the calls had
            // real work to do.
            EXPECT_GT(width, 0) << font;
        }
    }
}

}  // namespace
