// letterwick specimen, read back from the picture it writes: the marks around a known glyph
// lie where the glyph's numbers put them, and the plug-in's pixels of it lie inside its frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "font/page_decoder.h"
#include "support/scratch.h"
#include "tool_runner.h"
#include "tools/specimen/sheet_canvas.h"

namespace {

using testing_support::WriteFile;
using tools_testing::RunTool;

// The sheet's colours, as its legend shows them.
using namespace sheet_colour;

class Picture {
  public:
    explicit Picture(const std::string& path)
        : pixels_(decode_page_image(path.c_str(), &width_, &height_, &channels_)) {}
    ~Picture() { free_page_image(pixels_); }
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    bool read() const { return pixels_ != nullptr && channels_ == 3; }
    int width() const { return width_; }
    int height() const { return height_; }
    // 0xRRGGBB; 0x1000000 outside the picture, which no pixel is.
    uint32_t At(int x, int y) const {
        if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0x1000000;
        const unsigned char* p =
            pixels_ +
            (static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 3;
        return uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2];
    }
    int Count(uint32_t rgb) const {
        int count = 0;
        for (int y = 0; y < height_; ++y) {
            for (int x = 0; x < width_; ++x) count += At(x, y) == rgb;
        }
        return count;
    }
    // The centres of the pen-origin crosses, top to bottom and left to right: the one pixel of
    // each cross whose four neighbours are of the cross too.
    std::vector<std::pair<int, int>> Crosses() const {
        std::vector<std::pair<int, int>> centres;
        for (int y = 0; y < height_; ++y) {
            for (int x = 0; x < width_; ++x) {
                if (At(x, y) == kPenOrigin && At(x - 1, y) == kPenOrigin &&
                    At(x + 1, y) == kPenOrigin && At(x, y - 1) == kPenOrigin &&
                    At(x, y + 1) == kPenOrigin) {
                    centres.emplace_back(x, y);
                }
            }
        }
        return centres;
    }

  private:
    int width_ = 0, height_ = 0, channels_ = 0;
    unsigned char* pixels_;
};

// 'A' is a 4x6 rectangle drawn 2 right of the pen and 3 down from the top of the line; its
// page pixel (x, y) is covered when (x + y) % 3 is not 0, so the plug-in's drawing of it has
// holes to find. lineHeight 12, base 9: the glyph stands on the baseline.
bool Covered(int x, int y) { return (x + y) % 3 != 0; }

void WriteSmallFont(const std::string& extraLines = "") {
    testing_support::Page page(16, 16, 1);
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 4; ++x) *page.at(x, y) = Covered(x, y) ? 255 : 0;
    }
    page.FillRect(5, 0, 3, 5, 200);
    testing_support::WritePng("small_0.png", page);
    WriteFile("small.fnt",
              "info face=\"Small\" size=12\n"
              "common lineHeight=12 base=9 scaleW=16 scaleH=16 pages=1\n"
              "page id=0 file=\"small_0.png\"\n"
              "chars count=4\n"
              "char id=32 x=0 y=0 width=0 height=0 xoffset=0 yoffset=0 xadvance=4 page=0\n"
              "char id=65 x=0 y=0 width=4 height=6 xoffset=2 yoffset=3 xadvance=9 page=0\n"
              "char id=66 x=5 y=0 width=3 height=5 xoffset=1 yoffset=4 xadvance=6 page=0\n"
              // No text holds a surrogate: the plug-in never draws it, so no cell shows it.
              "char id=55296 x=5 y=0 width=3 height=5 xoffset=1 yoffset=4 xadvance=6 page=0\n"
              "kernings count=1\n"
              "kerning first=65 second=66 amount=-2\n" +
                  extraLines);
}

class SpecimenMarks : public ::testing::TestWithParam<int> {};

