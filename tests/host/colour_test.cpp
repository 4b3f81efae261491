// The stand-in engine's colour conversion, which the drawing tests take as the engine's.
#include <gtest/gtest.h>

#include <cstdint>

#include "host/engine.h"

namespace {

// Checks how the engine turns a packed pixel into red, green, blue and alpha and back at each
// colour depth. Read and Make wrap the two engine calls so that a colour travels as one Components
// value, which the tests compare whole and print on a mismatch. A table fixes chosen colours, a
// loop then takes every 16-bit value there and back, and the last test covers out-of-range
// components and null outputs.
struct Components {
    int32 red, green, blue, alpha;
    bool operator==(const Components& o) const {
        return red == o.red && green == o.green && blue == o.blue && alpha == o.alpha;
    }
};

std::ostream& operator<<(std::ostream& out, const Components& c) {
    return out << c.red << "," << c.green << "," << c.blue << "," << c.alpha;
}

// Starts from -1, which no expected row holds, so a component the engine leaves unwritten shows up
// as a mismatch.
Components Read(host::StandInEngine& engine, int depth, int colour) {
    Components c{-1, -1, -1, -1};
    engine.GetRawColorComponents(depth, colour, &c.red, &c.green, &c.blue, &c.alpha);
    return c;
}

int Make(host::StandInEngine& engine, int depth, const Components& c) {
    return engine.MakeRawColorPixel(depth, c.red, c.green, c.blue, c.alpha);
}

TEST(StandInColours, EachDepthReadsAndMakesItsFormat) {
    const struct {
        int depth;
        int colour;
        Components components;
        uint32_t pixel;  // made from the components
    } cases[] = {
        {8, 0x25, {0, 0, 0, 0}, host::StandInEngine::kEightBitMadePixel},
        {8, 0, {0, 0, 0, 0}, host::StandInEngine::kEightBitMadePixel},
        {15, 0x7C00, {255, 0, 0, 255}, 0x7C00},
        {15, 0x0421, {8, 8, 8, 255}, 0x0421},
        {15, 0x8000, {0, 0, 0, 255}, 0},  // bit 15 is no colour
        {16, 0xF800, {255, 0, 0, 255}, 0xF800},
        {16, 0x07E0, {0, 255, 0, 255}, 0x07E0},
        {16, 0x001F, {0, 0, 255, 255}, 0x001F},
        {16, 0x1234, {16, 69, 165, 255}, 0x1234},
        {24, 0xC08040, {0xC0, 0x80, 0x40, 255}, 0xC08040},
        {24, int(0xFF123456), {0x12, 0x34, 0x56, 255}, 0x123456},
        {32, 0x123456, {0x12, 0x34, 0x56, 255}, 0xFF123456},
        {32, int(0x80FFFFFF), {255, 255, 255, 255}, 0xFFFFFFFF},
        {12, 0x123, {0, 0, 0, 0}, 0},
    };
    host::StandInEngine engine;
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.depth << " bits, colour " << std::hex << c.colour);
        EXPECT_EQ(Read(engine, c.depth, c.colour), c.components);
        // Compared unsigned, because a pixel such as 0xFFFFFFFF comes back from the engine as a
        // negative int.
        EXPECT_EQ(uint32_t(Make(engine, c.depth, c.components)), c.pixel);
    }
}

TEST(StandInColours, SixteenAndFifteenBitColoursComeBackTheSame) {
    host::StandInEngine engine;
    for (int colour = 0; colour <= 0xFFFF; ++colour) {
        ASSERT_EQ(Make(engine, 16, Read(engine, 16, colour)), colour);
        ASSERT_EQ(Make(engine, 15, Read(engine, 15, colour)), colour & 0x7FFF);
        // The engine records each conversion, four per round here, so the log is emptied to keep
        // it from growing over 65536 rounds.
        engine.calls.clear();
    }
}

TEST(StandInColours, MadeComponentsAreClampedAndOutputsMayBeNull) {
    host::StandInEngine engine;
    // 300 is cut to 255 and -5 raised to 0, while 128 stays; the alpha of 0 lands in the top byte,
    // giving 0x00FF0080.
    EXPECT_EQ(uint32_t(engine.MakeRawColorPixel(32, 300, -5, 128, 0)), 0x00FF0080u);
    EXPECT_EQ(engine.MakeRawColorPixel(16, 1000, 1000, 1000, 1000), 0xFFFF);
    engine.GetRawColorComponents(32, 0x123456, nullptr, nullptr, nullptr, nullptr);
    // The call with four null outputs is logged like the two that made pixels.
    EXPECT_EQ(engine.calls.size(), 3u);
}

}  // namespace
