// letterwick bake, then the plug-in's own loader: what was baked reads back whole, with the
// font's kerning, and check finds nothing that changes drawing.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>

#include "font/loaded_font.h"
#include "support/scratch.h"
#include "tool_runner.h"

namespace {

using tools_testing::ReadFile;
using tools_testing::RunTool;

const char kDejaVuSans[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// The number after `key=` on the first line that begins with `kind`, or -1.
int Declared(const std::string& text, const std::string& kind, const std::string& key) {
    std::smatch match;
    const std::regex pattern("(^|\n)" + kind + " [^\n]*\\b" + key + "=(-?[0-9]+)");
    return std::regex_search(text, match, pattern) ? std::stoi(match[2]) : -1;
}

int LinesOfKind(const std::string& text, const std::string& kind) {
    int count = 0;
    for (size_t at = 0; (at = text.find("\n" + kind + " ", at)) != std::string::npos; ++at) {
        ++count;
    }
    return count;
}

class BakeCommand : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!std::filesystem::exists(kDejaVuSans)) GTEST_SKIP() << "fonts-dejavu-core missing";
    }
    testing_support::ScratchDir scratch;
};

TEST_F(BakeCommand, RoundTripsThroughThePluginsLoader) {
    std::filesystem::create_directories("out");
    // Small pages, so the glyphs need several.
    const tools_testing::ToolRun bake =
        RunTool({"bake", kDejaVuSans, "--size", "24", "--chars", "32-126,0x391-0x3A9",
                 "--page-size", "128", "-o", "out/dejavu.fnt"});
    ASSERT_EQ(bake.status, 0) << bake.err;
    const std::string text = ReadFile("out/dejavu.fnt");

    LoadedFont font;
    font.Load("out/dejavu.fnt");
    ASSERT_NE(font.descriptor, nullptr);
    const FontDescriptor& descriptor = *font.descriptor;

    // 95 printable ASCII and the 24 Greek capitals (U+03A2 is unassigned).
    EXPECT_EQ(font.glyphIndex.size(), 95u + 24u);
    EXPECT_EQ(descriptor.charsCount, Declared(text, "chars", "count"));
    EXPECT_EQ(descriptor.charsCount, LinesOfKind(text, "char"));
    EXPECT_EQ(descriptor.kerningsCount, Declared(text, "kernings", "count"));
    EXPECT_EQ(descriptor.kerningsCount, LinesOfKind(text, "kerning"));
    EXPECT_EQ(descriptor.pages, Declared(text, "common", "pages"));
    EXPECT_EQ(descriptor.pages, LinesOfKind(text, "page"));
    EXPECT_GT(descriptor.pages, 1);
    EXPECT_EQ(descriptor.lineHeight, Declared(text, "common", "lineHeight"));
    for (const PageImage& page : font.pageImages) {
        ASSERT_NE(page.pixels, nullptr);
        EXPECT_EQ(page.channels, 1);
        EXPECT_EQ(page.width, 128);
        EXPECT_EQ(page.height, 128);
    }

    // DejaVu Sans kerns these pairs inward.
    for (auto pair :
         {std::make_pair('A', 'V'), std::make_pair('A', 'Y'), std::make_pair('T', 'o')}) {
        int32_t amount = 0;
        auto range = font.kerningIndex.equal_range(pair.first);
        for (auto entry = range.first; entry != range.second; ++entry) {
            if (entry->second->second == pair.second) amount = entry->second->amount;
        }
        EXPECT_LT(amount, 0) << pair.first << pair.second;
    }

    const tools_testing::ToolRun check = RunTool({"check", "out/dejavu.fnt", "--json"});
    EXPECT_EQ(check.status, 0) << check.out;
    EXPECT_EQ(check.out.find("\"changes\""), std::string::npos) << check.out;
}

