#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "plugin/letterwick.h"
#include "render/render_fixture.h"

namespace {

using render_testing::FontText;
using render_testing::TestPage;
using testing_support::Page;
using testing_support::WritePng;
using Point = std::pair<int, int>;

const char kAV[] =
    "char id=65 x=0 y=0 width=10 height=10 xoffset=1 yoffset=2 xadvance=12 page=0\n"
    "char id=86 x=16 y=0 width=9 height=10 xoffset=1 yoffset=2 xadvance=11 page=0\n";
const char kAVKerning[] = "kerning first=65 second=86 amount=-2\n";

// The pixels of `bitmap` that differ from `background`.
std::set<Point> Drawn(const host::Bitmap& bitmap, uint32_t background) {
    std::set<Point> drawn;
    for (int y = 0; y < bitmap.height(); ++y) {
        for (int x = 0; x < bitmap.width(); ++x) {
            if (bitmap.Pixel(x, y) != background) drawn.insert({x, y});
        }
    }
    return drawn;
}

// The destination pixels of a w×h fully covered rectangle placed at (left, top), clipped.
void AddRect(std::set<Point>* points, int64_t left, int64_t top, int w, int h,
             const host::Bitmap& bitmap) {
    for (int64_t y = top; y < top + h; ++y) {
        for (int64_t x = left; x < left + w; ++x) {
            if (x >= 0 && y >= 0 && x < bitmap.width() && y < bitmap.height()) {
                points->insert({int(x), int(y)});
            }
        }
    }
}

std::vector<std::string> CallNames(const host::StandInEngine& engine) {
    std::vector<std::string> names;
    for (const host::HostCall& call : engine.calls) names.push_back(call.name);
    return names;
}

class GlyphDrawing : public render_testing::FontTest {};

TEST_F(GlyphDrawing, GlyphsLandAtPenPlusOffsets) {
    IAGSFontRenderer* renderer = Load(FontText(kAV, kAVKerning));
    ASSERT_NE(renderer, nullptr);
    host::Bitmap bitmap(64, 40, 32);
    bitmap.Fill(0);
    renderer->RenderText("AV", 1, bitmap.handle(), 10, 20, 0x123456);

    // A's top-left page pixel at (10 + 0 + 1, 20 + 2); the pen then moves to 12, the kerning
    // -2 brings it to 10, so V's lands at (10 + 10 + 1, 22).
    std::set<Point> expected;
    AddRect(&expected, 11, 22, 10, 10, bitmap);
    AddRect(&expected, 21, 22, 9, 10, bitmap);
    EXPECT_EQ(Drawn(bitmap, 0), expected);
    EXPECT_EQ(bitmap.Pixel(11, 22), 0xFF123456u);
    EXPECT_TRUE(bitmap.GuardsIntact());
}

TEST_F(GlyphDrawing, GlyphRectangleMapsPagePixelByPixel) {
    // A rectangle starting at page (40, 0), drawn first with xoffset 2 and yoffset 3 at
    // (10, 20): the page's coverages 0, 1 and 255 at columns 40, 41, 42.
    IAGSFontRenderer* renderer =
        Load(FontText("char id=99 x=40 y=0 width=3 height=1 xoffset=2 yoffset=3 xadvance=3\n"));
    ASSERT_NE(renderer, nullptr);
    host::Bitmap bitmap(32, 32, 32);
    bitmap.Fill(0x00ABCDEF);
    renderer->RenderText("c", 1, bitmap.handle(), 10, 20, 0x00FF00);
    EXPECT_EQ(Drawn(bitmap, 0x00ABCDEF), (std::set<Point>{{13, 23}, {14, 23}}));
    EXPECT_EQ(bitmap.Pixel(12, 23), 0x00ABCDEFu);           // coverage 0 keeps what was there
    EXPECT_EQ(bitmap.Pixel(13, 23), bitmap.Pixel(14, 23));  // 1 and 255 both write in full
}

TEST_F(GlyphDrawing, MakesItsFiveHostCallsOnEveryValidText) {
    IAGSFontRenderer* renderer = Load(FontText(kAV));
    ASSERT_NE(renderer, nullptr);
    host::Bitmap bitmap(8, 8, 32);
    const std::vector<std::string> five = {"GetBitmapDimensions", "GetRawColorComponents",
                                           "MakeRawColorPixel", "GetRawBitmapSurface",
                                           "ReleaseBitmapSurface"};
    const struct {
        const char* text;
        int fontNumber;
        bool calls;
    } cases[] = {{"AV", 1, true}, {"", 1, true},       {"xyz", 1, true},
                 {"AV", 9, true}, {"A\x80", 1, false}, {"\xED\xA0\x80", 1, false}};
    for (const auto& c : cases) {
        engine().calls.clear();
        bitmap.Fill(0);
        renderer->RenderText(c.text, c.fontNumber, bitmap.handle(), 0, 0, 7);
        EXPECT_EQ(CallNames(engine()), c.calls ? five : std::vector<std::string>{})
            << '"' << c.text << "\" in font " << c.fontNumber;
        if (!c.calls || c.fontNumber != 1 || c.text[0] == 0) {
            EXPECT_TRUE(Drawn(bitmap, 0).empty());
        }
    }
}

TEST_F(GlyphDrawing, WritesTheEnginesPixelAtEachDepth) {
    IAGSFontRenderer* renderer = Load(FontText(kAV));
    ASSERT_NE(renderer, nullptr);
    for (int depth : {15, 16, 24, 32}) {
        host::Bitmap bitmap(16, 16, depth);
        bitmap.Fill(0);
        int32 r = 0, g = 0, b = 0, a = 0;
        const int colour = depth == 32 || depth == 24 ? 0x00C08040 : 0x1234;
        engine().GetRawColorComponents(depth, colour, &r, &g, &b, &a);
        const uint32_t pixel = uint32_t(engine().MakeRawColorPixel(depth, r, g, b, a));
        const uint32_t mask = depth >= 24 ? (depth == 24 ? 0xFFFFFFu : 0xFFFFFFFFu) : 0xFFFFu;
        renderer->RenderText("A", 1, bitmap.handle(), 0, 0, colour);
        EXPECT_EQ(bitmap.Pixel(1, 2), pixel & mask) << depth;
        EXPECT_EQ(bitmap.Pixel(0, 0), 0u) << depth;
        EXPECT_TRUE(bitmap.GuardsIntact()) << depth;
    }
}

TEST_F(GlyphDrawing, EightBitWritesTheColoursOwnIndex) {
    IAGSFontRenderer* renderer = Load(FontText(kAV));
    ASSERT_NE(renderer, nullptr);
    host::Bitmap bitmap(16, 16, 8);
    bitmap.Fill(0);
    renderer->RenderText("A", 1, bitmap.handle(), 0, 0, 0x125);
    EXPECT_EQ(bitmap.Pixel(1, 2), 0x25u);
}

// An engine whose raw pixel has high bits set: only the low bits of the depth are stored.
class WideEngine : public host::StandInEngine {
  public:
    int MakeRawColorPixel(int32, int32, int32, int32, int32) override { return 0x7FED1234; }
};

TEST(GlyphDrawingDirect, SixteenBitsStoreTheLowBitsOfThePixel) {
    testing_support::ScratchDir scratch;
    WritePng("page.png", TestPage());
    testing_support::WriteFile("test.fnt", FontText(kAV));
    WideEngine engine;
    Letterwick renderer;
    renderer.engine = &engine;
    renderer.LoadFont("test.fnt", 1);
    for (int depth : {16, 24}) {
        host::Bitmap bitmap(16, 16, depth);
        bitmap.Fill(0);
        renderer.RenderText("A", 1, bitmap.handle(), 0, 0, 1);
        EXPECT_EQ(bitmap.Pixel(1, 2), depth == 16 ? 0x1234u : 0xED1234u);
    }
}

TEST_F(GlyphDrawing, LaterGlyphsKeepEarlierPixelsTheyDoNotCover) {
    // Two glyphs drawn at the same place: the left and the right half of "A"'s square.
    IAGSFontRenderer* renderer =
        Load(FontText("char id=108 x=0 y=0 width=5 height=10 xadvance=0\n"
                      "char id=114 x=5 y=0 width=5 height=10 xoffset=5 xadvance=0\n"
                      "char id=101 x=38 y=0 width=5 height=1 xadvance=0\n"));
    ASSERT_NE(renderer, nullptr);
    host::Bitmap bitmap(16, 16, 32);
    bitmap.Fill(0);
    renderer->RenderText("lre", 1, bitmap.handle(), 0, 0, 0xFFFFFF);
    std::set<Point> expected;
    AddRect(&expected, 0, 0, 10, 10, bitmap);  // "e" is mostly uncovered and erases nothing
    EXPECT_EQ(Drawn(bitmap, 0), expected);
}

TEST_F(GlyphDrawing, EmptyRectanglesStillMoveThePen) {
    IAGSFontRenderer* renderer =
        Load(FontText("char id=65 x=0 y=0 width=10 height=10 xadvance=12\n"
                      "char id=32 x=0 y=0 width=0 height=10 xadvance=5\n"
                      "char id=45 x=0 y=0 width=10 height=-1 xadvance=5\n",
                      "kerning first=32 second=45 amount=3\n"));
    ASSERT_NE(renderer, nullptr);
    host::Bitmap bitmap(64, 16, 32);
    bitmap.Fill(0);
    renderer->RenderText(" -A", 1, bitmap.handle(), 0, 0, 0xFFFFFF);
    std::set<Point> expected;
    AddRect(&expected, 5 + 3 + 5, 0, 10, 10, bitmap);
    EXPECT_EQ(Drawn(bitmap, 0), expected);
}

// Whatever the position and the bitmap, only the part inside is drawn and nothing is written
// outside the rows the engine handed over.
TEST_F(GlyphDrawing, ClipsAtEveryEdge) {
    IAGSFontRenderer* renderer = Load(FontText(kAV, kAVKerning));
    ASSERT_NE(renderer, nullptr);
    const struct {
        int width, height, x, y;
    } cases[] = {
        {40, 20, 0, 0},
        {40, 20, -5, -4},
        {40, 20, 33, 15},
        {40, 20, -15, 0},
        {40, 20, 0, -11},
        {40, 20, 39, 19},
        {40, 20, 40, 20},
        {40, 20, -1000, -1000},
        {40, 20, INT_MIN, INT_MIN},
        {40, 20, INT_MAX, INT_MAX},
        {40, 20, INT_MIN, 0},
        {40, 20, 0, INT_MAX},
        {1, 1, -1, -2},
        {1, 1, 0, 0},
        {0, 0, 0, 0},
    };
    for (int depth : {8, 15, 16, 24, 32}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(::testing::Message() << "depth " << depth << " bitmap " << c.width << "x"
                                              << c.height << " at " << c.x << "," << c.y);
            host::Bitmap bitmap(c.width, c.height, depth);
            bitmap.Fill(0);
            renderer->RenderText("AV", 1, bitmap.handle(), c.x, c.y, 1);
            std::set<Point> expected;
            AddRect(&expected, int64_t{c.x} + 1, int64_t{c.y} + 2, 10, 10, bitmap);
            AddRect(&expected, int64_t{c.x} + 11, int64_t{c.y} + 2, 9, 10, bitmap);
            EXPECT_EQ(Drawn(bitmap, 0), expected);
            EXPECT_TRUE(bitmap.GuardsIntact());
        }
    }
}