TEST_P(SpecimenMarks, LieWhereTheGlyphsNumbersPutThem) {
    const int s = GetParam();
    testing_support::ScratchDir scratch;
    WriteSmallFont();
    const tools_testing::ToolRun run =
        RunTool({"specimen", "small.fnt", "-o", "sheet.png", "--scale", std::to_string(s)});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("Loading small.fnt\n"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("3 glyphs shown"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("check finds nothing that changes drawing"), std::string::npos);
    const Picture sheet("sheet.png");
    ASSERT_TRUE(sheet.read());

    // The legend's cross comes first, above the grid; then one per cell, by id: 32, 65, 66.
    const auto crosses = sheet.Crosses();
    ASSERT_EQ(crosses.size(), 4u);
    const int x = crosses[2].first;
    const int y = crosses[2].second;
    EXPECT_EQ(crosses[1].second, y);  // one row of cells
    EXPECT_EQ(crosses[3].second, y);

    // The plug-in's pixels, each a block of s x s, inside the rectangle.
    int wrong = 0;
    for (int gy = 0; gy < 6; ++gy) {
        for (int gx = 0; gx < 4; ++gx) {
            for (int d = 0; d < s * s; ++d) {
                const uint32_t got = sheet.At(x + (2 + gx) * s + d % s, y + (3 + gy) * s + d / s);
                const uint32_t want = Covered(gx, gy) ? kInk : kGlyphArea;
                if (got != want && wrong++ < 5) {
                    ADD_FAILURE() << "glyph pixel " << gx << "," << gy << " is " << std::hex << got;
                }
            }
        }
    }
    EXPECT_EQ(wrong, 0);
    // The frame lies just outside the rectangle: columns 2 and 6, rows 3 and 9, in font pixels.
    for (int row = 3 * s - 1; row <= 9 * s; ++row) {
        EXPECT_EQ(sheet.At(x + 2 * s - 1, y + row), kRectangle) << row;
        EXPECT_EQ(sheet.At(x + 6 * s, y + row), kRectangle) << row;
    }
    for (int column = 2 * s - 1; column <= 6 * s; ++column) {
        EXPECT_EQ(sheet.At(x + column, y + 3 * s - 1), kRectangle) << column;
        EXPECT_EQ(sheet.At(x + column, y + 9 * s), kRectangle) << column;
    }
    // The lines run across the whole cell, behind the glyph; the frame is drawn over them.
    EXPECT_EQ(sheet.At(x - 1, y + 9 * s), kBaseline);
    EXPECT_EQ(sheet.At(x + 7 * s, y + 9 * s), kBaseline);
    EXPECT_EQ(sheet.At(x + 7 * s, y + 9 * s - 1), kGlyphArea);
    EXPECT_EQ(sheet.At(x - 1, y + 12 * s), kLineHeight);
    EXPECT_EQ(sheet.At(x + 7 * s, y + 12 * s), kLineHeight);
    EXPECT_EQ(sheet.At(x + 9 * s, y + 1), kXAdvance);
    EXPECT_EQ(sheet.At(x + 9 * s, y + 11 * s), kXAdvance);
    EXPECT_EQ(sheet.At(x + 9 * s + 1, y + 11 * s), kGlyphArea);
    EXPECT_EQ(sheet.Count(kFinding), 0);
}

INSTANTIATE_TEST_SUITE_P(Scales, SpecimenMarks, ::testing::Values(1, 3));

TEST(SpecimenCommand, ShowsCheckFindingsThatChangeDrawing) {
    testing_support::ScratchDir scratch;
    // A glyph on a page the font does not have: check says it draws nothing.
    WriteSmallFont("char id=67 x=0 y=0 width=4 height=6 xoffset=0 yoffset=0 xadvance=5 page=3\n");
    const tools_testing::ToolRun run = RunTool({"specimen", "small.fnt", "-o", "sheet.png"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("that change"), std::string::npos) << run.err;
    const Picture sheet("sheet.png");
    ASSERT_TRUE(sheet.read());
    EXPECT_GT(sheet.Count(kFinding), 20);  // the findings' text
}

TEST(SpecimenCommand, SampleFontFitsOneSheet) {
    testing_support::ScratchDir scratch;
    const std::string font = std::string(LETTERWICK_SOURCE_DIR) + "/samples/dejavu-sans-32.fnt";
    const tools_testing::ToolRun run = RunTool({"specimen", font, "-o", "sheet.png"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("359 glyphs shown, "), std::string::npos) << run.err;
    const Picture sheet("sheet.png");
    ASSERT_TRUE(sheet.read());
    EXPECT_EQ(sheet.Crosses().size(), 360u);  // the legend's and one a glyph
    EXPECT_LE(sheet.width(), 1624);
}

TEST(SpecimenCommand, ThousandsOfGlyphsStayWithinBounds) {
    testing_support::ScratchDir scratch;
    testing_support::Page page(16, 16, 1);
    page.FillRect(0, 0, 12, 12, 255);
    testing_support::WritePng("cjk_0.png", page);
    const int glyphs = 20000;
    std::string descriptor =
        "common lineHeight=16 base=13 scaleW=16 scaleH=16 pages=1\npage id=0 file=\"cjk_0.png\"\n"
        "chars count=" +
        std::to_string(glyphs) + "\n";
    for (int i = 0; i < glyphs; ++i) {
        descriptor += "char id=" + std::to_string(0x4E00 + i) +
                      " x=0 y=0 width=12 height=12 xoffset=1 yoffset=1 xadvance=14 page=0\n";
    }
    WriteFile("cjk.fnt", descriptor);
    const tools_testing::ToolRun run = RunTool({"specimen", "cjk.fnt", "-o", "sheet.png"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find(" left out)"), std::string::npos) << run.err;
    const Picture sheet("sheet.png");
    ASSERT_TRUE(sheet.read());
    EXPECT_LE(sheet.width(), 1624);
    EXPECT_LE(sheet.height(), 8192);
    EXPECT_GT(sheet.Crosses().size(), 1000u);
}

TEST(SpecimenCommandErrors, OneLineAndStatusTwo) {
    testing_support::ScratchDir scratch;
    WriteSmallFont();
    const std::vector<std::vector<std::string>> calls = {
        {"specimen", "missing.fnt", "-o", "sheet.png"},
        {"specimen", "small.fnt"},
        {"specimen", "small.fnt", "other.fnt", "-o", "sheet.png"},
        {"specimen", "small.fnt", "-o", "sheet.png", "--scale", "0"},
        {"specimen", "small.fnt", "-o", "sheet.png", "--scale", "17"},
        {"specimen", "small.fnt", "-o", "sheet.png", "--depth", "8"},
        {"specimen", "small.fnt", "-o", "no/such/folder/sheet.png"},
        {"specimen", "small.fnt", "-o", "sheet.png", "--plugin", "no-such-plugin.so"},
    };
    for (const auto& call : calls) {
        const tools_testing::ToolRun run = RunTool(call);
        EXPECT_EQ(run.status, 2) << call.back();
        EXPECT_EQ(run.err.rfind("letterwick specimen: ", 0), 0u) << run.err;
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;  // one line only
    }
    const tools_testing::ToolRun help = RunTool({"specimen", "--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind("usage: letterwick specimen FONT.fnt -o SHEET.png", 0), 0u);
}

}  // namespace
