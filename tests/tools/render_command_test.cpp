// letterwick render against the plug-in itself: the picture must have the size the renderer
// measures and the text colour exactly where RenderText, called directly through the stand-in
// engine, puts pixels.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "font/page_decoder.h"
#include "host/bitmap.h"
#include "host/engine_session.h"
#include "support/scratch.h"
#include "tool_runner.h"

namespace {

using tools_testing::RunTool;

// Where pixel (x, y) of an RGB picture `width` pixels wide starts.
size_t PixelOffset(int x, int y, int width) {
    // Rows follow one another without padding, three bytes a pixel. Both coordinates are widened
    // before the multiplication so that it runs in size_t, not int. Pixel (2, 1) of a picture 10
    // wide starts at (1 * 10 + 2) * 3 = 36.
    return (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3;
}

// One row holds the same colour in three forms: the text for the command line, the number
// RenderText takes at the case's depth, and the RGB value expected in the decoded PNG. Red, for
// instance, is "FF0000", 0xF800 at 16 bits or 0x7C00 at 15, and 0xFF0000 again in the picture.
struct RenderCase {
    const char* name;
    const char* font;  // under the corpus
    const char* text;  // as given on the command line
    // `text` split by hand where the command must break it, at a backslash followed by n as well
    // as at a real newline. The test measures and draws these one by one, so they must stay in
    // step with `text`.
    std::vector<std::string> lines;
    int depth;
    const char* colour;  // RRGGBB, exact at the depth
    // Must not be 0: the test recognises a drawn pixel by its differing from the zero fill. Green
    // in 3-3-2 is the three middle bits, 0x1C.
    int colourNumber;    // what RenderText gets for it at the depth
    uint32_t colourRgb;
    const char* background;  // exact at the depth
    uint32_t backgroundRgb;
};

// Red, green and white are exact at every depth, also in the 8-bit 3-3-2 palette.
// clang-format off
const RenderCase kCases[] = {
    {"Rgba32", "heaps-el-messiri/bmfont_text.fnt", "AVAWAY To Wörld", {"AVAWAY To Wörld"},
     32, "FF0000", 0xFF0000, 0xFF0000, "FFFFFF", 0xFFFFFF},
    {"BackslashNLines16", "heaps-el-messiri/bmfont_text.fnt", "Two\\nlines", {"Two", "lines"},
     16, "FF0000", 0xF800, 0xFF0000, "FFFFFF", 0xFFFFFF},
    {"GreyPageNewline8", "raylib-pixantiqua/pixantiqua.fnt", "Grey page\nÀ la",
     {"Grey page", "À la"}, 8, "00FF00", 0x1C, 0x00FF00, "000000", 0x000000},
    {"TwoPages15", "fontbm-test0/test0.fnt", "Two pages, kerning: AV Ty",
     {"Two pages, kerning: AV Ty"}, 15, "FF0000", 0x7C00, 0xFF0000, "000000", 0x000000},
    {"TwoPages24", "fontbm-test0/test0.fnt", "24 bits", {"24 bits"},
     24, "00FF00", 0x00FF00, 0x00FF00, "FFFFFF", 0xFFFFFF},
};
// clang-format on

void PrintTo(const RenderCase& c, std::ostream* out) { *out << c.name; }

class RenderCommand : public ::testing::TestWithParam<RenderCase> {};

// Draws the same text twice, once through the command and once by calling the renderer directly,
// then compares the decoded PNG with the bitmap pixel by pixel. Background pixels are checked too,
// so stray drawing fails as surely as missing drawing.
TEST_P(RenderCommand, DrawsWhereTheRendererDraws) {
    const RenderCase& c = GetParam();
    testing_support::ScratchDir scratch;
    const std::string font = std::string(LETTERWICK_CORPUS_DIR) + "/" + c.font;

    const tools_testing::ToolRun run =
        RunTool({"render", font, c.text, "-o", "out.png", "--depth", std::to_string(c.depth),
                 "--colour", c.colour, "--background", c.background});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("Loading " + font), std::string::npos) << run.err;

    std::string error;
    auto session = host::EngineSession::Start(LETTERWICK_PLUGIN_PATH, &error);
    ASSERT_NE(session, nullptr) << error;
    // The font goes into slot 0 before the renderer of that slot is asked for; the measuring and
    // drawing calls below name the same slot.
    session->engine().SetBMFont(font.c_str(), 0);
    IAGSFontRenderer* renderer = session->renderer(0);
    ASSERT_NE(renderer, nullptr);
    // An empty string still has the height of one line, which serves below both as the step
    // between lines and as the unit of the picture's height.
    const int lineHeight = renderer->GetTextHeight("", 0);
    int width = 0;
    for (const std::string& line : c.lines) {
        // The picture is as wide as its widest line: for "Two" and "lines", the larger of the two
        // widths.
        width = std::max(width, renderer->GetTextWidth(line.c_str(), 0));
    }
    const int height = lineHeight * static_cast<int>(c.lines.size());
    ASSERT_GT(width, 0);

    // Drawn straight through the engine: a pixel that is no longer 0 is one RenderText set.
    host::Bitmap expected(width, height, c.depth);
    // The comparison takes 0 to mean untouched, so the bitmap must be cleared before the first
    // RenderText call.
    expected.Fill(0);
    for (size_t i = 0; i < c.lines.size(); ++i) {
        // Line i starts at y = i * lineHeight, so the second line begins one line height down.
        // RenderText gets one line at a time and never sees a line break.
        renderer->RenderText(c.lines[i].c_str(), 0, expected.handle(), 0,
                             lineHeight * static_cast<int>(i), c.colourNumber);
    }

    int pictureWidth = 0, pictureHeight = 0, channels = 0;
    unsigned char* picture = decode_page_image("out.png", &pictureWidth, &pictureHeight, &channels);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(pictureWidth, width);
    EXPECT_EQ(pictureHeight, height);
    // An opaque background gives a picture without alpha, which PixelOffset's three bytes a pixel
    // depend on.
    EXPECT_EQ(channels, 3);
    int drawn = 0, wrong = 0;
    // The size checks above do not end the test, so the loop keeps to the area both pictures
    // share. Offsets still use the decoded picture's own width, because its rows are that long.
    for (int y = 0; y < std::min(height, pictureHeight); ++y) {
        for (int x = 0; x < std::min(width, pictureWidth); ++x) {
            const bool set = expected.Pixel(x, y) != 0;
            drawn += set;
            const unsigned char* p = picture + PixelOffset(x, y, pictureWidth);
            const uint32_t rgb = (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
            const uint32_t want = set ? c.colourRgb : c.backgroundRgb;
            // `wrong` goes up only on a mismatch, since && skips the increment otherwise. The
            // first five are reported one by one, while the rest are only counted for the check
            // after the loop.
            if (rgb != want && wrong++ < 5) {
                ADD_FAILURE() << "pixel " << x << "," << y << " is " << std::hex << rgb << ", not "
                              << want;
            }
        }
    }
    free_page_image(picture);
    EXPECT_EQ(wrong, 0);
    // Guards against an empty agreement: with nothing drawn on either side, every pixel would
    // match the background and `wrong` would be 0.
    EXPECT_GT(drawn, 50);  // the text did draw
}

// The case's name becomes part of the test's name, so names must be unique and hold only letters
// and digits.
INSTANTIATE_TEST_SUITE_P(CorpusFonts, RenderCommand, ::testing::ValuesIn(kCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(RenderCommandErrors, OneLineAndStatusTwo) {
    testing_support::ScratchDir scratch;
    const std::string font = std::string(LETTERWICK_CORPUS_DIR) + "/gdx-droid-sans/default.fnt";
    // Each call spoils one thing: the font file, the depth, the colour, the plug-in's path, the
    // output option, or the folder that --debugger reads from.
    const std::vector<std::vector<std::string>> calls = {
        {"render", "missing.fnt", "text", "-o", "out.png"},
        {"render", font, "text", "-o", "out.png", "--depth", "12"},
        {"render", font, "text", "-o", "out.png", "--colour", "red"},
        {"render", font, "text", "-o", "out.png", "--plugin", "no-such-plugin.so"},
        {"render", font, "text"},
        {"render", font, "text", "-o", "out.png", "--debugger"},  // no Compiled/ here
    };
    for (const auto& call : calls) {
        const tools_testing::ToolRun run = RunTool(call);
        EXPECT_EQ(run.status, 2) << call.back();
        EXPECT_NE(run.err.find("letterwick render: "), std::string::npos) << run.err;
        EXPECT_EQ(run.err.back(), '\n');
        // The first newline must also be the last character, which rules out a second line.
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;  // one line only
    }
}

TEST(RenderCommandDebugger, ReadsTheFontUnderCompiled) {
    testing_support::ScratchDir scratch;
    const std::string corpus = std::string(LETTERWICK_CORPUS_DIR) + "/gdx-droid-sans/";
    std::filesystem::create_directories("Compiled/fonts");
    std::filesystem::copy_file(corpus + "default.fnt", "Compiled/fonts/default.fnt");
    std::filesystem::copy_file(corpus + "default.png", "Compiled/fonts/default.png");

    // The font is named without Compiled/, yet exists only below that folder, so a successful run
    // shows that --debugger supplied the prefix.
    const tools_testing::ToolRun run = RunTool(
        {"render", "fonts/default.fnt", "Hi", "-o", "out.png", "--debugger", "--scale", "3"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("Loading Compiled/fonts/default.fnt\n"), std::string::npos);
    int width = 0, height = 0, channels = 0;
    unsigned char* picture = decode_page_image("out.png", &width, &height, &channels);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(height, 20 * 3);  // lineHeight 20, scaled
    EXPECT_EQ(width % 3, 0);
    // Nearest neighbour: every 3x3 block is one pixel of the drawn bitmap.
    int blocksBroken = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const size_t here = PixelOffset(x, y, width);
            // Integer division drops the remainder, giving the top left pixel of the block: (7, 5)
            // is compared with (6, 3).
            const size_t corner = PixelOffset(x / 3 * 3, y / 3 * 3, width);
            blocksBroken += std::memcmp(picture + here, picture + corner, 3) != 0;
        }
    }
    free_page_image(picture);
    EXPECT_EQ(blocksBroken, 0);
}

}  // namespace

// Token names and the game's folder, as the engine would open them: --data stands for the
// package, --install for the game's folder, and the font is drawn from either.
TEST(RenderCommandGameFolders, DrawsFontsFromThePackageAndTheGamesFolder) {
    testing_support::ScratchDir scratch;
    const std::string corpus = std::string(LETTERWICK_CORPUS_DIR) + "/gdx-droid-sans/";
    std::filesystem::create_directories("package/Fonts");
    // Stored as Fonts/Default.fnt but asked for below as fonts/default.fnt, so the lookup in the
    // package has to disregard letter case.
    std::filesystem::copy_file(corpus + "default.fnt", "package/Fonts/Default.fnt");
    std::filesystem::copy_file(corpus + "default.png", "package/Fonts/default.png");
    std::filesystem::create_directories("game/fonts");
    std::filesystem::copy_file(corpus + "default.fnt", "game/fonts/default.fnt");
    std::filesystem::copy_file(corpus + "default.png", "game/fonts/default.png");
    const std::string game = (scratch.path() / "game").string();
    const std::string package = (scratch.path() / "package").string();

    // The first argument is the font's name and the rest are options. `console` is what the error
    // output must begin with: the name as given, then the place it was taken from, in that order.
    const struct {
        std::vector<std::string> arguments;
        std::string console;
    } cases[] = {
        {{"$DATA$/fonts/default.fnt", "--data", package},
         "Loading $DATA$/fonts/default.fnt\nLoading " + package + "\n"},
        {{"$INSTALLDIR$/fonts/default.fnt", "--install", game},
         "Loading $INSTALLDIR$/fonts/default.fnt\nLoading " + game + "/fonts/default.fnt\n"},
        // Not here, so from the game's folder: the last resort.
        {{"fonts/default.fnt", "--install", game},
         "Loading fonts/default.fnt\nLoading " + game + "/fonts/default.fnt\n"},
    };
    for (const auto& c : cases) {
        // The three bytes after "Hi " are the UTF-8 form of U+4E2D, a character the font lacks, so
        // each case also brings out the missing glyph note.
        std::vector<std::string> call{"render", c.arguments[0], "Hi \xE4\xB8\xAD", "-o", "out.png"};
        call.insert(call.end(), c.arguments.begin() + 1, c.arguments.end());
        const tools_testing::ToolRun run = RunTool(call);
        ASSERT_EQ(run.status, 0) << run.err;
        // rfind with position 0 can match only at the very start, which makes this a test for a
        // prefix.
        EXPECT_EQ(run.err.rfind(c.console, 0), 0u) << run.err;
        // The note reads the descriptor the plug-in read, wherever that was.
        EXPECT_NE(run.err.find("no glyph for '\xE4\xB8\xAD' (U+4E2D)"), std::string::npos)
            << run.err;
        int width = 0, height = 0, channels = 0;
        unsigned char* picture = decode_page_image("out.png", &width, &height, &channels);
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(height, 20);
        free_page_image(picture);
    }

    const tools_testing::ToolRun notAFolder =
        RunTool({"render", "$DATA$/x.fnt", "Hi", "-o", "out.png", "--data", "nowhere"});
    EXPECT_EQ(notAFolder.status, 2);
    EXPECT_NE(notAFolder.err.find("nowhere is no folder"), std::string::npos) << notAFolder.err;
}

namespace {

// --smooth, --page-colours and --background transparent: the picture holds, pixel for pixel,
// what the plug-in draws with those options over the engine's transparent colour, and its
// alpha says where that colour remains.
TEST(RenderCommandOptions, SmoothPageColoursOverTransparent) {
    testing_support::ScratchDir scratch;
    const std::string font =
        std::string(LETTERWICK_CORPUS_DIR) + "/heaps-el-messiri/bmfont_text.fnt";
    const char text[] = "AVAWAY Wave";
    const tools_testing::ToolRun run =
        RunTool({"render", font, text, "-o", "out.png", "--smooth", "--page-colours",
                 "--background", "transparent", "--colour", "80FF40"});
    ASSERT_EQ(run.status, 0) << run.err;

    std::string error;
    auto session = host::EngineSession::Start(LETTERWICK_PLUGIN_PATH, &error);
    ASSERT_NE(session, nullptr) << error;
    // Both options are set for slot 0 before the font is loaded there, matching --smooth and
    // --page-colours on the command line.
    session->engine().CallScript("SetBMFontSmoothing", 0, 1);
    session->engine().CallScript("SetBMFontPageColours", 0, 1);
    session->engine().SetBMFont(font.c_str(), 0);
    IAGSFontRenderer* renderer = session->renderer(0);
    ASSERT_NE(renderer, nullptr);
    host::Bitmap expected(renderer->GetTextWidth(text, 0), renderer->GetTextHeight(text, 0), 32);
    // Magenta with a zero top byte. Pixels that RenderText leaves alone keep this value, and the
    // loop below reads them as fully transparent.
    expected.Fill(0x00FF00FF);
    renderer->RenderText(text, 0, expected.handle(), 0, 0, 0x80FF40);

    int width = 0, height = 0, channels = 0;
    unsigned char* picture = decode_page_image("out.png", &width, &height, &channels);
    ASSERT_NE(picture, nullptr);
    // A transparent background adds an alpha byte, so offsets here count four bytes a pixel. This
    // check and the two size checks end the test on failure, because the loop indexes the picture
    // without limiting itself to a shared area.
    ASSERT_EQ(channels, 4);
    ASSERT_EQ(width, expected.width());
    ASSERT_EQ(height, expected.height());
    int wrong = 0, partial = 0, clear = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const uint32_t pixel = expected.Pixel(x, y);
            const unsigned char* p = picture + (size_t(y) * size_t(width) + size_t(x)) * 4;
            const uint32_t rgb = uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2];
            // Where magenta remains the alpha must be 0, elsewhere it is the pixel's top byte:
            // 0x8080FF40 calls for colour 80FF40 with alpha 0x80. The colour is compared even
            // where alpha is 0, so clear pixels must still hold FF00FF.
            const uint32_t alpha = (pixel & 0xFFFFFF) == 0xFF00FF ? 0 : pixel >> 24;
            if ((rgb != (pixel & 0xFFFFFF) || p[3] != alpha) && wrong++ < 5) {
                ADD_FAILURE() << x << "," << y << ": " << std::hex << rgb << "/" << int(p[3])
                              << " for " << pixel;
            }
            partial += alpha > 0 && alpha < 255;
            clear += alpha == 0;
        }
    }
    free_page_image(picture);
    EXPECT_EQ(wrong, 0);
    EXPECT_GT(partial, 20);  // anti-aliased edges kept their coverage as alpha
    EXPECT_GT(clear, 20);
}

