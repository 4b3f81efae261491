// Broken fonts and texts, through the real plug-in library loaded by the stand-in engine. For
// every case: no crash, no sanitizer report, no leak, nothing written outside the bitmap's
// pixels, and the result stated in the case.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "font/loaded_font.h"
#include "font/page_decoder.h"
#include "host/bitmap.h"
#include "host/engine_session.h"
#include "hostile/png_forms.h"
#include "support/scratch.h"

using testing_support::ScratchDir;
using testing_support::WriteFile;

namespace {

constexpr int kDepths[] = {8, 15, 16, 24, 32, 12};

// The font every case starts from. Its 16×16 one-channel page is fully covered. "A" is the
// page's top-left 4×4, advancing 5; "B" is 3×2 at page column 4, drawn one pixel right and one
// down, advancing 4; the pair "AB" is kerned by −1. So "AB" measures 5 − 1 + 3 = 7 and draws
// 16 + 6 = 22 pixels.
const std::string kInfo = "info face=\"Hostile\" size=12\n";
const std::string kCommon = "common lineHeight=12 base=10 scaleW=16 scaleH=16 pages=1\n";
const std::string kPage = "page id=0 file=\"page.png\"\n";
const std::string kChars = "chars count=2\n";
const std::string kCharA =
    "char id=65 x=0 y=0 width=4 height=4 xoffset=0 yoffset=0 xadvance=5 page=0\n";
const std::string kCharB =
    "char id=66 x=4 y=0 width=3 height=2 xoffset=1 yoffset=1 xadvance=4 page=0\n";
const std::string kKernings = "kernings count=1\n";
const std::string kKerning = "kerning first=65 second=66 amount=-1\n";

std::string Font(const std::string& charA = kCharA, const std::string& charB = kCharB) {
    return kInfo + kCommon + kPage + kChars + charA + charB + kKernings + kKerning;
}

// All three counts of the font given as `count`.
std::string FontWithCounts(const std::string& count) {
    return kInfo + "common lineHeight=12 base=10 scaleW=16 scaleH=16 pages=" + count + "\n" +
           kPage + "chars count=" + count + "\n" + kCharA + kCharB + "kernings count=" + count +
           "\n" + kKerning;
}

const std::string kTenMegabytes(10 * 1024 * 1024, 'x');

std::string FullPage() { return hostile::SolidPng(16, 16, hostile::kGrey, 8, "\xFF"); }

std::string EmptyImageDataFirst() {
    return hostile::PngWithChunkAfterHeader(FullPage(), hostile::PngChunk("IDAT", ""));
}

struct HostileFont {
    const char* name;
    std::string descriptor;
    std::string page = FullPage();  // written as page.png; empty: no page file
    bool loads = true;
    int width = 7;   // of "AB"
    int drawn = 22;  // pixels that "AB" at 0, 0 sets in a 64×32 bitmap
    // What the engine cannot see, checked on the same files loaded in this process.
    std::function<void(const LoadedFont&)> inside = nullptr;
};

std::vector<HostileFont> HostileFonts() {
    const std::string page = FullPage();
    std::vector<HostileFont> fonts = {
        {"Intact", Font()},
        // Entry lines past a table's end extend it; negative counts make empty tables; counts
        // beyond what the file could fill are cut to that; 99999999999 saturates first.
        {"CountsZero", FontWithCounts("0")},
        {"CountsMinusOne", FontWithCounts("-1")},
        {"CountsInt32Max", FontWithCounts("2147483647")},
        {"CountsBeyond32Bits", FontWithCounts("99999999999")},
        // Read in pieces of 1027 characters, each a line of its own; no piece here has a kind.
        {"TenMegabyteLine", kInfo + "info face=\"" + kTenMegabytes + "\"\n" + Font()},
        {"TenMegabyteLastLineWithoutLineEnd", Font() + "info face=" + kTenMegabytes},
        // A NUL ends the line's text: what follows it is not read, and a line that starts
        // with one has no kind, so it does not move the entry position.
        {"NulInsideLines", kInfo + kCommon + kPage + kChars + kCharA +
                               std::string("\0char id=65 width=50\n", 21) +
                               kCharB.substr(0, kCharB.size() - 1) +
                               std::string("\0 width=99 id=67\n", 17) + kKernings + kKerning},
        // A line whose first character is "=" has no kind, here between the two char lines.
        {"EqualsFirstOnALine", kInfo + kCommon + kPage + kChars + kCharA +
                                   "=chars count=0\n=\n==\n" + kCharB + kKernings + kKerning},
        {"SixHundredCharacterValues",
         "info face=\"" + std::string(600, 'f') + "\" size=" + std::string(600, '9') + "\n" +
             kCommon + kPage + kChars + kCharA +
             "char id=66 x=4 y=0 width=3 height=2 xoffset=1 yoffset=1 xadvance=4 page=0 chnl=" +
             std::string(600, '7') + "\n" + kKernings + kKerning,
         page, true, 7, 22,
         [](const LoadedFont& font) {
             EXPECT_EQ(font.descriptor->size, INT_MAX);  // 511 nines, saturated
             EXPECT_EQ(font.descriptor->charTable[1].chnl, INT_MAX);
         }},
        // The page name is cut to 511 characters, so that page is not found.
        {"SixHundredCharacterPageName",
         kInfo + kCommon + "page id=0 file=\"" + std::string(600, 'p') + "\"\n" + kChars + kCharA +
             kCharB + kKernings + kKerning,
         page, true, 7, 0,
         [](const LoadedFont& font) {
             EXPECT_EQ(std::strlen(font.descriptor->pageTable[0].file), 511u);
         }},
        {"PaddingWithTenValues",
         "info padding=1,2,3,4,5,6,7,8,9,10 spacing=1,2,3,4,5,6,7,8,9,10 outline=3\n" + kCommon +
             kPage + kChars + kCharA + kCharB + kKernings + kKerning,
         page, true, 7, 22,
         [](const LoadedFont& font) {
             const FontDescriptor& d = *font.descriptor;
             EXPECT_EQ(std::vector<int>(d.padding, d.padding + 4), (std::vector<int>{1, 2, 3, 4}));
             EXPECT_EQ(std::vector<int>(d.spacing, d.spacing + 2), (std::vector<int>{1, 2}));
             EXPECT_EQ(d.outline, 3);
         }},
        // A page that is no position in the page list draws nothing; the pen still moves.
        {"GlyphPageMinusOne",
         Font(kCharA,
              "char id=66 x=4 y=0 width=3 height=2 xoffset=1 yoffset=1 xadvance=4 "
              "page=-1\n"),
         page, true, 7, 16},
        {"GlyphPageInt32Max",
         Font(kCharA,
              "char id=66 x=4 y=0 width=3 height=2 xoffset=1 yoffset=1 xadvance=4 "
              "page=2147483647\n"),
         page, true, 7, 16},
        // Rectangles reaching outside the page draw their part inside it.
        {"RectangleNegative",
         Font("char id=65 x=-2 y=-2 width=4 height=4 xoffset=0 yoffset=0 xadvance=5 page=0\n"),
         page, true, 7, 4 + 6},
        {"RectangleHalfOutsideThePage",
         Font("char id=65 x=14 y=14 width=4 height=4 xoffset=0 yoffset=0 xadvance=5 page=0\n"),
         page, true, 7, 4 + 6},
        {"RectangleHuge",
         Font("char id=65 x=0 y=0 width=2147483647 height=2147483647 xadvance=5 page=0\n"), page,
         true, 7, 16 * 16},
        {"RectangleFarOutside",
         Font("char id=65 x=2147483647 y=2147483647 width=2147483647 height=2147483647 "
              "xadvance=5 page=0\n"),
         page, true, 7, 6},
        {"RectangleFromInt32Min",
         Font("char id=65 x=-2147483648 y=-2147483648 width=2147483647 height=2147483647 "
              "xadvance=5 page=0\n"),
         page, true, 7, 6},
        {"RectangleOfNegativeSize",
         Font("char id=65 x=0 y=0 width=-4 height=-4 xadvance=5 page=0\n"), page, true, 7, 6},
        // Pages stb_image cannot decode have no pixels; the font still loads and measures.
        {"PageMissing", Font(), "", true, 7, 0},
        {"PageTruncated", Font(), page.substr(0, page.size() / 2), true, 7, 0},
        {"PageCorrupt", Font(), hostile::SolidPng(16, 16, hostile::kGrey, 3, "\xFF"), true, 7, 0},
        {"PageNotAnImage", Font(), "GIF89a" + std::string(40, '\x01'), true, 7, 0},
        {"PageZeroByZero", Font(), hostile::SolidPng(0, 0, hostile::kGrey, 8, ""), true, 7, 0},
        // Pages stb_image converts: to 8 bits, and a palette to RGB.
        {"Page16Bit", Font(),
         hostile::SolidPng(16, 16, hostile::kGrey, 16, std::string("\x80\x00", 2))},
        {"PagePaletted", Font(),
         hostile::SolidPng(16, 16, hostile::kPaletted, 8, "\x01",
                           std::string("\0\0\0\xFF\xFF\xFF", 6))},
        // Coverage is the alpha byte: black ink drawn opaque covers, white ink with no
        // alpha does not.
        {"PageGreyAlphaOpaqueBlack", Font(),
         hostile::SolidPng(16, 16, hostile::kGreyAlpha, 8, std::string("\0\xFF", 2))},
        {"PageGreyAlphaTransparentWhite", Font(),
         hostile::SolidPng(16, 16, hostile::kGreyAlpha, 8, std::string("\xFF\0", 2)), true, 7, 0},
        // An empty IDAT chunk before the image data is refused before stb_image's PNG reader
        // sees it (which would add 0 to a null pointer); after the data it is harmless.
        {"PageEmptyImageDataFirst", Font(), EmptyImageDataFirst(), true, 7, 0},
        {"PageEmptyImageDataAfterTheData", Font(),
         hostile::PngWithChunkBeforeEnd(FullPage(), hostile::PngChunk("IDAT", ""))},
    };
    return fonts;
}

// Counts the pixels of a bitmap that are not 0.
int SetPixels(const host::Bitmap& bitmap) {
    int count = 0;
    for (int y = 0; y < bitmap.height(); ++y) {
        for (int x = 0; x < bitmap.width(); ++x) count += bitmap.Pixel(x, y) != 0;
    }
    return count;
}

// Test names and failures show a case by its name.
void PrintTo(const HostileFont& font, std::ostream* out) { *out << font.name; }

class SessionTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        session = host::EngineSession::Start(LETTERWICK_PLUGIN_PATH, &error);
        ASSERT_NE(session, nullptr) << error;
    }

    host::StandInEngine& engine() { return session->engine(); }

    ScratchDir scratch;  // first in, last out: the session is shut down inside it
    std::unique_ptr<host::EngineSession> session;
};