// A line is placed in 32-bit arithmetic only while every value it can reach stays far from
// overflow, else in 64. Lines on either side of that bound, reaching it with the place of the
// line, the pen or a glyph's offsets, land exactly where the font says: one "A" of three at
// column 5 of the bitmap, its row from the line's top and yoffset.
TEST_F(GlyphDrawing, LinesNearThe32BitBoundLandExactly) {
    constexpr int64_t kBound = int64_t{1} << 28;
    const struct {
        int64_t x, y;
        int advance, amount, yoffset;
        int landing;  // the glyph at column 5
    } cases[] = {
        {kBound - 3000, 0, 1000, 0, 2, 2},        // the pen just reaches the bound
        {kBound - 2999, 0, 1000, 0, 2, 2},        // and just passes it
        {-kBound + 3000, 0, -1000, 0, 2, 2},      // leftwards
        {-kBound + 2999, 0, -1000, 0, 2, 2},      //
        {kBound - 3000, 0, 600, 400, 2, 2},       // an advance and a kerning amount together
        {kBound - 3000, 0, -400, 1400, 2, 2},     //
        {100, kBound, 7, 0, int(3 - kBound), 2},  // the line's top and a glyph's yoffset
        {100, kBound + 1, 7, 0, int(2 - kBound), 2},
        {100, -kBound, 7, 0, int(kBound + 3), 2},  // a glyph value just past the bound
        {INT32_MAX - 1000, 0, 1000, 0, 2, 1},      // the last pen is past 32 bits
        {INT32_MIN + 1000, 0, -1000, 0, 2, 0},
        {INT32_MIN + 10, 0, 1000, 0, 2, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "line at " << c.x << "," << c.y << " advance "
                                          << c.advance << " amount " << c.amount);
        const int64_t step = int64_t{c.advance} + c.amount;
        const int64_t xoffset = 5 - (c.x + c.landing * step);
        ASSERT_GE(xoffset, INT32_MIN);
        ASSERT_LE(xoffset, INT32_MAX);
        IAGSFontRenderer* renderer = Load(
            FontText("char id=65 x=0 y=0 width=10 height=10 xoffset=" + std::to_string(xoffset) +
                         " yoffset=" + std::to_string(c.yoffset) +
                         " xadvance=" + std::to_string(c.advance) + " page=0\n",
                     "kerning first=65 second=65 amount=" + std::to_string(c.amount) + "\n"));
        ASSERT_NE(renderer, nullptr);
        host::Bitmap bitmap(40, 20, 32);
        bitmap.Fill(0);
        renderer->RenderText("AAA", 1, bitmap.handle(), int(c.x), int(c.y), 0xFFFFFF);
        std::set<Point> expected;
        for (int64_t i = 0; i < 3; ++i) {
            AddRect(&expected, c.x + i * step + xoffset, c.y + c.yoffset, 10, 10, bitmap);
        }
        EXPECT_EQ(Drawn(bitmap, 0), expected);
        EXPECT_FALSE(expected.empty());
        EXPECT_TRUE(bitmap.GuardsIntact());
    }
}

