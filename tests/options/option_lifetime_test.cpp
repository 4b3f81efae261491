// The options belong to a font number: when they may be set, what keeps them and what forgets
// them, and how the engine's arguments are read.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <memory>
#include <string>

#include "host/plugin_library.h"
#include "options/options_fixture.h"

namespace {

using options_testing::CharLine;
using testing_support::Page;

// Coverage 128 at (0, 0): drawn over black, smoothing shows as a mixed pixel.
Page HalfCovered() {
    Page page(1, 1, 1);
    *page.at(0, 0) = 128;
    return page;
}

class OptionLifetime : public options_testing::OptionsTest {
  protected:
    // True when a text drawn in the number comes out smoothed, false when solid.
    bool Smoothed(int fontNumber) {
        IAGSFontRenderer* renderer = session->renderer(fontNumber);
        EXPECT_NE(renderer, nullptr) << fontNumber;
        if (renderer == nullptr) return false;
        host::Bitmap bitmap(1, 1, 32);
        bitmap.Fill(0xFF000000);
        renderer->RenderText("A", fontNumber, bitmap.handle(), 0, 0, 0xFFFFFF);
        EXPECT_NE(bitmap.Pixel(0, 0), 0xFF000000u) << fontNumber;
        return bitmap.Pixel(0, 0) != 0xFFFFFFFFu;
    }
    IAGSFontRenderer* LoadHalf(int fontNumber) {
        return Load(HalfCovered(), CharLine('A', 0, 0, 1, 1), fontNumber);
    }
};

TEST_F(OptionLifetime, SetBeforeOrAfterTheLoadAndKeptAcrossReloadsAndFreeMemory) {
    Script("SetBMFontSmoothing", 1, 1);  // no font under 1 yet
    ASSERT_NE(LoadHalf(1), nullptr);
    ASSERT_NE(LoadHalf(2), nullptr);
    EXPECT_TRUE(Smoothed(1));
    EXPECT_FALSE(Smoothed(2));  // other numbers keep theirs

    Script("SetBMFontSmoothing", 2, 1);  // after the load
    EXPECT_TRUE(Smoothed(2));

    LoadHalf(1);  // another font under the number
    EXPECT_TRUE(Smoothed(1));
    engine().SetBMFont("missing.fnt", 1);  // a failed load keeps the font and the setting
    EXPECT_TRUE(Smoothed(1));

    session->renderer(1)->FreeMemory(1);
    LoadHalf(1);
    EXPECT_TRUE(Smoothed(1));

    Script("SetBMFontSmoothing", 1, 0);
    EXPECT_FALSE(Smoothed(1));
    EXPECT_TRUE(Smoothed(2));
}

// A bool or an int is the low 32 bits of the engine's argument, and any value but 0 is true.
TEST_F(OptionLifetime, ArgumentsAreTheLow32Bits) {
    ASSERT_NE(LoadHalf(1), nullptr);
    const struct {
        intptr_t value;
        bool smooth;
    } cases[] = {
        {1, true},
        {0, false},
        {0x100, true},
        {-1, true},
        {INT_MIN, true},
#if INTPTR_MAX > INT32_MAX
        {intptr_t{1} << 32, false},
        {(intptr_t{1} << 32) | 2, true},
#endif
    };
    for (const auto& c : cases) {
        Script("SetBMFontSmoothing", 1, c.value);
        EXPECT_EQ(Smoothed(1), c.smooth) << std::hex << c.value;
    }
#if INTPTR_MAX > INT32_MAX
    // The number too: 2^32 + 1 is font 1.
    Script("SetBMFontSmoothing", 1, 0);
    Script("SetBMFontSmoothing", (intptr_t{1} << 32) | 1, 1);
    EXPECT_TRUE(Smoothed(1));
#endif
}

TEST_F(OptionLifetime, AnyNumberWithOrWithoutAFontAndNoEngineCall) {
    engine().calls.clear();
    for (intptr_t number : {intptr_t{INT_MIN}, intptr_t{INT_MAX}, intptr_t{0}, intptr_t{-1}}) {
        Script("SetBMFontSmoothing", number, 1);
        Script("SetBMFontPageColours", number, 1);
        Script("SetBMFontAnsiText", number, 1);
    }
    EXPECT_TRUE(engine().calls.empty());
    EXPECT_TRUE(engine().console.empty());

    for (int number : {INT_MIN, INT_MAX}) {
        ASSERT_NE(LoadHalf(number), nullptr) << number;
        EXPECT_TRUE(Smoothed(number)) << number;
        EXPECT_EQ(session->renderer(number)->GetTextWidth("\xE9", number), 0)  // no glyph 233
            << number;
        EXPECT_EQ(session->renderer(number)->GetTextWidth("A\xE9", number), 1) << number;
    }
}

// The engine ends the game with AGS_EngineShutdown; a game started again in the same process
// begins from the defaults.
TEST(OptionShutdown, ShutdownForgetsTheSettings) {
    testing_support::ScratchDir scratch;
    testing_support::WritePng("page.png", HalfCovered());
    testing_support::WriteFile("font.fnt", options_testing::FontText(CharLine('A', 0, 0, 1, 1)));
    std::string error;
    std::unique_ptr<host::PluginLibrary> library =
        host::PluginLibrary::Open(LETTERWICK_PLUGIN_PATH, &error);
    ASSERT_NE(library, nullptr) << error;

    uint32_t drawn[2] = {};
    for (int run = 0; run < 2; ++run) {
        host::StandInEngine engine;
        library->AGS_EngineStartup(&engine);
        if (run == 0) engine.CallScript("SetBMFontSmoothing", 1, 1);
        engine.SetBMFont("font.fnt", 1);
        ASSERT_NE(engine.RendererFor(1), nullptr);
        host::Bitmap bitmap(1, 1, 32);
        bitmap.Fill(0xFF000000);
        engine.RendererFor(1)->RenderText("A", 1, bitmap.handle(), 0, 0, 0xFFFFFF);
        drawn[run] = bitmap.Pixel(0, 0);
        engine.RendererFor(1)->FreeMemory(1);
        library->AGS_EngineShutdown();
    }
    EXPECT_EQ(drawn[0], 0xFF808080u);  // smoothed: (255 · 129) >> 8
    EXPECT_EQ(drawn[1], 0xFFFFFFFFu);  // solid again
}

}  // namespace