class HostileFontTest : public SessionTest, public ::testing::WithParamInterface<HostileFont> {};

TEST_P(HostileFontTest, LoadsMeasuresAndDrawsSoundly) {
    const HostileFont& font = GetParam();
    WriteFile("hostile.fnt", font.descriptor);
    if (!font.page.empty()) WriteFile("page.png", font.page);

    engine().SetBMFont("hostile.fnt", 3);
    IAGSFontRenderer* renderer = session->renderer(3);
    ASSERT_EQ(renderer != nullptr, font.loads);
    EXPECT_EQ(engine().console, (std::vector<std::string>{"Loading hostile.fnt"}));
    if (renderer == nullptr) return;

    EXPECT_EQ(renderer->GetTextHeight("AB", 3), 12);
    EXPECT_EQ(renderer->GetTextWidth("AB", 3), font.width);
    {
        host::Bitmap bitmap(64, 32, 32);
        renderer->RenderText("AB", 3, bitmap.handle(), 0, 0, 0xFFFFFF);
        EXPECT_EQ(SetPixels(bitmap), font.drawn);
        EXPECT_TRUE(bitmap.GuardsIntact());
    }

    // Whatever the font holds, no position, bitmap size or depth reaches outside the pixels,
    // drawn solid and then smoothed in page colours (which read each page pixel's colour too).
    const int positions[][2] = {{0, 0},       {-3, -1},      {INT_MIN, INT_MIN}, {INT_MAX, INT_MAX},
                                {INT_MIN, 5}, {60, INT_MAX}, {INT_MAX - 4, 0},   {0, INT_MIN + 1}};
    const int sizes[][2] = {{0, 0}, {1, 1}, {5, 3}, {64, 32}};
    for (int options : {0, 1}) {
        engine().CallScript("SetBMFontSmoothing", 3, options);
        engine().CallScript("SetBMFontPageColours", 3, options);
        for (int depth : kDepths) {
            for (const auto& size : sizes) {
                for (const auto& position : positions) {
                    host::Bitmap bitmap(size[0], size[1], depth);
                    renderer->RenderText("ABBA", 3, bitmap.handle(), position[0], position[1], -1);
                    ASSERT_TRUE(bitmap.GuardsIntact())
                        << "depth " << depth << ", " << size[0] << "x" << size[1] << " at "
                        << position[0] << ", " << position[1] << (options ? ", smoothed" : "");
                    if (depth == 12) {
                        EXPECT_EQ(SetPixels(bitmap), 0);  // a depth that is not drawn
                    }
                }
            }
        }
    }
    EXPECT_EQ(engine().unreleasedSurfaces(), 0);
    EXPECT_EQ(engine().strayReleases, 0);

    if (font.inside) {
        LoadedFont loaded;
        loaded.Load("hostile.fnt");
        ASSERT_NE(loaded.descriptor, nullptr);
        font.inside(loaded);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, HostileFontTest, ::testing::ValuesIn(HostileFonts()),
                         [](const ::testing::TestParamInfo<HostileFont>& test) {
                             return std::string(test.param.name);
                         });

// The PNG forms that stb_image's PNG reader must not be given, and some close to them that it
// may: refused or decoded alike from a file and from memory (the engine's streams).
TEST(PageDecoder, PngChunksBeforeTheImageDataAreWalkedFirst) {
    ScratchDir scratch;
    const std::string tooLong("\x80\0\0\0tEXt", 8);  // a length PNG forbids, then nothing
    const struct {
        const char* name;
        std::string png;
        bool decodes;
    } cases[] = {
        {"EmptyImageDataFirst", EmptyImageDataFirst(), false},
        {"TwoEmptyImageDataFirst",
         hostile::PngWithChunkAfterHeader(EmptyImageDataFirst(), hostile::PngChunk("IDAT", "")),
         false},
        {"EmptyImageDataAfterText",
         hostile::PngWithChunkAfterHeader(EmptyImageDataFirst(), hostile::PngChunk("tEXt", "a")),
         false},
        {"EmptyImageDataAfterTheData",
         hostile::PngWithChunkBeforeEnd(FullPage(), hostile::PngChunk("IDAT", "")), true},
        {"TextBeforeTheData",
         hostile::PngWithChunkAfterHeader(FullPage(), hostile::PngChunk("tEXt", "a")), true},
        {"ChunkLengthPastTheLimit", hostile::PngWithChunkAfterHeader(FullPage(), tooLong), false},
        {"CutInsideAChunk", EmptyImageDataFirst().substr(0, 40), false},
    };
    for (const auto& c : cases) {
        WriteFile("page.png", c.png);
        int width = 0, height = 0, channels = 0;
        unsigned char* fromFile = decode_page_image("page.png", &width, &height, &channels);
        EXPECT_EQ(fromFile != nullptr, c.decodes) << c.name;
        EXPECT_EQ(width * height * channels, c.decodes ? 256 : 0) << c.name;
        free_page_image(fromFile);
        unsigned char* fromMemory =
            decode_page_image_from_memory(reinterpret_cast<const unsigned char*>(c.png.data()),
                                          c.png.size(), &width, &height, &channels);
        EXPECT_EQ(fromMemory != nullptr, c.decodes) << c.name;
        free_page_image(fromMemory);
    }
}

class HostileUse : public SessionTest {
  protected:
    IAGSFontRenderer* LoadIntact(int fontNumber) {
        WriteFile("hostile.fnt", Font());
        WriteFile("page.png", FullPage());
        engine().SetBMFont("hostile.fnt", fontNumber);
        return session->renderer(fontNumber);
    }
};

// A folder is a file that cannot be opened: the load fails and is reported.
TEST_F(HostileUse, DescriptorPathThatIsAFolderFailsToLoad) {
    ASSERT_NE(LoadIntact(3), nullptr);
    std::filesystem::create_directory("folder.fnt");
    for (const char* file : {"folder.fnt", "folder.fnt/", "", "."}) {
        engine().console.clear();
        engine().SetBMFont(file, 4);
        EXPECT_EQ(session->renderer(4), nullptr) << file;
        EXPECT_EQ(engine().console, (std::vector<std::string>{std::string("Loading ") + file,
                                                              std::string("Load Failed") + file}));
        // A failed load under a number that holds a font leaves that font in use.
        engine().SetBMFont(file, 3);
        EXPECT_EQ(session->renderer(3)->GetTextWidth("AB", 3), 7) << file;
    }
}

// Every kind of sequence that is not well-formed UTF-8: measures 0, draws nothing, and makes
// no host call at all; the height does not read the text. Each comes alone and after runs of
// ASCII that end just before, on and just after the 8-byte steps the check takes over ASCII.
TEST_F(HostileUse, InvalidTextsMeasureZeroAndDrawNothing) {
    IAGSFontRenderer* renderer = LoadIntact(3);
    ASSERT_NE(renderer, nullptr);
    const char* texts[] = {
        "A\x80"
        "B",       // a continuation byte alone
        "\xBF",    // the last continuation byte alone
        "AB\xC3",  // a two-byte lead at the end
        "\xC3"
        "AB",                        // a lead followed by no continuation
        "\xE2\x82",                  // three bytes cut short
        "\xF0\x9F\x98",              // four bytes cut short
        "\xC0\xAF",                  // overlong two bytes
        "\xC1\xBF",                  // overlong two bytes, the largest
        "\xE0\x80\xAF",              // overlong three bytes
        "\xF0\x80\x80\xAF",          // overlong four bytes
        "\xED\xA0\x80",              // U+D800, a surrogate
        "\xED\xBF\xBF",              // U+DFFF
        "\xF4\x90\x80\x80",          // above U+10FFFF
        "\xF5\x80\x80\x80",          // a lead byte that no form has
        "\xF8\x88\x80\x80\x80",      // a five-byte form
        "\xFC\x84\x80\x80\x80\x80",  // a six-byte form
        "\xFE",
        "\xFF",
        "AB\xE2\x82\xAC\x80",  // a valid sequence followed by a stray continuation
    };
    const size_t asciiRuns[] = {0, 7, 8, 9, 16, 17};
    for (size_t ascii : asciiRuns) {  // a well-formed sequence after the same runs is read
        const std::string text = std::string(ascii, 'A') + "\xE2\x82\xAC" + "A";
        EXPECT_GT(renderer->GetTextWidth(text.c_str(), 3), 0) << ascii;
    }
    for (const char* sequence : texts) {
        for (size_t ascii : asciiRuns) {
            const std::string prefixed = std::string(ascii, 'A') + sequence;
            const char* text = prefixed.c_str();
            SCOPED_TRACE(::testing::PrintToString(prefixed));
            EXPECT_EQ(renderer->GetTextWidth(text, 3), 0);
            EXPECT_EQ(renderer->GetTextHeight(text, 3), 12);
            for (int depth : kDepths) {
                host::Bitmap bitmap(16, 8, depth);
                engine().calls.clear();
                renderer->RenderText(text, 3, bitmap.handle(), 0, 0, 0xFFFFFF);
                EXPECT_TRUE(engine().calls.empty());
                EXPECT_EQ(SetPixels(bitmap), 0);
                EXPECT_TRUE(bitmap.GuardsIntact());
            }
        }
    }
}

// Positions at the ends of the int range, and bitmaps of 0×0 and 1×1. "B" advancing by
// 2147483647 puts a second "B" past any int, which must not wrap round onto the bitmap.
TEST_F(HostileUse, ExtremePositionsAndTinyBitmaps) {
    WriteFile("hostile.fnt",
              Font(kCharA, "char id=66 x=4 y=0 width=3 height=2 xadvance=2147483647 page=0\n"));
    WriteFile("page.png", FullPage());
    engine().SetBMFont("hostile.fnt", 3);
    IAGSFontRenderer* renderer = session->renderer(3);
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(renderer->GetTextWidth("BA", 3), INT_MAX);  // 2147483647 + 4, clamped
    EXPECT_EQ(renderer->GetTextWidth("BBBB", 3), INT_MAX);

    struct Placement {
        const char* text;
        int x, y, width, height;
        int drawn;
    };
    const Placement placements[] = {
        {"A", INT_MIN, INT_MIN, 64, 32, 0},
        {"A", INT_MAX, INT_MAX, 64, 32, 0},
        {"A", INT_MIN, 0, 64, 32, 0},
        {"A", 0, INT_MIN, 64, 32, 0},
        {"A", INT_MAX, 0, 64, 32, 0},
        {"A", 0, INT_MAX, 64, 32, 0},
        {"A", -2, -2, 64, 32, 4},  // its bottom-right 2×2
        {"A", 62, 30, 64, 32, 4},  // its top-left 2×2
        {"A", 0, 0, 1, 1, 1},
        {"A", 0, 0, 0, 0, 0},
        {"A", INT_MIN, INT_MIN, 1, 1, 0},
        {"BB", INT_MAX, 0, 64, 32, 0},       // the second "B" would wrap to x −2
        {"BB", INT_MIN + 1, 0, 64, 32, 6},   // the second "B" lands at 0
        {"BBB", INT_MIN + 1, 0, 64, 32, 6},  // the third lies past the right end
    };
    for (const Placement& p : placements) {
        for (int depth : {8, 16, 32}) {
            host::Bitmap bitmap(p.width, p.height, depth);
            renderer->RenderText(p.text, 3, bitmap.handle(), p.x, p.y, 0xFFFFFF);
            EXPECT_EQ(SetPixels(bitmap), p.drawn)
                << p.text << " at " << p.x << ", " << p.y << " in " << p.width << "x" << p.height
                << " of depth " << depth;
            EXPECT_TRUE(bitmap.GuardsIntact());
        }
    }
}

// Font numbers at both ends of the int range are stored and installed like any other; a number
// next to them has no font.
TEST_F(HostileUse, FontNumbersAtTheEndsOfTheRange) {
    for (int fontNumber : {INT_MIN, INT_MAX}) {
        IAGSFontRenderer* renderer = LoadIntact(fontNumber);
        ASSERT_NE(renderer, nullptr) << fontNumber;
        EXPECT_EQ(renderer->GetTextWidth("AB", fontNumber), 7);
        EXPECT_EQ(renderer->GetTextHeight("AB", fontNumber), 12);
        host::Bitmap bitmap(16, 8, 32);
        renderer->RenderText("AB", fontNumber, bitmap.handle(), 0, 0, 0xFFFFFF);
        EXPECT_EQ(SetPixels(bitmap), 22);
    }
    IAGSFontRenderer* renderer = session->renderer(INT_MAX);
    for (int fontNumber : {INT_MIN + 1, INT_MAX - 1, 0}) {
        EXPECT_EQ(renderer->GetTextWidth("AB", fontNumber), 0);
        EXPECT_EQ(renderer->GetTextHeight("AB", fontNumber), 0);
        host::Bitmap bitmap(16, 8, 32);
        engine().calls.clear();
        renderer->RenderText("AB", fontNumber, bitmap.handle(), 0, 0, 0xFFFFFF);
        EXPECT_EQ(engine().calls.size(), 5u);
        EXPECT_EQ(SetPixels(bitmap), 0);
    }
}

}  // namespace
