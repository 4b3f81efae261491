// SetBMFontAnsiText: one byte, one character, and the default by the engine's interface
// version.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "options/options_fixture.h"

namespace {

using options_testing::CharLine;
using testing_support::Page;

// Glyphs for every byte from 0x80 up, each id's width its id minus 127 (1 to 128 pixels), all
// drawn from one fully covered rectangle; and "A", 3 wide.
std::string HighByteGlyphs() {
    std::string lines = CharLine('A', 0, 0, 3, 1);
    for (int id = 0x80; id <= 0xFF; ++id) lines += CharLine(id, 0, 0, id - 127, 1, id - 127);
    return lines;
}

Page Covered() {
    Page page(128, 1, 1);
    page.FillRect(0, 0, 128, 1, 255);
    return page;
}

std::vector<std::string> CallNames(const host::StandInEngine& engine) {
    std::vector<std::string> names;
    for (const host::HostCall& call : engine.calls) names.push_back(call.name);
    return names;
}

class AnsiText : public options_testing::OptionsTest {};

TEST_F(AnsiText, EveryByteIsOneCharacter) {
    IAGSFontRenderer* renderer = Load(Covered(), HighByteGlyphs());
    ASSERT_NE(renderer, nullptr);
    Script("SetBMFontAnsiText", 1, 1);
    const struct {
        const char* text;
        int width;
    } cases[] = {
        {"\xE9", 0xE9 - 127},
        {"\x80", 1},
        {"\xFF", 128},
        {"\xC3\xA9", (0xC3 - 127) + (0xA9 - 127)},  // would be U+00E9 as UTF-8: two here
        {"A\xE9"
         "A",
         3 + (0xE9 - 127) + 3},
        {"\xED\xA0\x80",
         (0xED - 127) + (0xA0 - 127) + 1},  // a surrogate's encoding: three characters
        {"\xF8\x88\x80\x80\x80", (0xF8 - 127) + (0x88 - 127) + 3},
        {"", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(renderer->GetTextWidth(c.text, 1), c.width) << c.text;
    }
}

TEST_F(AnsiText, TextThatIsNotUtf8IsDrawnWithItsFiveHostCalls) {
    IAGSFontRenderer* renderer = Load(Covered(), HighByteGlyphs());
    ASSERT_NE(renderer, nullptr);
    host::Bitmap bitmap(8, 1, 32);
    const std::vector<std::string> five = {"GetBitmapDimensions", "GetRawColorComponents",
                                           "MakeRawColorPixel", "GetRawBitmapSurface",
                                           "ReleaseBitmapSurface"};

    // As UTF-8 (the default here) a lone 0x82 is a fault: nothing is measured or drawn.
    bitmap.Fill(0);
    engine().calls.clear();
    renderer->RenderText("\x82\x82", 1, bitmap.handle(), 0, 0, 0xFFFFFF);
    EXPECT_TRUE(engine().calls.empty());
    EXPECT_EQ(renderer->GetTextWidth("\x82\x82", 1), 0);

    Script("SetBMFontAnsiText", 1, 1);
    engine().calls.clear();
    renderer->RenderText("\x82\x82", 1, bitmap.handle(), 0, 0, 0xFFFFFF);
    EXPECT_EQ(CallNames(engine()), five);
    for (int x = 0; x < 8; ++x) EXPECT_EQ(bitmap.Pixel(x, 0), x < 6 ? 0xFFFFFFFFu : 0u) << x;

    // Back to UTF-8, and the same text is a fault again; valid UTF-8 reads as before.
    Script("SetBMFontAnsiText", 1, 0);
    EXPECT_EQ(renderer->GetTextWidth("\x82\x82", 1), 0);
    EXPECT_EQ(renderer->GetTextWidth("AA", 1), 6);
}

// Engines before 3.6 (interface version 25 and below) hand over ANSI text only.
TEST_F(AnsiText, DefaultFollowsTheEnginesInterfaceVersion) {
    const struct {
        int version;
        bool ansi;
    } cases[] = {{0, true}, {25, true}, {26, false}, {30, false}};
    for (const auto& c : cases) {
        Start(c.version);
        IAGSFontRenderer* renderer = Load(Covered(), HighByteGlyphs());
        ASSERT_NE(renderer, nullptr);
        // Two characters as ANSI; U+00E9 as UTF-8.
        EXPECT_EQ(renderer->GetTextWidth("\xC3\xA9", 1),
                  c.ansi ? (0xC3 - 127) + (0xA9 - 127) : 0xE9 - 127)
            << "version " << c.version;
        EXPECT_EQ(renderer->GetTextWidth("\xE9", 7), 0) << "no font under 7";

        // The script sets it either way, and the other choices keep the default.
        Script("SetBMFontAnsiText", 1, !c.ansi);
        EXPECT_EQ(renderer->GetTextWidth("\xE9", 1), c.ansi ? 0 : 0xE9 - 127) << c.version;
        Script("SetBMFontSmoothing", 2, 1);
        Load(Covered(), HighByteGlyphs(), 2);
        EXPECT_EQ(session->renderer(2)->GetTextWidth("\xE9", 2), c.ansi ? 0xE9 - 127 : 0)
            << "version " << c.version << ", font 2";
    }
}

}  // namespace