// --ansi: the command line's UTF-8 becomes one byte a character, as an ANSI game holds it.
TEST(RenderCommandOptions, AnsiGivesTheTextAsBytes) {
    testing_support::ScratchDir scratch;
    const std::string font =
        std::string(LETTERWICK_CORPUS_DIR) + "/heaps-el-messiri/bmfont_text.fnt";
    std::string error;
    auto session = host::EngineSession::Start(LETTERWICK_PLUGIN_PATH, &error);
    ASSERT_NE(session, nullptr) << error;
    session->engine().CallScript("SetBMFontAnsiText", 0, 1);
    session->engine().SetBMFont(font.c_str(), 0);
    ASSERT_NE(session->renderer(0), nullptr);
    // Here ö is the single byte 0xF6, as the renderer expects once SetBMFontAnsiText is on. The
    // escape ends before "rld" because r is no hexadecimal digit.
    const int width = session->renderer(0)->GetTextWidth("W\xF6rld", 0);
    // Shows that ö adds to the width. Without that, the comparison below would also pass if the
    // command dropped the letter.
    ASSERT_GT(width, session->renderer(0)->GetTextWidth("Wrld", 0));  // the font has 0xF6

    const tools_testing::ToolRun run =
        RunTool({"render", font, "Wörld", "-o", "out.png", "--ansi"});
    ASSERT_EQ(run.status, 0) << run.err;
    int pictureWidth = 0, height = 0, channels = 0;
    unsigned char* picture = decode_page_image("out.png", &pictureWidth, &height, &channels);
    ASSERT_NE(picture, nullptr);
    free_page_image(picture);
    EXPECT_EQ(pictureWidth, width);

    // The bytes E2 82 AC encode U+20AC, which does not fit in one byte, so the command must refuse
    // the text with status 2.
    const tools_testing::ToolRun wide =
        RunTool({"render", font, "W\xE2\x82\xAC", "-o", "out.png", "--ansi"});
    EXPECT_EQ(wide.status, 2);
    EXPECT_NE(wide.err.find("above U+00FF"), std::string::npos) << wide.err;
}

}  // namespace
