#include <gtest/gtest.h>

#include "render/render_fixture.h"

namespace {

using render_testing::FontText;

// "A" and "V" as in the usual example (A: width 10, advance 12; V: width 9, advance 11; the
// pair A V kerned by -2), "é" (233), a zero-width "Z", a first-0 pair for "V" and a pair listed
// twice.
const char kChars[] =
    "char id=65 x=0 y=0 width=10 height=10 xoffset=5 yoffset=0 xadvance=12 page=0\n"
    "char id=86 x=16 y=0 width=9 height=10 xoffset=-3 yoffset=0 xadvance=11 page=0\n"
    "char id=233 x=0 y=0 width=7 height=10 xoffset=0 yoffset=0 xadvance=8 page=0\n"
    "char id=90 x=0 y=0 width=0 height=0 xoffset=0 yoffset=0 xadvance=6 page=0\n";
const char kKernings[] =
    "kerning first=65 second=86 amount=-2\n"
    "kerning first=0 second=86 amount=3\n"
    "kerning first=65 second=65 amount=-1\n"
    "kerning first=65 second=65 amount=-5\n";

class TextMetrics : public render_testing::FontTest {};

TEST_F(TextMetrics, WidthFollowsThePen) {
    IAGSFontRenderer* renderer = Load(FontText(kChars, kKernings, 23));
    ASSERT_NE(renderer, nullptr);
    const struct {
        const char* text;
        int width;
    } cases[] = {
        {"", 0},
        {"AV", 19},  // 12 + (-2 + 11) - 11 + 9; xoffset takes no part
        {"A", 10},
        {"V", 12},                // the first glyph pairs with code point 0
        {"A?V", 19},              // a code point without a glyph does not break the pair
        {"AA", 21},               // of a pair listed twice, the first listed applies
        {"AZ", 12},               // a zero-width last glyph counts up to its pen position
        {"\xC3\xA9", 7},          // two bytes, one code point: 233
        {"xyz", 0},               // no glyphs
        {"A\x80V", 0},            // a lone continuation byte
        {"\xC0\xAF", 0},          // an overlong form
        {"A\xED\xA0\x80", 0},     // U+D800
        {"A\xC3", 0},             // a sequence cut short
        {"\xF4\x90\x80\x80", 0},  // above U+10FFFF
    };
    for (const auto& c : cases) {
        EXPECT_EQ(renderer->GetTextWidth(c.text, 1), c.width) << '"' << c.text << '"';
    }
}

TEST_F(TextMetrics, HeightIsTheLineHeightForAnyText) {
    IAGSFontRenderer* renderer = Load(FontText(kChars, kKernings, 23));
    ASSERT_NE(renderer, nullptr);
    for (const char* text : {"", "AV", "\x80", "xyz"}) {
        EXPECT_EQ(renderer->GetTextHeight(text, 1), 23);
    }
}

TEST_F(TextMetrics, FontNumbersWithoutAFontMeasureZero) {
    IAGSFontRenderer* renderer = Load(FontText(kChars));
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(renderer->GetTextWidth("AV", 2), 0);
    EXPECT_EQ(renderer->GetTextHeight("AV", 2), 0);
}

TEST_F(TextMetrics, HugeValuesSaturateInsteadOfOverflowing) {
    IAGSFontRenderer* renderer =
        Load(FontText("char id=65 width=2147483647 xadvance=2147483647\n"
                      "char id=66 width=-2147483648 xadvance=-2147483648\n"));
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(renderer->GetTextWidth("AAAA", 1), 2147483647);
    EXPECT_EQ(renderer->GetTextWidth("BBBB", 1), -2147483647 - 1);
}

}  // namespace
