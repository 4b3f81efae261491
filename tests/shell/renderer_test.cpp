// The renderer's trivial operations and FreeMemory, on a renderer made directly: they behave
// the same whatever the table holds and never call the engine.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <memory>
#include <vector>

#include "host/engine.h"
#include "plugin/letterwick.h"

namespace {

const int kFontNumbers[] = {INT_MIN, -1, 0, 1, 7, INT_MAX};

class RendererObject : public ::testing::Test {
  protected:
    RendererObject() { renderer.engine = &engine; }

    host::StandInEngine engine;
    Letterwick renderer;
};

TEST_F(RendererObject, LoadFromDiskAndExtendedCharactersAnswerTrue) {
    for (int fontNumber : kFontNumbers) {
        for (int size : {INT_MIN, -1, 0, 12, INT_MAX}) {
            EXPECT_TRUE(renderer.LoadFromDisk(fontNumber, size)) << fontNumber << " " << size;
        }
        EXPECT_TRUE(renderer.SupportsExtendedCharacters(fontNumber)) << fontNumber;
    }
    EXPECT_TRUE(renderer.fonts.empty());
    EXPECT_TRUE(engine.calls.empty());
}

TEST_F(RendererObject, AdjustYCoordinateSubtractsOneAndSaturates) {
    const struct {
        int y, adjusted;
    } cases[] = {{10, 9},
                 {0, -1},
                 {-5, -6},
                 {1, 0},
                 {INT_MAX, INT_MAX - 1},
                 {INT_MIN + 1, INT_MIN},
                 {INT_MIN, INT_MIN}};
    renderer.fonts[3] = std::make_unique<LoadedFont>();  // a held font changes nothing
    for (int fontNumber : kFontNumbers) {
        for (const auto& c : cases) {
            int y = c.y;
            renderer.AdjustYCoordinateForFont(&y, fontNumber);
            EXPECT_EQ(y, c.adjusted) << c.y << " in font " << fontNumber;
        }
    }
    renderer.AdjustYCoordinateForFont(nullptr, 0);
    EXPECT_EQ(renderer.fonts.size(), 1u);
    EXPECT_TRUE(engine.calls.empty());
}

TEST_F(RendererObject, EnsureTextValidLeavesEveryByte) {
    // Valid text, bad UTF-8 of each kind, and bytes past the terminator that must stay too.
    const std::vector<std::vector<char>> texts = {
        {'A', 'V', '\0'},
        {'\0'},
        {'\xC3', '\xB6', '\xE2', '\x82', '\xAC', '\0'},
        {'\x80', 'a', '\0'},                     // lone continuation byte
        {'\xC0', '\x80', '\0'},                  // overlong NUL
        {'\xED', '\xA0', '\x80', '\0'},          // surrogate
        {'\xF4', '\x90', '\x80', '\x80', '\0'},  // past U+10FFFF
        {'\xE2', '\x82', '\0'},                  // truncated
        {'\xFF', '\xFE', '\0', '\xFF', 'z', '\0'},
    };
    for (const std::vector<char>& text : texts) {
        std::vector<char> buffer = text;
        renderer.EnsureTextValidForFont(buffer.data(), 1);
        EXPECT_EQ(buffer, text);
    }
    renderer.EnsureTextValidForFont(nullptr, 1);
    EXPECT_TRUE(renderer.fonts.empty());
    EXPECT_TRUE(engine.calls.empty());
}

TEST_F(RendererObject, FreeMemoryReleasesOnceAndAddsNoEntry) {
    for (int fontNumber : kFontNumbers) renderer.FreeMemory(fontNumber);
    EXPECT_TRUE(renderer.fonts.empty());

    renderer.fonts[3] = std::make_unique<LoadedFont>();
    renderer.fonts[7] = std::make_unique<LoadedFont>();
    renderer.FreeMemory(3);
    renderer.FreeMemory(3);  // AddressSanitizer would see a second release
    ASSERT_EQ(renderer.fonts.size(), 2u);
    EXPECT_EQ(renderer.fonts.at(3), nullptr);  // emptied, still there for the next SetBMFont
    EXPECT_NE(renderer.fonts.at(7), nullptr);
    EXPECT_EQ(renderer.FindFont(3), nullptr);
    EXPECT_TRUE(engine.calls.empty());  // the renderer stays installed: nothing to tell
}

}  // namespace