TEST_F(GlyphDrawing, RectanglesOutsideTheirPageDrawOnlyWhatIsOnIt) {
    // The page is 64×16. Each glyph is drawn alone at (20, 20).
    const struct {
        const char* what;
        const char* glyph;
        int left, top, width, height;  // the covered part expected, in the bitmap
    } cases[] = {
        {"half left of the page", "x=-5 y=0 width=10 height=4", 25, 20, 5, 4},
        {"half above the page", "x=0 y=-2 width=4 height=4", 20, 22, 4, 2},
        {"past the right edge", "x=60 y=0 width=10 height=2", 20, 20, 0, 0},
        {"past the bottom", "x=0 y=8 width=4 height=100", 20, 20, 4, 2},
        {"huge", "x=16 y=1 width=2147483647 height=2147483647", 20, 20, 9, 9},
        {"far negative", "x=-2147483648 y=-2147483648 width=2147483647 height=2147483647", 0, 0, 0,
         0},
        {"page -1", "x=0 y=0 width=4 height=4 page=-1", 0, 0, 0, 0},
        {"page past the pages", "x=0 y=0 width=4 height=4 page=2147483647", 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        IAGSFontRenderer* renderer =
            Load(FontText(std::string("char id=65 xadvance=1 ") + c.glyph + "\n"));
        ASSERT_NE(renderer, nullptr);
        host::Bitmap bitmap(100, 100, 32);
        bitmap.Fill(0);
        renderer->RenderText("A", 1, bitmap.handle(), 20, 20, 0xFFFFFF);
        std::set<Point> expected;
        AddRect(&expected, c.left, c.top, c.width, c.height, bitmap);
        EXPECT_EQ(Drawn(bitmap, 0), expected);
        EXPECT_TRUE(bitmap.GuardsIntact());
    }
}

// A row narrower than a block is drawn as one whole block only where the page row and the
// bitmap row both go on past it. "A" lies in the bottom-right corner of its page and is drawn at
// the bitmap's left, "B" at the page's left edge and drawn at the bitmap's right edge: a block
// would read past the page's last byte for one and write into the guards after the rows for
// the other.
TEST_F(GlyphDrawing, NarrowRowsStayInsideTheirPageAndTheirBitmap) {
    Page page(64, 16, 1);
    page.FillRect(61, 13, 3, 3, 255);
    page.FillRect(0, 13, 3, 3, 255);
    WritePng("page.png", page);
    IAGSFontRenderer* renderer =
        Load(FontText("char id=65 x=61 y=13 width=3 height=3 xoffset=0 yoffset=0 xadvance=3\n"
                      "char id=66 x=0 y=13 width=3 height=3 xoffset=0 yoffset=0 xadvance=3\n"));
    ASSERT_NE(renderer, nullptr);
    for (int depth : {8, 16, 32}) {
        for (const auto& [text, x] : {std::pair<const char*, int>{"A", 0}, {"B", 37}}) {
            SCOPED_TRACE(::testing::Message() << "depth " << depth << ", " << text);
            host::Bitmap bitmap(40, 8, depth);
            bitmap.Fill(0);
            renderer->RenderText(text, 1, bitmap.handle(), x, 5, 1);
            std::set<Point> expected;
            AddRect(&expected, x, 5, 3, 3, bitmap);
            EXPECT_EQ(Drawn(bitmap, 0), expected);
            EXPECT_TRUE(bitmap.GuardsIntact());
        }
    }
}

TEST_F(GlyphDrawing, CoverageComesFromAlphaOrAnyComponent) {
    // One row of four pixels per page kind; the covered ones are marked.
    const struct {
        int channels;
        std::vector<uint8_t> pixels;
        std::set<Point> covered;
    } cases[] = {
        {2, {255, 0, 0, 1, 0, 0, 9, 255}, {{1, 0}, {3, 0}}},
        {3, {0, 0, 0, 0, 0, 1, 7, 0, 0, 255, 255, 255}, {{1, 0}, {2, 0}, {3, 0}}},
        {4, {255, 255, 255, 0, 0, 0, 0, 7, 9, 9, 9, 0, 0, 0, 0, 255}, {{1, 0}, {3, 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.channels);
        Page page(4, 1, c.channels);
        page.pixels = c.pixels;
        WritePng("page.png", page);
        IAGSFontRenderer* renderer =
            Load(FontText("char id=65 x=0 y=0 width=4 height=1 xadvance=4\n"));
        ASSERT_NE(renderer, nullptr);
        host::Bitmap bitmap(8, 4, 32);
        bitmap.Fill(0);
        renderer->RenderText("A", 1, bitmap.handle(), 0, 0, 0xFFFFFF);
        EXPECT_EQ(Drawn(bitmap, 0), c.covered);
    }
}

TEST_F(GlyphDrawing, OtherDepthsDrawNothingButMakeTheCalls) {
    IAGSFontRenderer* renderer = Load(FontText(kAV));
    ASSERT_NE(renderer, nullptr);
    host::Bitmap bitmap(16, 16, 12);
    bitmap.Fill(0);
    engine().calls.clear();
    renderer->RenderText("A", 1, bitmap.handle(), 0, 0, 1);
    EXPECT_EQ(engine().calls.size(), 5u);
    EXPECT_TRUE(Drawn(bitmap, 0).empty());
    EXPECT_TRUE(bitmap.GuardsIntact());
}

}  // namespace