TEST_F(BakeCommand, MonoPagesHoldOnlyBlackAndWhite) {
    const tools_testing::ToolRun bake =
        RunTool({"bake", kDejaVuSans, "--size", "16", "--mono", "-o", "mono.fnt"});
    ASSERT_EQ(bake.status, 0) << bake.err;
    LoadedFont font;
    font.Load("mono.fnt");
    ASSERT_NE(font.descriptor, nullptr);
    int64_t set = 0, other = 0;
    for (const PageImage& page : font.pageImages) {
        ASSERT_NE(page.pixels, nullptr);
        for (int64_t i = 0; i < int64_t{page.width} * page.height; ++i) {
            set += page.pixels[i] == 255;
            other += page.pixels[i] != 0 && page.pixels[i] != 255;
        }
    }
    EXPECT_GT(set, 500);
    EXPECT_EQ(other, 0);
}

TEST_F(BakeCommand, PaddingLeavesAnEmptyBorderInEveryRectangle) {
    const tools_testing::ToolRun bake =
        RunTool({"bake", kDejaVuSans, "--size", "20", "--padding", "2", "-o", "padded.fnt"});
    ASSERT_EQ(bake.status, 0) << bake.err;
    LoadedFont font;
    font.Load("padded.fnt");
    ASSERT_NE(font.descriptor, nullptr);
    EXPECT_EQ(font.descriptor->padding[0], 2);
    int inked = 0;
    for (const auto& entry : font.glyphIndex) {
        const CharEntry& glyph = *entry.second;
        if (glyph.width == 0) continue;
        const PageImage& page = font.pageImages.at(static_cast<size_t>(glyph.page));
        int border = 0, inside = 0;
        for (int y = glyph.y; y < glyph.y + glyph.height; ++y) {
            for (int x = glyph.x; x < glyph.x + glyph.width; ++x) {
                const bool edge = x < glyph.x + 2 || x >= glyph.x + glyph.width - 2 ||
                                  y < glyph.y + 2 || y >= glyph.y + glyph.height - 2;
                const bool covered = page.pixels[int64_t{y} * page.width + x] != 0;
                (edge ? border : inside) += covered;
            }
        }
        EXPECT_EQ(border, 0) << entry.first;
        inked += inside > 0;
    }
    EXPECT_GT(inked, 90);
}

// A game's fonts often go into a folder of their own that does not exist yet.
TEST_F(BakeCommand, MakesTheOutputFolderOrSaysInOneLineWhyItCannot) {
    const tools_testing::ToolRun made =
        RunTool({"bake", kDejaVuSans, "--size", "16", "-o", "some/new/folder/x.fnt"});
    ASSERT_EQ(made.status, 0) << made.err;
    LoadedFont font;
    font.Load("some/new/folder/x.fnt");
    ASSERT_NE(font.descriptor, nullptr);
    ASSERT_EQ(font.pageImages.size(), 1u);
    EXPECT_NE(font.pageImages[0].pixels, nullptr);

    testing_support::WriteFile("a-file", "");
    const tools_testing::ToolRun refused =
        RunTool({"bake", kDejaVuSans, "--size", "16", "-o", "a-file/folder/x.fnt"});
    EXPECT_EQ(refused.status, 2);
    EXPECT_EQ(refused.err.find("letterwick bake: cannot make the folder a-file/folder"), 0u)
        << refused.err;
    EXPECT_EQ(refused.err.find('\n'), refused.err.size() - 1) << refused.err;
}

TEST_F(BakeCommand, ErrorsAreOneLineAndStatusTwo) {
    const std::vector<std::vector<std::string>> calls = {
        {"bake", "no-such-font.ttf", "--size", "16", "-o", "x.fnt"},
        {"bake", kDejaVuSans, "-o", "x.fnt"},
        {"bake", kDejaVuSans, "--size", "16"},
        {"bake", kDejaVuSans, "--size", "big", "-o", "x.fnt"},
        {"bake", kDejaVuSans, "--size", "16", "--chars", "126-32", "-o", "x.fnt"},
        {"bake", kDejaVuSans, "--size", "200", "--page-size", "64", "-o", "x.fnt"},
    };
    for (const auto& call : calls) {
        const tools_testing::ToolRun run = RunTool(call);
        EXPECT_EQ(run.status, 2) << run.err;
        EXPECT_EQ(run.err.find("letterwick bake: "), 0u) << run.err;
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
    }
    EXPECT_FALSE(std::filesystem::exists("x.fnt"));
}

}  // namespace
